/*
 * Checks the correlation analyzer at two levels: tables of cases call its static classification
 * and wording functions directly, and fixture tests drive an opened tab and read back the cells,
 * ranges, curves and report parameters it produces. A fixture test writes a settings file first
 * and then opens the tab; a later write has no effect on the tab until the settings message is
 * sent. The analyzer shows the band figures of one pair at a time, so tests click a result row
 * before they read another pair. The expected figures follow from the fixture's sweeps S1, S2 and
 * S3.
 */
#include "analyzer/xcorr/XCorrAnalyzer.h"
#include "analyzer/tests/AnalyzerFixture.h"

#include "analyzer/settings/AnalyzerSettings.h"
#include "analyzer/settings/XCorrAnalyzerSettings.h"
#include "analyzer/stats/BandStatistics.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "graph/control/KGraphControl.h"
#include "testing/Screenshots.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Each level value comes with a flag that says whether it is set. Values passed with a false flag
// are still stored, so a test can show that classification ignores them. The argument order must
// match the member order of tagFREQBAND, because the return is a positional initialization.
tagFREQBAND XCorrBand(const char* label, double minFreq, double maxFreq, bool normalSet, double normal, bool suspectSet,
                      double suspectStart, double suspectEnd, bool obviousSet, double obvious)
{
    return tagFREQBAND{QString::fromLatin1(label), minFreq, maxFreq, normalSet, normal, suspectSet,
                       suspectStart, suspectEnd, obviousSet, obvious};
}

// The suspect range runs downwards, from 7.0 to 3.5, because a larger figure is worse for
// technique 2. Both band edges are frequencies of the fixture's sweeps, which this technique needs
// for a figure.
const tagFREQBAND kNcepriB = XCorrBand("B", 1000, 100000, true, 3.5, true, 7.0, 3.5, true, 7.0);

// The settings file is read from the test's own application-data folder.
class XCorrTest : public PhaseAnalyzerTest<CXCorrAnalyzer>
{
protected:
    void SetUp() override
    {
        PhaseAnalyzerTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before the fixture is used.
        ASSERT_FALSE(HasFatalFailure());
        m_previousAppData = GetZmAppDataDir();
        ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
        SetZmAppDataDir(appData.appDataDir());
    }

    void TearDown() override
    {
        // The application-data folder is a setting of the whole process; without this the next
        // test would read and write in this test's folder.
        SetZmAppDataDir(m_previousAppData);
        PhaseAnalyzerTest::TearDown();
    }

    // The settings file with the technique current and the default bands of every technique, or
    // the given bands for the current one.
    static void writeSettings(int technique, bool check = true, double limit = 0.25,
                              const std::vector<tagFREQBAND>* bands = nullptr)
    {
        tagXCORRSETTINGS settings;
        settings.nCurrentStatParam = technique;
        settings.bMagnitudeDifference = check;
        settings.dMagnitudeDifferenceLimit = limit;
        for (int i = 0; i < kStatParamCount; ++i) {
            // Only the current technique takes the given bands, the others keep their defaults.
            // Each band is copied into its own allocation because the settings own their bands
            // through unique pointers.
            if (bands != nullptr && i == technique) {
                for (const tagFREQBAND& band : *bands)
                    settings.StatParams[i].pBands->push_back(std::make_unique<tagFREQBAND>(band));
            } else {
                AddDefaultBands(*settings.StatParams[i].pBands, i);
            }
        }
        // ASSERT needs a function returning void, and a failure leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(SaveAnalyzerSettings(settings));
    }

    void settingsChanged() { ZEMISendMessage(message::kAnalyzerSettingsChange, nullptr); }

    // Column 2 of every band row.
    QStringList bandValues() const
    {
        // Row 0 holds the headings, so a table without bands gives an empty list.
        QStringList values;
        for (int row = 1; row < table()->GetRowCount(); ++row)
            values << table()->GetItemText(row, 2);
        return values;
    }
    QStringList conclusions() const
    {
        // Rows 1 to 3 are the pairs 1-2, 2-3 and 3-1, and column 2 holds the conclusion.
        return {results()->GetItemText(1, 2), results()->GetItemText(2, 2), results()->GetItemText(3, 2)};
    }
    // Pairs of row and column. The shaded column tells the class of the row's figure: 3 obvious, 4
    // suspected, 5 normal, and the value column 2 when the figure is undecided or missing.
    QList<QPair<int, int>> shaded() const { return ShadedCells(table()); }

private:
    QString m_previousAppData;
};

