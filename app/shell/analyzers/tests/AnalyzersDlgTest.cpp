// The analyzers dialog over a record of three analyzers (A with settings, B and C without) on
// the real bus: the list it shows, the settings button, and what OK and Cancel leave in the flags.
#include "app/shell/analyzers/AnalyzersDlg.h"

#include "common/messages/AnalyzerMessages.h"
#include "platform/ControlIds.h"
#include "platform/controls/grid/GridCells.h"
#include "testing/AnalyzerManagerStandIn.h"
#include "testing/BusRig.h"
#include "testing/GridClicks.h"
#include "testing/ResourceBundle.h"

#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using testing_kit::AnalyzerManagerStandIn;

class AnalyzersDlgTest : public ::testing::Test
{
protected:
    // The body runs once all members are built, so the manager already exists although it is
    // declared after the rig.
    AnalyzersDlgTest() { rig.attach(manager); }

    // The record of the manager's analyzers with the flags given.
    tagANALYZERSELECT_DATA record(std::vector<unsigned char>& flags)
    {
        // One test calls this four times, so the array is rebuilt each time instead of growing to
        // twelve entries. clear() keeps the capacity, and refilling it with the same three
        // pointers does not move the array that earlier records point to.
        registry.clear();
        for (int index = 0; index < manager.count(); ++index)
            registry.push_back(manager.analyzer(index));
        // The record only borrows both arrays: the flags vector must outlive the run and must not
        // be resized while the record is in use.
        return tagANALYZERSELECT_DATA{manager.count(), flags.data(), registry.data()};
    }

    // Runs the dialog over the record; the step acts on the shown dialog and ends it.
    int run(tagANALYZERSELECT_DATA& list, const std::function<void(CAnalyzersDlg&)>& step)
    {
        CAnalyzersDlg dialog;
        dialog.SetAnalyzerList(&list);
        // Queued before DoModal because that call blocks until the dialog ends; the zero timer
        // fires once the modal event loop is running. The captured references stay valid since
        // run() is still on the stack then.
        QTimer::singleShot(0, &dialog, [&] { step(dialog); });
        return dialog.DoModal();
    }

    static QPushButton* button(CAnalyzersDlg& dialog, int id)
    {
        return dialog.findChild<QPushButton*>(platform::controlName(id));
    }

    static bool checked(const CAnalyzersDlg& dialog, int row)
    {
        // Column 0 holds the check cells. The cast gives null for a missing cell or one of another
        // type, which then counts as unticked instead of being dereferenced.
        const auto* box = dynamic_cast<const CGridCheckCell*>(dialog.Grid().GetCell(row, 0));
        return box != nullptr && box->GetChecked();
    }

    // Members are destroyed in reverse order, so the manager goes before the rig it was attached
    // to, and the bundle goes last.
    testing_kit::ScopedResourceBundle bundle;
    testing_kit::BusRig rig;
    // The bool says whether the analyzer has settings; only A does, so the settings button should
    // be enabled on row 1 alone.
    AnalyzerManagerStandIn manager{{{QStringLiteral("A"), true}, {QStringLiteral("B"), false}, {QStringLiteral("C"), false}}};
    std::vector<IBaseAnalyzer*> registry;
};

// The flags 1, 0, 1 are mixed so that a list ticking all rows or none would fail.
TEST_F(AnalyzersDlgTest, ListShowsEveryAnalyzerWithItsCheckAndSelectsTheFirst)
{
    std::vector<unsigned char> flags{1, 0, 1};
    tagANALYZERSELECT_DATA list = record(flags);
    run(list, [&](CAnalyzersDlg& dialog) {
        const CGridCtrl& grid = dialog.Grid();
        // One header row plus three analyzers. This is an ASSERT because the loop below reads rows
        // 1 to 3.
        ASSERT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(grid.GetFixedRowCount(), 1);
        EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Analyzer:"));
        const QStringList names{"A", "B", "C"};
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(grid.GetItemText(row, 1), names[row - 1]) << row;
            // Row 0 is the header, so row n belongs to flag n - 1: row 2 reads flags[1], which is
            // 0, and must be unticked.
            EXPECT_EQ(checked(dialog, row), flags[static_cast<size_t>(row - 1)] != 0) << row;
        }
        // The check column is square: as wide as the header row is high.
        EXPECT_EQ(grid.GetColumnWidth(0), grid.GetRowHeight(0));
        EXPECT_EQ(dialog.GetCurrentRow(), 1);
        EXPECT_TRUE(grid.IsCellSelected(1, 1));
        EXPECT_TRUE(button(dialog, CAnalyzersDlg::kSettingsId)->isEnabled());
        EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Available Analyzers"));
        EXPECT_EQ(dialog.Banner()->Caption(), QStringLiteral("Analyzers are used to analyze data"));
        EXPECT_FALSE(dialog.Banner()->Icon().isNull());
        EXPECT_FALSE(dialog.windowIcon().isNull());
        // The grid stands where the placeholder keeps its place.
        QWidget* placeholder = dialog.findChild<QWidget*>(platform::controlName(CAnalyzersDlg::kPlaceholderId));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(grid.GetWnd()->geometry(), placeholder->geometry());
        // Two empty rectangles would also compare equal, so the shared geometry must have a size
        // as well.
        EXPECT_FALSE(grid.GetWnd()->geometry().isEmpty());
        dialog.reject();
    });
}

