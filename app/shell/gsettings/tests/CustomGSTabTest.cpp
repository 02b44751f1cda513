/*
 * Checks the settings page CCustomGSTab from outside, through its rows, its presets and the
 * configuration. The fixture fills five presets and a tab record that points into them, and open()
 * builds a page over that record and loads it from a scoped configuration. A test then types into
 * the rows, ticks boxes or changes the presets, and compares the edits, the presets, the stored
 * keys and the recorded prompts. Keys and preset values that a page should start with have to be
 * set before open(), since that is where they are read.
 */
#include "app/shell/gsettings/CustomGSTab.h"

#include "app/shell/views/ViewTabs.h"
#include "config/ZemiConfig.h"
#include "platform/controls/edits/VLDEdit.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The saving test reads the keys back through LoadTabSettings with the file "My View.view", so
// this prefix has to agree with the one that reader uses for such a view.
constexpr char kPrefix[] = "my_view_custom";
const QString kMinEqualsMax = QStringLiteral("The maximum value must be greater than the minimum value.");
const QString kLogNeedsPositive = QStringLiteral("When using log-scale, values must be greater than 0.");
const QString kSpanTooLarge = QStringLiteral("The range cannot be greater than 1e15.\nChange and try again.");

// Every field of the presets as text, to see whether anything changed.
QString presetsText(const TabPresets& presets)
{
    QStringList parts;
    // One formatter serves both the preset's own range and its graph lines, so two texts can be
    // compared position by position.
    const auto range = [&parts](double minimum, double maximum, double homeMinimum, double homeMaximum, bool log,
                                bool autoScale) {
        parts << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(minimum)
                     .arg(maximum)
                     .arg(homeMinimum)
                     .arg(homeMaximum)
                     .arg(log)
                     .arg(autoScale);
    };
    for (const tagTABSETTINGS& preset : presets) {
        range(preset.minimum, preset.maximum, preset.homeMinimum, preset.homeMaximum, preset.logarithmic,
              preset.autoScale);
        for (const tagGRAPHSETTINGS& line : preset.lines)
            range(line.minimum, line.maximum, line.homeMinimum, line.homeMaximum, line.logarithmic, line.autoScale);
    }
    return parts.join(QLatin1Char('|'));
}

// The presets of a view "My View.view" with graphs of the types 4 and 5: every range 10 .. 100,
// linear, manual.
void fillPresets(TabPresets& presets)
{
    for (tagTABSETTINGS& preset : presets) {
        // Shown range and home range start out equal, so a test that drives them apart can tell
        // which of the two was written.
        preset.minimum = preset.homeMinimum = 10;
        preset.maximum = preset.homeMaximum = 100;
        // The lines get their final size here, because describeTab stores pointers to the elements
        // and a later resize could leave those pointers dangling.
        preset.lines.resize(2);
        for (size_t index = 0; index < 2; ++index) {
            tagGRAPHSETTINGS& line = preset.lines[index];
            line.minimum = line.homeMinimum = 10;
            line.maximum = line.homeMaximum = 100;
            // The type number becomes part of the configuration keys. Type 4 is the first graph,
            // the one whose keys also carry the frequency axis when saving.
            line.type = index == 0 ? 4 : 5;
        }
    }
}

// Must run after fillPresets, as it indexes both lines of each preset. The record only points into
// the presets, so they have to outlive it and keep their lines in place.
void describeTab(tagGRAPH_TAB& tab, TabPresets& presets)
{
    tab.name = QStringLiteral("My View");
    tab.keyPrefix = QLatin1String(kPrefix);
    for (tagTABSETTINGS& preset : presets) {
        // One list is added per preset in order, so position n in the record belongs to preset n.
        tagGRAPHSETTING_LIST list;
        list.frequencyLabel = QStringLiteral("Frequency (Hz)");
        list.preset = &preset;
        list.graphs.push_back({QStringLiteral("Impedance"), &preset.lines[0], 4});
        list.graphs.push_back({QStringLiteral("Phase"), &preset.lines[1], 5});
        tab.presets.push_back(list);
    }
}

