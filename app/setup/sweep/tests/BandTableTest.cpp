// The band table of the sweep settings dialog: the insertion rule, the entry fields, the cell
// texts and values, deleting bands and the checks on OK.
#include "app/setup/sweep/tests/SweepDialogFixture.h"

#include "testing/Screenshots.h"

#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

using BandEdges = std::vector<std::pair<double, double>>;

// Exercises the band table through AddBand, the entry fields, the buttons and the grid, and
// compares the resulting edges, cell texts and messages. Most tests walk a list of cases and build
// a new dialog for each one. The record of messages runs on through the whole test, so such cases
// note its length first and compare only what was added since. Answers to questions have to be
// queued before the click that raises the question.
constexpr char kMaximumBandsText[] = "You have reached the maximum amount of bands!";
constexpr char kStopAboveStartMessage[] = "Stop Freq must be greater than Start Freq.";

// The bands [10k, 10k + 10] for k = 1 .. count.
std::vector<TestBand> adjacentTestBands(int count)
{
    // Each stop is the next band's start, so there are no gaps: 15 bands run from 10 to 160.
    std::vector<TestBand> bands;
    for (int k = 1; k <= count; ++k)
        bands.push_back({10.0 * k, 10.0 * k + 10});
    return bands;
}

// Takes the edges from the same bands that fill the table, so that the starting table and the
// expected result cannot drift apart.
BandEdges adjacentTestEdges(int count)
{
    BandEdges edges;
    for (const TestBand& band : adjacentTestBands(count))
        edges.emplace_back(band.start, band.stop);
    return edges;
}

// One insertion: the table before it, the band added and the edges expected afterwards. For a
// refused band the expected edges are those of the starting table.
struct AddBandCase
{
    const char* name;
    std::vector<TestBand> table;
    TestBand added;
    bool accepted;
    BandEdges expected;
    // The one message shown, or none.
    const char* message = nullptr;
};

} // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class BandTable : public SweepDialogTest
{
};

