// The list of graph views and the settings of one view, run over views as the main dialog keeps
// them: each view read from its file in a temporary folder, with its axis presets beside it.
#include "app/setup/graphdlg/CustomViewDlg.h"
#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/graphdlg/ListGrid.h"

#include "platform/ControlIds.h"
#include "testing/ResourceBundle.h"
#include "testing/ScopedConfig.h"
#include "testing/Screenshots.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the list of graph views and the settings of one view through their controls, then
// compares what the caller's data holds. addView fills two parallel lists, views and presets,
// whose entries belong together by index. runList gives both to the list dialog and runSettings
// gives one view to the settings dialog; each queues its steps on a zero timer and then blocks in
// DoModal until a step closes the dialog. For a nested dialog onNextModal has to be called before
// the click that opens it, because that click returns only after the dialog has closed. Contents
// are compared by value through GraphSpec and RowText, and by pointer where the same object has to
// survive.
struct GraphSpec
{
    QString description;
    int type = 0;
    QString minimum;
    QString maximum;
    QString logarithmic;
    QString autoScale;
    // The defaulted comparison takes in all fields, including ones added later; PrintTo and
    // graphsOf would have to be extended by hand.
    bool operator==(const GraphSpec&) const = default;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it a failed comparison would print raw bytes.
void PrintTo(const GraphSpec& g, std::ostream* out)
{
    *out << "{" << g.description.toStdString() << ", " << g.type << ", " << g.minimum.toStdString() << ", "
         << g.maximum.toStdString() << ", " << g.logarithmic.toStdString() << ", " << g.autoScale.toStdString() << "}";
}

// Copies the graphs out of their pointers, so the result can be compared after the view has
// changed. Each entry is dereferenced and must not be null.
QList<GraphSpec> graphsOf(const tagVIEW_SETTINGS& view)
{
    QList<GraphSpec> graphs;
    for (const auto& g : view.graphs)
        graphs.append({g->description, g->type, g->minimum, g->maximum, g->logarithmic, g->autoScale});
    return graphs;
}

struct RowText
{
    QString name;
    QString description;
    bool checked = false;
    bool operator==(const RowText&) const = default;
};

void PrintTo(const RowText& r, std::ostream* out)
{
    *out << "[" << (r.checked ? "x " : "- ") << r.name.toStdString() << " | " << r.description.toStdString() << "]";
}

QList<RowText> viewRows(const CGridCtrl& grid)
{
    QList<RowText> rows;
    // Row 0 is the header, so an empty list gives no rows here although the grid has one.
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        // The pointer form of the cast gives null for a cell that is not a check box, and such a
        // row counts as unticked.
        const auto* box = dynamic_cast<const CGridCheckCell*>(grid.GetCell(row, 0));
        rows.append({grid.GetItemText(row, 1), grid.GetItemText(row, 2), box != nullptr && box->GetChecked()});
    }
    return rows;
}

// A row picked as the user picks it: the grid reports the new selection to the dialog.
void pickRow(const CGridCtrl& grid, int row)
{
    // The dialogs hand out their grid as const, hence the cast. A row of -1 reports a selection
    // change without a row.
    const_cast<CGridCtrl&>(grid).SendMessageToParent(row, 0, GRID_SELCHANGED);
}

void tickRow(const CGridCtrl& grid, int row, bool checked)
{
    auto* box = dynamic_cast<CGridCheckCell*>(grid.GetCell(row, 0));
    // A missing check box ends only this helper; the caller's steps go on with the row as it was.
    ASSERT_NE(box, nullptr);
    box->SetChecked(checked);
}

QPushButton* buttonOf(const QWidget& dialog, int id)
{
    auto* button = dialog.findChild<QPushButton*>(platform::controlName(id));
    // Fatal assertions need a function returning void, so a missing button is reported with its id
    // and null goes back to the caller.
    EXPECT_NE(button, nullptr) << id;
    return button;
}

QLineEdit* editOf(const QWidget& dialog, int id)
{
    auto* edit = dialog.findChild<QLineEdit*>(platform::controlName(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// The steps run inside the next dialog of that class that opens modally.
template <class Dialog>
void onNextModal(const std::function<void(Dialog&)>& steps)
{
    // The timer fires in the next event loop that runs, which is the loop of the dialog opened by
    // the click that follows. The steps are captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [steps] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no such dialog opened";
            // If a different dialog came up, it is closed so that its modal loop ends and the test
            // can fail instead of hanging.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        steps(*dialog);
    });
}

// Types the graph's properties and confirms them.
void confirmProperties(const QString& description, const QString& type)
{
    // Both texts are captured by copy, since the steps run after this function has returned.
    onNextModal<CGraphTypeDlg>([description, type](CGraphTypeDlg& d) {
        editOf(d, CGraphTypeDlg::kDescriptionEdit)->setText(description);
        editOf(d, CGraphTypeDlg::kTypeEdit)->setText(type);
        buttonOf(d, LYTLayoutDialog::IDOK)->click();
    });
}

} // namespace

