/*
 * Works the graph's dialogs as a user would: it finds their controls by number, types values,
 * presses buttons and compares what ends up stored. The settings dialog is modal, so its steps are
 * scheduled before RunSettingsDialog blocks and report through captured variables. The labels
 * dialog runs without a modal loop: labels go in with SetLabels before Create and are read with
 * GetLabels after accept. The zoom dialog is checked for its caption, its instance number and the
 * rule for when it may show.
 */
#include "graph/tests/GraphWindowFixture.h"
#include "testing/ScopedConfig.h"

#include "graph/dialogs/GraphSettDlg.h"
#include "graph/dialogs/LabelsDlg.h"
#include "graph/zoom/ZoomDlg.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the object name from the number, so 1002 looks up "ctl1002". The result is null if there
// is no such field, and callers use it without checking.
CVLDNumericEdit* fieldOf(QWidget& dialog, int controlId)
{
    return dialog.findChild<CVLDNumericEdit*>(QStringLiteral("ctl%1").arg(controlId));
}

// Runs the action on the modal settings dialog once it shows; a dialog still open afterwards
// is cancelled, so that the test never hangs.
void onSettingsDialog(const std::function<void(CGraphSettDlg&)>& action)
{
    // The timer fires inside the dialog's own event loop, so this must be called before
    // RunSettingsDialog. The action is captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<CGraphSettDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        action(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The maximum has the lower number in both pairs: 1001 and 1003 are the maxima, 1002 and 1004 the
// minima.
void setRanges(CGraphSettDlg& dialog, double xMinimum, double xMaximum, double yMinimum, double yMaximum)
{
    fieldOf(dialog, 1002)->SetDouble(xMinimum);
    fieldOf(dialog, 1001)->SetDouble(xMaximum);
    fieldOf(dialog, 1004)->SetDouble(yMinimum);
    fieldOf(dialog, 1003)->SetDouble(yMaximum);
}

void addDialogLabel(CKLabelList& labels, double x, double y, int margin, const QString& text)
{
    auto label = std::make_unique<CKLabel>();
    label->SetXY(x, y);
    label->SetMargin(margin);
    label->SetText(text);
    labels.Add(std::move(label));
}

} // namespace

TEST(GraphSettingsDialog, RefusedRangesKeepTheDialogOpenOnTheOffendingField)
{
    GraphWindowFixture f(QSize(600, 400));
    // Filled in while the dialog is open and checked after it has closed. The flags start as
    // false, so an action that did not run fails the test.
    struct Seen
    {
        bool openAfterReversed = false;
        bool focusOnXMinimum = false;
        bool openAfterNegative = false;
        bool focusAfterNegative = false;
        bool closedAfterEqual = false;
    } seen;
    const double xMinimum = f.frequencyAxis().GetMinimum();
    const double xMaximum = f.frequencyAxis().GetMaximum();
    const double yMinimum = f.valueAxis().GetMinimum();
    const double yMaximum = f.valueAxis().GetMaximum();

    onSettingsDialog([&](CGraphSettDlg& dialog) {
        EXPECT_DOUBLE_EQ(fieldOf(dialog, 1002)->GetDouble(), xMinimum);
        EXPECT_DOUBLE_EQ(fieldOf(dialog, 1003)->GetDouble(), yMaximum);
        // A minimum of 100 above a maximum of 10: accept must prompt, stay open and put the focus
        // on the x minimum.
        setRanges(dialog, 100, 10, yMinimum, yMaximum);
        dialog.accept();
        seen.openAfterReversed = dialog.isVisible();
        seen.focusOnXMinimum = dialog.focusWidget() == fieldOf(dialog, 1002);

        setRanges(dialog, -5, 10, yMinimum, yMaximum);
        // Moves the focus away first; otherwise it would still be on the x minimum from the
        // previous refusal and prove nothing.
        fieldOf(dialog, 1003)->setFocus();
        dialog.accept();
        seen.openAfterNegative = dialog.isVisible();
        seen.focusAfterNegative = dialog.focusWidget() == fieldOf(dialog, 1002);

        // Equal limits are treated differently from reversed ones: the dialog closes without a
        // prompt, but the range is not taken.
        setRanges(dialog, xMinimum, xMaximum, 5, 5);
        dialog.accept();
        seen.closedAfterEqual = !dialog.isVisible();
    });
    // False although the dialog was closed through accept, since no range was applied.
    EXPECT_FALSE(f.graph->RunSettingsDialog());

    EXPECT_TRUE(seen.openAfterReversed);
    EXPECT_TRUE(seen.focusOnXMinimum);
    EXPECT_TRUE(seen.openAfterNegative);
    EXPECT_TRUE(seen.focusAfterNegative);
    EXPECT_TRUE(seen.closedAfterEqual);
    const auto asked = f.prompt->asked();
    // One prompt for the reversed range and one for the negative minimum; the equal limits add
    // none.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("The specified Min value is greater than the Max value."));
    EXPECT_EQ(asked[1].text, QStringLiteral("Negative values are not allowed."));
    EXPECT_DOUBLE_EQ(f.valueAxis().GetMinimum(), yMinimum);
    EXPECT_DOUBLE_EQ(f.valueAxis().GetMaximum(), yMaximum);
    EXPECT_DOUBLE_EQ(f.frequencyAxis().GetMinimum(), xMinimum);
}