TEST_F(BandTable, AddBandGivesWayToTheNewBandWithinTheLimits)
{
    const BandEdges full = adjacentTestEdges(15);
    // The edges come in by value, so the list of 15 stays unchanged for the other cases. The index
    // counts from 0.
    auto replaced = [](BandEdges edges, std::size_t index, std::pair<double, double> edge) {
        edges[index] = edge;
        return edges;
    };
    // The limit applies to the number of bands after the insertion. With 14 bands, adding 12 to 18
    // splits 10 to 20 into two remainders around the new band and would make 16, so it is refused;
    // adding 5 to 15 only trims a band and makes 15, which is accepted. With 15 bands, a new band
    // must swallow at least one old band whole to fit.
    const AddBandCase cases[] = {
        {"appended after the band it touches", {{10, 100}}, {100, 1000}, true, {{10, 100}, {100, 1000}}},
        {"trimmed on both sides of a new middle band",
         {{10, 100}, {100, 1000}},
         {50, 500},
         true,
         {{10, 50}, {50, 500}, {500, 1000}}},
        {"covering every band", {{10, 100}, {100, 1000}}, {10, 1000}, true, {{10, 1000}}},
        {"in a gap", {{10, 20}, {30, 40}}, {22, 28}, true, {{10, 20}, {22, 28}, {30, 40}}},
        {"below all bands", {{10, 20}, {30, 40}}, {1, 5}, true, {{1, 5}, {10, 20}, {30, 40}}},
        {"over the start of one band", {{100, 1000}}, {50, 200}, true, {{50, 200}, {200, 1000}}},
        {"over the end of one band", {{100, 1000}}, {500, 2000}, true, {{100, 500}, {500, 2000}}},
        {"stop not above start", {{10, 100}}, {100, 10}, false, {{10, 100}}, kStopAboveStartMessage},
        {"no width", {{10, 100}}, {100, 100}, false, {{10, 100}}, kStopAboveStartMessage},
        {"15 bands: append", adjacentTestBands(15), {200, 300}, false, full, kMaximumBandsText},
        {"15 bands: trim the start of a band", adjacentTestBands(15), {5, 15}, false, full, kMaximumBandsText},
        {"15 bands: trim the end of a band", adjacentTestBands(15), {155, 170}, false, full, kMaximumBandsText},
        {"15 bands: split", adjacentTestBands(15), {12, 18}, false, full, kMaximumBandsText},
        {"15 bands: in a gap below all", adjacentTestBands(15), {1, 5}, false, full, kMaximumBandsText},
        {"15 bands: the same edges", adjacentTestBands(15), {30, 40}, true, full},
        {"15 bands: over three bands",
         adjacentTestBands(15),
         {25, 45},
         true,
         [&] {
             // Adding 25 to 45 trims 20 to 30 and 40 to 50 and replaces 30 to 40 entirely, so one
             // band goes, one comes and the count stays at 15.
             BandEdges edges = replaced(full, 1, {20, 25});
             edges[2] = {25, 45};
             edges[3] = {45, 50};
             return edges;
         }()},
        {"14 bands: split", adjacentTestBands(14), {12, 18}, false, adjacentTestEdges(14), kMaximumBandsText},
        {"14 bands: trim", adjacentTestBands(14), {5, 15}, true, [] {
             // The first band is trimmed before the new one is put in front of it, since the
             // insertion moves every index up by one.
             BandEdges edges = adjacentTestEdges(14);
             edges[0] = {15, 20};
             edges.insert(edges.begin(), {5, 15});
             return edges;
         }()},
    };
    for (const AddBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = dialogWith(c.table);
        // Counted after the dialog has its starting bands, so only messages caused by the tested
        // insertion are compared.
        const int before = static_cast<int>(prompts->asked().size());
        const int row = add(*dialog, c.added);
        EXPECT_EQ(row != -1, c.accepted);
        // This also covers refused bands: a refusal must leave no old band trimmed or removed.
        EXPECT_EQ(edges(*dialog), c.expected);
        const QStringList shown = askedTexts().mid(before);
        EXPECT_EQ(shown, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        if (c.accepted) {
            // The returned row must be the one that holds the new band. The list counts from 0 and
            // rows from 1, so a band found at index 1 belongs in row 2.
            const auto it = std::find(c.expected.begin(), c.expected.end(), std::make_pair(c.added.start, c.added.stop));
            EXPECT_EQ(static_cast<int>(it - c.expected.begin()) + 1, row);
        }
        // The shown numbers must run from 0 without a break, wherever rows were inserted or
        // removed.
        for (int r = 1; r <= dialog->GetBandCount(); ++r)
            EXPECT_EQ(cell(*dialog, r, CMeasSettingsDlg::ColId), QString::number(r - 1));
    }
}

TEST_F(BandTable, AReplacedBandTakesTheNewValuesAndASplitBandKeepsItsOwn)
{
    {
        SCOPED_TRACE("the same edges again");
        auto dialog = dialogWith({{10, 100}, {100, 1000}});
        // The same edges leave no remainder of the old band, so its values are replaced in row 2
        // and no row is added.
        EXPECT_EQ(add(*dialog, {100, 1000, 50, 0.1, false}), 2);
        EXPECT_EQ(edges(*dialog), (BandEdges{{10, 100}, {100, 1000}}));
        EXPECT_EQ(cell(*dialog, 2, CMeasSettingsDlg::ColPD), "50");
        EXPECT_EQ(cell(*dialog, 2, CMeasSettingsDlg::ColMode), "Linear");
        // The neighbour only touches the new band at 100 and must keep its own mode.
        EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColMode), "Logarithmic");
    }
    {
        SCOPED_TRACE("a split");
        auto dialog = dialogWith({{100, 1000, 50, 1, false}});
        // The new band lies inside 100 to 1000, so the old one survives as 100 to 200 and 300 to
        // 1000. Both pieces must carry the old 50 points, 1 second minimum time and linear mode,
        // while the middle row has the values of the added band.
        EXPECT_EQ(add(*dialog, {200, 300}), 2);
        EXPECT_EQ(edges(*dialog), (BandEdges{{100, 200}, {200, 300}, {300, 1000}}));
        const struct
        {
            int row;
            const char* pointsPerDecade;
            const char* minTime;
            const char* mode;
        } rows[] = {{1, "50", "1", "Linear"}, {2, "200", "0.1", "Logarithmic"}, {3, "50", "1", "Linear"}};
        for (const auto& r : rows) {
            EXPECT_EQ(cell(*dialog, r.row, CMeasSettingsDlg::ColPD), r.pointsPerDecade) << r.row;
            EXPECT_EQ(cell(*dialog, r.row, CMeasSettingsDlg::ColMinTime), r.minTime) << r.row;
            EXPECT_EQ(cell(*dialog, r.row, CMeasSettingsDlg::ColMode), r.mode) << r.row;
        }
        // The cells could look right while their stored numbers were wrong, so the built list is
        // checked at both ends as well.
        const std::unique_ptr<CSweepBandList> list = dialog->BuildBandList();
        EXPECT_FALSE(list->GetHead()->bandMode);
        EXPECT_EQ(list->GetTail()->pointsPerDecade, 50);
        EXPECT_EQ(list->GetTail()->minTime, 1.0);
    }
}