class ViewDialogs : public ::testing::Test
{
protected:
    // A view as the view reader gives it, its file in the custom or standard views folder.
    tagVIEW_SETTINGS& addView(const QString& fileName, bool standard, bool loaded = true,
                              const QList<GraphSpec>& graphs = {})
    {
        auto view = std::make_unique<tagVIEW_SETTINGS>();
        // Only the path is put together; no file is written at this point.
        view->file = QDir(config.folder()).filePath((standard ? QStringLiteral("StandardViews/")
                                                              : QStringLiteral("CustomViews/")) + fileName);
        // Only the last suffix is dropped: "My View.view" gives the name "My View" and the
        // description "My View graphs".
        view->name = QFileInfo(fileName).completeBaseName();
        view->description = view->name + QStringLiteral(" graphs");
        view->standard = standard;
        // A view with false here stays in the list but gets no row in the dialog.
        view->fromFile = loaded;
        for (const GraphSpec& g : graphs) {
            // tagGRAPH_TYPE takes the type last while GraphSpec has it second, so the fields are
            // handed over one by one.
            auto graph = std::make_unique<tagGRAPH_TYPE>();
            *graph = tagGRAPH_TYPE{g.description, g.minimum, g.maximum, g.logarithmic, g.autoScale, g.type};
            view->graphs.push_back(std::move(graph));
        }
        views.push_back(std::move(view));
        // Each view gets its presets in the same step, which keeps the indexes of the two lists
        // equal.
        presets.push_back(std::make_unique<TabPresets>());
        // The list holds pointers, so this reference stays valid when more views are added, until
        // the view itself is removed or the list is cleared.
        return *views.back();
    }

    int runList(const std::function<void(CCustomViewDlg&)>& steps)
    {
        CCustomViewDlg dialog;
        dialog.SetTabList(&presets);
        dialog.SetViewList(&views);
        // The timer has to be set before DoModal blocks. With the dialog as its context, the steps
        // are dropped if the dialog is gone before they run.
        QTimer::singleShot(0, &dialog, [&dialog, steps] { steps(dialog); });
        return dialog.DoModal();
    }

    // The dialog works for a single view given by pointer; neither list is involved, so changes
    // are read from the view itself.
    int runSettings(tagVIEW_SETTINGS& view, const std::function<void(CCustomViewSettingsDlg&)>& steps)
    {
        CCustomViewSettingsDlg dialog;
        dialog.SetView(&view);
        QTimer::singleShot(0, &dialog, [&dialog, steps] { steps(dialog); });
        return dialog.DoModal();
    }

    // Raw pointers are compared to tell whether the same objects are still there, which equal
    // contents would not prove.
    QList<tagVIEW_SETTINGS*> viewObjects() const
    {
        QList<tagVIEW_SETTINGS*> objects;
        for (const auto& v : views)
            objects.append(v.get());
        return objects;
    }

    // An empty entry gives a null pointer; that is what a view added in the dialog has in place of
    // presets.
    QList<TabPresets*> presetObjects() const
    {
        QList<TabPresets*> objects;
        for (const auto& p : presets)
            objects.append(p.get());
        return objects;
    }

    testing_kit::ScopedConfig config;
    testing_kit::ScopedResourceBundle resources;
    ViewList views;
    ViewPresetsList presets;
};

// All axis fields are filled, so one lost on the way shows up as an empty string in the
// comparison.
const GraphSpec kPhaseGraph{QStringLiteral("Phase"), 5, QStringLiteral("-180"), QStringLiteral("180"), QStringLiteral("0"),
                       QStringLiteral("0")};
const GraphSpec kImpedanceGraph{QStringLiteral("Impedance"), 4, QStringLiteral("1"), QStringLiteral("1000"),
                           QStringLiteral("1"), QStringLiteral("1")};

