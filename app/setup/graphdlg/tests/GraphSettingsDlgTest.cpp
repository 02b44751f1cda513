/*
 * Drives the graph settings dialog over two in-memory view tabs, "A" with graphs of type 4 and "B"
 * with type 1, each pointing into its own array of presets. A test opens the dialog over that
 * list, types into a page's frequency rows or presses a button, then looks at the rows, the
 * presets, the recorded host calls, the prompts asked and the stored configuration. Typed text
 * stays in the rows until Apply or OK moves it into the presets. Checks on stored keys first call
 * UninitializeConfig, so that they read what reached the disk and not what is held in memory.
 */
#include "app/setup/graphdlg/GraphSettingsDlg.h"

#include "config/ZemiConfig.h"
#include "platform/controls/edits/VLDEdit.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/ResourceBundle.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// A view tab's record over its presets: every range 10 .. 100, linear and manual, one graph.
std::unique_ptr<tagGRAPH_TAB> graphTabOver(const QString& name, int type, TabPresets& presets)
{
    // The record keeps bare pointers into the presets, so the array must outlive the tab and stay
    // at its address.
    auto tab = std::make_unique<tagGRAPH_TAB>();
    tab->name = name;
    // Start of the tab's configuration keys: tab "A" gives "a_custom", and the lower frequency
    // bound of its type 4 graph is then stored as "a_custom_x_4_min".
    tab->keyPrefix = name.toLower() + QStringLiteral("_custom");
    for (tagTABSETTINGS& preset : presets) {
        preset.minimum = preset.homeMinimum = 10;
        preset.maximum = preset.homeMaximum = 100;
        // Sized before the address of its only element is taken below; resizing it later could
        // leave that pointer dangling.
        preset.lines.resize(1);
        preset.lines[0].minimum = preset.lines[0].homeMinimum = 10;
        preset.lines[0].maximum = preset.lines[0].homeMaximum = 100;
        preset.lines[0].type = type;
        tagGRAPHSETTING_LIST list;
        list.frequencyLabel = QStringLiteral("Frequency");
        list.preset = &preset;
        list.graphs.push_back({QStringLiteral("Magnitude"), &preset.lines[0], type});
        // One entry per preset in array order, so an index into the tab's presets and into the
        // array mean the same preset, as frequencyRow expects.
        tab->presets.push_back(list);
    }
    return tab;
}

const QString kSameFrequencyQuestion = QStringLiteral(
    "The frequency settings from the selected tab will be copied to the other tab.\nWould like to continue?");

class GraphSettingsDialog : public ::testing::Test
{
protected:
    GraphSettingsDialog()
    {
        // Different types keep the keys of the two tabs apart in the number as well as in the
        // prefix: a_custom_x_4 and b_custom_x_1.
        tabs.push_back(graphTabOver(QStringLiteral("A"), 4, presetsA));
        tabs.push_back(graphTabOver(QStringLiteral("B"), 1, presetsB));
    }

    // The dialog goes first, while the list, the presets and the record of host calls it was given
    // still exist.
    ~GraphSettingsDialog() override { dialog.reset(); }

    // A dialog over the list, opened modeless as the main dialog opens it, its host calls recorded.
    CGraphSettingsDlg& open(int activeTab = 0)
    {
        // Opening again replaces the dialog of an earlier call, but hostCalls keeps growing over
        // the openings.
        dialog = std::make_unique<CGraphSettingsDlg>();
        // Tab, list and host calls have to be set before Create, which already runs the capture
        // call and builds the pages from the list. The first host call is the reload, the second
        // the capture.
        dialog->SetActiveTab(activeTab);
        dialog->SetTabSettings(&tabs);
        dialog->SetHostCalls([this] { hostCalls << QStringLiteral("reload"); },
                             [this] { hostCalls << QStringLiteral("capture"); });
        EXPECT_TRUE(dialog->Create());
        dialog->show();
        return *dialog;
    }

    // Refers to controls owned by the page, so it is usable only while the pages exist; after OK
    // there are none and the tests read the presets instead.
    const tagSETTING_LINE& frequencyRow(int page, int preset) const
    {
        return dialog->GetPage(page)->GetBlock(preset).frequency;
    }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    TabPresets presetsA;
    TabPresets presetsB;
    GraphTabList tabs;
    QStringList hostCalls;
    std::unique_ptr<CGraphSettingsDlg> dialog;
};

