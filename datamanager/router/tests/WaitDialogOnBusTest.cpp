/*
 * Runs a wait dialog from a worker and from the main thread and checks where its messages arrive,
 * when the main window is disabled and where the dialog stands. The fixture puts a main window on
 * the bus, which answers the message that asks for it. The observing dialog notes each update
 * before passing it on, and a WorkerRun carries those notes from the worker back to the test.
 */
#include "datamanager/tests/BusClients.h"

#include "common/bus/ZEMIThreadedFunc.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "common/messages/ZemiMessages.h"
#include "testing/QtWarningRecorder.h"
#include "testing/WaitDialogRecorder.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The program's main window as the wait dialogs find it: it answers "ZEMI_GetMainDialog".
class MainWindow : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(MainWindow)

private:
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
};

ZEMI_BEGIN_SUBMAP(MainWindow)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
ZEMI_END_SUBMAP()

class WaitDialogOnBusTest : public BusTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because attaching the window below needs the data manager.
        BusTest::SetUp();
        mainWindow = std::make_unique<MainWindow>();
        // An odd size has an exact middle: 801 leaves 400 pixels on each side of it and 601 leaves
        // 300, the numbers used by the centring test.
        mainWindow->setGeometry(100, 50, 801, 601);
        mainWindow->show();
        ASSERT_TRUE(mainWindow->AttachDataManager(mainWindow.get()));
    }

    // The window leaves the bus before the data manager goes.
    void TearDown() override
    {
        mainWindow.reset();
        BusTest::TearDown();
    }

    std::unique_ptr<MainWindow> mainWindow;
};

// Notes on the main thread where each message went and whether the main window was enabled.
class ObservedWaitDialog : public CZEMIWaitDialog
{
public:
    explicit ObservedWaitDialog(QWidget* mainWindow)
        : m_mainWindow(mainWindow)
    {
    }

    QDialog* dialog() const { return GetDialog(); }

    struct Update
    {
        QString text;
        QThread* thread;
        bool mainEnabled;
    };
    std::vector<Update> updates() const
    {
        // The worker asks for this copy while updates are written on the main thread, so both
        // sides take the same lock.
        std::lock_guard lock(m_mutex);
        return m_updates;
    }

protected:
    void UpdateMessage(const QString& text) override
    {
        {
            // The inner block releases the mutex before the base class runs, so a call to
            // updates() meanwhile does not have to wait for the dialog's work.
            std::lock_guard lock(m_mutex);
            m_updates.push_back({text, QThread::currentThread(), m_mainWindow->isEnabled()});
        }
        CZEMIWaitDialog::UpdateMessage(text);
    }

private:
    QWidget* m_mainWindow;
    mutable std::mutex m_mutex;
    std::vector<Update> m_updates;
};

struct WorkerRun
{
    QWidget* mainWindow = nullptr;
    bool started = false;
    std::vector<ObservedWaitDialog::Update> updates;
};

void showAndStopFromAWorker(void* context, void*, void*)
{
    auto* run = static_cast<WorkerRun*>(context);
    auto* dialog = new ObservedWaitDialog(run->mainWindow);
    dialog->SetMessage(QStringLiteral("A"));
    run->started = dialog->StartModal();
    dialog->SetMessage(QStringLiteral("B"));
    dialog->SetMessage(QStringLiteral("C"));
    dialog->StopModal();
    // The notes live inside the dialog object, so they are copied out before it is deleted.
    run->updates = dialog->updates();
    delete dialog;
}

} // namespace

TEST_F(WaitDialogOnBusTest, WorkerDrivesTheDialogOnTheMainThread)
{
    testing_kit::QtWarningRecorder warnings;
    testing_kit::WaitDialogRecorder recorder;
    WorkerRun run;
    run.mainWindow = mainWindow.get();

    // The results are read right after this call, so the worker must have finished when it
    // returns. Meanwhile the main thread has to keep serving the dialog, since the updates run
    // there.
    ASSERT_TRUE(ZEMICreateThreadedFunc(&showAndStopFromAWorker, &run, nullptr, nullptr));

    EXPECT_TRUE(run.started);
    // "A" came before the dialog existed, so it was not shown.
    EXPECT_EQ(recorder.messages(), (QStringList{"B", "C"}));
    // The override also notes "A", so there are three updates but two shown messages. The main
    // window's state is checked for "B" and "C", at index 1 and 2, because the dialog is up for
    // those.
    ASSERT_EQ(run.updates.size(), 3u);
    for (const auto& update : run.updates)
        EXPECT_EQ(update.thread, QThread::currentThread()) << update.text.toStdString();
    EXPECT_FALSE(run.updates[1].mainEnabled);
    EXPECT_FALSE(run.updates[2].mainEnabled);
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(mainWindow->findChild<QDialog*>(), nullptr);
    // Qt reports some misuse across threads only as a warning, such as giving an object a parent
    // in another thread.
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

TEST_F(WaitDialogOnBusTest, DialogIsCentredOnTheMainWindow)
{
    ObservedWaitDialog waitDialog(mainWindow.get());
    ASSERT_TRUE(waitDialog.StartModal());
    QDialog* dialog = waitDialog.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), mainWindow.get());
    EXPECT_FALSE(mainWindow->isEnabled());
    // The dialog is a child of the disabled main window but also a window itself, and Qt does not
    // pass the disabled state on to child windows.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    // The main window's middle is at (500, 350), so a dialog of 200 by 100 would stand at (400,
    // 300).
    EXPECT_EQ(dialog->pos(), QPoint(100 + 400 - dialog->width() / 2, 50 + 300 - dialog->height() / 2));
    waitDialog.StopModal();
    EXPECT_TRUE(mainWindow->isEnabled());
}