TEST_F(BandTable, TheGridNumbersTheBandsAndShadesOddRows)
{
    auto dialog = dialogWith({{10, 100}, {100, 1000}, {1000, 10000}});
    // The dialog is shown and its events handled before any width is read, because the columns are
    // fitted to the size the window really has.
    dialog->resize(900, 420);
    dialog->show();
    QApplication::processEvents();
    const CGridCtrl& grid = dialog->BandGrid();
    EXPECT_EQ(grid.GetColumnCount(), 9);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_TRUE(grid.GetListMode());
    const QStringList headings = {"ID", "Start Freq", "Stop Freq", "P / D", "Min Time", "Min Cycles", "Min Skip Time",
                                  "Min Skip Cycles", "Mode"};
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(grid.GetItemText(0, column), headings.at(column));
    EXPECT_EQ(grid.GetColumnWidth(0), 20);
    // The other columns share the width: none is left narrow.
    const auto* view = qobject_cast<QTableView*>(grid.GetWnd());
    ASSERT_NE(view, nullptr);
    int total = 0;
    for (int column = 0; column < 9; ++column)
        total += grid.GetColumnWidth(column);
    // The widths must add up exactly to the visible area, with neither an empty strip nor an
    // overhang on the right.
    EXPECT_EQ(total, view->viewport()->width());

    // Row 0 is the heading, so the first band is in row 1 and gets the grey shade, the second is
    // white and the third grey again.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.GetItemText(row, 0), QString::number(row - 1));
        for (int column = 1; column < 9; ++column)
            EXPECT_EQ(grid.GetItemBkColour(row, column), row % 2 == 1 ? RGB(235, 235, 235) : RGB(255, 255, 255))
                << row << "," << column;
    }
    // Deleting the middle band renumbers and reshades the last one.
    clickRow(*dialog, 2);
    // Answering no leaves the gap open, so the third band moves up to row 2 with its edges
    // unchanged.
    prompts->answer(platform::prompt::AnswerNo);
    click(*dialog, 1181);
    EXPECT_EQ(grid.GetItemText(2, 0), "1");
    // This band was grey in row 3; shading follows the row and not the band, so it must now be
    // white.
    EXPECT_EQ(grid.GetItemBkColour(2, 1), RGB(255, 255, 255));

    grid.GetWnd()->update();
    QApplication::processEvents();
    // The colours are also checked in the painted picture, since the colour a cell reports does
    // not prove what is drawn.
    const QImage image = grid.GetWnd()->grab().toImage();
    testing_kit::saveScreenshot(image, QStringLiteral("sweep_band_grid"));
    // Cell rectangles are relative to the viewport while the picture covers the whole grid widget,
    // so they are shifted by the viewport's position. Model row 1 is the first band, as the
    // heading takes row 0.
    const QRect firstBand = view->visualRect(view->model()->index(1, 5)).translated(view->viewport()->pos());
    const QRect secondBand = view->visualRect(view->model()->index(2, 5)).translated(view->viewport()->pos());
    // A point near the right end of the cells, clear of their text.
    const QPoint inFirst(firstBand.right() - 3, firstBand.center().y());
    const QPoint inSecond(secondBand.right() - 3, secondBand.center().y());
    EXPECT_EQ(image.pixelColor(inFirst), QColor(235, 235, 235));
    EXPECT_EQ(image.pixelColor(inSecond), QColor(255, 255, 255));
}