TEST_F(GraphSettingsDialog, OnePagePerTabInOrderWithTheChosenOneInFront)
{
    CGraphSettingsDlg& dlg = open(1);
    ASSERT_EQ(dlg.GetPageCount(), 2);
    EXPECT_EQ(dlg.GetTabCtrl()->tabBar()->tabText(0), QStringLiteral("A"));
    EXPECT_EQ(dlg.GetTabCtrl()->tabBar()->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(dlg.GetTabCtrl()->GetSSLActivePage(), 1);
    // The page works on the very record of the list, not on a copy, which is how stored values
    // come back to the caller's presets.
    EXPECT_EQ(dlg.GetPage(0)->GetTabSettings(), tabs[0].get());
    EXPECT_EQ(dlg.Banner()->Title(), QStringLiteral("Change graph settings"));
    EXPECT_EQ(dlg.Banner()->Caption(), QStringLiteral("Changing the settings for the Graph view buttons"));
    // Opening has the view tabs capture their ranges before the pages show the presets.
    EXPECT_EQ(hostCalls, QStringList{"capture"});
}

TEST_F(GraphSettingsDialog, CapturedRangesShowOnThePagesWhenTheDialogOpens)
{
    dialog = std::make_unique<CGraphSettingsDlg>();
    dialog->SetTabSettings(&tabs);
    // Writes a new maximum during Create. Row 3 of page 1 can show 7000 instead of 10 only if the
    // capture runs before the page is filled. The reload call may stay null because nothing is
    // applied here.
    dialog->SetHostCalls(nullptr, [this] { presetsB[3].maximum = 7000; });
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(frequencyRow(1, 3).maximum->text(), QStringLiteral("7000"));
}

TEST_F(GraphSettingsDialog, TheSameFrequencyBoxOpensCheckedOnlyForOne)
{
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"2", false}, {"0", false}, {"", false}};
    for (const auto& [stored, checked] : cases) {
        // The option is read when the dialog opens, so it is written before each opening. Just the
        // text "1" checks the box; "2", "0" and an empty text leave it unchecked.
        SetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("SameFreq"), QLatin1String(stored));
        EXPECT_EQ(open().GetSameFrequencyBox()->isChecked(), checked) << stored;
    }
}

TEST_F(GraphSettingsDialog, CheckingTheBoxAsksAndNoUnchecksItWithoutCopying)
{
    CGraphSettingsDlg& dlg = open();
    // Makes the two pages differ, 33 against 10, so that an unwanted copy would show on page 1.
    frequencyRow(0, 2).minimum->setText(QStringLiteral("33"));
    prompts->answer(platform::prompt::AnswerNo);
    dlg.GetSameFrequencyBox()->click();

    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_EQ(prompts->asked()[0].text, kSameFrequencyQuestion);
    EXPECT_EQ(prompts->asked()[0].type, unsigned{platform::prompt::YesNo} | unsigned{platform::prompt::IconQuestion});
    EXPECT_FALSE(dlg.GetSameFrequencyBox()->isChecked());
    EXPECT_EQ(frequencyRow(1, 2).minimum->text(), QStringLiteral("10"));

    // Unchecking asks nothing.
    prompts->answer(platform::prompt::AnswerYes);
    // The first click checks the box and asks, the second unchecks it silently: one question from
    // before plus one here makes two.
    dlg.GetSameFrequencyBox()->click();
    dlg.GetSameFrequencyBox()->click();
    EXPECT_EQ(prompts->asked().size(), 2);
}

TEST_F(GraphSettingsDialog, YesCopiesTheShownPagesFrequencyRowsToTheOthers)
{
    CGraphSettingsDlg& dlg = open();
    frequencyRow(0, 0).maximum->setText(QStringLiteral("2000000"));
    // The scale is part of what is copied, so a different preset gets its log box switched to show
    // that every row travels, not just the first.
    frequencyRow(0, 4).log->click();
    prompts->answer(platform::prompt::AnswerYes);
    dlg.GetSameFrequencyBox()->click();

    EXPECT_TRUE(dlg.GetSameFrequencyBox()->isChecked());
    EXPECT_EQ(frequencyRow(1, 0).maximum->text(), QStringLiteral("2000000"));
    EXPECT_EQ(frequencyRow(1, 0).homeMaximum, 2e6);
    EXPECT_TRUE(frequencyRow(1, 4).log->isChecked());
    // The value axes are the pages' own.
    EXPECT_EQ(presetsB[0].maximum, 100.0);
}