TEST(GraphSettingsDialog, RangesBothTakenAfterOk)
{
    GraphWindowFixture f(QSize(600, 400));
    onSettingsDialog([](CGraphSettDlg& dialog) {
        // Negative limits are fine on the value axis, unlike on the frequency axis, and a single
        // OK applies both ranges.
        setRanges(dialog, 100, 100000, -80, -10);
        dialog.accept();
    });
    EXPECT_TRUE(f.graph->RunSettingsDialog());
    EXPECT_DOUBLE_EQ(f.frequencyAxis().GetMinimum(), 100);
    EXPECT_DOUBLE_EQ(f.frequencyAxis().GetMaximum(), 100000);
    EXPECT_DOUBLE_EQ(f.valueAxis().GetMinimum(), -80);
    EXPECT_DOUBLE_EQ(f.valueAxis().GetMaximum(), -10);
}

// The dialog is declared last, so it is built once the configuration and the prompt are in place
// and destroyed before them.
class LabelsDialogTest : public ::testing::Test
{
protected:
    QTreeWidget& list() { return *dialog.findChild<QTreeWidget*>(QStringLiteral("ctl1224")); }
    QPlainTextEdit& text() { return *dialog.findChild<QPlainTextEdit*>(QStringLiteral("ctl1231")); }
    // click() runs the handler before it returns, so the outcome can be checked on the next line.
    // Button 1236 deletes the current label and 1237 adds one.
    void clickButton(int controlId) { dialog.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(controlId))->click(); }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    CLabelsDlg dialog;
};

TEST_F(LabelsDialogTest, DeletingALabelSelectsAndShowsTheRowThatBecomesCurrent)
{
    CKLabelList labels;
    addDialogLabel(labels, 1000, -10, 5, QStringLiteral("first"));
    // The stored line break is CR LF; the row shows it as a space and the editor as a plain
    // newline.
    addDialogLabel(labels, 2000, -20, 6, QStringLiteral("a\r\nb"));
    addDialogLabel(labels, 3000, -30, 7, QStringLiteral("third"));
    dialog.SetLabels(labels);
    ASSERT_TRUE(dialog.Create());

    ASSERT_EQ(list().topLevelItemCount(), 3);
    EXPECT_EQ(list().columnCount(), 1);
    EXPECT_EQ(list().columnWidth(0), 500);
    EXPECT_EQ(list().topLevelItem(1)->text(0), QStringLiteral("a b"));
    EXPECT_EQ(dialog.GetCurrent(), 0);
    EXPECT_DOUBLE_EQ(fieldOf(dialog, 1225)->GetDouble(), 1000);

    list().setCurrentItem(list().topLevelItem(1));
    EXPECT_EQ(dialog.GetCurrent(), 1);
    EXPECT_DOUBLE_EQ(fieldOf(dialog, 1225)->GetDouble(), 2000);
    EXPECT_EQ(text().toPlainText(), QStringLiteral("a\nb"));

    // Deletes the middle row of three. The row before it becomes current, not the third one that
    // moves up into its place.
    clickButton(1236);
    EXPECT_EQ(dialog.GetCurrent(), 0);
    EXPECT_EQ(list().currentItem(), list().topLevelItem(0));
    EXPECT_TRUE(list().topLevelItem(0)->isSelected());
    EXPECT_DOUBLE_EQ(fieldOf(dialog, 1225)->GetDouble(), 1000);
    EXPECT_DOUBLE_EQ(fieldOf(dialog, 1226)->GetDouble(), -10);
    EXPECT_EQ(text().toPlainText(), QStringLiteral("first"));

    // Accept stores the fields into the current label, so fields still showing the deleted label
    // would turn the first one's 1000 and -10 into 2000 and -20.
    dialog.accept();
    CKLabelList& result = dialog.GetLabels();
    ASSERT_EQ(result.GetCount(), 2);
    EXPECT_DOUBLE_EQ(result.GetAt(0)->GetX(), 1000);
    EXPECT_DOUBLE_EQ(result.GetAt(0)->GetY(), -10);
    EXPECT_EQ(result.GetAt(0)->GetMargin(), 5);
    EXPECT_EQ(result.GetAt(1)->GetText(), QStringLiteral("third"));
}

