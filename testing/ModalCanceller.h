#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

namespace testing_kit {

// Cancels every modal dialog of the object name that comes up while it lives (the serial port
// dialog "RS323Dlg", for one), as a user pressing Cancel; counts them. It looks every 5 ms, from
// inside the dialog's own modal loop.
class ModalCanceller : public QObject
{
public:
    explicit ModalCanceller(QString objectName)
        : m_name(std::move(objectName))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal != nullptr && modal->objectName() == m_name) {
                ++m_cancelled;
                modal->reject();
            }
        });
        m_timer.start();
    }

    int cancelled() const { return m_cancelled; }

private:
    QString m_name;
    QTimer m_timer;
    int m_cancelled = 0;
};

} // namespace testing_kit