TEST_F(GraphSettingsDialog, WithTheOptionOnAFrequencyChangeShowsOnEveryPageOnce)
{
    // Stored before opening, so the box starts checked and no question has to be answered.
    SetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("SameFreq"), QStringLiteral("1"));
    CGraphSettingsDlg& dlg = open();
    // Page 1's reports, counted on their way to the dialog.
    int reports = 0;
    // Takes the place of the page's own sink, which exists only once the dialog is created. It
    // must pass each report on to SyncFrequencyAxis, or page 2 would never follow.
    dlg.GetPage(0)->SetFrequencySink(
        [&dlg, &reports](int preset, const QString& minimum, const QString& maximum, bool autoScale, bool log) {
            ++reports;
            dlg.SyncFrequencyAxis(preset, minimum, maximum, autoScale, log);
        });
    frequencyRow(0, 1).minimum->setText(QStringLiteral("50"));
    // One edit gives one report: writing the value into the other page does not bounce back as
    // another change of this one.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(frequencyRow(1, 1).minimum->text(), QStringLiteral("50"));
    EXPECT_EQ(frequencyRow(1, 1).homeMinimum, 50.0);
    // Only the row of the same preset follows; preset 0 keeps its 10.
    EXPECT_EQ(frequencyRow(1, 0).minimum->text(), QStringLiteral("10"));

    // Switched off, the pages go their own ways.
    dlg.GetSameFrequencyBox()->click();
    frequencyRow(1, 1).minimum->setText(QStringLiteral("60"));
    EXPECT_EQ(frequencyRow(0, 1).minimum->text(), QStringLiteral("50"));
}

TEST_F(GraphSettingsDialog, ApplyWithARefusingSecondPageKeepsTheFirstPagesKeysAndShowsTheSecond)
{
    CGraphSettingsDlg& dlg = open();
    frequencyRow(0, 0).minimum->setText(QStringLiteral("20"));
    // Equal bounds are refused too: the minimum is 10, so a maximum of 10 is not greater.
    frequencyRow(1, 3).maximum->setText(QStringLiteral("10"));
    dlg.findChild<QPushButton*>(QStringLiteral("ctl1086"))->click();

    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetTabCtrl()->GetSSLActivePage(), 1);
    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_EQ(prompts->asked()[0].text, QStringLiteral("The maximum value must be greater than the minimum value."));
    // Just the capture from opening: a refused Apply neither reloads the views nor captures again.
    EXPECT_EQ(hostCalls, QStringList{"capture"});
    // Pages are stored in order and an earlier one is not rolled back: page 1 has its 20, while
    // the refusing page leaves its preset at 100.
    EXPECT_EQ(presetsA[0].minimum, 20.0);
    EXPECT_EQ(presetsB[3].maximum, 100.0);

    // Only what reached the disk survives dropping the store's documents: no bracket stayed open.
    SetConfigString(QStringLiteral("Probe"), QStringLiteral("after"), QStringLiteral("1"));
    UninitializeConfig();
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting0"), QStringLiteral("a_custom_x_4_min"), QString()),
              QStringLiteral("20"));
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting3"), QStringLiteral("b_custom_x_1_max"), QString()), QString());
    // The fallback text comes back, so the key was never written: the option is stored only after
    // every page has accepted.
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("SameFreq"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(GetConfigString(QStringLiteral("Probe"), QStringLiteral("after"), QString()), QStringLiteral("1"));
}

