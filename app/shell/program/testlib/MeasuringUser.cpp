// The program as ZemiUI runs it, with a user at the controls who measures the test of the file on
// the command line: Connect once the program is idle and disconnected, F7 (next test) while no
// test is selected, then Measure. It never ends by itself: the end-to-end tests stop it with a
// signal, the way a crash or a session manager would.
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/App.h"
#include "platform/controls/buttons/StateButton.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <iostream>

namespace {

constexpr int kLookIntervalMs = 50;
// How long a key press or click is given to show before the user acts again.
constexpr int kPatienceMs = 500;

// Measure's states as the main dialog colours them.
constexpr int kMeasureReady = 0;
constexpr int kMeasureNotReady = 1;
constexpr int kMeasureDisconnected = 2;

class MeasuringUser : public QObject
{
public:
    MeasuringUser()
    {
        m_waiting.setSingleShot(true);
        m_look.setInterval(kLookIntervalMs);
        QObject::connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start();
    }

private:
    // The control of the id in the program's top-level window; null while there is none.
    static QAbstractButton* button(int id)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = window->findChild<QAbstractButton*>(QStringLiteral("ctl%1").arg(id)))
                return found;
        }
        return nullptr;
    }

    // A person acts on the top-level window only while no dialog of its own is in front of it.
    static bool windowInFront(const QWidget* control)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal == nullptr || modal == control->window();
    }

    void look()
    {
        auto* measure = dynamic_cast<CStateButton*>(button(CMainDlg::IDC_MEASURE));
        if (measure == nullptr || !measure->isVisible() || !windowInFront(measure) || m_waiting.isActive())
            return;
        switch (measure->GetActiveState()) {
        case kMeasureDisconnected:
            act("Connect", [] {
                if (QAbstractButton* connect = button(CMainDlg::IDC_CONNECT); connect && connect->isEnabled())
                    connect->click();
            });
            break;
        case kMeasureNotReady:
            act("Next test", [measure] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
                QApplication::sendEvent(measure->window(), &press);
                QApplication::sendEvent(measure->window(), &release);
            });
            break;
        case kMeasureReady:
            if (measure->isEnabled()) {
                act("Measure", [measure] { measure->click(); });
                m_look.stop();
            }
            break;
        default:
            break;
        }
    }

    template <typename Action>
    void act(const char* name, Action action)
    {
        std::cout << "User: " << name << std::endl;
        action();
        m_waiting.start(kPatienceMs);
    }

    QTimer m_look;
    // Runs while the last action is given time to show.
    QTimer m_waiting;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MeasuringUser user;
    return RunZemiUI(argc, argv);
}