TEST_F(ViewDialogs, CheckBoxFollowsTheStoredVisibilityAndOkWritesItBack)
{
    // A stored 0 or no entry at all means shown; 1 and 2 both mean hidden, and OK writes the 2
    // back as 1. The key is the file name in lower case with underscores for spaces, so "Über
    // <A>.view" becomes "über_<a>.view"; standard views have a section of their own.
    const struct
    {
        QString fileName;
        bool standard;
        QString section;
        QString key;
        QString stored; // empty: nothing stored
        bool checked;
        QString written;
    } cases[] = {
        {"My View.view", false, "CustomView", "my_view.view", "1", false, "1"},
        {"My View.view", false, "CustomView", "my_view.view", "2", false, "1"},
        {"Never Set.view", false, "CustomView", "never_set.view", "", true, "0"},
        {"Über <A>.view", false, "CustomView", QStringLiteral("über_<a>.view"), "0", true, "0"},
        {"Impedance.view", true, "StandardView", "impedance.view", "1", false, "1"},
    };
    for (const auto& c : cases) {
        views.clear();
        presets.clear();
        addView(c.fileName, c.standard);
        if (!c.stored.isEmpty())
            SetConfigString(c.section, c.key, c.stored);
        QList<RowText> rows;
        const int result = runList([&](CCustomViewDlg& d) {
            rows = viewRows(d.Grid());
            buttonOf(d, LYTLayoutDialog::IDOK)->click();
        });
        const QString name = QFileInfo(c.fileName).completeBaseName();
        EXPECT_EQ(result, LYTLayoutDialog::IDOK);
        EXPECT_EQ(rows, (QList<RowText>{{name, name + " graphs", c.checked}})) << c.stored.toStdString();
        // The fallback "none" tells a key that was not written from one written as "0" or "1".
        EXPECT_EQ(GetConfigString(c.section, c.key, QStringLiteral("none")), c.written)
            << c.fileName.toStdString() << " stored " << c.stored.toStdString();
    }
}

TEST_F(ViewDialogs, UntickedRowWritesHiddenTickedWritesShown)
{
    addView("First.view", false);
    addView("Second.view", false);
    // Both rows start opposite to what the steps set: the first is shown because nothing is
    // stored, the second hidden by the 1. The stored number is the reverse of the tick, so
    // unticking writes 1 and ticking writes 0.
    SetConfigString("CustomView", "second.view", "1");
    runList([](CCustomViewDlg& d) {
        tickRow(d.Grid(), 1, false);
        tickRow(d.Grid(), 2, true);
        d.accept();
    });
    EXPECT_EQ(GetConfigString("CustomView", "first.view", "none"), "1");
    EXPECT_EQ(GetConfigString("CustomView", "second.view", "none"), "0");
}

TEST_F(ViewDialogs, RowsAreShadedEverySecondRow)
{
    addView("A.view", false);
    addView("B.view", false);
    addView("C.view", false);
    QList<COLORREF> colours;
    runList([&](CCustomViewDlg& d) {
        // Starts below the header and collects three columns per row, so the nine colours fall
        // into groups of three: row 1 plain, row 2 shaded, row 3 plain.
        for (int row = 1; row <= 3; ++row) {
            for (int column = 0; column < 3; ++column)
                colours.append(d.Grid().GetItemBkColour(row, column));
        }
        testing_kit::saveScreenshot(d, QStringLiteral("view_list_rows"));
        d.reject();
    });
    const COLORREF white = list_grid::kPlainRow;
    const COLORREF grey = list_grid::kShadedRow;
    EXPECT_EQ(colours, (QList<COLORREF>{white, white, white, grey, grey, grey, white, white, white}));
}

TEST_F(ViewDialogs, OnlyCustomViewsMayBeRemovedOrEdited)
{
    addView("Standard.view", true);
    addView("Custom.view", false);
    struct State
    {
        bool add, remove, edit;
        bool operator==(const State&) const = default;
    };
    // Four snapshots: nothing selected and the standard view in row 1 allow only Add; the custom
    // view in row 2 allows all three; the report without a row leaves that state as it was.
    QList<State> states;
    runList([&](CCustomViewDlg& d) {
        // The buttons are looked up and read anew on each call, so a snapshot shows their state
        // after the latest selection.
        const auto state = [&d] {
            return State{buttonOf(d, CCustomViewDlg::kAdd)->isEnabled(), buttonOf(d, CCustomViewDlg::kRemove)->isEnabled(),
                         buttonOf(d, CCustomViewDlg::kEdit)->isEnabled()};
        };
        states.append(state());
        pickRow(d.Grid(), 1);
        states.append(state());
        pickRow(d.Grid(), 2);
        states.append(state());
        // A report without a row changes nothing.
        pickRow(d.Grid(), -1);
        states.append(state());
        d.reject();
    });
    EXPECT_EQ(states, (QList<State>{{true, false, false}, {true, false, false}, {true, true, true}, {true, true, true}}));
}

