/*
 * Runs the wait dialog over a shown owner and checks its message line, cancel button, running dots
 * and animation. The options ShowCancel and ShowLoader are set before StartModal, because the
 * checks look at the layout the start produces. Afterwards the tests find the controls by id in
 * the dialog, while a recorder collects the messages and dots that were set. The timed parts run
 * under a ScopedTimeScale and wait with pumpUntil, which lets the dialog's timers fire.
 */
#include "common/ui/ZEMIWaitDialog.h"

#include "common/ui/ZmPicture.h"
#include "platform/Library.h"
#include "testing/ResourceBundle.h"
#include "testing/TimeScale.h"
#include "testing/WaitDialogRecorder.h"
#include "testing/Workers.h"

#include <QtCore/QResource>

#include <memory>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TestWaitDialog : public CZEMIWaitDialog
{
public:
    using CZEMIWaitDialog::CZEMIWaitDialog;
    QDialog* dialog() const { return GetDialog(); }
};

class WaitDialogTest : public ::testing::Test
{
protected:
    // The resources are registered once for all tests of the suite and released when it ends, not
    // during static destruction.
    static void SetUpTestSuite() { bundle = std::make_unique<testing_kit::ScopedResourceBundle>(); }
    static void TearDownTestSuite() { bundle.reset(); }

    static inline std::unique_ptr<testing_kit::ScopedResourceBundle> bundle;

    void SetUp() override
    {
        owner.show();
        waitDialog.SetParentWnd(&owner);
    }

    // Looks a control up by the object name made from its id, such as ctl1006. The dialog must
    // have been started, and the result is null if no child has both that name and that type.
    template <typename Control>
    Control* control(int id) const
    {
        return waitDialog.dialog()->findChild<Control*>(QStringLiteral("ctl%1").arg(id));
    }

    QWidget owner;
    // Declared after the owner and so destroyed before it, which ends a dialog that is still shown
    // while its parent exists.
    TestWaitDialog waitDialog;
    testing_kit::WaitDialogRecorder recorder;
};

} // namespace

TEST_F(WaitDialogTest, MessageShowsOnlyOnceTheDialogExists)
{
    waitDialog.SetMessage(QStringLiteral("before"));
    ASSERT_TRUE(waitDialog.StartModal());
    // The text set before the start is dropped, not kept for later; the recorder's list below does
    // not hold it either.
    EXPECT_TRUE(control<QLabel>(1006)->text().isEmpty());
    waitDialog.SetMessage(QStringLiteral("after"));
    EXPECT_EQ(control<QLabel>(1006)->text(), QStringLiteral("after"));
    // A string resource the bundle does not hold shows an empty message.
    waitDialog.SetMessage(9999u);
    EXPECT_EQ(recorder.messages(), (QStringList{"after", ""}));
}

TEST_F(WaitDialogTest, CancelButtonSetsTheFlagOnce)
{
    ASSERT_TRUE(waitDialog.StartModal());
    // Without a cancel button the message sits at 30; with one it moves up to 10 to make room.
    EXPECT_EQ(control<QLabel>(1006)->geometry().top(), 30);
    EXPECT_FALSE(control<QPushButton>(1399)->isVisible());
    waitDialog.StopModal();

    waitDialog.ShowCancel(true);
    ASSERT_TRUE(waitDialog.StartModal());
    EXPECT_EQ(control<QLabel>(1006)->geometry().top(), 10);
    auto* cancel = control<QPushButton>(1399);
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_FALSE(waitDialog.IsCanceled());
    cancel->click();
    EXPECT_TRUE(waitDialog.IsCanceled());
    // The button disables itself on the first click, so the user cannot cancel twice.
    EXPECT_FALSE(cancel->isEnabled());
}

TEST_F(WaitDialogTest, WithoutAnimationDotsRunFromOneToSix)
{
    // 2000 ms and 500 ms become 20 ms and 5 ms.
    testing_kit::ScopedTimeScale fast(0.01);
    waitDialog.ShowLoader(false);
    ASSERT_TRUE(waitDialog.StartModal());
    EXPECT_FALSE(control<QWidget>(1444)->isVisible());
    EXPECT_FALSE(control<QWidget>(1445)->isVisible());

    // Eight entries are needed to see the wrap: the sixth has six dots, and the seventh starts
    // again with one.
    ASSERT_TRUE(testing_kit::pumpUntil([&] { return recorder.dots().size() >= 8; }));
    EXPECT_EQ(recorder.dots().mid(0, 8), (QStringList{".", "..", "...", "....", ".....", "......", ".", ".."}));
    EXPECT_TRUE(control<QWidget>(1444)->isVisible());
    EXPECT_TRUE(control<QWidget>(1445)->isVisible());
    EXPECT_FALSE(control<QWidget>(1472)->isVisible());
}

TEST_F(WaitDialogTest, AnimationTakesTheRightEndOfTheMessageLine)
{
    testing_kit::ScopedTimeScale fast(0.01);
    ASSERT_TRUE(waitDialog.StartModal());
    auto* picture = control<CZmPicture>(1472);
    // Copied before the animation appears, because the label is narrowed at that moment.
    const QRect message = control<QLabel>(1006)->geometry();
    EXPECT_FALSE(picture->isVisible());
    // The picture already plays while hidden, so it is in motion when it comes into view.
    EXPECT_TRUE(picture->IsPlaying());

    ASSERT_TRUE(testing_kit::pumpUntil([&] { return picture->isVisible(); }));
    const QRect shrunk = control<QLabel>(1006)->geometry();
    // Only the right edge moves, by the 16 pixels the picture needs.
    EXPECT_EQ(shrunk, message.adjusted(0, 0, -16, 0));
    // QRect::right() is the last column inside the label, so the picture starts one further. It is
    // centred on the line: a height of 20 would put it (20 - 16) / 2 = 2 pixels below the top.
    EXPECT_EQ(picture->geometry(),
              QRect(shrunk.right() + 1, shrunk.top() + (shrunk.height() - 16) / 2, 16, 16));
    EXPECT_FALSE(control<QWidget>(1444)->isVisible());
    EXPECT_TRUE(recorder.dots().isEmpty());
}
