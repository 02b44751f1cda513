// Loading a folder of views into tabs, the tabs' graphs and the axis presets applied to them.
#include "app/shell/views/tests/ViewsFixture.h"

#include "app/shell/tabs/CustomTab.h"
#include "app/shell/tabs/NameplateTab.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/KGraphCtrl.h"
#include "config/ZemiConfig.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

namespace {

// Replaces the content of a two-graph view in the reload test. The name and the number of graphs
// differ, so the checks can tell what a reload refreshes in an existing tab and what it leaves.
const QByteArray kOneGraphView = "<ZemicoreView version=\"1\"><Name>Renamed</Name><ShortcutKey modifier=\"Ctrl\" "
                                 "key=\"1\"/><GraphType><Type>4</Type></GraphType></ZemicoreView>";

// Builds a view named "Types" with one graph per number in the given order, each described by its
// type: 4 gives "D4". An empty list gives a valid view without graphs, since the name alone makes
// it one.
QByteArray viewFileOfTypes(const QList<int>& types)
{
    QByteArray text = "<ZemicoreView><Name>Types</Name>";
    for (const int type : types)
        text += "<GraphType><Description>D" + QByteArray::number(type) + "</Description><Type>"
            + QByteArray::number(type) + "</Type></GraphType>";
    return text + "</ZemicoreView>";
}

// Adds what the tests below need to look inside the tabs: captions, child controls by id, a tab
// built from graph types, and the axes of a graph.
class ViewTabsTest : public ViewsTest
{
protected:
    QStringList captions() const
    {
        QStringList texts;
        for (int index = 0; index < tabCtrl->GetSSLPageCount(); ++index)
            texts.append(tabCtrl->tabBar()->tabText(index));
        return texts;
    }

    // Controls carry their id in the object name, so id 233 is looked up as "ctl233". The search
    // stops at direct children and also matches the class; a control nested deeper or of another
    // class gives null.
    template <class Widget>
    Widget* child(QWidget* parent, int id) const
    {
        return parent->findChild<Widget*>(QStringLiteral("ctl%1").arg(id), Qt::FindDirectChildrenOnly);
    }

    // Loads a custom view of the graph types; its tab.
    CCustomTab* tabOfTypes(const QList<int>& types)
    {
        // The file name is fixed, so a second call in one test would overwrite the view. The path
        // for the lookup is spelled the way the loader builds it, because custom tabs are found by
        // exact spelling.
        writeFile(kCustomViewsFolder, QStringLiteral("types.view"), viewFileOfTypes(types));
        views->LoadCustomViews();
        return views->FindCustomTab(QDir(config.folder()).filePath(QStringLiteral("CustomViews/types.view")));
    }

