/*
 * Starts and stops modal dialogs from the main thread and from workers, and checks what that does
 * to the dialog widget and to its parent. Each test takes a shown owner from the fixture, gives it
 * to a dialog object and calls StartModal, which is expected to build the content on the main
 * thread and disable the owner. Ending the dialog, by StopModal, by deletion or by the dialog
 * itself, must remove the widget and give the owner its earlier enabled state back. Calls made
 * through runOnWorker need the main thread to serve them while it waits for the worker.
 */
#include "common/ui/ZEMIModalDialog.h"

#include "testing/Workers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A dialog with one label for content; records the thread its content was built on.
class LabelDialog : public CZEMIModalDialog
{
public:
    // No parent is given here, so a test has to call SetParentWnd before StartModal.
    LabelDialog()
        : CZEMIModalDialog(100, nullptr)
    {
    }

    QDialog* dialog() const { return GetDialog(); }
    QThread* builtOn = nullptr;

protected:
    bool CreateContent(QDialog* dialog) override
    {
        builtOn = QThread::currentThread();
        // The dialog is the label's parent and deletes it, so no pointer is kept.
        new QLabel(QStringLiteral("content"), dialog);
        return true;
    }
};

class ModalDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { owner.show(); }

    // The fixture's owner outlives the dialog objects, which are local to the test bodies.
    QWidget owner;
};

} // namespace

TEST_F(ModalDialogTest, DialogWithoutContentFailsAtOnce)
{
    CZEMIModalDialog noTemplate;
    noTemplate.SetParentWnd(&owner);
    EXPECT_FALSE(noTemplate.StartModal());
    CZEMIModalDialog templateWithoutContent(210, &owner);
    // Starts as true, so that only a StartModal that really answered false can satisfy the check
    // below.
    bool startedOnWorker = true;
    ASSERT_TRUE(testing_kit::runOnWorker([&] { startedOnWorker = templateWithoutContent.StartModal(); }));
    EXPECT_FALSE(startedOnWorker);
    EXPECT_TRUE(owner.isEnabled());
    // A failed start must leave no half-built dialog behind under the owner.
    EXPECT_EQ(owner.findChild<QDialog*>(), nullptr);
}

TEST_F(ModalDialogTest, ShownDialogDisablesItsParentUntilStopped)
{
    LabelDialog labelDialog;
    labelDialog.SetParentWnd(&owner);
    bool started = false;
    ASSERT_TRUE(testing_kit::runOnWorker([&] { started = labelDialog.StartModal(); }));
    ASSERT_TRUE(started);
    QDialog* dialog = labelDialog.dialog();
    ASSERT_NE(dialog, nullptr);
    // StartModal ran on the worker, yet the content has to be built on the thread that owns the
    // widgets.
    EXPECT_EQ(labelDialog.builtOn, QThread::currentThread());
    EXPECT_TRUE(dialog->isVisible());
    // The owner is disabled at this point, but Qt does not pass that on to child widgets that are
    // windows, so the dialog stays usable.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(owner.isEnabled());
    // A second start leaves the shown dialog as it is.
    EXPECT_TRUE(labelDialog.StartModal());
    EXPECT_EQ(labelDialog.dialog(), dialog);

    ASSERT_TRUE(testing_kit::runOnWorker([&] { labelDialog.StopModal(); }));
    EXPECT_EQ(labelDialog.dialog(), nullptr);
    EXPECT_EQ(owner.findChild<QDialog*>(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    // Stopping again when no dialog is left must do no harm.
    labelDialog.StopModal();
}

TEST_F(ModalDialogTest, StopModalWaitsForABusyMainThreadInsteadOfGivingUp)
{
    LabelDialog labelDialog;
    labelDialog.SetParentWnd(&owner);
    ASSERT_TRUE(labelDialog.StartModal());
    std::atomic<bool> busyFinished{false};
    bool stoppedAfterTheBusyWork = false;
    // The timer fires once the main thread handles events inside runOnWorker, and then blocks that
    // thread for 200 ms. The worker sleeps 20 ms first, so its StopModal normally falls into the
    // busy time and has to wait out the rest, about 180 ms.
    QTimer::singleShot(0, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        busyFinished = true;
    });
    ASSERT_TRUE(testing_kit::runOnWorker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        labelDialog.StopModal();
        stoppedAfterTheBusyWork = busyFinished;
    }));
    EXPECT_TRUE(stoppedAfterTheBusyWork);
    EXPECT_EQ(labelDialog.dialog(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ModalDialogTest, ParentDisabledBeforeStaysDisabled)
{
    // StopModal has to put back the state it found; simply enabling the parent would fail here.
    owner.setEnabled(false);
    LabelDialog labelDialog;
    labelDialog.SetParentWnd(&owner);
    ASSERT_TRUE(labelDialog.StartModal());
    labelDialog.StopModal();
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(ModalDialogTest, DestroyingTheObjectStopsTheDialog)
{
    auto* labelDialog = new LabelDialog;
    labelDialog->SetParentWnd(&owner);
    ASSERT_TRUE(labelDialog->StartModal());
    // The destructor runs on the worker, while the widget it has to remove belongs to the main
    // thread.
    ASSERT_TRUE(testing_kit::runOnWorker([&] { delete labelDialog; }));
    EXPECT_EQ(owner.findChild<QDialog*>(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ModalDialogTest, DialogThatEndsItselfEnablesItsParent)
{
    LabelDialog labelDialog;
    labelDialog.SetParentWnd(&owner);
    ASSERT_TRUE(labelDialog.StartModal());
    labelDialog.dialog()->reject();
    EXPECT_EQ(labelDialog.dialog(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    // GetDialog is null as soon as the dialog ends, but the widget may still wait for its deferred
    // deletion. Sending those events here lets the next check see that it is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(owner.findChild<QDialog*>(), nullptr);
    labelDialog.StopModal();
}