TEST_F(LabelsDialogTest, DeletingTheOnlyLabelLeavesNothingToStore)
{
    CKLabelList labels;
    addDialogLabel(labels, 1000, -10, 5, QStringLiteral("only"));
    dialog.SetLabels(labels);
    ASSERT_TRUE(dialog.Create());

    clickButton(1236);
    // -1 means that no label is current; the editors are then emptied and disabled.
    EXPECT_EQ(dialog.GetCurrent(), -1);
    EXPECT_EQ(list().topLevelItemCount(), 0);
    EXPECT_FALSE(text().isEnabled());
    EXPECT_FALSE(fieldOf(dialog, 1225)->isEnabled());
    EXPECT_FALSE(fieldOf(dialog, 1227)->isEnabled());
    EXPECT_TRUE(text().toPlainText().isEmpty());
    EXPECT_DOUBLE_EQ(fieldOf(dialog, 1225)->GetDouble(), 0);

    // With no current label, the blank fields must not be stored as a new one.
    dialog.accept();
    EXPECT_TRUE(dialog.GetLabels().IsEmpty());
}

TEST_F(LabelsDialogTest, TextAndAddedLabelsGoToTheirRows)
{
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(text().isEnabled());
    // The list starts empty here, so the added label becomes row 0 and the editors are enabled.
    clickButton(1237);
    EXPECT_EQ(dialog.GetCurrent(), 0);
    EXPECT_TRUE(text().isEnabled());
    text().setPlainText(QStringLiteral("two\nlines"));
    EXPECT_EQ(list().topLevelItem(0)->text(0), QStringLiteral("two lines"));
    // The text reaches its row while it is typed; the number gets to the label by way of accept.
    fieldOf(dialog, 1225)->SetDouble(5000);
    dialog.accept();
    ASSERT_EQ(dialog.GetLabels().GetCount(), 1);
    // The editor's newline is turned back into CR LF for storage.
    EXPECT_EQ(dialog.GetLabels().GetAt(0)->GetText(), QStringLiteral("two\r\nlines"));
    EXPECT_DOUBLE_EQ(dialog.GetLabels().GetAt(0)->GetX(), 5000);
}

TEST(ZoomDialog, CaptionStartsWithTheBaseTitleAndShowsOnlyWhenLet)
{
    testing_kit::ScopedConfig config;
    CZoomDlg dialog(ZOOM_DIALOG_TEMPLATE);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetLayoutName(), QStringLiteral("ZoomDlg%1").arg(dialog.GetInstanceNumber()));
    // The number is taken on construction, so this second dialog has the next one without being
    // created.
    CZoomDlg next(DIFFERENCE_DIALOG_TEMPLATE);
    EXPECT_EQ(next.GetInstanceNumber(), dialog.GetInstanceNumber() + 1);

    dialog.setWindowTitle(QStringLiteral("Sweep 1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zoom Window: Sweep 1"));
    // A title equal to the base is not prefixed again, which would give "Zoom Window: Zoom
    // Window".
    dialog.setWindowTitle(QStringLiteral("Zoom Window"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zoom Window"));

    // A plain show() has no effect until Show(true) permits it, so a general show call cannot
    // bring the window up.
    dialog.show();
    EXPECT_FALSE(dialog.isVisible());
    dialog.Show(true);
    EXPECT_TRUE(dialog.isVisible());
    dialog.resize(300, 200);
    // Lets pending layout events run before the graph's geometry is compared with the dialog's.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.GetGraph()->geometry(), dialog.rect());
    EXPECT_EQ(dialog.GetGraph()->objectName(), QStringLiteral("ctl1231"));
    dialog.Show(false);
    EXPECT_FALSE(dialog.isVisible());
}