using Cells = QList<QPair<int, int>>;

} // namespace

TEST(XCorrClassify, FiguresFallIntoTheLevelsOfTheirBand)
{
    // Levels for a technique where larger is better: normal from 2.0, suspected from 1.0 up to
    // 2.0, obvious below 1.0. So 1.5 is class 3 and 0.63 is class 4.
    const tagFREQBAND rxyLow = XCorrBand("LF", 1000, 100000, true, 2.0, true, 1.0, 2.0, true, 1.0);
    // With only a normal level, a figure below it cannot be graded: 0.19 against 0.6 gives class
    // 0, not a distortion.
    const tagFREQBAND rxyHigh = XCorrBand("HF", 600000, 1000000, true, 0.6, false, 0, 0.6, false, 0);
    const tagFREQBAND lrxyHigh = XCorrBand("HF", 600000, 1000000, true, 0.7488, false, 0, 0.7488, false, 0);
    const tagFREQBAND obviousOnly = XCorrBand("O", 1, 2, false, 3.5, false, 7.0, 3.5, true, 7.0);
    const tagFREQBAND noLevels = XCorrBand("N", 1, 2, false, 3.5, false, 7.0, 3.5, false, 7.0);
    struct Case
    {
        // 0 is the correlation coefficient, 1 the relative factor, 2 the mean squared difference.
        // Larger figures are better for 0 and 1 and worse for 2.
        int technique;
        const tagFREQBAND* band;
        double value;
        int expected;
    };
    // A figure exactly on a shared level falls into the better class in both directions: 2.0 is
    // normal and 1.0 suspected for technique 1, 3.5 is normal and 7.0 suspected for technique 2.
    // The markers for a missing edge or figure must be caught before any level is compared, and
    // NaN, which no comparison accepts, ends in class 1.
    const Case cases[] = {
        {1, &rxyLow, 2.45, 2},
        {1, &rxyLow, 2.0, 2},
        {1, &rxyLow, 1.5, 3},
        {1, &rxyLow, 1.0, 3},
        {1, &rxyLow, 0.63, 4},
        {1, &rxyLow, CBandStatistics::kLowerEdgeMissing, 5},
        {1, &rxyLow, CBandStatistics::kNoFigure, 5},
        {1, &rxyHigh, 10, 2},
        {1, &rxyHigh, 0.19, 0},
        {0, &lrxyHigh, 0.5, 0},
        {0, &lrxyHigh, -0.2, 1},
        {2, &kNcepriB, 3.5, 2},
        {2, &kNcepriB, 5, 3},
        {2, &kNcepriB, 7.0, 3},
        {2, &kNcepriB, 7.5, 4},
        {2, &kNcepriB, CBandStatistics::kUpperEdgeMissing, 5},
        // Identical curves give 0: nothing is decided, not a slight distortion.
        {2, &obviousOnly, 0, 0},
        {2, &obviousOnly, 5, 1},
        {2, &obviousOnly, 8, 4},
        {2, &noLevels, 0, 0},
        {1, &noLevels, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXCorrAnalyzer::ClassifyFor(c.technique, c.band, c.value), c.expected)
            << c.technique << " " << c.band->strLabel.toStdString() << " " << c.value;
}

TEST(XCorrClassify, ConclusionsAndMagnitudeVerdicts)
{
    // Classes 3 and 4 are worded differently for technique 2, while classes 0 and 1 give no text,
    // so an undecided pair shows an empty conclusion.
    const std::tuple<int, int, const char*> conclusions[] = {
        {1, 1, ""},      {1, 2, "Normal"},          {1, 3, "Suspected Distortion"}, {0, 4, "Obvious Distortion"},
        {1, 5, "Error"}, {2, 3, "Slight Distortion"}, {2, 4, "Serious Distortion"}, {2, 0, ""},
    };
    for (const auto& [technique, bandClass, text] : conclusions)
        EXPECT_EQ(CXCorrAnalyzer::ConclusionText(technique, bandClass), QString::fromLatin1(text))
            << technique << " " << bandClass;

    // The sign of the difference does not matter and the limit itself still passes: -0.25 passes
    // and -0.3 fails against 0.25. A missing band edge is told apart from a value that is no
    // usable difference.
    const std::pair<double, const char*> verdicts[] = {
        {0.25, "Pass"},
        {-0.25, "Pass"},
        {-0.3, "Fail"},
        {CBandStatistics::kLowerEdgeMissing, "Out-of-Range"},
        {CBandStatistics::kUpperEdgeMissing, "Out-of-Range"},
        {9e99, "Error"},
        {std::numeric_limits<double>::quiet_NaN(), "Error"},
    };
    for (const auto& [difference, verdict] : verdicts)
        EXPECT_EQ(CXCorrAnalyzer::MagnitudeVerdict(difference, 0.25), QString::fromLatin1(verdict)) << difference;
}

TEST(XCorrClassify, WithoutBandsAPairDecidesNothing)
{
    // No tab is opened and no settings are read, so the pair has to keep its initial class 1
    // through both steps. Classification comes first because the conclusion is worded from the
    // class.
    CXCorrAnalyzer analyzer;
    analyzer.ClassifyPair(0);
    analyzer.Conclude(0);
    EXPECT_EQ(analyzer.GetPairClass(0), 1);
    EXPECT_EQ(analyzer.GetPairConclusion(0), QString());
    EXPECT_EQ(CXCorrAnalyzer::BandColour(10), 0x8CC8FFu);
    EXPECT_EQ(CXCorrAnalyzer::BandColour(3), 0xC9FFBAu);
}

TEST_F(XCorrTest, RelativeFactorsOfTheDefaultBands)
{
    writeSettings(1);
    openTab();
    EXPECT_EQ(conclusions(), (QStringList{"Normal", "Obvious Distortion", "Obvious Distortion"}));
    EXPECT_EQ(results()->GetItemText(1, 1), QStringLiteral("[S1] - [S2]"));
    EXPECT_EQ(bandValues(), (QStringList{"2.45", "10.00", "10.00"}));
    // All three figures of pair 1-2 are normal, so the worst class is normal too.
    EXPECT_EQ(shaded(), (Cells{{1, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Normal"));
    // The fixture starts at 1 kHz: the difference at -20 dB from 110 Hz on has no figure.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(results()->GetItemText(row, 3), QString()) << row;
        EXPECT_EQ(results()->GetItemText(row, 4), QStringLiteral("Out-of-Range")) << row;
    }
    EXPECT_EQ(analyzer->GetMagnitudeText(), QStringLiteral("Out-of-Range"));

    // Pair 3-1 mixes three classes: 0.56 is obvious (4), 10.00 normal (2) and 0.19 undecided (0).
    // The largest, 4, concludes the pair, so the undecided band does not soften the result.
    ClickRow(results(), 3);
    EXPECT_EQ(bandValues(), (QStringList{"0.56", "10.00", "0.19"}));
    EXPECT_EQ(shaded(), (Cells{{1, 3}, {2, 5}, {3, 2}}));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Obvious Distortion"));

    // All three phases are drawn whichever pair shows.
    for (int phase = 0; phase < 3; ++phase) {
        ASSERT_NE(analyzer->GetPhaseCurve(phase), nullptr);
        EXPECT_EQ(analyzer->GetPhaseCurve(phase)->GetPointCount(), 32) << phase;
    }
    // COLORREF keeps red in its low byte, so this is pure red.
    EXPECT_EQ(analyzer->GetPhaseCurve(0)->GetColor(), 0x0000FFu);

    const QImage picture = host->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("xcorr"));
    // The picture was taken after the click on row 3, so the grey cell belongs to pair 3-1. The
    // mask drops the alpha byte of the Qt colour.
    EXPECT_EQ(picture.pixelColor(CellBackground(table(), host.get(), 1, 3)).rgb() & 0xFFFFFF, 0x808080u);
    EXPECT_NE(picture.pixelColor(CellBackground(table(), host.get(), 1, 5)).rgb() & 0xFFFFFF, 0x808080u);
}

TEST_F(XCorrTest, CorrelationCoefficientsOfTheDefaultBands)
{
    writeSettings(0);
    openTab();
    EXPECT_EQ(conclusions(), (QStringList{"Normal", "Obvious Distortion", "Obvious Distortion"}));
    // Coefficients show four decimals where the relative factors show two. In row 2, 0.7668 lies
    // below the LF level 0.9 and is obvious, while 0.3568 misses the only HF level, 0.7488, and
    // stays undecided.
    const QStringList expected[] = {
        {"0.9964", "1.0000", "1.0000"},
        {"0.7668", "1.0000", "0.3568"},
        {"0.7264", "1.0000", "0.3568"},
    };
    for (int row = 1; row <= 3; ++row) {
        ClickRow(results(), row);
        EXPECT_EQ(bandValues(), expected[row - 1]) << row;
    }
}

TEST_F(XCorrTest, MeanSquaredDifferencesNeedBothEdgesInTheSweeps)
{
    // The default band ends at 700 kHz, which the fixture's frequencies do not hold.
    writeSettings(2);
    openTab();
    // The class for a missing figure is the largest of all, so one band without a figure turns the
    // whole pair into an error. Its value cell stays empty.
    EXPECT_EQ(conclusions(), (QStringList{"Error", "Error", "Error"}));
    EXPECT_EQ(bandValues(), QStringList{""});
    EXPECT_EQ(shaded(), (Cells{{1, 2}}));

    const std::vector<tagFREQBAND> bands{kNcepriB};
    writeSettings(2, true, 0.25, &bands);
    settingsChanged();
    EXPECT_EQ(conclusions(), (QStringList{"Normal", "Serious Distortion", "Serious Distortion"}));
    // Against the levels 3.5 and 7, 1.81 is normal and 89.62 and 109.22 are serious.
    const QStringList expected[] = {{"1.81"}, {"89.62"}, {"109.22"}};
    for (int row = 1; row <= 3; ++row) {
        ClickRow(results(), row);
        EXPECT_EQ(bandValues(), expected[row - 1]) << row;
    }
}

TEST_F(XCorrTest, TheBandTableShowsTheTechniquesLevels)
{
    writeSettings(0);
    openTab();
    ASSERT_EQ(table()->GetRowCount(), 4);
    // A level that is not set leaves its cell empty, as in the HF row. Column 2 is left out of the
    // comparison because it holds the measured figure, not a level.
    const QStringList rows[] = {
        {"LF", "1 kHz - 100 kHz", "", "Value < 0.9", "0.9 <= Value < 0.99", "0.99 <= Value"},
        {"MF", "100 kHz - 600 kHz", "", "Value < 0.7488", "0.7488 <= Value < 0.9", "0.9 <= Value"},
        {"HF", "600 kHz - 1 MHz", "", "", "", "0.7488 <= Value"},
    };
    for (int row = 1; row <= 3; ++row) {
        QStringList texts;
        for (int column = 0; column < 6; ++column)
            texts << (column == 2 ? QString() : table()->GetItemText(row, column));
        EXPECT_EQ(texts, rows[row - 1]) << row;
    }
    EXPECT_EQ(table()->GetItemText(0, 3), QStringLiteral("Obvious Distortion"));
    EXPECT_EQ(table()->GetItemText(0, 4), QStringLiteral("Suspected Distortion"));

    writeSettings(2);
    settingsChanged();
    ASSERT_EQ(table()->GetRowCount(), 2);
    EXPECT_EQ(table()->GetItemText(0, 3), QStringLiteral("Serious Distortion"));
    EXPECT_EQ(table()->GetItemText(0, 4), QStringLiteral("Slight Distortion"));
    EXPECT_EQ(table()->GetItemText(1, 0), QStringLiteral("NCEPRI"));
    // The inequalities turn round for technique 2, and the equals signs sit where classification
    // puts them: exactly 7 is still slight, exactly 3.5 still normal.
    EXPECT_EQ(table()->GetItemText(1, 3), QStringLiteral("Value > 7"));
    EXPECT_EQ(table()->GetItemText(1, 4), QStringLiteral("7 >= Value > 3.5"));
    EXPECT_EQ(table()->GetItemText(1, 5), QStringLiteral("3.5 >= Value"));
}

TEST_F(XCorrTest, EveryBandIsARangeColouredByItsPlace)
{
    // Eleven bands are one more than the ten distinct places before the first colour returns. They
    // share one label, so ranges must not be told apart by it, and its markup characters must
    // arrive unchanged in the graph and the table.
    std::vector<tagFREQBAND> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back(XCorrBand("a<&", 1000 + i, 2000 + i, true, 2, false, 0, 0, false, 0));
    writeSettings(1, true, 0.25, &eleven);
    openTab();
    auto* graph = dynamic_cast<CKGraphCtrl*>(analyzer->GetGraphWindow());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetGraphType(), 100);
    // The reference is read again after each settings change below, so the graph has to keep the
    // same list and only replace its entries.
    const CKRangeList& ranges = graph->GetGraph()->GetRanges();
    ASSERT_EQ(ranges.GetCount(), 11);
    int index = 0;
    for (const CKRangeMarker* range = ranges.GetHead(); range != nullptr; range = range->GetNext(), ++index) {
        EXPECT_EQ(range->GetColour(), CXCorrAnalyzer::BandColour(index)) << index;
        EXPECT_EQ(range->GetStart(), 1000 + index);
        EXPECT_EQ(range->GetText(), QStringLiteral("a<&"));
    }
    EXPECT_EQ(analyzer->GetRangeKeys().size(), 11);
    EXPECT_EQ(table()->GetItemText(11, 0), QStringLiteral("a<&"));

    // A settings change takes every range away before it adds the new ones.
    writeSettings(1);
    settingsChanged();
    ASSERT_EQ(ranges.GetCount(), 3);
    // The same colour as BandColour(10), so the eleventh band looks like the first.
    EXPECT_EQ(ranges.GetHead()->GetColour(), 0x8CC8FFu);
    EXPECT_EQ(analyzer->GetRangeKeys().size(), 3);

    // Without a settings file: no bands, no ranges, the pairs still listed with their verdicts.
    QFile::remove(GetAnalyzerSettingsPath());
    settingsChanged();
    EXPECT_EQ(ranges.GetCount(), 0);
    EXPECT_EQ(table()->GetRowCount(), 1);
    // No band means no class above 1 and thus no text. The magnitude verdict remains because a
    // failed read leaves the check and its limit as they were.
    EXPECT_EQ(conclusions(), (QStringList{"", "", ""}));
    EXPECT_EQ(results()->GetItemText(1, 4), QStringLiteral("Out-of-Range"));
}

TEST_F(XCorrTest, TheMagnitudeCheckSwitchesItsColumnsAndRow)
{
    writeSettings(1);
    openTab();
    // Row 2 is selected rather than the default first row, so a selection lost while the grid is
    // rebuilt would show in the checks below.
    ClickRow(results(), 2);
    EXPECT_EQ(results()->GetColumnCount(), 5);
    EXPECT_TRUE(analyzer->IsMagnitudeRowShown());

    writeSettings(1, false);
    settingsChanged();
    EXPECT_EQ(results()->GetColumnCount(), 3);
    EXPECT_FALSE(analyzer->IsMagnitudeRowShown());
    EXPECT_EQ(CXCorrAnalyzer::FirstSelectedRow(results()), 2) << "the selected row stays selected";

    writeSettings(1, true);
    settingsChanged();
    ASSERT_EQ(results()->GetColumnCount(), 5);
    EXPECT_TRUE(analyzer->IsMagnitudeRowShown());
    // The columns were removed and added again, so every row must be filled anew, not just the
    // selected one.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(results()->GetItemText(row, 3), QString()) << row;
        EXPECT_EQ(results()->GetItemText(row, 4), QStringLiteral("Out-of-Range")) << row;
    }
    EXPECT_EQ(CXCorrAnalyzer::FirstSelectedRow(results()), 2);
    EXPECT_EQ(bandValues(), (QStringList{"0.63", "10.00", "0.19"}));

    writeSettings(0);
    settingsChanged();
    EXPECT_EQ(analyzer->GetTechnique(), 0);
    EXPECT_EQ(bandValues(), (QStringList{"0.7668", "1.0000", "0.3568"}));
}

TEST_F(XCorrTest, AReportStartGetsEveryBandOfEveryFullPair)
{
    writeSettings(1);
    openTab();
    ZEMISendMessage(message::kReportReportStarting, nullptr);
    // Each of the three pairs reports one parameter per band and three more: 3 x (3 + 3) = 18. The
    // second and third pairs therefore begin at indices 6 and 12.
    ASSERT_EQ(report.parameters.size(), 18);
    expectFirstPairReport(QStringLiteral("XCorrAnalyser"), {{"RLF", "2.45"}, {"RMF", "10.00"}, {"RHF", "10.00"}},
                          QStringLiteral("Normal"));
    EXPECT_EQ(report.parameters[6].name, QStringLiteral("XCorrAnalyser.R 2_3.RLF"));
    EXPECT_EQ(report.parameters[12].name, QStringLiteral("XCorrAnalyser.R 3_1.RLF"));

    writeSettings(2);
    settingsChanged();
    // The list collects across reports; without clearing it the count would include the first 18.
    report.parameters.clear();
    ZEMISendMessage(message::kReportReportStarting, nullptr);
    ASSERT_EQ(report.parameters.size(), 12);
    EXPECT_EQ(report.parameters[0].name, QStringLiteral("XCorrAnalyser.R 1_2.RNCEPRI"));
    // A band without a figure is still reported, with an empty value, and the conclusion that
    // follows carries the error.
    EXPECT_EQ(report.parameters[0].value, QString());
    EXPECT_EQ(report.parameters[1].name, QStringLiteral("XCorrAnalyser.R 1_2.Conclusion"));
    EXPECT_EQ(report.parameters[1].value, QStringLiteral("Error"));
}

TEST_F(XCorrTest, ChangedValuesAreRecomputedAtTheNextTick)
{
    // Phase 2 is a sweep whose points arrive later (the legend appends whole curves, so a sweep
    // without points stands for one whose points are replaced): S1's points reach it.
    writeSettings(1);
    // Phases are the first visible sweeps, so S2 and S3 must be hidden for the two new sweeps to
    // become phases 2 and 3.
    setVisible(sweeps[1], false);
    setVisible(sweeps[2], false);
    const QString file = legend.allocateFile(QStringLiteral("/fixture/later.xml"));
    const QString later = legend.allocateSweep(file, QStringLiteral("S2"));
    setVisible(later, true);
    const QString third = legend.allocateSweep(file, QStringLiteral("S3"));
    setPoints(third, Dtl911Frequencies(), Dtl911S3());
    setVisible(third, true);
    settleLegend({third});
    openTab();
    ASSERT_EQ(analyzer->GetPhase(1), later);
    ASSERT_EQ(analyzer->GetPhase(2), third);

    // The second phase now equals the first, which gives the relative factor 10.00 in every band.
    setPoints(later, Dtl911Frequencies(), kS1);
    ZEMISendMessage(message::kGraphSweepValuesUpdated, const_cast<QString*>(&later));
    // Cleared right before the tick, so that the log holds only the requests of the recomputation.
    rawData.sweepIds.clear();
    tick();
    EXPECT_EQ(conclusions()[0], QStringLiteral("Normal"));
    EXPECT_EQ(bandValues(), (QStringList{"10.00", "10.00", "10.00"}));
    EXPECT_EQ(analyzer->GetConclusionText(), QStringLiteral("Normal"));
    // Pairs 1-2 and 2-3 hold the changed sweep; pair 3-1 is not recomputed, so S1 is asked for
    // once.
    EXPECT_EQ(rawData.sweepIds.count(sweeps[0]), 1) << rawData.sweepIds.join(QLatin1Char(' ')).toStdString();
    // The first tick has used up the change, so a second one must request no sweep.
    rawData.sweepIds.clear();
    tick();
    EXPECT_TRUE(rawData.sweepIds.isEmpty());
}

TEST_F(XCorrTest, TheSettingsButtonOpensTheDialogAndTheChangeReachesTheAnalyzer)
{
    writeSettings(1);
    openTab();
    // The analyzers dialog's settings button: ShowSettings, then the change announced.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop of ShowSettings, which is why it is queued before that call.
        auto* dialog = dynamic_cast<CGuiHelperDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Correlation analysis"));
        auto* settings = dynamic_cast<CXCorrAnalyzerSettings*>(dialog->GetRoot()->GetManager());
        ASSERT_NE(settings, nullptr);
        qobject_cast<QCheckBox*>(settings->MagnitudeCheck()->GetWnd())->setChecked(false);
        qobject_cast<QPushButton*>(settings->OkButton()->GetWnd())->click();
    });
    analyzer->ShowSettings(host.get());
    // The analyzer rereads the file here, so the switched-off check shows that the dialog saved
    // it.
    settingsChanged();
    EXPECT_FALSE(analyzer->GetMagnitudeDifference());
    EXPECT_EQ(results()->GetColumnCount(), 3);
}