    // Returns a copy, so a state taken before a change can be compared with the one after it.
    static tagAXIS_SETTINGS axesOf(IKGraphCtrl* graph)
    {
        tagAXIS_SETTINGS axes;
        graph->GetAxisSettings(&axes);
        return axes;
    }
};

// Loading puts each view file in the lists, shown or not: three views and three preset sets, but
// two tabs, as Hidden.view is switched off by its key. The order ignores case, and the space sorts
// before letters, which puts "my view.view" ahead of "MyView.view". The tabs follow that order,
// notes.txt is passed over, and the identifiers are broadcast once for the whole load, not once
// per tab.
TEST_F(ViewTabsTest, LoadingAFolderLogsEachFileAndMakesATabPerShownView)
{
    writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    writeFile(kCustomViewsFolder, QStringLiteral("my view.view"), kViewB);
    writeFile(kCustomViewsFolder, QStringLiteral("Hidden.view"), kHiddenView);
    writeFile(kCustomViewsFolder, QStringLiteral("notes.txt"), kHiddenView);
    SetConfigString(QStringLiteral("CustomView"), QStringLiteral("hidden.view"), QStringLiteral("1"));

    std::string log;
    {
        // The inner block ends the capture before the checks run, so their own messages do not go
        // into the captured log.
        StdoutCapture capture;
        views->LoadCustomViews();
        log = capture.text();
    }
    EXPECT_EQ(log, "Loading Views:\n"
                   "  Loading View File:Hidden.view\n"
                   "  Loading View File:my view.view\n"
                   "  Loading View File:MyView.view\n"
                   "Finished loading views\n\n");
    EXPECT_EQ(captions(), (QStringList{"B", "Impedance (Ctrl+1)"}));
    EXPECT_EQ(recorder.identBroadcasts, 1);
    ASSERT_EQ(views->GetViewTabCount(), 2);
    const QString myView = QDir(config.folder()).filePath(QStringLiteral("CustomViews/MyView.view"));
    CCustomTab* impedance = views->FindCustomTab(myView);
    ASSERT_NE(impedance, nullptr);
    EXPECT_EQ(impedance->GetViewPath(), myView);
    EXPECT_EQ(impedance->GetGraphCount(), 2);
    EXPECT_EQ(views->FindCustomTab(myView.toLower()), nullptr);
    ASSERT_EQ(views->Views().size(), 3U);
    EXPECT_EQ(views->Presets().size(), 3U);
    for (const auto& view : views->Views())
        EXPECT_EQ(view->standard, false);
    // The name in other case and the tab's ident must lead to the very same record, hence the
    // pointer comparison.
    EXPECT_EQ(views->FindView(QStringLiteral("impedance")), views->FindView(impedance->GetIdent()));
}

// A reload keeps the tab object of a view that is still shown and rebuilds its graphs, while the
// tab of a view that has become hidden goes away.
TEST_F(ViewTabsTest, LoadingAgainRefreshesTabsAndDropsTheHiddenOnes)
{
    const QString myView = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    writeFile(kCustomViewsFolder, QStringLiteral("my view.view"), kViewB);
    writeFile(kCustomViewsFolder, QStringLiteral("Hidden.view"), kHiddenView);
    SetConfigString(QStringLiteral("CustomView"), QStringLiteral("hidden.view"), QStringLiteral("1"));
    views->LoadCustomViews();
    CCustomTab* impedance = views->FindCustomTab(myView);
    ASSERT_NE(impedance, nullptr);
    // Kept from before the reload, to show later that the old ident leads to the newly read
    // record.
    const QString ident = impedance->GetIdent();

    // Between the two loads one view is hidden and the other gets a new name and one graph instead
    // of two. The caption still reads "Impedance" afterwards, although the record is now called
    // "Renamed".
    SetConfigString(QStringLiteral("CustomView"), QStringLiteral("my_view.view"), QStringLiteral("1"));
    writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kOneGraphView);
    views->LoadCustomViews();

    EXPECT_EQ(captions(), QStringList{"Impedance (Ctrl+1)"});
    ASSERT_EQ(views->GetViewTabCount(), 1);
    EXPECT_EQ(views->GetViewTab(0), impedance);
    EXPECT_EQ(impedance->GetGraphCount(), 1);
    EXPECT_NE(child<QLabel>(impedance, 233), nullptr);
    EXPECT_NE(child<QLabel>(impedance, 234), nullptr);
    EXPECT_NE(child<QWidget>(impedance, 235), nullptr);
    // Id 238 was the second graph's window (235 + 3); it must be gone once the view has one graph.
    EXPECT_EQ(child<QWidget>(impedance, 238), nullptr);
    ASSERT_EQ(views->Views().size(), 3U);
    ASSERT_EQ(views->Presets().size(), 3U);
    // Views and presets are parallel lists, so the same index has to give a preset with one line
    // per graph of that view, also for hidden views.
    for (size_t index = 0; index < views->Views().size(); ++index) {
        const tagVIEW_SETTINGS& view = *views->Views()[index];
        EXPECT_EQ((*views->Presets()[index])[0].lines.size(), view.graphs.size()) << index;
        // Both sides are booleans: the ident is filled exactly for the view that has a tab, and
        // empty for the two hidden ones.
        EXPECT_EQ(view.tabIdent.isEmpty(), view.name != QStringLiteral("Renamed")) << index;
    }
    EXPECT_EQ(views->FindView(ident)->name, QStringLiteral("Renamed"));
    EXPECT_EQ(recorder.identBroadcasts, 2);
}