TEST_F(ViewDialogs, EmptyListShowsTheHeaderAndOkLeavesNoBracketOpen)
{
    // Starting at -1 keeps steps that did not run from looking like the expected single header
    // row.
    int rows = -1;
    const int result = runList([&](CCustomViewDlg& d) {
        rows = d.Grid().GetRowCount();
        EXPECT_EQ(d.Grid().GetItemText(0, 1), QStringLiteral("Name"));
        EXPECT_EQ(d.Banner()->Title(), QStringLiteral("Available Graph Views"));
        d.accept();
    });
    EXPECT_EQ(result, LYTLayoutDialog::IDOK);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(views.empty());
    // A write after the dialog is stored at once: no bracket was left open.
    SetConfigString("CustomView", "probe.view", "1");
    // Reading back only after this call shows that the value had reached the store and was not
    // held back until some later end of a bracket.
    UninitializeConfig();
    EXPECT_EQ(GetConfigString("CustomView", "probe.view", "none"), "1");
}

TEST_F(ViewDialogs, RowsPointAtTheirOwnViewPastViewsWithoutRow)
{
    addView("A.view", false, true);
    // B was not read from its file and has no row, so grid row 2 is C, at index 2 of the list.
    // Taking the row number less one as the index would remove B instead.
    addView("B.view", false, false);
    tagVIEW_SETTINGS& c = addView("C.view", false, true);
    // The pointers are taken before the dialog runs, so that the lists can be compared afterwards
    // with the objects they held at the start.
    TabPresets* presetsOfA = presets[0].get();
    TabPresets* presetsOfB = presets[1].get();
    tagVIEW_SETTINGS* a = views[0].get();
    tagVIEW_SETTINGS* b = views[1].get();
    QList<RowText> before;
    QList<RowText> after;
    runList([&](CCustomViewDlg& d) {
        before = viewRows(d.Grid());
        pickRow(d.Grid(), 2);
        buttonOf(d, CCustomViewDlg::kRemove)->click();
        after = viewRows(d.Grid());
        d.accept();
    });
    EXPECT_EQ(before, (QList<RowText>{{"A", "A graphs", true}, {"C", "C graphs", true}}));
    EXPECT_EQ(after, (QList<RowText>{{"A", "A graphs", true}}));
    EXPECT_EQ(viewObjects(), (QList<tagVIEW_SETTINGS*>{a, b})) << "C went, B stayed";
    // The presets of C have to go together with the view; if they stayed, the two lists would no
    // longer match by index.
    EXPECT_EQ(presetObjects(), (QList<TabPresets*>{presetsOfA, presetsOfB}));
    (void)c;
}

TEST_F(ViewDialogs, CancelKeepsTheCallersListsOkHandsOverRemovalsAndAdditions)
{
    addView("A.view", false);
    addView("B.view", false);
    const QList<tagVIEW_SETTINGS*> viewsBefore = viewObjects();
    const QList<TabPresets*> presetsBefore = presetObjects();
    // The same steps run twice, first cancelled and then confirmed, so the two results differ only
    // by how the dialog was closed.
    const auto removeSecondAndAdd = [](CCustomViewDlg& d, QList<RowText>& listed) {
        pickRow(d.Grid(), 2);
        buttonOf(d, CCustomViewDlg::kRemove)->click();
        // Three dialogs are nested here. Each one's steps are queued before the click that opens
        // it: the settings of the new view first, then from inside them the properties of its
        // graph.
        onNextModal<CCustomViewSettingsDlg>([](CCustomViewSettingsDlg& s) {
            editOf(s, CCustomViewSettingsDlg::kNameEdit)->setText(QStringLiteral("New <view>"));
            editOf(s, CCustomViewSettingsDlg::kDescriptionEdit)->setText(QStringLiteral("ünïcode"));
            confirmProperties(QStringLiteral("Phase"), QStringLiteral("5"));
            buttonOf(s, CCustomViewSettingsDlg::kAdd)->click();
            buttonOf(s, LYTLayoutDialog::IDOK)->click();
        });
        buttonOf(d, CCustomViewDlg::kAdd)->click();
        // The click on Add returns only when the nested dialogs have closed, so the new row can be
        // read right away.
        listed = viewRows(d.Grid());
    };

    QList<RowText> listed;
    EXPECT_EQ(runList([&](CCustomViewDlg& d) {
                  removeSecondAndAdd(d, listed);
                  d.reject();
              }),
              LYTLayoutDialog::IDCANCEL);
    // Equal pointers show that removing a row did not destroy the view before OK, and that Cancel
    // left neither the removal nor the addition in the caller's lists.
    EXPECT_EQ(viewObjects(), viewsBefore);
    EXPECT_EQ(presetObjects(), presetsBefore);
    EXPECT_EQ(views[1]->name, QStringLiteral("B"));

    EXPECT_EQ(runList([&](CCustomViewDlg& d) {
                  removeSecondAndAdd(d, listed);
                  d.accept();
              }),
              LYTLayoutDialog::IDOK);
    EXPECT_EQ(listed, (QList<RowText>{{"A", "A graphs", true}, {"New <view>", QStringLiteral("ünïcode"), true}}))
        << "the added view is listed at once";
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].get(), viewsBefore[0]);
    EXPECT_EQ(views[1]->name, QStringLiteral("New <view>"));
    // A view made in the dialog has no file yet, so its path is empty.
    EXPECT_TRUE(views[1]->file.isEmpty());
    EXPECT_EQ(graphsOf(*views[1]), (QList<GraphSpec>{{"Phase", 5, "", "", "", ""}}));
    // The added view gets a null entry, which keeps the presets at the same indexes as the views.
    EXPECT_EQ(presetObjects(), (QList<TabPresets*>{presetsBefore[0], nullptr}));
}

