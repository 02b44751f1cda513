/*
 * These tests drive the band editor as a user would: they open it modally, type into its edits,
 * press a button and then look at the file, the caller's band and the message boxes. The input
 * helpers run inside the dialog's own event loop, started through whileModal, because Edit does
 * not return before the dialog closes. The technique given to the editor decides which threshold
 * rules apply, while the file's current technique decides where the band is stored. Tests that
 * care about the target therefore set the file's technique first.
 */
#include "analyzer/settings/XCorrAnalyzerEditor.h"
#include "analyzer/settings/tests/AnalyzerSettingsFixture.h"

#include "testing/Screenshots.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The texts exactly as typed. An empty threshold leaves its level off, and an empty frequency
// counts as 0.
struct EditorInput
{
    QString minFreq;
    QString maxFreq;
    QString normal;
    QString suspect;
};

class XCorrEditorTest : public AnalyzerSettingsFixture
{
protected:
    void SetUp() override
    {
        AnalyzerSettingsFixture::SetUp();
        // The base class must redirect the folder first, or this would write to the real settings.
        // The file is needed because storedBands can load only a document that has a current
        // technique.
        ASSERT_TRUE(WriteXCorrSettings(1, true, 0.25));
    }

    // The helper returns void because the ASSERT macros leave a function without a value. Setting
    // the text through the widget lets the editor's own change handling run.
    static void type(IBaseGuiItem* item, const QString& text)
    {
        ASSERT_NE(item, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(item->GetWnd());
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    static void click(IBaseGuiItem* item)
    {
        ASSERT_NE(item, nullptr);
        auto* button = qobject_cast<QPushButton*>(item->GetWnd());
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Types the input, presses OK and answers whether the dialog closed; the boxes it showed are
    // in the prompt's record.
    bool editAndConfirm(int technique, tagFREQBAND* band, const EditorInput& input,
                        const QString& label = QStringLiteral("X"))
    {
        CXCorrAnalyzerEditor editor(&analyzer, technique, band);
        bool closed = false;
        whileModal(
            [&] {
                type(editor.LabelEdit(), label);
                type(editor.MinFreqEdit(), input.minFreq);
                type(editor.MaxFreqEdit(), input.maxFreq);
                type(editor.Level1Edit(), input.normal);
                type(editor.Level2Edit(), input.suspect);
                // The window is fetched before OK is pressed and asked inside the action.
                // Afterwards whileModal closes a dialog that is still open, so a later look could
                // not tell a refusal from an accepted input.
                QWidget* window = editor.Dialog()->GetWnd();
                click(editor.OkButton());
                closed = !window->isVisible();
            },
            [&] { editor.Edit(nullptr); });
        return closed;
    }

    // Returns the bands of the file's current technique only, whichever technique the editor was
    // opened with.
    FreqBandArray storedBands() const
    {
        FreqBandArray bands;
        EXPECT_TRUE(LoadCurrentStatParam(&bands, nullptr, nullptr, nullptr));
        return bands;
    }

    NamedAnalyzerStandIn analyzer;
};

TEST_F(XCorrEditorTest, InputIsCheckedInOrderBeforeAnythingIsStored)
{
    struct Case
    {
        int technique;
        EditorInput input;
        const char* refusal;
    };
    // The order of the checks shows in the empty input: both edges read as 0, which passes the
    // test for Max below Min and then fails the one for the minimum. Equal edges are allowed. For
    // technique 0 the suspect threshold must be above 0 and below normal, so 0.95 beside 0.9 is
    // refused. For technique 2 it must be above normal, so 7 beside 3.5 passes and 3.5 itself does
    // not.
    const Case cases[] = {
        {1, {"1000", "1000", "", ""}, nullptr},
        {1, {"1000", "999", "", ""}, "Max < Min"},
        {1, {"0", "100", "", ""}, "Min freq <= 0"},
        {1, {"", "", "", ""}, "Min freq <= 0"},
        {1, {"10", "100", "0", ""}, "Normal Value must be > 0"},
        {0, {"10", "100", "0.9", "0.95"}, "Suspect must be between 0 and Normal value"},
        {0, {"10", "100", "0.9", "-0.1"}, "Suspect must be between 0 and Normal value"},
        {0, {"10", "100", "0.9", "0"}, "Suspect must be between 0 and Normal value"},
        {0, {"10", "100", "", "-1"}, "Suspect must be between 0 and Normal value"},
        {2, {"10", "100", "3.5", "2.0"}, "Slight value must be > Normal value"},
        {2, {"10", "100", "3.5", "3.5"}, "Slight value must be > Normal value"},
        {2, {"10", "100", "3.5", "7"}, nullptr},
        {0, {"10", "100", "0,9", "0,8"}, nullptr},
    };
    for (const Case& c : cases) {
        auto local = testing_kit::ScriptedPrompt::install();
        // The count is compared before and after because accepted bands pile up across the cases.
        // The file stays on technique 1, so bands entered under techniques 0 and 2 raise that same
        // count.
        const std::size_t before = storedBands().size();
        const bool closed = editAndConfirm(c.technique, nullptr, c.input);
        const QString what = c.input.minFreq + "/" + c.input.maxFreq + " A " + c.input.normal + " B " + c.input.suspect;
        if (c.refusal == nullptr) {
            EXPECT_TRUE(closed) << what.toStdString();
            EXPECT_TRUE(local->asked().isEmpty()) << what.toStdString();
            EXPECT_EQ(storedBands().size(), before + 1) << what.toStdString();
        } else {
            EXPECT_FALSE(closed) << what.toStdString();
            ASSERT_EQ(local->asked().size(), 1) << what.toStdString();
            EXPECT_EQ(local->asked()[0].text, QString::fromLatin1(c.refusal)) << what.toStdString();
            EXPECT_EQ(local->asked()[0].type, 0u);
            EXPECT_EQ(storedBands().size(), before) << what.toStdString();
        }
    }
}

TEST_F(XCorrEditorTest, ThresholdsBecomeTheLevelsOfTheStoredBand)
{
    // The file is switched to technique 0 so that the stored bands match the rules the editor
    // applies.
    ASSERT_TRUE(WriteXCorrSettings(0, true, 0.25));
    ASSERT_TRUE(editAndConfirm(0, nullptr, {"1000", "2000", "0.9", "0.8"}, QStringLiteral("Mine")));
    ASSERT_TRUE(editAndConfirm(0, nullptr, {"3000", "4000", "", ""}));
    const FreqBandArray bands = storedBands();
    ASSERT_EQ(bands.size(), 2u);
    // Two inputs fill three levels. Normal starts at 0.9, which is also the suspect level's second
    // value, and suspect starts at 0.8, which is also the obvious level's value.
    const tagFREQBAND expected{"Mine", 1000, 2000, true, 0.9, true, 0.8, 0.9, true, 0.8};
    EXPECT_EQ(*bands[0], expected);
    EXPECT_FALSE(bands[1]->bNormalSet);
    EXPECT_FALSE(bands[1]->bSuspectSet);
    EXPECT_FALSE(bands[1]->bObviousSet);
}

TEST_F(XCorrEditorTest, TheReadOnlyCopiesFollowTheThresholdsAtOnce)
{
    CXCorrAnalyzerEditor editor(&analyzer, 1, nullptr);
    whileModal(
        [&] {
            EXPECT_EQ(editor.Dialog()->GetWnd()->windowTitle(), "Test analyzer");
            // Without a band the label starts as "Text" and the edges are empty, so the user has
            // to enter them before OK can succeed.
            EXPECT_EQ(editor.LabelEdit()->GetText(), "Text");
            EXPECT_TRUE(editor.MinFreqEdit()->GetText().isEmpty());
            type(editor.Level1Edit(), QStringLiteral("2.5"));
            EXPECT_EQ(editor.Level1Copy()->GetText(), "2.5");
            type(editor.Level2Edit(), QStringLiteral("1"));
            EXPECT_EQ(editor.Level2Copy()->GetText(), "1");
            for (IBaseGuiItem* copy : {editor.Level1Copy(), editor.Level2Copy()})
                EXPECT_TRUE(qobject_cast<QLineEdit*>(copy->GetWnd())->isReadOnly());
            EXPECT_EQ(editor.Dialog()->GetWnd()->size(), QSize(520, 260));
            testing_kit::saveScreenshot(*editor.Dialog()->GetWnd(), QStringLiteral("xcorr_band_editor"));
            click(editor.CancelButton());
            EXPECT_FALSE(editor.Dialog()->GetWnd()->isVisible());
        },
        [&] { editor.Edit(nullptr); });
    EXPECT_TRUE(storedBands().empty()) << "Cancel stores nothing";
}

TEST_F(XCorrEditorTest, AnEditedBandReplacesItsOwnElement)
{
    tagXCORRSETTINGS settings;
    AddDefaultBands(*settings.StatParams[1].pBands, 1);
    ASSERT_TRUE(SaveAnalyzerSettings(settings));
    // This is a copy, since the editor writes into the band it is given. The original settings
    // stay as they were for the comparison at the end.
    tagFREQBAND high = *(*settings.StatParams[1].pBands)[2];

    CXCorrAnalyzerEditor editor(&analyzer, 1, &high);
    whileModal(
        [&] {
            EXPECT_EQ(editor.LabelEdit()->GetText(), "HF");
            EXPECT_EQ(editor.MinFreqEdit()->GetText(), "600000");
            EXPECT_EQ(editor.MaxFreqEdit()->GetText(), "1e6");
            EXPECT_EQ(editor.Level1Edit()->GetText(), "0.6");
            EXPECT_TRUE(editor.Level2Edit()->GetText().isEmpty()) << "the suspect level is off";
            // Only the lower edge changes. The editor must still look for the element by the old
            // edges 600000 and 1000000, otherwise the band would be appended and the count would
            // be 4.
            type(editor.MinFreqEdit(), QStringLiteral("500000"));
            click(editor.OkButton());
        },
        [&] { editor.Edit(nullptr); });

    EXPECT_EQ(high.dMinFreq, 500000) << "the caller's band holds the new values";
    const FreqBandArray bands = storedBands();
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[2]->dMinFreq, 500000);
    EXPECT_EQ(bands[2]->strLabel, "HF");
    EXPECT_EQ(*bands[0], *(*settings.StatParams[1].pBands)[0]);
}

TEST_F(XCorrEditorTest, ABandFillsTheEditsInTheFilesNumberForm)
{
    // The label must appear as plain text, with nothing escaped or taken for markup. The upper
    // edge 1000000 shows as 1e6, just as the file would hold it.
    tagFREQBAND band{"L<&>", 1000, 1000000, true, 0.99, true, 0.9, 0.99, true, 0.9};
    CXCorrAnalyzerEditor editor(&analyzer, 0, &band);
    whileModal(
        [&] {
            EXPECT_EQ(editor.LabelEdit()->GetText(), "L<&>");
            EXPECT_EQ(editor.MinFreqEdit()->GetText(), "1000");
            EXPECT_EQ(editor.MaxFreqEdit()->GetText(), "1e6");
            EXPECT_EQ(editor.Level1Edit()->GetText(), "0.99");
            EXPECT_EQ(editor.Level2Edit()->GetText(), "0.9");
            EXPECT_EQ(editor.Level1Copy()->GetText(), "0.99");
            EXPECT_EQ(editor.Level2Copy()->GetText(), "0.9");
            click(editor.CancelButton());
        },
        [&] { editor.Edit(nullptr); });
}

} // namespace