// Entries that match the pattern are logged before they are read, so the log names all five:
// broken XML, an empty file, a dangling link, a folder and one good view. The four bad ones are
// skipped without a prompt.
TEST_F(ViewTabsTest, BadEntriesGiveNoViewAndLoadingGoesOn)
{
    const QString folder = QDir(config.folder()).filePath(QStringLiteral("StandardViews"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/d.view")));
    writeFile(kStandardViewsFolder, QStringLiteral("a.view"), "not xml");
    writeFile(kStandardViewsFolder, QStringLiteral("b.VIEW"), "");
    // The first argument is the target, which does not exist, and the second is the link, so
    // "c.view" is listed but cannot be opened.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone"), folder + QStringLiteral("/c.view")));
    writeFile(kStandardViewsFolder, QStringLiteral("e.view"), kViewB);

    std::string log;
    {
        StdoutCapture capture;
        views->LoadStandardViews();
        log = capture.text();
    }
    EXPECT_EQ(log, "Loading Views:\n  Loading View File:a.view\n  Loading View File:b.VIEW\n"
                   "  Loading View File:c.view\n  Loading View File:d.view\n  Loading View File:e.view\n"
                   "Finished loading views\n\n");
    EXPECT_TRUE(prompts->asked().isEmpty());
    ASSERT_EQ(views->Views().size(), 1U);
    EXPECT_TRUE(views->Views()[0]->standard);
    EXPECT_EQ(captions(), QStringList{"B"});
}

// Tabs are still made when the graph library cannot be loaded, just without graphs. The second
// load must recognise them by their view and not add them again, so two tabs remain after two
// loads.
TEST_F(ViewTabsTest, WithoutTheGraphLibraryTabsStayEmptyAndAreFoundAgain)
{
    SetKGraphLibraryPath(QDir(config.folder()).filePath(QStringLiteral("missing.so")));
    writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    writeFile(kCustomViewsFolder, QStringLiteral("my view.view"), kViewB);
    views->LoadCustomViews();
    views->LoadCustomViews();
    // Set again ahead of the assertions, because a failing ASSERT_EQ leaves the function at once
    // and would skip it.
    SetKGraphLibraryPath(QString());
    EXPECT_EQ(captions(), (QStringList{"B", "Impedance (Ctrl+1)"}));
    ASSERT_EQ(views->GetViewTabCount(), 2);
    EXPECT_EQ(views->GetViewTab(0)->GetGraphCount(), 0);
    EXPECT_EQ(views->Views().size(), 2U);
}

TEST_F(ViewTabsTest, GraphsTakeThreeIdsEachUnderTheirCaptions)
{
    CCustomTab* tab = tabOfTypes({4, 5, 6});
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->GetGraphCount(), 3);
    for (int graph = 0; graph < 3; ++graph) {
        // Each graph takes three ids in a row: type label, description label, graph window. The
        // third graph (index 2) therefore has 239, 240 and 241.
        const int base = 233 + 3 * graph;
        QLabel* type = child<QLabel>(tab, base);
        QLabel* description = child<QLabel>(tab, base + 1);
        ASSERT_NE(type, nullptr) << graph;
        ASSERT_NE(description, nullptr) << graph;
        EXPECT_EQ(type->text(), QStringLiteral("Type: %1").arg(4 + graph));
        EXPECT_EQ(description->text(), QStringLiteral("D%1").arg(4 + graph));
        EXPECT_EQ(child<QWidget>(tab, base + 2), tab->GetGraph(graph)->GetHwnd());
        EXPECT_EQ(tab->GetGraphType(graph), 4 + graph);
    }
    // Positions just outside 0 to 2 give null or type 0 instead of reading past the list. The line
    // name is empty because no preset has been applied yet.
    EXPECT_EQ(tab->GetGraph(-1), nullptr);
    EXPECT_EQ(tab->GetGraph(3), nullptr);
    EXPECT_EQ(tab->GetGraphType(-1), 0);
    EXPECT_EQ(tab->GetGraphType(3), 0);
    EXPECT_EQ(tab->GetLineName(0), QString());
    EXPECT_TRUE(tab->IsClass(QStringLiteral("ccustomtab")));
}

// Deactivating must request nothing; activating sends three requests, each with the value 1, in
// exactly the order listed here.
TEST_F(ViewTabsTest, ActivationAsksForTheLegendModelsAndActions)
{
    CCustomTab* tab = tabOfTypes({4});
    ASSERT_NE(tab, nullptr);
    tab->OnTabActivate(false);
    EXPECT_TRUE(recorder.panes.isEmpty());
    tab->OnTabActivate(true);
    QStringList expected;
    for (const char* name : {message::kZemiShowLegend, message::kZemiShowModels, message::kZemiShowActions})
        expected.append(QString::fromLatin1(name) + QStringLiteral("=1"));
    EXPECT_EQ(recorder.panes, expected);
}

// With no graph made by the load, the first one added by hand must still get ids 233 to 235,
// whatever type is passed along with it.
TEST_F(ViewTabsTest, AViewWithoutGraphsKeepsTheFirstIds)
{
    CCustomTab* tab = tabOfTypes({});
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetGraphCount(), 0);
    tagGRAPH_TYPE graph;
    ASSERT_TRUE(tab->CreateGraph(&graph, 9));
    EXPECT_NE(child<QLabel>(tab, 233), nullptr);
    EXPECT_NE(child<QWidget>(tab, 235), nullptr);
}