// Reads one stored value, or an empty string when the key is absent, which lets a test prove that
// nothing was written. Preset 1, axis 'x', type 4 and "min" read "my_view_custom_x_4_min" in
// section "GraphSetting1". The section counts from 0, while the titles on the page count from 1.
QString storedKey(int preset, char axis, int type, const char* what)
{
    return GetConfigString(QStringLiteral("GraphSetting%1").arg(preset),
                           QStringLiteral("%1_%2_%3_%4").arg(QLatin1String(kPrefix), QChar::fromLatin1(axis),
                                                             QString::number(type), QLatin1String(what)),
                           QString());
}

class GraphSettingsPageTest : public ::testing::Test
{
public:
    GraphSettingsPageTest()
    {
        // The filling comes first because the record takes the addresses of the lines it creates.
        fillPresets(presets);
        describeTab(tab, presets);
        window.resize(640, 480);
    }

    // The page over the record, shown and loaded from the configuration.
    CCustomGSTab& open()
    {
        // The old page is destroyed before the new one is built. Assigning alone would build the
        // new page first and leave two pages in the window for a moment.
        page.reset();
        page = std::make_unique<CCustomGSTab>(&window);
        page->SetTabSettings(&tab);
        page->Create();
        page->setGeometry(0, 0, 640, 480);
        // The window has to be shown for the page's children to count as visible, which the scroll
        // bar test asks about.
        window.show();
        page->LoadSettings();
        return *page;
    }

    // Line -1 stands for the frequency row, and 0 and up for the graph rows. It needs an open
    // page, and the reference it returns belongs to that page, so it must not be kept across
    // another open().
    const tagSETTING_LINE& row(int preset, int line) const
    {
        const tagSETTING_BLOCK& block = page->GetBlock(preset);
        return line < 0 ? block.frequency : block.lines.at(static_cast<size_t>(line));
    }