TEST_F(ViewDialogs, EditingAViewInTheListChangesTheSameObjectOnOkOnly)
{
    tagVIEW_SETTINGS& view = addView("Mine.view", false, true, {kPhaseGraph});
    // Used once with Cancel and once with OK. The row has to be picked first, because Edit is
    // enabled only for a selected custom view.
    const auto rename = [](CCustomViewDlg& d) {
        pickRow(d.Grid(), 1);
        onNextModal<CCustomViewSettingsDlg>([](CCustomViewSettingsDlg& s) {
            editOf(s, CCustomViewSettingsDlg::kNameEdit)->setText(QStringLiteral("Renamed"));
            buttonOf(s, LYTLayoutDialog::IDOK)->click();
        });
        buttonOf(d, CCustomViewDlg::kEdit)->click();
    };
    runList([&](CCustomViewDlg& d) {
        rename(d);
        // The grid shows the new name before the list is confirmed, while the caller's view still
        // has the old one after Cancel. value(0) gives an empty row if the grid has none, so the
        // check fails instead of reading past the end.
        EXPECT_EQ(viewRows(d.Grid()).value(0).name, QStringLiteral("Renamed"));
        d.reject();
    });
    EXPECT_EQ(view.name, QStringLiteral("Mine"));
    runList([&](CCustomViewDlg& d) {
        rename(d);
        d.accept();
    });
    ASSERT_EQ(views.size(), 1u);
    // OK changes the existing object and does not replace it, so pointers the caller holds stay
    // valid.
    EXPECT_EQ(views[0].get(), &view);
    EXPECT_EQ(view.name, QStringLiteral("Renamed"));
    EXPECT_EQ(graphsOf(view), QList<GraphSpec>{kPhaseGraph});
}