TEST_F(BandTable, TheAddButtonAddsTheFieldsAndPreparesTheNextBand)
{
    auto dialog = dialogWith({});
    {
        SCOPED_TRACE("the defaults");
        // Button 1182 adds the band in the fields; untouched, they hold the default band from 20
        // to 2e6.
        click(*dialog, 1182);
        EXPECT_EQ(dialog->GetBandCount(), 1);
        EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColId), "0");
        EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColStart), "20");
        EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColStop), "2e6");
        EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColMode), "Logarithmic");
    }
    // A fresh dialog starts again from an empty table, so the band added above cannot affect the
    // edges expected here.
    dialog = dialogWith({});
    field(*dialog, 1356)->setText("20");
    field(*dialog, 1350)->setText("2000");
    // Entry 0 of the mode list is linear, the opposite of the mode that the defaults gave above.
    control<QComboBox>(*dialog, 1243)->setCurrentIndex(0);
    click(*dialog, 1182);
    EXPECT_EQ(edges(*dialog), (BandEdges{{20, 2000}}));
    EXPECT_EQ(cell(*dialog, 1, CMeasSettingsDlg::ColMode), "Linear");
    // The next band is proposed right after the added one: it starts at the old stop, 2000, and
    // its stop of 3980 lies the same 1980 further on.
    EXPECT_EQ(field(*dialog, 1356)->text(), "2000");
    EXPECT_EQ(field(*dialog, 1350)->text(), "3980");
    // Adding selects no band for deletion, so the delete button 1181 stays disabled.
    EXPECT_FALSE(control(*dialog, 1181)->isEnabled());
    EXPECT_TRUE(askedTexts().isEmpty());
}