// Each case spoils one field of an otherwise valid record. All flags start at 1, so a cleared flag
// would show up in the comparison after the run.
TEST_F(AnalyzersDlgTest, ListWithoutAnalyzersShowsOnlyTheHeader)
{
    std::vector<unsigned char> flags{1, 1, 1};
    tagANALYZERSELECT_DATA empty = record(flags);
    empty.nCount = 0;
    tagANALYZERSELECT_DATA noFlags = record(flags);
    noFlags.pActive = nullptr;
    tagANALYZERSELECT_DATA noAnalyzers = record(flags);
    noAnalyzers.ppAnalyzers = nullptr;
    tagANALYZERSELECT_DATA negative = record(flags);
    negative.nCount = -3;
    const struct
    {
        const char* name;
        tagANALYZERSELECT_DATA* list;
    } cases[] = {{"no analyzers", &empty}, {"no flags", &noFlags}, {"no analyzer array", &noAnalyzers},
                 {"negative count", &negative}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = run(*c.list, [&](CAnalyzersDlg& dialog) {
            EXPECT_EQ(dialog.Grid().GetRowCount(), 1);
            EXPECT_EQ(dialog.GetCurrentRow(), -1);
            EXPECT_FALSE(button(dialog, CAnalyzersDlg::kSettingsId)->isEnabled());
            // Settings without a row does nothing.
            dialog.OnSettings();
            // Ends with OK, not Cancel, because OK is the path that writes flags; here it must
            // cope with a null array or a count of -3 and write nothing.
            button(dialog, LYTLayoutDialog::IDOK)->click();
        });
        EXPECT_EQ(result, LYTLayoutDialog::IDOK);
        EXPECT_EQ(flags, (std::vector<unsigned char>{1, 1, 1}));
        // The manager is shared by the four cases, so an entry left by one of them would also fail
        // those after it.
        EXPECT_TRUE(manager.journal.isEmpty());
    }
}

TEST_F(AnalyzersDlgTest, SettingsButtonFollowsTheSelectedRowsAnalyzer)
{
    std::vector<unsigned char> flags{0, 0, 0};
    tagANALYZERSELECT_DATA list = record(flags);
    run(list, [&](CAnalyzersDlg& dialog) {
        QPushButton* settings = button(dialog, CAnalyzersDlg::kSettingsId);
        const struct
        {
            int row;
            bool enabled;
        } steps[] = {{2, false}, {1, true}, {3, false}, {1, true}};
        // The dialog opens on row 1 with the button enabled, so each of these clicks has to flip
        // its state: off for B, on for A, off for C, on for A.
        for (const auto& step : steps) {
            // Clicks the name in column 1, so the selection moves without touching a check.
            ASSERT_TRUE(testing_kit::clickGridCell(dialog.Grid().GetWnd(), step.row, 1));
            EXPECT_EQ(dialog.GetCurrentRow(), step.row);
            EXPECT_EQ(settings->isEnabled(), step.enabled) << step.row;
        }
        dialog.reject();
    });
}

TEST_F(AnalyzersDlgTest, SettingsShowTheAnalyzersDialogThenTellTheManager)
{
    std::vector<unsigned char> flags{1, 1, 0};
    tagANALYZERSELECT_DATA list = record(flags);
    const int result = run(list, [&](CAnalyzersDlg& dialog) {
        // No row is clicked first: the dialog opens with row 1 current, so the button acts on A.
        button(dialog, CAnalyzersDlg::kSettingsId)->click();
        EXPECT_EQ(manager.analyzer(0)->settingsParents, QList<QWidget*>{&dialog});
        dialog.reject();
    });
    // The whole journal is compared, so the order counts: the settings are shown first, the
    // manager is told afterwards, and each happens once.
    EXPECT_EQ(manager.journal, (QStringList{"A.ShowSettings", "settings change"}));
    // Settings stay changed on Cancel, the flags stay as they were.
    EXPECT_EQ(result, LYTLayoutDialog::IDCANCEL);
    EXPECT_EQ(flags, (std::vector<unsigned char>{1, 1, 0}));
}

// Both cases make the same two clicks and differ only in the closing button. From 1, 1, 0 the
// clicks on rows 2 and 3 give 1, 0, 1, which only OK may write back.
TEST_F(AnalyzersDlgTest, OkWritesTheChecksAndCancelKeepsTheFlags)
{
    const struct
    {
        const char* name;
        int endButton;
        std::vector<unsigned char> expected;
    } cases[] = {
        {"OK", LYTLayoutDialog::IDOK, {1, 0, 1}},
        {"Cancel", LYTLayoutDialog::IDCANCEL, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh flags for each case, since the OK run changes them.
        std::vector<unsigned char> flags{1, 1, 0};
        tagANALYZERSELECT_DATA list = record(flags);
        const int result = run(list, [&](CAnalyzersDlg& dialog) {
            // Untick B, tick C.
            ASSERT_TRUE(testing_kit::clickGridCell(dialog.Grid().GetWnd(), 2, 0));
            ASSERT_TRUE(testing_kit::clickGridCell(dialog.Grid().GetWnd(), 3, 0));
            EXPECT_FALSE(checked(dialog, 2));
            EXPECT_TRUE(checked(dialog, 3));
            button(dialog, c.endButton)->click();
        });
        EXPECT_EQ(result, c.endButton);
        EXPECT_EQ(flags, c.expected);
    }
}

} // namespace