TEST_F(ViewTabsTest, APresetSetsTheFrequencyAxisAndOneValueAxisPerLine)
{
    CCustomTab* tab = tabOfTypes({4, 5});
    ASSERT_NE(tab, nullptr);
    // Taken before the preset, since the second graph is expected to come out unchanged.
    const tagAXIS_SETTINGS secondBefore = axesOf(tab->GetGraph(1));

    tagTABSETTINGS preset;
    preset.name = QStringLiteral("P");
    preset.minimum = preset.homeMinimum = 20;
    preset.maximum = preset.homeMaximum = 2e6;
    preset.logarithmic = true;
    preset.autoScale = false;
    tagGRAPHSETTINGS line;
    line.name = QStringLiteral("L");
    line.minimum = line.homeMinimum = 0.1;
    line.maximum = line.homeMaximum = 1;
    // One line for two graphs: the first graph gets it, the second has none and keeps its
    // frequency axis as well as its value axis.
    preset.lines.push_back(line);
    tab->ApplyPreset(&preset);

    const tagAXIS_SETTINGS first = axesOf(tab->GetGraph(0));
    // Index 0 is the value axis and index 1 the frequency axis. The limits are held as float, so
    // 0.1 has to be narrowed the same way before an exact comparison can hold.
    ASSERT_EQ(first.count, 2);
    EXPECT_EQ(first.minimum[1], 20.0F);
    EXPECT_EQ(first.maximum[1], 2e6F);
    EXPECT_TRUE(first.logarithmic[1]);
    EXPECT_FALSE(first.autoScale[1]);
    EXPECT_EQ(first.minimum[0], static_cast<float>(0.1));
    EXPECT_EQ(first.maximum[0], 1.0F);
    EXPECT_FALSE(first.logarithmic[0]);
    EXPECT_EQ(tab->GetLineName(0), QStringLiteral("L"));
    EXPECT_EQ(tab->GetLineName(1), QString());

    const tagAXIS_SETTINGS second = axesOf(tab->GetGraph(1));
    EXPECT_EQ(second.minimum, secondBefore.minimum);
    EXPECT_EQ(second.maximum, secondBefore.maximum);
    EXPECT_EQ(second.logarithmic, secondBefore.logarithmic);
}

