/*
 * Tests the conclusion rules directly, then runs a whole analyzer through the fixture: sweeps are
 * shown or hidden, the tab is opened, bus messages and ticks are sent, and the grids, curves,
 * graph and report are read back. The request log rawData.sweepIds shows which sweeps were asked
 * for their points; tests clear it just before the step they measure. The grids exist only while a
 * tab is open, so openTab comes before any look at results() or table().
 */
#include "analyzer/dtl911/DTL911Analyzer.h"
#include "analyzer/tests/AnalyzerFixture.h"

#include "analyzer/stats/BandStatistics.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/GraphRecords.h"
#include "graph/control/KGraphControl.h"
#include "platform/controls/ControlColours.h"
#include "platform/controls/grid/GridCtrl.h"
#include "testing/Screenshots.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

namespace {

// Leaves out the Id column, so list positions are one lower than grid columns: texts[1] is R-LF,
// which sits in column 2.
QStringList RowTexts(CGridCtrl* grid, int row)
{
    QStringList texts;
    for (int column = 1; column <= 5; ++column)
        texts.append(grid->GetItemText(row, column));
    return texts;
}

using Dtl911Test = PhaseAnalyzerTest<CDTL911Analyzer>;

using Texts = QStringList;

} // namespace

TEST(Dtl911Conclude, TheStandardsTableDecidesInRuleOrder)
{
    // NaN fails each ordered comparison, so it passes the sentinel test unnoticed and matches none
    // of the named rules it reaches.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double rlf, rmf, rhf;
        const char* conclusion;
    };
    // Several cases sit exactly on a limit to pin down that lower limits are inclusive: R-LF 0.6
    // is already "Obvious Distortion" and no longer severe, and 2, 1 and 0.6 together are just
    // "Normal". The case 1.5, 0.5, 1 shows R-MF overruling a milder R-LF. The last two hold a
    // sentinel and expect an empty conclusion, not "Error".
    for (const Case& c : {Case{2.5, 1.2, 0.4, "R-HF above limit, R-LF and R-MF normal"},
                          Case{1.5, 0.5, 1, "Obvious Distortion"}, Case{0.6, 1, 0.6, "Obvious Distortion"},
                          Case{1, 1, 0.6, "Light Distortion"}, Case{2, 0.6, 0.6, "Light Distortion"},
                          Case{2, 1, 0.6, "Normal"}, Case{0.59, 2, 2, "Severe Distortion"},
                          Case{nan, 2, 2, "Error"}, Case{2, 1, nan, "Error"}, Case{11, 2, 2, ""},
                          Case{2, 2, CBandStatistics::kUpperEdgeMissing, ""}})
        EXPECT_EQ(CDTL911Analyzer::ConcludeValues(c.rlf, c.rmf, c.rhf).text, QString::fromLatin1(c.conclusion))
            << c.rlf << " " << c.rmf << " " << c.rhf;

    // The sentinel limit is exclusive: 10 is still printed while 11 is blanked, and a blanked band
    // does not take the others with it.
    const CDTL911Analyzer::Conclusion above = CDTL911Analyzer::ConcludeValues(11, 2.5, 10);
    EXPECT_EQ(above.rlf, QString());
    EXPECT_EQ(above.rmf, QStringLiteral("2.50"));
    EXPECT_EQ(above.rhf, QStringLiteral("10.00"));
}