TEST_F(ViewDialogs, SettingsKeepEachGraphsAxisWhileNameOrTypeChange)
{
    // The type is read from the leading digits: "12abc" gives 12 and "abc" gives 0. In each case
    // the limits -180 and 180 and both flags have to come through unchanged.
    const struct
    {
        const char* what;
        QString typed; // empty: the graph is not edited
        QList<GraphSpec> expected;
    } cases[] = {
        {"renamed only", "", {kPhaseGraph}},
        {"type 12abc", "12abc", {{"Phase", 12, "-180", "180", "0", "0"}}},
        {"type abc", "abc", {{"Phase", 0, "-180", "180", "0", "0"}}},
    };
    for (const auto& c : cases) {
        views.clear();
        presets.clear();
        tagVIEW_SETTINGS& view = addView("Mine.view", false, true, {kPhaseGraph});
        QList<QStringList> shown;
        const int result = runSettings(view, [&](CCustomViewSettingsDlg& s) {
            EXPECT_EQ(s.Grid().GetItemText(1, 1), QStringLiteral("5"));
            editOf(s, CCustomViewSettingsDlg::kNameEdit)->setText(QStringLiteral("Other name"));
            // With an empty text the graph dialog is not opened at all, so that case shows that
            // renaming the view alone leaves its graphs as they were.
            if (!c.typed.isEmpty()) {
                pickRow(s.Grid(), 1);
                onNextModal<CGraphTypeDlg>([&c](CGraphTypeDlg& t) {
                    // The graph dialog has to open with the graph's present values; otherwise
                    // confirming a new type would lose the description.
                    EXPECT_EQ(editOf(t, CGraphTypeDlg::kTypeEdit)->text(), QStringLiteral("5"));
                    EXPECT_EQ(editOf(t, CGraphTypeDlg::kDescriptionEdit)->text(), QStringLiteral("Phase"));
                    editOf(t, CGraphTypeDlg::kTypeEdit)->setText(c.typed);
                    buttonOf(t, LYTLayoutDialog::IDOK)->click();
                });
                buttonOf(s, CCustomViewSettingsDlg::kEdit)->click();
            }
            buttonOf(s, LYTLayoutDialog::IDOK)->click();
        });
        EXPECT_EQ(result, LYTLayoutDialog::IDOK) << c.what;
        EXPECT_EQ(view.name, QStringLiteral("Other name")) << c.what;
        EXPECT_EQ(graphsOf(view), c.expected) << c.what;
    }
}

TEST_F(ViewDialogs, AddedGraphReadsItsTypeFromTheLeadingDigits)
{
    tagVIEW_SETTINGS& view = addView("Mine.view", false, true, {kImpedanceGraph});
    runSettings(view, [](CCustomViewSettingsDlg& s) {
        confirmProperties(QStringLiteral("Text only"), QStringLiteral("abc"));
        buttonOf(s, CCustomViewSettingsDlg::kAdd)->click();
        // The blank in front of the digits is skipped, so " 12abc" gives 12, while "abc" above has
        // no leading digits and gives 0.
        confirmProperties(QStringLiteral("Digits first"), QStringLiteral(" 12abc"));
        buttonOf(s, CCustomViewSettingsDlg::kAdd)->click();
        // The existing graph is in row 1, so the first added one is in row 2 and has to be shaded
        // like every second row.
        EXPECT_EQ(s.Grid().GetItemBkColour(2, 0), list_grid::kShadedRow);
        buttonOf(s, LYTLayoutDialog::IDOK)->click();
    });
    EXPECT_EQ(graphsOf(view),
              (QList<GraphSpec>{kImpedanceGraph, {"Text only", 0, "", "", "", ""}, {"Digits first", 12, "", "", "", ""}}));
}

TEST_F(ViewDialogs, SettingsRefuseOkWithoutNameOrGraphAndCancelChangesNothing)
{
    // Each case breaks one condition for OK: the first has a graph but no name, the second a name
    // but no graph.
    const struct
    {
        const char* what;
        QString name;
        bool removeGraph;
    } cases[] = {
        {"no name", "", false},
        {"no graph", "Named", true},
    };
    for (const auto& c : cases) {
        views.clear();
        presets.clear();
        tagVIEW_SETTINGS& view = addView("Mine.view", false, true, {kPhaseGraph});
        bool stayedOpen = false;
        const int result = runSettings(view, [&](CCustomViewSettingsDlg& s) {
            editOf(s, CCustomViewSettingsDlg::kNameEdit)->setText(c.name);
            if (c.removeGraph) {
                pickRow(s.Grid(), 1);
                buttonOf(s, CCustomViewSettingsDlg::kRemove)->click();
                // With its only graph removed the grid has nothing left to select, so Remove has
                // to be disabled again.
                EXPECT_FALSE(buttonOf(s, CCustomViewSettingsDlg::kRemove)->isEnabled());
            }
            buttonOf(s, LYTLayoutDialog::IDOK)->click();
            // Read between the refused OK and the reject, since after the reject the dialog is
            // closed in either case.
            stayedOpen = s.isVisible();
            // The refused OK leaves the modal loop running, so the steps have to end it. IDCANCEL
            // as the result then confirms that OK had not closed the dialog.
            s.reject();
        });
        EXPECT_TRUE(stayedOpen) << c.what;
        EXPECT_EQ(result, LYTLayoutDialog::IDCANCEL) << c.what;
        EXPECT_EQ(view.name, QStringLiteral("Mine")) << c.what;
        // The graph was taken out only in the dialog; the view still has it because nothing was
        // confirmed.
        EXPECT_EQ(graphsOf(view), QList<GraphSpec>{kPhaseGraph}) << c.what;
    }
}