// The frequency axis is auto-scaled and logarithmic, so capturing takes the logarithmic automatic
// range. The value axis is fixed and keeps its 7 to 8.
TEST_F(ViewTabsTest, CapturingTakesTheAutomaticRangesOfAutoScaledAxesOnly)
{
    CCustomTab* tab = tabOfTypes({4});
    ASSERT_NE(tab, nullptr);
    tagTABSETTINGS preset;
    preset.minimum = 20;
    preset.maximum = 2e6;
    preset.logarithmic = true;
    preset.autoScale = true;
    tagGRAPHSETTINGS line;
    line.name = QStringLiteral("Line");
    line.minimum = 7;
    line.maximum = 8;
    line.autoScale = false;
    preset.lines.push_back(line);
    tab->ApplyPreset(&preset);

    const tagAXIS_SETTINGS axes = axesOf(tab->GetGraph(0));
    // Zeroed so that the next checks can pass just when capturing has really written the range.
    // The preset was never given a name either; it takes the one of its line.
    preset.minimum = preset.maximum = 0;
    tab->CapturePreset(&preset);
    EXPECT_EQ(preset.name, QStringLiteral("Line"));
    EXPECT_EQ(preset.minimum, axes.logAutoMinimum[1]);
    EXPECT_EQ(preset.maximum, axes.logAutoMaximum[1]);
    EXPECT_EQ(preset.lines[0].minimum, 7.0);
    EXPECT_EQ(preset.lines[0].maximum, 8.0);
}

TEST_F(ViewTabsTest, TheCheckedPresetIsAppliedUnderTheViewsNameWithOneRepaint)
{
    CCustomTab* tab = tabOfTypes({4});
    ASSERT_NE(tab, nullptr);
    TabPresets* presets = views->FindPresets(tab->GetIdent());
    ASSERT_NE(presets, nullptr);
    (*presets)[1].autoScale = false;
    (*presets)[1].minimum = 30;
    (*presets)[1].maximum = 3000;

    // -1 and 5 lie directly outside the five presets. They must be refused without a repaint, or
    // the count of 1 further down would not hold.
    EXPECT_FALSE(views->ApplyCheckedPreset(-1));
    EXPECT_FALSE(views->ApplyCheckedPreset(5));
    EXPECT_EQ(recorder.repaints, 0);

    EXPECT_TRUE(views->ApplyCheckedPreset(1));
    EXPECT_EQ(recorder.repaints, 1);
    // Applying writes the view's name into the stored preset and its lines too, not just into the
    // tab, and the tab then reports it as its line name.
    EXPECT_EQ((*presets)[1].name, QStringLiteral("Types"));
    EXPECT_EQ((*presets)[1].lines[0].name, QStringLiteral("Types"));
    EXPECT_EQ(tab->GetLineName(0), QStringLiteral("Types"));
    const tagAXIS_SETTINGS axes = axesOf(tab->GetGraph(0));
    EXPECT_EQ(axes.minimum[1], 30.0F);
    EXPECT_EQ(axes.maximum[1], 3000.0F);

    // Capturing names every preset after the lines last applied.
    views->CaptureTabPresets();
    // Just preset 1 was applied, yet all five carry the name afterwards, since capturing runs over
    // the whole set.
    for (const tagTABSETTINGS& preset : *presets)
        EXPECT_EQ(preset.name, QStringLiteral("Types"));
}

TEST_F(ViewTabsTest, LookupsAnswerNullForWhatIsNotThere)
{
    tabOfTypes({4});
    EXPECT_NE(views->GetViewTab(0), nullptr);
    // The count itself is one past the last position, so it is the smallest index that must give
    // null.
    EXPECT_EQ(views->GetViewTab(views->GetViewTabCount()), nullptr);
    EXPECT_EQ(views->GetViewTab(-1), nullptr);
    EXPECT_EQ(views->FindView(QStringLiteral("none")), nullptr);
    EXPECT_EQ(views->FindPresets(QString()), nullptr);
    EXPECT_EQ(views->FindViewTab(QStringLiteral("none")), nullptr);
    EXPECT_EQ(views->FindCustomTab(QStringLiteral("none")), nullptr);
    EXPECT_EQ(views->FindViewTab(views->GetViewTab(0)->GetIdent()), views->GetViewTab(0));
}