TEST_F(GraphSettingsDialog, OkStoresEveryPageAndTheOptionThenReloadsCapturesAndCloses)
{
    CGraphSettingsDlg& dlg = open();
    frequencyRow(1, 2).maximum->setText(QStringLiteral("5000"));
    dlg.findChild<QPushButton*>(QStringLiteral("ctl1"))->click();

    EXPECT_FALSE(dlg.isVisible());
    // The first capture belongs to opening. OK then reloads the views and captures once more, in
    // that order.
    EXPECT_EQ(hostCalls, (QStringList{"capture", "reload", "capture"}));
    EXPECT_EQ(presetsB[2].maximum, 5000.0);
    EXPECT_EQ(dlg.GetPageCount(), 0);
    UninitializeConfig();
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting2"), QStringLiteral("b_custom_x_1_max"), QString()),
              QStringLiteral("5000"));
    // An unchecked box is written as "0" even though the key did not exist before.
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("SameFreq"), QString()),
              QStringLiteral("0"));
}

TEST_F(GraphSettingsDialog, AnEmptyListGivesNoPagesAndOkStoresOnlyTheOption)
{
    // The presets stay in the fixture, but no record leads to them any more, so no range key may
    // appear below.
    tabs.clear();
    CGraphSettingsDlg& dlg = open();
    EXPECT_EQ(dlg.GetPageCount(), 0);
    dlg.findChild<QPushButton*>(QStringLiteral("ctl1"))->click();
    UninitializeConfig();
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("SameFreq"), QString()),
              QStringLiteral("0"));
    for (int preset = 0; preset < 5; ++preset) {
        EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting%1").arg(preset), QStringLiteral("a_custom_x_4_min"),
                                  QStringLiteral("none")),
                  QStringLiteral("none"));
    }
}

TEST_F(GraphSettingsDialog, ASecondModalRunBuildsItsPagesFromTheNewList)
{
    CGraphSettingsDlg dlg;
    dlg.SetTabSettings(&tabs);
    QStringList seen;
    // Must end with reject, because the modal call returns only once the dialog is closed.
    const auto recordAndCancel = [&dlg, &seen] {
        QStringList captions;
        for (int index = 0; index < dlg.GetPageCount(); ++index)
            captions << dlg.GetPage(index)->GetTabSettings()->name;
        seen << captions.join(QLatin1Char(','));
        dlg.reject();
    };
    // Queued before DoModal, which blocks; the timer fires inside its loop, when the pages are
    // already built.
    QTimer::singleShot(0, &dlg, recordAndCancel);
    EXPECT_EQ(dlg.DoModal(), LYTLayoutDialog::IDCANCEL);

    // Declared before the list, whose record points into it, so it is destroyed after it.
    TabPresets presetsC;
    GraphTabList second;
    second.push_back(graphTabOver(QStringLiteral("C"), 2, presetsC));
    dlg.SetTabSettings(&second);
    QTimer::singleShot(0, &dlg, recordAndCancel);
    EXPECT_EQ(dlg.DoModal(), LYTLayoutDialog::IDCANCEL);
    // The second run shows "C" alone, so no page of the first list is carried over.
    EXPECT_EQ(seen, (QStringList{"A,B", "C"}));
    EXPECT_EQ(dlg.GetTabCtrl()->GetSSLPageCount(), 0);
}

TEST_F(GraphSettingsDialog, ScreenshotShowsTheBannerTabsAndRows)
{
    // Registered before the dialog is opened, so that its icon can be found.
    testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    CGraphSettingsDlg& dlg = open();
    // A fixed size gives the pixel checks known places: at an image width of 620 the icon is
    // searched in columns 575 to 614.
    dlg.resize(620, 560);
    const QImage image = dlg.grab().toImage();
    testing_kit::saveScreenshot(image, QStringLiteral("graph-settings-dialog"));
    // The first group's title sits inside the page, under the tab strip and the banner.
    const QPoint group = dlg.GetPage(0)->GetBlock(0).group->mapTo(&dlg, QPoint(0, 0));
    EXPECT_GT(group.y(), CZmDialog::kBannerHeight);
    EXPECT_TRUE(dlg.rect().contains(group));
    // The banner icon is drawn: some pixel of its square differs from the banner's background.
    const QColor background = image.pixelColor(5, 5);
    // The search stops at the first pixel unlike the one at 5, 5, which has to be plain banner
    // background for this to work.
    bool iconDrawn = false;
    for (int y = 6; y < 38 && !iconDrawn; ++y) {
        for (int x = image.width() - 45; x < image.width() - 5 && !iconDrawn; ++x)
            iconDrawn = image.pixelColor(x, y) != background;
    }
    EXPECT_TRUE(iconDrawn);
}

} // namespace
