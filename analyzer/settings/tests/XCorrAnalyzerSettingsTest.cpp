/*
 * These tests run the settings dialog on a temporary file and follow what it shows and what it
 * stores. The dialog works directly on the file while it is open: choosing a technique, deleting,
 * adding and editing are stored at once, OK stores the rest, and Cancel restores the earlier
 * state. If the current technique has no stored bands, the grid shows the defaults, which then
 * exist only in the dialog. Much of the checking concerns the moment when those defaults must be
 * written, so that a change to one band does not lose the others.
 */
#include "analyzer/settings/XCorrAnalyzerEditor.h"
#include "analyzer/settings/XCorrAnalyzerSettings.h"
#include "analyzer/settings/tests/AnalyzerSettingsFixture.h"

#include "platform/controls/grid/GridCtrl.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// No file is written during setup, so a test that wants stored settings has to create them before
// it opens the dialog.
class XCorrSettingsTest : public AnalyzerSettingsFixture
{
protected:
    // Runs the dialog; the action works on it while it is open.
    void withDialog(const std::function<void(CXCorrAnalyzerSettings&)>& action)
    {
        // Each run builds a new dialog, so the file is all that one run hands to the next.
        CXCorrAnalyzerSettings settings(&analyzer);
        whileModal([&] { action(settings); }, [&] { settings.ShowDialog(nullptr); });
    }

    static void click(IBaseGuiItem* item)
    {
        ASSERT_NE(item, nullptr);
        auto* button = qobject_cast<QPushButton*>(item->GetWnd());
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // A missing item counts as disabled. Qt also reports a widget as disabled when its parent is.
    static bool enabled(IBaseGuiItem* item) { return item != nullptr && item->GetWnd()->isEnabled(); }
    // Setting the index in code does not make Qt emit activated, which is kept for a choice by the
    // user. The helper therefore emits it by hand, or the dialog would never hear of the change.
    static void chooseTechnique(CXCorrAnalyzerSettings& settings, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(settings.StatParamCombo()->GetWnd());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void setLimit(CXCorrAnalyzerSettings& settings, const QString& text)
    {
        qobject_cast<QLineEdit*>(settings.LimitEdit()->GetWnd())->setText(text);
    }
    // Row 0 holds the headings, so the first band is row 1. The six columns are the label, the two
    // edges and the three levels from worst to normal.
    static QStringList row(const CXCorrAnalyzerSettings& settings, int row)
    {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells << settings.Grid()->GetItemText(row, column);
        return cells;
    }

    // Runs the band editor that the action opens: fills it with a new band and confirms it.
    static void confirmNewBandIn(const std::function<void()>& open, const QString& label, const QString& minFreq,
                                 const QString& maxFreq)
    {
        // This is a modal loop inside another one. The open action blocks until the editor closes,
        // so the filling has to be queued beforehand and runs once the editor is the active modal
        // window.
        whileModal(
            [&] {
                auto* host = dynamic_cast<CGuiHelperDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(host, nullptr);
                // The settings dialog creates the editor itself, so the test has no pointer to it.
                // It goes from the active window to its root item and on to the manager behind it.
                // Both casts are checked, because a wrong window on top would otherwise be filled.
                auto* editor = dynamic_cast<CXCorrAnalyzerEditor*>(host->GetRoot()->GetManager());
                ASSERT_NE(editor, nullptr);
                qobject_cast<QLineEdit*>(editor->LabelEdit()->GetWnd())->setText(label);
                qobject_cast<QLineEdit*>(editor->MinFreqEdit()->GetWnd())->setText(minFreq);
                qobject_cast<QLineEdit*>(editor->MaxFreqEdit()->GetWnd())->setText(maxFreq);
                qobject_cast<QPushButton*>(editor->OkButton()->GetWnd())->click();
            },
            open);
    }

    // Reads the labels from disk in document order, so tests can compare both the content and the
    // place of a band. The load must succeed, which needs a stored current technique.
    QStringList storedLabels(int technique) const
    {
        tagXCORRSETTINGS stored;
        EXPECT_TRUE(LoadAnalyzerSettings(stored));
        QStringList labels;
        for (const auto& band : *stored.StatParams[technique].pBands)
            labels << band->strLabel;
        return labels;
    }

    NamedAnalyzerStandIn analyzer;
};

TEST_F(XCorrSettingsTest, WithoutAFileTheDefaultsOfTechniqueOneShow)
{
    // The checks sit in a callback. Without this flag the test would pass even if they never ran.
    bool shown = false;
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        shown = true;
        EXPECT_EQ(settings.Dialog()->GetWnd()->windowTitle(), "Test analyzer");
        EXPECT_EQ(settings.Dialog()->GetWnd()->size(), QSize(600, 400));
        auto* combo = qobject_cast<QComboBox*>(settings.StatParamCombo()->GetWnd());
        EXPECT_EQ(combo->currentText(), "DL/T 911 (Rxy)");
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), "Cross-correlation");
        EXPECT_EQ(combo->itemText(2), "NCEPRI");
        EXPECT_EQ(settings.GetSelectedStatParam(), 1);
        EXPECT_EQ(row(settings, 0), (QStringList{"Text", "Min freq", "Max freq", "Obvious", "Suspect", "Normal"}));
        EXPECT_EQ(row(settings, 1),
                  (QStringList{"LF", "1 kHz", "100 kHz", "Value < 1", "1 <= Value < 2", "2 <= Value"}));
        EXPECT_EQ(row(settings, 3), (QStringList{"HF", "600 kHz", "1 MHz", "", "", "0.6 <= Value"}));
        // The first band is selected on opening, which is why Delete and Edit are enabled straight
        // away.
        EXPECT_EQ(settings.SelectedRow(), 1);
        EXPECT_TRUE(settings.Grid()->IsCellSelected(1, 0));
        EXPECT_TRUE(enabled(settings.DeleteButton()));
        EXPECT_TRUE(enabled(settings.EditButton()));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(settings.MagnitudeCheck()->GetWnd())->isChecked());
        EXPECT_EQ(settings.LimitEdit()->GetText(), "0.25");
        // Columns 1 to 5 share one width for technique 1; column 0 takes the rest.
        for (int column = 2; column < 6; ++column)
            EXPECT_EQ(settings.Grid()->GetColumnWidth(column), settings.Grid()->GetColumnWidth(1)) << column;
        testing_kit::saveScreenshot(*settings.Dialog()->GetWnd(), QStringLiteral("xcorr_settings"));
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(settingsExist()) << "showing writes nothing";
}