TEST_F(BandTable, TheAddButtonFollowsEveryFieldAtOnce)
{
    // Fields that a case does not type into keep their valid defaults, so the button's state
    // depends only on the typed ones. Limits count as valid themselves: 32000 points per decade
    // and a minimum time of 30000 are accepted, 32001 points and 30000.5 skip cycles are not.
    const struct
    {
        // The order matters: a start of 2000 typed over a stop of 1000 disables the button, and
        // typing 200 afterwards must enable it again.
        const char* name;
        // Field id and text, typed in this order; the state is read after the last.
        std::vector<std::pair<int, const char*>> typed;
        bool enabled;
    } cases[] = {
        {"a valid band", {{1356, "20"}, {1350, "1000"}}, true},
        {"start typed above the stop", {{1350, "1000"}, {1356, "2000"}}, false},
        {"start typed back below the stop", {{1350, "1000"}, {1356, "2000"}, {1356, "200"}}, true},
        {"start below the lowest frequency", {{1350, "1000"}, {1356, "0.05"}}, false},
        {"stop above the highest frequency", {{1356, "20"}, {1350, "30000000"}}, false},
        {"no points per decade", {{1351, "0"}}, false},
        {"too many points per decade", {{1351, "32001"}}, false},
        {"the most points per decade", {{1351, "32000"}}, true},
        {"min time at its limit", {{1352, "30000"}}, true},
        {"min skip cycles beyond its limit", {{1355, "30000.5"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = dialogWith({});
        for (const auto& [id, text] : c.typed)
            field(*dialog, id)->setText(QString::fromLatin1(text));
        // Read straight after the last change, with no focus change or event handling between, so
        // the button has to follow the typing itself.
        EXPECT_EQ(control(*dialog, 1182)->isEnabled(), c.enabled);
    }
}

TEST_F(BandTable, EnteringALaterFieldReportsTheFirstFrequencyProblemOnce)
{
    const struct
    {
        const char* name;
        const char* start;
        const char* stop;
        const char* message;
        // The field that must get the focus back. When the stop is not above the start, that is
        // the start field.
        int focused;
    } cases[] = {
        {"stop not above start", "2000", "1000", kStopAboveStartMessage, 1356},
        {"start too low", "0.05", "1000", "Start Freq is too low.", 1356},
        {"stop too high", "20", "30000000", "Stop Freq is too high.", 1350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = static_cast<int>(prompts->asked().size());
        auto dialog = dialogWith({});
        dialog->show();
        dialog->activateWindow();
        // Focus changes reach the fields only in an active window, so the case cannot go on before
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        field(*dialog, 1356)->setText(c.start);
        field(*dialog, 1350)->setText(c.stop);
        // Field 1351, the points per decade, comes after both frequencies; entering it is what
        // sets off the check.
        field(*dialog, 1351)->setFocus();
        QApplication::processEvents();
        // Exactly one message is expected, although the focus moves again when it is sent back to
        // the faulty field.
        EXPECT_EQ(askedTexts().mid(before), QStringList{c.message});
        CVLDNumericEdit* problem = field(*dialog, c.focused);
        EXPECT_EQ(QApplication::focusWidget(), problem);
        // The whole text must be selected, so that typing replaces the wrong value at once.
        EXPECT_EQ(problem->selectedText(), problem->text());
        EXPECT_FALSE(control(*dialog, 1182)->isEnabled());
        dialog->hide();
    }
}

TEST_F(BandTable, CellsShowSixDigitsInTheUsersFormAndKeepTheExactValue)
{
    // Six significant digits are kept, so 1234567 shows as 1.23457e6. Exponents have neither a
    // plus sign nor leading zeros, and only the decimal sign differs between the two languages.
    const struct
    {
        double value;
        const char* english;
        const char* german;
    } cases[] = {{2000000, "2e6", "2e6"},
                 {0.01, "0.01", "0,01"},
                 {0.00001, "1e-5", "1e-5"},
                 {1234567, "1.23457e6", "1,23457e6"},
                 {2.5, "2.5", "2,5"}};
    std::unique_ptr<CSweepBandList> english;
    std::unique_ptr<CSweepBandList> german;
    for (const bool inGerman : {false, true}) {
        SCOPED_TRACE(inGerman ? "de_DE" : "en_US");
        std::optional<ScopedUserLocale> choice;
        // The locale is chosen before the dialog is built, so the dialog starts out with it; the
        // optional ends with each pass.
        if (inGerman)
            choice.emplace(QLocale(QLocale::German, QLocale::Germany));
        auto dialog = dialogWith({});
        int row = 0;
        for (const auto& c : cases) {
            // The value as the minimum time of a band of its own.
            row = dialog->AddBand(10.0 * (row + 1), 10.0 * (row + 2), 200, c.value, 12, 0.01, 1, true);
            EXPECT_EQ(cell(*dialog, row, CMeasSettingsDlg::ColMinTime), inGerman ? c.german : c.english);
        }
        // A frequency with seven digits checks the same rule for the edges, in a sixth band above
        // all the others.
        EXPECT_EQ(dialog->AddBand(1234567, 2000000, 200, 0.1, 12, 0.01, 1, true), row + 1);
        EXPECT_EQ(cell(*dialog, row + 1, CMeasSettingsDlg::ColStart), inGerman ? "1,23457e6" : "1.23457e6");
        (inGerman ? german : english) = dialog->BuildBandList();
    }
    // The loop below steps through both lists together, and equal counts keep the second iterator
    // from running past its end.
    ASSERT_EQ(english->GetCount(), german->GetCount());
    auto g = german->begin();
    for (const auto& e : *english) {
        EXPECT_EQ(e->startFrequency, (*g)->startFrequency);
        EXPECT_EQ(e->stopFrequency, (*g)->stopFrequency);
        EXPECT_EQ(e->minTime, (*g)->minTime);
        ++g;
    }
    // Had the number been read from the cell's text, it would be 1234570; the exact value must
    // come through instead.
    EXPECT_EQ(english->GetTail()->startFrequency, 1234567.0);
    EXPECT_EQ(english->GetHead()->minTime, 2000000.0);
}

TEST_F(BandTable, DeletingAMiddleBandAsksToCoverTheGap)
{
    constexpr char kGapQuestion[] = "Deleting this band will create a gap in your band configuration.\nWould you like "
                                    "to cover this gap using your existing bands?";
    // Only a band between two others leaves a gap, so the first and last rows have no answer and
    // must raise no question. When the gap of 100 to 1000 is covered, the band below is stretched,
    // from 10 to 100 into 10 to 1000.
    const struct
    {
        const char* name;
        int row;
        std::optional<int> answer;
        BandEdges expected;
    } cases[] = {
        {"middle, covered", 2, platform::prompt::AnswerYes, {{10, 1000}, {1000, 10000}}},
        {"middle, gap left", 2, platform::prompt::AnswerNo, {{10, 100}, {1000, 10000}}},
        {"first", 1, std::nullopt, {{100, 1000}, {1000, 10000}}},
        {"last", 3, std::nullopt, {{10, 100}, {100, 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = static_cast<int>(prompts->asked().size());
        auto dialog = dialogWith({{10, 100}, {100, 1000}, {1000, 10000}});
        dialog->show();
        clickRow(*dialog, c.row);
        EXPECT_TRUE(control(*dialog, 1181)->isEnabled());
        // Selecting a row must load its band into the fields. The table is still whole here, and
        // its edges count from 0 while rows count from 1.
        EXPECT_EQ(field(*dialog, 1356)->GetDouble(), c.expected.empty() ? 0 : edges(*dialog)[c.row - 1].first);
        if (c.answer)
            prompts->answer(*c.answer);
        click(*dialog, 1181);
        EXPECT_EQ(edges(*dialog), c.expected);
        EXPECT_EQ(askedTexts().mid(before), c.answer ? QStringList{kGapQuestion} : QStringList{});
        // The selected band is gone, so nothing is left to delete until another row is selected.
        EXPECT_FALSE(control(*dialog, 1181)->isEnabled());
        dialog->hide();
    }
}

TEST_F(BandTable, SelectingABandWithUnaddedEditsAsksFirst)
{
    auto dialog = dialogWith({{10, 100}, {100, 1000}});
    dialog->show();
    clickRow(*dialog, 1);
    EXPECT_EQ(field(*dialog, 1350)->text(), "100");
    // The text is changed but not added, which leaves an edit that selecting another row would
    // overwrite.
    field(*dialog, 1350)->setText("50");
    prompts->answer(platform::prompt::AnswerNo);
    clickRow(*dialog, 2);
    EXPECT_EQ(askedTexts(), QStringList{"Discard your changes?"});
    // After no, both the typed text and the selection must be as they were, so that the fields
    // still belong to row 1.
    EXPECT_EQ(field(*dialog, 1350)->text(), "50");
    EXPECT_TRUE(dialog->BandGrid().IsCellSelected(1, 1));
    EXPECT_FALSE(dialog->BandGrid().IsCellSelected(2, 1));

    // After yes, the edit is dropped: the fields show 100 to 1000 from row 2, and the typed 50
    // never reaches the table.
    prompts->answer(platform::prompt::AnswerYes);
    clickRow(*dialog, 2);
    EXPECT_EQ(field(*dialog, 1356)->text(), "100");
    EXPECT_EQ(field(*dialog, 1350)->text(), "1000");
}

TEST_F(BandTable, OkChecksTheNameTheBandsAndUnaddedEdits)
{
    constexpr char kGap[] = "You have a gap in your band configuration.\nContinue anyway?";
    // Each case presses OK up to twice, so one row covers both a refusal and a later consent. A
    // missing band or a blank name cannot be confirmed away: the message returns each time and the
    // dialog stays open.
    const struct
    {
        const char* name;
        std::vector<TestBand> bands;
        const char* testName;
        // Typed into Start Freq without adding.
        const char* typedStart;
        // Used up in order across both presses: no to the first question keeps the dialog open,
        // yes to the second lets it close.
        std::vector<int> answers;
        QStringList asked;
        // Whether the dialog was still open after the first OK, and whether the second closed it.
        bool closedByFirst;
        bool closedBySecond;
    } cases[] = {
        {"a gap, kept open then accepted", {{10, 100}, {200, 1000}}, "T", nullptr,
         {platform::prompt::AnswerNo, platform::prompt::AnswerYes}, {kGap, kGap}, false, true},
        {"no band", {}, "T", nullptr, {}, {"You must specify one or more bands", "You must specify one or more bands"},
         false, false},
        {"a blank name", {{10, 100}}, "   ", nullptr, {},
         {"Test name can not be empty.", "Test name can not be empty."}, false, false},
        {"edits not added, kept then discarded", {{10, 100}}, "T", "30",
         {platform::prompt::AnswerNo, platform::prompt::AnswerYes}, {"Discard your changes?", "Discard your changes?"},
         false, true},
        {"all well", {{10, 100}, {100, 1000}}, "T", nullptr, {}, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = static_cast<int>(prompts->asked().size());
        auto dialog = dialogWith(c.bands);
        for (const int answer : c.answers)
            prompts->answer(answer);
        // Both start as false, meaning closed. If the first OK closes the dialog, the second
        // reading finds it closed too, which is why the case without problems expects true for
        // both.
        bool openAfterFirst = false;
        bool openAfterSecond = false;
        const int result = runModal(*dialog, [&] {
            control<QLineEdit>(*dialog, 1028)->setText(c.testName);
            if (c.typedStart)
                field(*dialog, 1356)->setText(c.typedStart);
            control<QPushButton>(*dialog, 1)->click();
            openAfterFirst = dialog->isVisible();
            if (openAfterFirst)
                control<QPushButton>(*dialog, 1)->click();
            openAfterSecond = dialog->isVisible();
            // A dialog that refused both times is cancelled here, because the modal run would
            // otherwise not return; the result is then IDCANCEL.
            if (openAfterSecond)
                dialog->reject();
        });
        EXPECT_EQ(!openAfterFirst, c.closedByFirst);
        EXPECT_EQ(!openAfterSecond, c.closedBySecond);
        EXPECT_EQ(result, c.closedBySecond ? LYTLayoutDialog::IDOK : LYTLayoutDialog::IDCANCEL);
        EXPECT_EQ(askedTexts().mid(before), c.asked);
        if (result == LYTLayoutDialog::IDOK)
            EXPECT_EQ(dialog->GetSweepName(), c.testName);
    }
}

TEST_F(BandTable, BandsLoadedFromAListPassTheRuleAndReportTheLimitOnce)
{
    // Twenty touching bands from 10 to 210 go in behind one reversed band, 5 to 1, which stands at
    // the head and is therefore met first.
    CSweepBandList list;
    list.inverted = true;
    for (int k = 0; k < 20; ++k)
        list.AddTail(tagSWEEPBAND_DATA{10.0 * (k + 1), 10.0 * (k + 2), 200, 0.1, 12, 0.01, 1, true});
    // A band the wrong way round is refused; it is not a reason to spoil its neighbours.
    list.AddHead(std::make_unique<tagSWEEPBAND_DATA>(tagSWEEPBAND_DATA{5, 1, 200, 0.1, 12, 0.01, 1, true}));
    auto dialog = dialogWith({});
    dialog->LoadBands(&list);
    EXPECT_EQ(dialog->GetBandCount(), 15);
    // The refused band must not have trimmed or moved the first valid one.
    EXPECT_EQ(edges(*dialog).front(), std::make_pair(10.0, 20.0));
    // The order follows the list: first the reversed band, then a single message for the five
    // bands beyond the limit.
    EXPECT_EQ(askedTexts(), (QStringList{kStopAboveStartMessage, kMaximumBandsText}));
    EXPECT_TRUE(control<QCheckBox>(*dialog, 1471)->isChecked());
    // A later load reports the limit again.
    dialog->LoadBands(&list);
    EXPECT_EQ(askedTexts().count(kMaximumBandsText), 2);
}