    // The raw bytes of the user's configuration file, empty if there is none yet. Comparing them
    // before and after a step therefore also catches a file that the step created.
    QByteArray userDocument() const
    {
        QFile file(QDir(config.folder()).filePath(QStringLiteral("UserAppData.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first and so destroyed last: the configuration is still in place while the page and
    // the window go away.
    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    TabPresets presets;
    tagGRAPH_TAB tab;
    QWidget window;
    // Declared after the window, so it is destroyed before it. The other way round the window
    // would delete the page as its child and the pointer would delete it again.
    std::unique_ptr<CCustomGSTab> page;
};

TEST_F(GraphSettingsPageTest, RowsShowEveryPresetWithItsLabelsValuesAndBoxes)
{
    // Set before open(), as the rows take the presets' values where the configuration holds no
    // key.
    presets[2].autoScale = true;
    presets[2].logarithmic = true;
    presets[2].maximum = 2e6;
    presets[3].lines[1].minimum = -180;
    CCustomGSTab& gs = open();

    // An ASSERT, because the loop below would otherwise index blocks that do not exist.
    ASSERT_EQ(gs.GetBlockCount(), 5);
    for (int preset = 0; preset < 5; ++preset) {
        const tagSETTING_BLOCK& block = gs.GetBlock(preset);
        EXPECT_EQ(block.group->title(), QStringLiteral("Graph Setting %1").arg(preset + 1));
        // The names run on from 2885, one per block, so the last of the five is "ctl2889".
        EXPECT_EQ(block.group->objectName(), QStringLiteral("ctl%1").arg(2885 + preset));
        ASSERT_EQ(block.lines.size(), 2U);
    }
    EXPECT_EQ(row(0, -1).label->toolTip(), QStringLiteral("X: Frequency (Hz)"));
    EXPECT_EQ(row(0, 1).label->toolTip(), QStringLiteral("Y: Phase"));
    EXPECT_EQ(row(0, 0).minimum->objectName(), QStringLiteral("ctl2344"));
    EXPECT_EQ(row(0, 0).log->objectName(), QStringLiteral("ctl2345"));
    EXPECT_EQ(row(0, 0).autoScale->text(), QStringLiteral("Autoscale"));

    // An auto-scaled row cannot be typed into; an exponent shows as the plain number.
    EXPECT_TRUE(row(2, -1).autoScale->isChecked());
    EXPECT_TRUE(row(2, -1).log->isChecked());
    EXPECT_FALSE(row(2, -1).minimum->isEnabled());
    EXPECT_EQ(row(2, -1).maximum->text(), QStringLiteral("2000000"));
    EXPECT_TRUE(row(1, -1).minimum->isEnabled());
    EXPECT_EQ(row(3, 1).minimum->text(), QStringLiteral("-180"));
}

TEST_F(GraphSettingsPageTest, BadRangesAreRefusedWithTheirMessageAndFocusAndChangeNothing)
{
    // "stored" runs before the page is opened and "typed" after it. Either may be null, and the
    // loop then skips it.
    struct Case
    {
        const char* name;
        // What the user does, or what the configuration holds, before the page is opened or saved.
        std::function<void()> stored;
        std::function<void(const GraphSettingsPageTest&)> typed;
        QString message;
        // The edit that gets the focus.
        std::function<QWidget*(const GraphSettingsPageTest&)> focus;
    };
    // The cases share one fixture. Refused saves leave the presets as they were and open()
    // discards the typed texts, but stored keys remain, so the case that writes to the
    // configuration stands last.
    const Case cases[] = {
        {"minimum equals maximum", nullptr,
         [](const GraphSettingsPageTest& t) {
             t.row(0, -1).minimum->setText(QStringLiteral("50"));
             t.row(0, -1).maximum->setText(QStringLiteral("50"));
         },
         kMinEqualsMax, [](const GraphSettingsPageTest& t) { return t.row(0, -1).minimum; }},
        {"log with minimum 0", nullptr,
         [](const GraphSettingsPageTest& t) {
             // The range 0 .. 100 is in order, so only the rule for log-scale can refuse it.
             t.row(1, 0).log->click();
             t.row(1, 0).minimum->setText(QStringLiteral("0"));
         },
         kLogNeedsPositive, [](const GraphSettingsPageTest& t) { return t.row(1, 0).minimum; }},
        {"log from 1 to -1", nullptr,
         [](const GraphSettingsPageTest& t) {
             // This range breaks two rules at once: -1 is below 1, and -1 is not positive. The
             // expected message is the one about the order, so that check has to come before the
             // log-scale one.
             t.row(3, 1).log->click();
             t.row(3, 1).minimum->setText(QStringLiteral("1"));
             t.row(3, 1).maximum->setText(QStringLiteral("-1"));
         },
         kMinEqualsMax, [](const GraphSettingsPageTest& t) { return t.row(3, 1).minimum; }},
        {"linear from 0 to 2e15",
         [] {
             // The span of 2e15 is twice the limit of 1e15. The key names type 5, the second
             // graph, hence row(4, 1), and here the focus goes to the maximum instead of the
             // minimum.
             SetConfigString(QStringLiteral("GraphSetting4"), QStringLiteral("my_view_custom_y_5_min"), QStringLiteral("0"));
             SetConfigString(QStringLiteral("GraphSetting4"), QStringLiteral("my_view_custom_y_5_max"), QStringLiteral("2e15"));
         },
         nullptr, kSpanTooLarge, [](const GraphSettingsPageTest& t) { return t.row(4, 1).maximum; }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        if (entry.stored)
            entry.stored();
        open();
        if (entry.typed)
            entry.typed(*this);
        // Taken after opening and typing, so that a difference can only come from SaveSettings.
        const QString before = presetsText(presets);
        const QByteArray storedBefore = userDocument();
        const qsizetype askedBefore = prompts->asked().size();

        EXPECT_FALSE(page->SaveSettings());
        // Exactly one message per refused save. The ASSERT also protects last() below, which needs
        // a list that is not empty.
        ASSERT_EQ(prompts->asked().size(), askedBefore + 1);
        EXPECT_EQ(prompts->asked().last().text, entry.message);
        // The window's own focus widget is asked, not the application's, so the check does not
        // depend on the window being the active one.
        EXPECT_EQ(window.focusWidget(), entry.focus(*this));
        EXPECT_EQ(presetsText(presets), before);
        EXPECT_EQ(userDocument(), storedBefore);
    }
}

TEST_F(GraphSettingsPageTest, SavingStoresTheHomeRangesWithTheFrequencyAxisUnderTheFirstTypeOnly)
{
    CCustomGSTab& gs = open();
    row(1, -1).minimum->setText(QStringLiteral("20"));
    row(1, -1).maximum->setText(QStringLiteral("2000000"));
    // The boxes start unticked, so a click turns log-scale on here and auto-scaling on for the
    // first graph below.
    row(1, -1).log->click();
    row(1, 1).minimum->setText(QStringLiteral("-180"));
    row(1, 1).maximum->setText(QStringLiteral("180"));
    row(1, 0).autoScale->click();

    ASSERT_TRUE(gs.SaveSettings());
    EXPECT_EQ(storedKey(1, 'x', 4, "min"), QStringLiteral("20"));
    // The edit holds "2000000", but the stored text is the short form "2e6".
    EXPECT_EQ(storedKey(1, 'x', 4, "max"), QStringLiteral("2e6"));
    EXPECT_EQ(storedKey(1, 'x', 4, "log"), QStringLiteral("1"));
    EXPECT_EQ(storedKey(1, 'x', 4, "auto"), QStringLiteral("0"));
    // The first graph is auto-scaled by now, and its home range 10 .. 100 is still stored next to
    // the "auto" flag.
    EXPECT_EQ(storedKey(1, 'y', 4, "min"), QStringLiteral("10"));
    EXPECT_EQ(storedKey(1, 'y', 4, "auto"), QStringLiteral("1"));
    EXPECT_EQ(storedKey(1, 'y', 5, "min"), QStringLiteral("-180"));
    EXPECT_EQ(storedKey(1, 'y', 5, "max"), QStringLiteral("180"));
    EXPECT_EQ(storedKey(1, 'y', 5, "log"), QStringLiteral("0"));
    // The frequency axis is shared by the graphs of a view, so a second set of keys under type 5
    // must not appear.
    for (const char* what : {"min", "max", "log", "auto"})
        EXPECT_EQ(storedKey(1, 'x', 5, what), QString()) << what;

    // The presets took the values, and the view's own reader reads the keys back.
    EXPECT_EQ(presets[1].minimum, 20.0);
    EXPECT_EQ(presets[1].homeMaximum, 2e6);
    EXPECT_TRUE(presets[1].logarithmic);
    EXPECT_TRUE(presets[1].lines[0].autoScale);
    EXPECT_EQ(presets[1].lines[1].minimum, -180.0);

    tagVIEW_SETTINGS view;
    view.file = QDir(config.folder()).filePath(QStringLiteral("CustomViews/My View.view"));
    view.standard = false;
    // The graph types are given in the order of the preset lines, so that lines[0] is read from
    // the keys of type 4 and lines[1] from those of type 5.
    for (int type : {4, 5}) {
        view.graphs.push_back(std::make_unique<tagGRAPH_TYPE>());
        view.graphs.back()->type = type;
    }
    // Starts from default values, so the numbers checked below have to come from the stored keys.
    TabPresets readBack;
    LoadTabSettings(view, readBack);
    EXPECT_EQ(readBack[1].homeMinimum, 20.0);
    EXPECT_EQ(readBack[1].homeMaximum, 2e6);
    EXPECT_TRUE(readBack[1].logarithmic);
    EXPECT_FALSE(readBack[1].autoScale);
    EXPECT_EQ(readBack[1].lines[1].homeMinimum, -180.0);
    EXPECT_TRUE(readBack[1].lines[0].autoScale);
}

TEST_F(GraphSettingsPageTest, TypingWhileAutoScaledChangesTheShownRangeButNotTheHomeRange)
{
    CCustomGSTab& gs = open();
    row(0, 0).autoScale->click();
    // setText works on an edit the user cannot type into, so the test can change the texts of an
    // auto-scaled row.
    row(0, 0).minimum->setText(QStringLiteral("5"));
    row(0, 0).maximum->setText(QStringLiteral("50"));
    EXPECT_EQ(row(0, 0).homeMinimum, 10.0);
    EXPECT_EQ(row(0, 0).homeMaximum, 100.0);

    ASSERT_TRUE(gs.SaveSettings());
    // The save keeps the two ranges apart: the preset shows 5 .. 50, while its home range and the
    // stored keys stay at 10 .. 100.
    EXPECT_EQ(presets[0].lines[0].minimum, 5.0);
    EXPECT_EQ(presets[0].lines[0].maximum, 50.0);
    EXPECT_EQ(presets[0].lines[0].homeMinimum, 10.0);
    EXPECT_EQ(storedKey(0, 'y', 4, "min"), QStringLiteral("10"));
    EXPECT_EQ(storedKey(0, 'y', 4, "max"), QStringLiteral("100"));

    // Typed while manual, the typed range is the home range.
    row(0, 0).autoScale->click();
    // Only the maximum is typed, yet the home minimum turns from 10 into 5: once the row is manual
    // again, the whole shown range becomes the home range, not just the edit that changed.
    row(0, 0).maximum->setText(QStringLiteral("70"));
    EXPECT_EQ(row(0, 0).homeMinimum, 5.0);
    EXPECT_EQ(row(0, 0).homeMaximum, 70.0);
}

TEST_F(GraphSettingsPageTest, LoadingTakesStoredTextsAndTicksOnlyExactOnes)
{
    const QString section = QStringLiteral("GraphSetting0");
    // Type 5 has no "min" key, so this value stands, while the maximum 400 gives way to the 500 of
    // the later graph.
    SetConfigString(section, QStringLiteral("my_view_custom_x_4_min"), QStringLiteral("30"));
    // A later graph's frequency key wins over the first's.
    SetConfigString(section, QStringLiteral("my_view_custom_x_4_max"), QStringLiteral("400"));
    SetConfigString(section, QStringLiteral("my_view_custom_x_5_max"), QStringLiteral("500"));
    SetConfigString(section, QStringLiteral("my_view_custom_x_4_auto"), QStringLiteral("1"));
    SetConfigString(section, QStringLiteral("my_view_custom_y_4_log"), QStringLiteral("1"));
    // Only the text "1" ticks a box. Any other word, like this one, has to leave it unticked.
    SetConfigString(section, QStringLiteral("my_view_custom_y_5_log"), QStringLiteral("yes"));
    SetConfigString(section, QStringLiteral("my_view_custom_y_5_min"), QStringLiteral("0.25"));
    CCustomGSTab& gs = open();
    (void)gs;

    EXPECT_EQ(row(0, -1).minimum->text(), QStringLiteral("30"));
    EXPECT_EQ(row(0, -1).maximum->text(), QStringLiteral("500"));
    EXPECT_TRUE(row(0, -1).autoScale->isChecked());
    EXPECT_FALSE(row(0, -1).minimum->isEnabled());
    EXPECT_TRUE(row(0, 0).log->isChecked());
    EXPECT_FALSE(row(0, 1).log->isChecked());
    EXPECT_EQ(row(0, 1).minimum->text(), QStringLiteral("0.25"));
    // Keys of other presets stay with their own rows.
    EXPECT_EQ(row(1, -1).minimum->text(), QStringLiteral("10"));
}

TEST_F(GraphSettingsPageTest, FrequencyRowsGoToTheSinkAndComeInWithoutEcho)
{
    CCustomGSTab& gs = open();
    QStringList reported;
    // Installed after open(), so whatever loading does to the rows is not counted as a report.
    gs.SetFrequencySink([&reported](int preset, const QString& minimum, const QString& maximum, bool autoScale, bool log) {
        reported << QStringLiteral("%1 %2 %3 %4 %5").arg(preset).arg(minimum, maximum).arg(autoScale).arg(log);
    });

    row(1, -1).minimum->setText(QStringLiteral("50"));
    // One changed edit produces a single report, and it carries the complete row, including the
    // maximum that was not touched.
    EXPECT_EQ(reported, QStringList{"1 50 100 0 0"});
    // A graph row is not the frequency axis.
    row(1, 0).minimum->setText(QStringLiteral("20"));
    EXPECT_EQ(reported.size(), 1);

    reported.clear();
    gs.SetFrequencyAxis(2, QStringLiteral("40"), QStringLiteral("4000"), true, true);
    // Values that come in from outside must not be reported again, or two pages joined by their
    // sinks would send the same change back and forth.
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(row(2, -1).minimum->text(), QStringLiteral("40"));
    // The home range follows even though the row becomes auto-scaled by the same call, unlike
    // typing into an auto-scaled row, which leaves the home range alone.
    EXPECT_EQ(row(2, -1).homeMinimum, 40.0);
    EXPECT_EQ(row(2, -1).homeMaximum, 4000.0);
    EXPECT_TRUE(row(2, -1).log->isChecked());
    EXPECT_FALSE(row(2, -1).maximum->isEnabled());
    // An index past the presets changes nothing.
    gs.SetFrequencyAxis(5, QStringLiteral("1"), QStringLiteral("2"), false, false);

    // Reports every preset once, in order, whether it changed or not, so position 2 holds the row
    // set above.
    gs.OnFrequencyAxisChanged();
    ASSERT_EQ(reported.size(), 5);
    EXPECT_EQ(reported[2], QStringLiteral("2 40 4000 1 1"));
}

TEST_F(GraphSettingsPageTest, UpdatingTheControlsCopiesThePresetsWithoutReporting)
{
    CCustomGSTab& gs = open();
    int reports = 0;
    gs.SetFrequencySink([&reports](int, const QString&, const QString&, bool, bool) { ++reports; });
    // The presets are changed behind the page's back. The rows only follow when UpdateControls
    // copies the values over.
    presets[0].minimum = 15;
    presets[0].autoScale = true;
    presets[4].lines[1].logarithmic = true;
    gs.UpdateControls();
    EXPECT_EQ(row(0, -1).minimum->text(), QStringLiteral("15"));
    EXPECT_FALSE(row(0, -1).minimum->isEnabled());
    EXPECT_TRUE(row(4, 1).log->isChecked());
    EXPECT_EQ(reports, 0);
}

// The step functions are static and need no page, so this test does without the fixture.
TEST(GraphSettingsPageScroll, StepsAreFractionsOfTheDistanceAndAtLeastFivePixels)
{
    struct Case
    {
        int content;
        int client;
        int line;
        int page;
    };
    // The distance is content minus client, a line step is a twentieth of it and a page step a
    // tenth. For 1000 and 200 the distance is 800, giving 40 and 80. For 260 it is 60, where a
    // twentieth would be 3 and is raised to 5, while the page step is 6. Content that fits has no
    // distance and gets 0.
    const Case cases[] = {
        {1000, 200, 40, 80},
        {260, 200, 5, 6},
        {300, 200, 5, 10},
        {150, 200, 0, 0},
        {200, 200, 0, 0},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(CCustomGSTab::ScrollLineStep(entry.content, entry.client), entry.line) << entry.content;
        EXPECT_EQ(CCustomGSTab::ScrollPageStep(entry.content, entry.client), entry.page) << entry.content;
    }
}

TEST_F(GraphSettingsPageTest, ATallPageScrollsItsRowsWithinTheEndsAndAShortOneDisablesTheBar)
{
    CCustomGSTab& gs = open();
    gs.setGeometry(0, 0, 640, 200);
    const int content = gs.GetContentHeight();
    ASSERT_GT(content, 200);
    QScrollBar* bar = gs.GetScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), content - 200);
    // The position is 0 here, so this is the unscrolled place that the later positions are
    // measured against.
    const int groupTop = gs.GetBlock(1).group->y();

    const int line = CCustomGSTab::ScrollLineStep(content, 200);
    // Runs the same action as a click on the bar's arrow, so the step set on the bar is tested
    // along with the page's reaction to it.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(gs.GetScrollPos(), line);
    EXPECT_EQ(gs.GetBlock(1).group->y(), groupTop - line);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(gs.GetScrollPos(), line + CCustomGSTab::ScrollPageStep(content, 200));

    // Far beyond the end on purpose: the position has to stop at the last one, where the content's
    // bottom meets the page's bottom.
    gs.ScrollBy(100000);
    EXPECT_EQ(gs.GetScrollPos(), content - 200);
    // An angle of 120 is one notch of a common wheel. Positive means away from the user, so the
    // page moves up by one line step.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&gs, &up);
    EXPECT_EQ(gs.GetScrollPos(), content - 200 - line);
    gs.ScrollBy(-100000);
    EXPECT_EQ(gs.GetScrollPos(), 0);
    EXPECT_EQ(gs.GetBlock(1).group->y(), groupTop);

    // With 50 pixels to spare there is nothing to scroll. The bar is disabled but stays visible.
    gs.setGeometry(0, 0, 640, content + 50);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_TRUE(bar->isVisible());
}

} // namespace