TEST_F(XCorrSettingsTest, ChoosingATechniqueStoresItAtOnce)
{
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        chooseTechnique(settings, 2);
        // The file already holds the new technique although OK has not been pressed. The headings
        // of the two worse levels change with it, to Serious and Slight.
        EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "NCEPRI");
        EXPECT_EQ(row(settings, 0), (QStringList{"Text", "Min freq", "Max freq", "Serious", "Slight", "Normal"}));
        EXPECT_EQ(row(settings, 1),
                  (QStringList{"NCEPRI", "10 kHz", "700 kHz", "Value > 7", "7 >= Value > 3.5", "3.5 >= Value"}));
        // One heading row and the single default band of technique 2.
        EXPECT_EQ(settings.Grid()->GetRowCount(), 2);
        click(settings.OkButton());
    });
    EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "NCEPRI");
    EXPECT_EQ(storedLabels(2), QStringList{"NCEPRI"}) << "OK stores the shown defaults";
}

TEST_F(XCorrSettingsTest, OkStoresTheLimitAsEntered)
{
    // The limit is not checked, only converted: a comma is taken as the decimal sign, a negative
    // value stays, and text without a number becomes 0.
    const std::pair<const char*, const char*> limits[] = {{"0,3", "0.3"}, {"-1", "-1"}, {"abc", "0"}};
    for (const auto& limit : limits) {
        const char* entered = limit.first;
        const char* stored = limit.second;
        withDialog([&](CXCorrAnalyzerSettings& settings) {
            setLimit(settings, QString::fromLatin1(entered));
            qobject_cast<QCheckBox*>(settings.MagnitudeCheck()->GetWnd())->setChecked(false);
            click(settings.OkButton());
        });
        EXPECT_EQ(textAt(QStringLiteral("//MagnitudeDifferenceLimit")), stored) << entered;
        EXPECT_EQ(textAt(QStringLiteral("//MagnitudeDifference")), "false");
    }
}

TEST_F(XCorrSettingsTest, DeletingAsksFirst)
{
    // 7 is the answer No and 6 is Yes. No comes first, so that round ends with all three bands
    // stored and the Yes round still finds LF to delete.
    const int answers[] = {7, 6};
    for (int answer : answers) {
        prompt->answer(answer);
        withDialog([&](CXCorrAnalyzerSettings& settings) {
            click(settings.DeleteButton());
            // If no question was asked, the assertion leaves the callback early and whileModal
            // closes the dialog.
            ASSERT_FALSE(prompt->asked().isEmpty());
            EXPECT_EQ(prompt->asked().last().text, "Delete LF?");
            EXPECT_EQ(prompt->asked().last().type, 0x24u);
            // After the deletion the next band moves up into row 1.
            if (answer == 6)
                EXPECT_EQ(settings.Grid()->GetItemText(1, 0), "MF");
            click(settings.OkButton());
        });
        if (answer == 7)
            EXPECT_EQ(storedLabels(1), (QStringList{"LF", "MF", "HF"})) << "No changes nothing";
        else
            EXPECT_EQ(storedLabels(1), (QStringList{"MF", "HF"}));
    }
}

TEST_F(XCorrSettingsTest, DeletingTheLastBandShowsTheDefaultsAgain)
{
    writeXCorr("<CurrentStatParam>RXy</CurrentStatParam><StatParams name=\"RXy\"><Band><MinFreq>5</MinFreq>"
               "<MaxFreq>6</MaxFreq><Label>Only</Label></Band></StatParams>");
    prompt->answer(6);
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        EXPECT_EQ(settings.Grid()->GetItemText(1, 0), "Only");
        click(settings.DeleteButton());
        // File and grid differ on purpose here. The deletion is stored as an empty technique,
        // while the grid falls back to the defaults and selects a band again, so Edit stays
        // enabled.
        EXPECT_TRUE(storedLabels(1).isEmpty()) << "stored without bands";
        EXPECT_EQ(settings.Grid()->GetItemText(1, 0), "LF");
        EXPECT_TRUE(enabled(settings.EditButton()));
        click(settings.OkButton());
    });
}

