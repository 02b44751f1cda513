#pragma once

// Acts on the install dialog as soon as it shows, from the event loop of its own exec(), as a
// person at the screen would: the action clicks its real buttons and boxes.

#include "booter/InstallDlg.h"

#include "platform/ControlIds.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <functional>
#include <utility>

namespace booter_test {

class InstallDialogDriver : public QObject
{
public:
    using Action = std::function<void(CInstallDlg& dialog)>;

    explicit InstallDialogDriver(Action action) : m_action(std::move(action)) { qApp->installEventFilter(this); }
    ~InstallDialogDriver() override { qApp->removeEventFilter(this); }
    InstallDialogDriver(const InstallDialogDriver&) = delete;
    InstallDialogDriver& operator=(const InstallDialogDriver&) = delete;

    // How often the dialog showed.
    int shown = 0;

    // The dialog's control of the id; null when it has none.
    template <class Control>
    static Control* control(CInstallDlg& dialog, int controlId)
    {
        return dialog.findChild<Control*>(platform::controlName(controlId));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = dynamic_cast<CInstallDlg*>(watched);
        if (dialog == nullptr)
            return false;
        ++shown;
        QPointer<CInstallDlg> target(dialog);
        QTimer::singleShot(0, dialog, [this, target] {
            if (target)
                m_action(*target);
        });
        return false;
    }

private:
    Action m_action;
};

} // namespace booter_test