// A path that no tab shows returns false and leaves the tab and its file alone; the second call
// then removes file, tab and page.
TEST_F(ViewTabsTest, DeletingAViewFileEndsItsTab)
{
    CCustomTab* tab = tabOfTypes({4});
    ASSERT_NE(tab, nullptr);
    // Clears itself when the tab is destroyed, whereas the raw pointer must not be used after the
    // deletion. No events are processed in between, so the check also demands that the tab is
    // destroyed at once and not later. The path is copied beforehand for the same reason.
    QPointer<CCustomTab> watched = tab;
    const QString path = tab->GetViewPath();
    EXPECT_FALSE(views->DeleteViewFile(path + QStringLiteral(".other")));
    EXPECT_TRUE(views->DeleteViewFile(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(views->GetViewTabCount(), 0);
    EXPECT_EQ(tabCtrl->GetSSLPageCount(), 0);
}

// The nameplate page has to be created before the views are loaded to stand first. It is not a
// view tab, so RemoveTabs empties both lists and ends the view tabs but leaves this page.
TEST_F(ViewTabsTest, TheNameplatePageComesFirstAndRemovingTabsLeavesIt)
{
    CNameplateTab* nameplate = views->InitTabs();
    ASSERT_NE(nameplate, nullptr);
    tabOfTypes({4, 5});
    EXPECT_EQ(captions(), (QStringList{"Nameplate (Alt+N)", "Types"}));
    EXPECT_EQ(tabCtrl->GetSSLPage(0), nameplate);

    views->RemoveTabs();
    EXPECT_EQ(captions(), QStringList{"Nameplate (Alt+N)"});
    EXPECT_TRUE(views->Views().empty());
    EXPECT_TRUE(views->Presets().empty());
}

TEST_F(ViewTabsTest, AViewTabShowsItsGraphsStackedUnderTheirCaptions)
{
    writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    tabCtrl->setGeometry(0, 0, 800, 600);
    dialog.show();
    views->LoadCustomViews();
    CBaseViewTab* page = views->GetViewTab(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(tabCtrl->GetSSLPage(0), page);
    // Lets pending layout and paint events run, so that the picture and the geometry below show
    // the settled state.
    QCoreApplication::processEvents();

    const QImage picture = tabCtrl->grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(picture, QStringLiteral("view-tab")).isEmpty());

    // The picture is in the tab control's coordinates, so the page, and later each graph's centre,
    // is mapped into them before comparing.
    const QRect pageRect(page->mapTo(tabCtrl, QPoint(0, 0)), page->size());
    ASSERT_TRUE(QRect(QPoint(0, 0), tabCtrl->size()).contains(pageRect));
    for (int graph = 0; graph < 2; ++graph) {
        QWidget* caption = child<QLabel>(page, 233 + 3 * graph);
        QWidget* control = child<QWidget>(page, 235 + 3 * graph);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(control, nullptr);
        // The caption must not overlap its graph. Two graphs could have at most half the page
        // each; asking for more than a third leaves room for the captions.
        EXPECT_GE(control->y(), caption->geometry().bottom()) << graph;
        EXPECT_TRUE(page->rect().contains(control->geometry())) << graph;
        // The graphs share the height equally.
        EXPECT_GT(control->height(), page->height() / 3) << graph;
        const QPoint centre = control->mapTo(tabCtrl, control->rect().center());
        EXPECT_EQ(picture.pixelColor(centre), QColor(Qt::white)) << graph;
    }
    // Id 236 is the second graph's caption and 235 the first graph's window, so this proves that
    // the second block starts below the first.
    EXPECT_GE(child<QLabel>(page, 236)->y(), child<QWidget>(page, 235)->geometry().bottom());
}

} // namespace