TEST_F(XCorrSettingsTest, AddingBesideUnstoredDefaultsKeepsThem)
{
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // The three bands in the grid are not in any file yet. They have to be stored along with
        // the new one, or reloading after the editor would find X alone and the defaults would
        // vanish.
        confirmNewBandIn([&] { click(settings.AddButton()); }, QStringLiteral("X"), QStringLiteral("2000"),
                         QStringLiteral("3000"));
        // One heading row, three defaults and the new band make 5. The new band has no thresholds,
        // so its level captions are empty.
        EXPECT_EQ(settings.Grid()->GetRowCount(), 5);
        EXPECT_EQ(row(settings, 4), (QStringList{"X", "2 kHz", "3 kHz", "", "", ""}));
        click(settings.OkButton());
    });
    EXPECT_EQ(storedLabels(1), (QStringList{"LF", "MF", "HF", "X"}));
}

TEST_F(XCorrSettingsTest, AfterTheEditorTheStoredLimitShowsAgain)
{
    tagXCORRSETTINGS stored;
    stored.dMagnitudeDifferenceLimit = 0.5;
    AddDefaultBands(*stored.StatParams[1].pBands, 1);
    ASSERT_TRUE(SaveAnalyzerSettings(stored));
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // This limit is typed but never confirmed. Once the editor has closed, the dialog shows
        // the file's state again, so 0.9 gives way to the stored 0.5. The later OK then works with
        // 0.5.
        setLimit(settings, QStringLiteral("0.9"));
        confirmNewBandIn([&] { click(settings.AddButton()); }, QStringLiteral("Y"), QStringLiteral("10"),
                         QStringLiteral("20"));
        EXPECT_EQ(settings.LimitEdit()->GetText(), "0.5");
        click(settings.OkButton());
    });
    EXPECT_EQ(storedLabels(1), (QStringList{"LF", "MF", "HF", "Y"}));
}

TEST_F(XCorrSettingsTest, EditingADefaultBandStoresTheDefaultsBesideIt)
{
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // A click on row 2, as the grid reports it.
        settings.Grid()->SelectRow(2);
        settings.Grid()->SendMessageToParent(2, 0, GRID_SELCHANGED);
        EXPECT_EQ(settings.SelectedRow(), 2);
        // The editor replaces a band by finding its old edges in the file. The defaults must be
        // stored before that, since without them nothing would match and M2 would be the only band
        // instead of taking the second place.
        confirmNewBandIn([&] { click(settings.EditButton()); }, QStringLiteral("M2"), QStringLiteral("100000"),
                         QStringLiteral("500000"));
        EXPECT_EQ(settings.SelectedRow(), 2) << "the edited row stays selected";
        EXPECT_TRUE(settings.Grid()->IsCellSelected(2, 0));
        EXPECT_EQ(row(settings, 2)[0], "M2");
        click(settings.OkButton());
    });
    EXPECT_EQ(storedLabels(1), (QStringList{"LF", "M2", "HF"}));
}

TEST_F(XCorrSettingsTest, CancelPutsTheFileBackAsItWas)
{
    // Without a file before, none after.
    prompt->answer(6);
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // This choice creates the file, as the later check that it exists confirms. Cancel then
        // has to remove it, not merely empty it.
        chooseTechnique(settings, 0);
        click(settings.DeleteButton());
        EXPECT_TRUE(settingsExist());
        click(settings.CancelButton());
    });
    EXPECT_FALSE(settingsExist());

    tagXCORRSETTINGS stored;
    AddDefaultBands(*stored.StatParams[1].pBands, 1);
    ASSERT_TRUE(SaveAnalyzerSettings(stored));
    // The exact bytes are kept because Cancel must bring back the same file, not an equivalent
    // document saved anew.
    const QByteArray before = settingsBytes();
    prompt->answer(6);
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // Three kinds of change are made in one run: another technique, a deletion and an added
        // band. One Cancel has to undo them all.
        chooseTechnique(settings, 2);
        click(settings.DeleteButton());
        confirmNewBandIn([&] { click(settings.AddButton()); }, QStringLiteral("Z"), QStringLiteral("1"),
                         QStringLiteral("2"));
        // Proves that the file really changed while the dialog was open. Without this the final
        // comparison would also pass if nothing had ever been written.
        EXPECT_NE(settingsBytes(), before);
        click(settings.CancelButton());
    });
    EXPECT_EQ(settingsBytes(), before);

    // Closing the window is a Cancel as well.
    withDialog([&](CXCorrAnalyzerSettings& settings) {
        // The file is changed first, so closing the window has something to undo.
        chooseTechnique(settings, 0);
        settings.Dialog()->GetWnd()->close();
    });
    EXPECT_EQ(settingsBytes(), before);
}

} // namespace