TEST_F(Dtl911Test, ThreeVisibleSweepsAreComparedPairByPair)
{
    openTab();
    EXPECT_EQ(results()->GetItemText(1, 0), QStringLiteral("R 1-2"));
    EXPECT_EQ(results()->GetItemText(1, 1), QStringLiteral("[S1] - [S2]"));
    // 2.45 is at least 2 and both other figures are at their largest, 10.00, so the pair is
    // normal. In the next two rows R-LF decides alone: 0.63 lies between 0.6 and 1, 0.56 below
    // 0.6. Their R-HF of 0.19 has no say.
    EXPECT_EQ(RowTexts(results(), 1), Texts({"[S1] - [S2]", "2.45", "10.00", "10.00", "Normal"}));
    EXPECT_EQ(RowTexts(results(), 2), Texts({"[S2] - [S3]", "0.63", "10.00", "0.19", "Obvious Distortion"}));
    EXPECT_EQ(RowTexts(results(), 3), Texts({"[S3] - [S1]", "0.56", "10.00", "0.19", "Severe Distortion"}));

    // Pair 1-2 is selected: its figures in the standard's table, its conclusion below.
    EXPECT_EQ(table()->GetItemText(1, 1), QStringLiteral("2.45"));
    EXPECT_EQ(table()->GetItemText(2, 1), QStringLiteral("10.00"));
    EXPECT_EQ(table()->GetItemText(3, 1), QStringLiteral("10.00"));
    // Cells are given as row and column. Column 5 is "Normal", which all three figures of this
    // pair reach.
    EXPECT_EQ(ShadedCells(table()), (QList<QPair<int, int>>{{1, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Normal"));
    ASSERT_NE(analyzer->GetCurve(0), nullptr);
    EXPECT_EQ(analyzer->GetCurve(0)->GetName(), QStringLiteral("S1"));
    EXPECT_EQ(analyzer->GetCurve(0)->GetPointCount(), 32);
    EXPECT_EQ(analyzer->GetCurve(1)->GetName(), QStringLiteral("S2"));

    // Laid out: the four range columns share one width, the name or value column takes the rest.
    for (CGridCtrl* grid : {results(), table()}) {
        // Column 2 is the reference width, so the comparison starts at column 3.
        for (int column = 3; column <= 5; ++column)
            EXPECT_EQ(grid->GetColumnWidth(column), grid->GetColumnWidth(2)) << column;
        int total = 0;
        for (int column = 0; column < grid->GetColumnCount(); ++column)
            total += grid->GetColumnWidth(column);
        EXPECT_GT(grid->GetColumnWidth(1), grid->GetColumnWidth(2));
        EXPECT_LE(total, host->width());
    }

    // Row 3 clicked: R-HF below 0.6 has no cell of its own, its value cell is marked.
    ClickRow(results(), 3);
    // The marks must have moved, not been added to: 0.56 marks column 2, 10.00 column 5, and 0.19
    // its own value cell.
    EXPECT_EQ(ShadedCells(table()), (QList<QPair<int, int>>{{1, 2}, {2, 5}, {3, 1}}));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Severe Distortion"));
    // Pair 3-1 starts with the third phase, so S3 becomes the first curve.
    EXPECT_EQ(analyzer->GetCurve(0)->GetName(), QStringLiteral("S3"));

    const QImage picture = host->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("dlt911"));
    // The same move checked in the painted picture: cell (1, 2) has the mark's grey, and cell (1,
    // 5), marked before the click, has lost it. The mask drops the alpha byte that rgb() puts on
    // top.
    EXPECT_EQ(picture.pixelColor(CellBackground(table(), host.get(), 1, 2)).rgb() & 0xFFFFFF, 0x808080u);
    EXPECT_NE(picture.pixelColor(CellBackground(table(), host.get(), 1, 5)).rgb() & 0xFFFFFF, 0x808080u);
}

TEST_F(Dtl911Test, TheGraphShowsTheThreeBandsAndTheFirstCurveRed)
{
    openTab();
    auto* graph = dynamic_cast<CKGraphCtrl*>(analyzer->GetGraphWindow());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(analyzer->GetGraphType(), 101);
    EXPECT_EQ(graph->GetGraphType(), 101);
    ASSERT_NE(graph->GetGraph(), nullptr);
    const CKRangeList& ranges = graph->GetGraph()->GetRanges();
    // AddBandRanges reuses one record for its sends, so the count proves that each send added a
    // range instead of replacing the one before.
    ASSERT_EQ(ranges.GetCount(), 3);
    struct Band
    {
        const char* label;
        double from, to;
        quint32 colour;
    };
    // The limits and colours are written out again instead of being shared with the analyzer, so
    // an unintended change there fails here.
    const std::array<Band, 3> bands{{{"R-LF", 1000, 100000, 0x8CC8FF},
                                     {"R-MF", 100000, 600000, 0xFFB4B4},
                                     {"R-HF", 600000, 1000000, 0xFFDCAA}}};
    // Walking the list from its head also checks the order of the ranges, low band first.
    const CKRangeMarker* range = ranges.GetHead();
    for (const Band& band : bands) {
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->GetText(), QString::fromLatin1(band.label));
        EXPECT_EQ(range->GetStart(), band.from);
        EXPECT_EQ(range->GetEnd(), band.to);
        EXPECT_EQ(range->GetColour(), band.colour);
        range = range->GetNext();
    }
    QString x;
    QString y;
    graph->GetAxisTitles(x, y);
    EXPECT_EQ(x, QStringLiteral("Frequency (Hz)"));
    EXPECT_EQ(y, QStringLiteral("Magnitude (dB)"));
    // Red is the low byte of this colour value, so 255 is pure red.
    EXPECT_EQ(analyzer->GetCurve(0)->GetColor(), 255u);
}

TEST_F(Dtl911Test, OnlyTheFirstThreeVisibleSweepsTakePart)
{
    openTab();
    // A fourth visible sweep changes nothing, and a change that keeps the first three asks for no
    // points.
    const QStringList fourth = addFile(QStringLiteral("/fixture/fourth.xml"), Dtl911Frequencies(), {kS1});
    settleLegend(fourth);
    // Opening the tab has already asked for points; without clearing, those requests would hide
    // whether the fourth sweep causes new ones.
    rawData.sweepIds.clear();
    setVisible(fourth.first(), true);
    EXPECT_TRUE(rawData.sweepIds.isEmpty());
    EXPECT_EQ(RowTexts(results(), 1), Texts({"[S1] - [S2]", "2.45", "10.00", "10.00", "Normal"}));

    // S2 hidden: S1 and S3 make the first pair; with the fourth sweep (named S1 in its own file)
    // the three are S1, S3 and that one.
    setVisible(fourth.first(), false);
    // The fourth sweep is hidden first; otherwise it would move up and fill the third phase, which
    // has to be empty here.
    setVisible(sweeps[1], false);
    EXPECT_EQ(analyzer->GetPhase(0), sweeps[0]);
    EXPECT_EQ(analyzer->GetPhase(1), sweeps[2]);
    EXPECT_EQ(analyzer->GetPhase(2), QString());
    EXPECT_EQ(results()->GetItemText(1, 1), QStringLiteral("[S1] - [S3]"));
    // Both remaining pairs, 2-3 and 3-1, contain the empty third phase, so even their names are
    // blank.
    EXPECT_EQ(RowTexts(results(), 2), Texts({"", "", "", "", ""}));
    EXPECT_EQ(RowTexts(results(), 3), Texts({"", "", "", "", ""}));
}

TEST_F(Dtl911Test, ASweepEndingBelowTheUpperBandsGivesNoFigureAndNoConclusion)
{
    // Every sweep of the first file hidden; a second file whose S1 ends at 501187 Hz.
    for (const QString& sweep : sweeps)
        setVisible(sweep, false);
    const std::vector<float> frequencies = Dtl911Frequencies();
    // Points to the first frequency beyond the cut, which the half-open ranges below leave out.
    const auto end = std::find_if(frequencies.begin(), frequencies.end(), [](float f) { return f > 501188.0f; });
    const std::vector<float> cutFrequencies(frequencies.begin(), end);
    // The values are cut by the same count as the frequencies, so that each value keeps its
    // frequency.
    const std::vector<float> cutS1(kS1.begin(), kS1.begin() + (end - frequencies.begin()));
    // The cut sweep needs its own file because addFile takes one frequency list for the curves
    // handed to it.
    const QStringList second = addFile(QStringLiteral("/fixture/cut.xml"), cutFrequencies, {cutS1});
    const QStringList rest = addFile(QStringLiteral("/fixture/rest.xml"), frequencies, {Dtl911S2(), Dtl911S3()});
    ASSERT_EQ(second.size() + rest.size(), 3);
    settleLegend(second + rest);
    openTab();

    // S1 of the cut file, then S1 and S2 of the other: rows 1 and 3 hold the cut sweep.
    for (int row : {1, 3}) {
        // The cut sweep covers R-LF up to 100 kHz but ends inside R-MF and never reaches R-HF.
        // R-LF therefore keeps its figure, while the other two bands and the conclusion stay
        // empty.
        const QStringList texts = RowTexts(results(), row);
        EXPECT_FALSE(texts[1].isEmpty()) << row;
        EXPECT_EQ(texts[2], QString()) << row;
        EXPECT_EQ(texts[3], QString()) << row;
        EXPECT_EQ(texts[4], QString()) << row;
    }
    // Pair 1-2 is the one selected on opening and contains the cut sweep, so the standard's table
    // has the same gaps.
    EXPECT_EQ(table()->GetItemText(2, 1), QString());
    EXPECT_EQ(table()->GetItemText(3, 1), QString());
    EXPECT_EQ(analyzer->GetConclusionText(), QString());
}

TEST_F(Dtl911Test, AReportStartGetsTheLastFiguresOfEveryFullPair)
{
    openTab();
    ZEMISendMessage(message::kReportReportStarting, nullptr);
    // Three full pairs with six parameters each; three of the six are the figures sent by
    // ReportFigures. The second pair therefore starts at index 6 and the third at 12.
    ASSERT_EQ(report.parameters.size(), 18);
    expectFirstPairReport(QStringLiteral("DTL_911"), {{"Rlf", "2.45"}, {"Rmf", "10.00"}, {"Rhf", "10.00"}},
                          QStringLiteral("Normal"));
    EXPECT_EQ(report.parameters[6].name, QStringLiteral("DTL_911.R 2_3.Rlf"));
    EXPECT_EQ(report.parameters[12].name, QStringLiteral("DTL_911.R 3_1.Rlf"));

    // With S3 hidden only pair 1-2 has both its sweeps.
    report.parameters.clear();
    // S3 belongs to pairs 2-3 and 3-1, so hiding it leaves six parameters.
    setVisible(sweeps[2], false);
    ZEMISendMessage(message::kReportReportStarting, nullptr);
    ASSERT_EQ(report.parameters.size(), 6);
    EXPECT_EQ(report.parameters[0].name, QStringLiteral("DTL_911.R 1_2.Rlf"));
}

TEST_F(Dtl911Test, ChangedValuesAreTakenAtTheNextTickOnce)
{
    openTab();
    // Three updates of a shown sweep within one tick reload its curve once.
    rawData.sweepIds.clear();
    for (int i = 0; i < 3; ++i)
        ZEMISendMessage(message::kGraphSweepValuesUpdated, &sweeps[0]);
    // The messages only note the change; no points are requested before the tick.
    EXPECT_TRUE(rawData.sweepIds.isEmpty());
    tick();
    // One request comes from the shown curve, and one from each of the two pairs that contain S1,
    // 1-2 and 3-1.
    EXPECT_EQ(rawData.sweepIds.count(sweeps[0]), 1 + 2);
    rawData.sweepIds.clear();
    // A second tick finds nothing pending, so the first one must have cleared the note.
    tick();
    EXPECT_TRUE(rawData.sweepIds.isEmpty());

}

TEST_F(Dtl911Test, APhaseWhosePointsArriveIsRecomputedAtTheNextTick)
{
    // The third phase is a sweep without points yet: its pairs show names but no figures.
    setVisible(sweeps[2], false);
    // The sweep is entered in the legend alone, without points, which is why it can take a phase
    // but give no figures.
    const QString file = legend.allocateFile(QStringLiteral("/fixture/later.xml"));
    const QString later = legend.allocateSweep(file, QStringLiteral("S3"));
    setVisible(later, true);
    openTab();
    EXPECT_EQ(RowTexts(results(), 2), Texts({"[S2] - [S3]", "", "", "", ""}));
    EXPECT_EQ(RowTexts(results(), 3), Texts({"[S3] - [S1]", "", "", "", ""}));

    // S1's points arrive for it: pairs 2-3 and 3-1 are recomputed at the next tick, pair 1-2 and
    // the shown curves are not.
    setPoints(later, Dtl911Frequencies(), kS1);
    ZEMISendMessage(message::kGraphSweepValuesUpdated, const_cast<QString*>(&later));
    rawData.sweepIds.clear();
    tick();
    // Two pairs with two sweeps each make four requests: the new sweep twice, S1 and S2 once each.
    // Any further request would mean that pair 1-2 or a shown curve had been reloaded.
    EXPECT_EQ(rawData.sweepIds.size(), 4) << rawData.sweepIds.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(rawData.sweepIds.count(later), 2);
    EXPECT_EQ(RowTexts(results(), 1), Texts({"[S1] - [S2]", "2.45", "10.00", "10.00", "Normal"}));
    // The new sweep carries S1's values, so pair 2-3 repeats the figures of pair 1-2. Pair 3-1
    // compares two identical curves and gets 10.00 in each band.
    EXPECT_EQ(RowTexts(results(), 2), Texts({"[S2] - [S3]", "2.45", "10.00", "10.00", "Normal"}));
    EXPECT_EQ(RowTexts(results(), 3), Texts({"[S3] - [S1]", "10.00", "10.00", "10.00", "Normal"}));

    // Shown again, pair 2-3's figures reach the standard's table.
    ClickRow(results(), 2);
    EXPECT_EQ(table()->GetItemText(1, 1), QStringLiteral("2.45"));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Normal"));
}

TEST_F(Dtl911Test, AClosedTabKeepsThePhasesForTheNextPanel)
{
    openTab();
    // Destroying the host takes the panel and the manager window with it, while the analyzer lives
    // on with its phases.
    host.reset();
    EXPECT_EQ(analyzer->GetPanel(), nullptr);
    EXPECT_EQ(analyzer->GetManagerWindow(), nullptr);
    EXPECT_TRUE(broker.liveCurves().isEmpty());
    EXPECT_EQ(analyzer->GetPhase(0), sweeps[0]);
    openTab();
    EXPECT_EQ(RowTexts(results(), 1), Texts({"[S1] - [S2]", "2.45", "10.00", "10.00", "Normal"}));
}

TEST_F(Dtl911Test, AWindowItsParentDestroyedFirstLeavesTheAnalyzerOffTheBus)
{
    openTab();
    // The main window takes its children down at shut-down before the tab is closed.
    delete analyzer->GetManagerWindow();
    EXPECT_EQ(analyzer->GetManagerWindow(), nullptr);
    rawData.sweepIds.clear();
    // Both messages go out after the window is gone; an analyzer still on the bus could react to
    // the hidden sweep by asking for points.
    int count = 0;
    setVisible(sweeps[0], false);
    ZEMISendMessage(message::kGraphVisibleCurveCount, &count);
    EXPECT_TRUE(rawData.sweepIds.isEmpty());
    // The usual closing order follows, and it has to cope with a window that no longer exists.
    host.reset();
    analyzer.reset();
}
