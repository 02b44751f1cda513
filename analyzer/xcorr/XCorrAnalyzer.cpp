/*
 * Compares up to three sweeps pair by pair over frequency bands and turns the figures into band
 * classes, a conclusion per pair and a magnitude verdict. ReadSettings loads the bands, technique
 * and limit that the rest depends on, so it runs before any figure is computed or table built.
 * ComputePair stores a figure per band and pair, ClassifyPair reduces them to one class and
 * Conclude puts it into words. The display methods carry those stored results into the result
 * grid, the band table and the text boxes, while UpdateRanges marks the bands in the graph. A
 * settings change runs through the whole chain again.
 */
#include "analyzer/xcorr/XCorrAnalyzer.h"

#include "analyzer/settings/XCorrAnalyzerSettings.h"
#include "analyzer/stats/BandStatistics.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "common/text/ZmFormat.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

ZEMI_BEGIN_SUBMAP(CXCorrAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerSettingsChange, 0, OnSettingsChange)
    ZEMI_CORR_ANALYZER_MESSAGES
ZEMI_END_SUBMAP()

namespace {

// A figure at or above this (single precision) is a band statistics' sentinel: no figure.
constexpr double kXCorrNoFigure = static_cast<double>(3.0e38f);

// The band table's column of the selected pair's figures.
constexpr int kXCorrValueColumn = 2;

// BandColour wraps its index at ten, the length of this array; change both together.
constexpr std::array<COLORREF, 10> kXCorrPalette{0x8CC8FF, 0xFFB4B4, 0xFFDCAA, 0xC9FFBA, 0xEEF3CC,
                                                 0xE4E0DE, 0xDFF8FA, 0xFCE3EC, 0xE1FBE8, 0xCBD5F5};

QString XCorrRangeText(double minFreq, double maxFreq)
{
    // The frequency comes in by value, and the number is written from that same local copy after
    // ScaleFrequency has supplied the prefix, so keep the two calls in this order.
    const auto edge = [](double frequency) {
        const QString prefix = CBandStatistics::ScaleFrequency(frequency);
        char number[kNumberGChars];
        const char* end = WriteNumberG(number, frequency);
        return QString::fromLatin1(number, end - number) + QLatin1Char(' ') + prefix + QStringLiteral("Hz");
    };
    return edge(minFreq) + QStringLiteral(" - ") + edge(maxFreq);
}

// A figure in fixed point with that many decimals. Every digit before the point is kept: cut to
// four significant digits, 109.2212 would read "109.20", a figure the pair does not have.
QString XCorrFixed(double value, int decimals)
{
    return ZmFormatValue(value, 2, 15, decimals);
}

// Gives an empty text for a sentinel of either sign. A value that is not a number also comes out
// empty, because its comparison is false.
QString XCorrTwoDecimals(double value)
{
    return std::fabs(value) < kXCorrNoFigure ? XCorrFixed(value, 2) : QString();
}

} // namespace

CXCorrAnalyzer::CXCorrAnalyzer()
    : CCorrAnalyzer(kGraphType, QStringLiteral("XCorrAnalyser"))
{
}

CXCorrAnalyzer::~CXCorrAnalyzer()
{
    // Called here and not left to the base destructor, where virtual calls would no longer reach
    // this class's overrides and its own members would already be gone.
    TearDown();
}

QString CXCorrAnalyzer::GetName()
{
    return ZmTranslate("Correlation analysis");
}

QString CXCorrAnalyzer::GetGuid()
{
    return QStringLiteral("{4BA6F174-43D6-4431-ADD2-DCAC39848B99}");
}

IBaseAnalyzer* CXCorrAnalyzer::CreateInstance()
{
    // No pointer is kept here, so whoever receives the new analyzer has to dispose of it.
    return new CXCorrAnalyzer();
}

void CXCorrAnalyzer::ShowSettings(QWidget* parent)
{
    // The caller announces the change afterwards; the handler of that message rereads.
    CXCorrAnalyzerSettings settings(this);
    settings.ShowDialog(parent);
}

// --- Settings and figures ----------------------------------------------------------------------

bool CXCorrAnalyzer::ReadSettings()
{
    if (!m_pBands)
        m_pBands = std::make_unique<FreqBandArray>();
    // Drops the earlier bands even when the load below then fails. Don't keep a raw band pointer
    // or reference across a call of ReadSettings.
    m_pBands->clear();
    return LoadCurrentStatParam(m_pBands.get(), &m_nTechnique, &m_bMagnitudeDifference, &m_dMagnitudeDifferenceLimit);
}

// Picks the statistic by the technique last read from the settings. An unknown technique gives
// 0.0, which is then classified and shown like any other figure.
double CXCorrAnalyzer::BandStatistic(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                                     const std::vector<double>& freqs)
{
    switch (m_nTechnique) {
    case kStatParamCrossCorrelation: return CBandStatistics::Correlation(fMin, fMax, a, b, freqs);
    case kStatParamRxy: return CBandStatistics::RelativeFactor(fMin, fMax, a, b, freqs);
    case kStatParamNcepri: return CBandStatistics::MeanSquaredDifference(fMin, fMax, a, b, freqs);
    default: return 0.0;
    }
}

// Needs m_pBands from ReadSettings, and a pair from 0 to 2, since the per-pair arrays are indexed
// with at(). If the pair's points cannot be acquired, it returns before touching any stored
// result.
void CXCorrAnalyzer::ComputePair(int pair)
{
    ComparedPoints points;
    if (!AcquirePair(pair, points))
        return;

    if (!m_pResults)
        m_pResults = std::make_unique<std::vector<std::unique_ptr<tagRESULT>>>();
    // One result record per band is shared by all three pairs, each with its own slot in dValue.
    // The list is therefore only grown here: replacing records would lose the figures of pairs
    // computed earlier.
    while (m_pResults->size() < m_pBands->size())
        m_pResults->push_back(std::make_unique<tagRESULT>());
    const auto p = static_cast<std::size_t>(pair);
    std::vector<double>& values = m_bandValues.at(p);
    values.assign(m_pBands->size(), 0.0);
    for (std::size_t i = 0; i < m_pBands->size(); ++i) {
        const tagFREQBAND& band = *(*m_pBands)[i];
        const double value = BandStatistic(band.dMinFreq, band.dMaxFreq, &points.first, &points.second, points.common);
        (*m_pResults)[i]->dValue.at(p) = value;
        // The per-pair copy serves the report. Unlike m_pResults, which has records as soon as one
        // pair is computed, it stays empty for a pair without figures.
        values[i] = value;
    }
    // Taken over a fixed range and not over the bands of the settings, and computed whether or not
    // the magnitude check is switched on.
    m_dMagDiff.at(p) = CBandStatistics::MagnitudeDifference(110, 2000, &points.first, &points.second, points.common);
    // ClassifyPair must come before Conclude, which words the class it stores; Conclude also reads
    // the magnitude difference set just above.
    ClassifyPair(pair);
    Conclude(pair);
}

int CXCorrAnalyzer::Classify(const tagFREQBAND* band, double value) const
{
    return ClassifyFor(m_nTechnique, band, value);
}

// Tests normal, then suspect, then obvious; a falling technique is better the lower its figure, a
// rising one the higher. Take a rising technique with normal from 0.9, suspect from 0.6 to 0.9 and
// obvious below 0.6: 0.95 is normal, 0.7 is suspect, and 0.4 fails both tests and ends as obvious.
// A figure that is not a number fails every comparison and gets kClassNone.
int CXCorrAnalyzer::ClassifyFor(int technique, const tagFREQBAND* band, double value)
{
    if (band == nullptr)
        return kClassNone;
    const bool falling = IsFallingStatParam(technique);
    int result = kClassNone;
    bool decided = false;
    if (band->bNormalSet && (falling ? value <= band->dNormalStart : value >= band->dNormalStart)) {
        result = kClassNormal;
        decided = true;
    }
    // Overrides the normal class on purpose: for a rising technique the huge sentinel also lies
    // above dNormalStart and would otherwise pass as normal.
    if (value >= kXCorrNoFigure) {
        result = kClassNoFigure;
        decided = true;
    } else if (!decided && band->bSuspectSet) {
        // The limit on the normal side differs by direction. Falling with dSuspectStart 5 and
        // dSuspectEnd 2 takes 5 but not 2; rising with start 0.6 and end 0.9 takes 0.6 but not
        // 0.9.
        const bool suspect = falling ? band->dSuspectEnd < value && value <= band->dSuspectStart
                                     : band->dSuspectStart <= value && value < band->dSuspectEnd;
        if (suspect) {
            result = kClassSuspect;
            decided = true;
        }
    } else if (!decided && (falling ? value <= 0 : value >= 0)) {
        // Without a suspect level a figure on the good side of 0 decides nothing; for the falling
        // technique that is 0 itself, the figure of identical curves.
        result = kClassUndecided;
        decided = true;
    }
    // Without a suspect level, a rising figure of 0.4 is already settled as undecided here and
    // never reaches the obvious test, while -0.1 still does.
    if (decided)
        return result;
    if (band->bObviousSet && (falling ? value > band->dObviousEnd : value < band->dObviousEnd))
        return kClassObvious;
    return kClassNone;
}

void CXCorrAnalyzer::ClassifyPair(int pair)
{
    const auto p = static_cast<std::size_t>(pair);
    int worst = kClassNone;
    // The two lists can differ in length after the bands were reread, so only indexes present in
    // both are used.
    const std::size_t count = m_pResults ? std::min(m_pResults->size(), m_pBands->size()) : 0;
    for (std::size_t i = 0; i < count; ++i)
        worst = std::max(worst, Classify((*m_pBands)[i].get(), (*m_pResults)[i]->dValue.at(p)));
    // The largest class value wins, so the numeric order of the class constants decides which band
    // determines the pair's conclusion.
    m_nClass.at(p) = worst;
}

// The wording depends on the technique's direction and has to match the level headings in
// BuildBandTable. A class without a level of its own gives an empty text, or "Error" from
// kClassNoFigure upwards.
QString CXCorrAnalyzer::ConclusionText(int technique, int bandClass)
{
    const bool falling = IsFallingStatParam(technique);
    switch (bandClass) {
    case kClassNormal: return ZmTranslate("Normal");
    case kClassSuspect: return ZmTranslate(falling ? "Slight Distortion" : "Suspected Distortion");
    case kClassObvious: return ZmTranslate(falling ? "Serious Distortion" : "Obvious Distortion");
    default: return bandClass >= kClassNoFigure ? QStringLiteral("Error") : QString();
    }
}

QString CXCorrAnalyzer::MagnitudeVerdict(double difference, double limit)
{
    // The sentinels are compared exactly, as single-precision values widened to double; a plain
    // double literal would not be equal. They are tested before the limit, because otherwise a
    // missing figure would read as "Fail".
    if (difference == static_cast<double>(3.0e38f) || difference == static_cast<double>(3.1e38f))
        return ZmTranslate("Out-of-Range");
    // A difference that is not a number could not be measured: it never passes.
    if (difference == CBandStatistics::kNoFigure || std::isnan(difference))
        return ZmTranslate("Error");
    // The sign is ignored and the limit itself still passes: with a limit of 1.0, both 1.0 and
    // -1.0 pass and -1.2 fails.
    if (std::fabs(difference) > limit)
        return ZmTranslate("Fail");
    return ZmTranslate("Pass");
}

void CXCorrAnalyzer::Conclude(int pair)
{
    const auto p = static_cast<std::size_t>(pair);
    m_strConclusion.at(p) = ConclusionText(m_nTechnique, m_nClass.at(p));
    m_strMagVerdict.at(p) = MagnitudeVerdict(m_dMagDiff.at(p), m_dMagnitudeDifferenceLimit);
}

// --- Panel -------------------------------------------------------------------------------------

void CXCorrAnalyzer::CreatePanel(QWidget* host)
{
    IBaseGuiManager* owner = this;
    m_pPanel = ZEMISpawnGuiItem(host, owner, ZmGuiGroup);
    IBaseGuiItem* conclusionRow = ZEMISpawnGuiItem(host, owner, ZmGuiGroup);
    IBaseGuiItem* magnitudeRow = ZEMISpawnGuiItem(host, owner, ZmGuiGroup);
    m_pGraphItem = ZEMISpawnGuiItem(host, owner, ZmGuiGraph);
    m_pGridItem = ZEMISpawnGuiItem(host, owner, ZmGuiGrid);
    m_pResultGrid = ZEMISpawnGuiItem(host, owner, ZmGuiGrid);
    IBaseGuiItem* conclusionLabel = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);
    m_pTextItem = ZEMISpawnGuiItem(host, owner, ZmGuiEdit);
    m_pMagLabel = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);
    m_pMagText = ZEMISpawnGuiItem(host, owner, ZmGuiEdit);
    m_pModelCombo = ZEMISpawnGuiItem(host, owner, ZmGuiCombo);
    m_pCurveTypeCombo = ZEMISpawnGuiItem(host, owner, ZmGuiCombo);
    // The model lists exist for the base's model handling but are never shown.
    m_pModelCombo->Show(false);
    m_pCurveTypeCombo->Show(false);
    IBaseGuiItem* spacer = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);

    SetGridHeights();
    spacer->SetHeight(10);

    SetupLabelledRow(conclusionRow, conclusionLabel, ZmTranslate("Conclusion:"), 200, m_pTextItem);
    SetupLabelledRow(magnitudeRow, m_pMagLabel, ZmTranslate("Magnitude Difference Conclusion:"), 200, m_pMagText);

    m_pPanel->SetLayout(0);
    // The order of this list, not the order in which the items were spawned, is the order in which
    // the panel receives them.
    for (IBaseGuiItem* item : {m_pResultGrid, m_pGraphItem, spacer, m_pGridItem, conclusionRow, magnitudeRow})
        m_pPanel->AddItem(item);
    m_pPanel->Show(false);

    // Must precede the set-up calls below: SetupResultGrid and SetupTextItems depend on the
    // magnitude flag, and BuildBandTable dereferences m_pBands. RefreshSweeps comes last, when the
    // grids, texts and graph it may fill are ready.
    ReadSettings();
    SetupResultGrid();
    BuildBandTable();
    SetupTextItems();
    InitGraph();
    FillModelCombo();
    FillCurveTypeCombo();
    RefreshSweeps(true);
}

void CXCorrAnalyzer::DestroyPanel()
{
    // The curve references are given up before the base takes the panel down.
    for (CGraphCurvePtr& curve : m_curves)
        curve = CGraphCurvePtr();
    CCorrAnalyzer::DestroyPanel();
    // These pointers belong to this class, so the base cannot reset them. Other methods take null
    // to mean that there is no magnitude row.
    m_pMagLabel = nullptr;
    m_pMagText = nullptr;
    // The keys name markers in the graph of this panel; kept, they would be sent as deletions to
    // the graph of the next one.
    m_rangeKeys.clear();
}

void CXCorrAnalyzer::SetupResultGrid()
{
    // The magnitude check's two columns show only while it is on.
    static constexpr std::array<const char*, 5> headings{"Id", "Name", "Conclusion", "Magn. Diff.",
                                                         "Magn. Diff. Concl."};
    // WritePairRow tests the same flag before it writes columns 3 and 4, so the grid has to be set
    // up again whenever the flag changes.
    CCorrAnalyzer::SetupResultGrid(std::span(headings).first(m_bMagnitudeDifference ? 5 : 3));
}

// Row 0 holds the headings and band i goes to row i + 1, an order that ShowBandValues and
// ReportFigures count on. The value column is left empty for ShowBandValue to fill.
void CXCorrAnalyzer::BuildBandTable()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    ShapeReadOnlyList(table, 1, 6, 1);
    const bool falling = IsFallingStatParam(m_nTechnique);
    const std::array<QString, 6> headings{
        QString(),
        ZmTranslate("Frequency"),
        ZmTranslate("Value"),
        ZmTranslate(falling ? "Serious Distortion" : "Obvious Distortion"),
        ZmTranslate(falling ? "Slight Distortion" : "Suspected Distortion"),
        ZmTranslate("Normal"),
    };
    for (int column = 0; column < 6; ++column)
        table->SetItemText(0, column, headings.at(static_cast<std::size_t>(column)));
    for (const auto& band : *m_pBands) {
        const int row = table->InsertRow(band->strLabel);
        table->SetItemText(row, 1, XCorrRangeText(band->dMinFreq, band->dMaxFreq));
        const std::array<QString, 3> levels = GetBandLevelCaptions(*band, m_nTechnique);
        // Columns 3 to 5 take the obvious, suspect and normal levels in the order of the headings;
        // ShowBandValue shades by the same column numbers.
        for (int level = 0; level < 3; ++level)
            table->SetItemText(row, 3 + level, levels.at(static_cast<std::size_t>(level)));
    }
    if (QWidget* window = table->GetWnd())
        window->update();
}

void CXCorrAnalyzer::SetupTextItems()
{
    CCorrAnalyzer::SetupTextItems();
    if (m_pMagText == nullptr)
        return;
    const bool shown = m_bMagnitudeDifference;
    m_pMagText->Show(shown);
    if (m_pMagLabel != nullptr)
        m_pMagLabel->Show(shown);
    if (shown)
        MakeReadOnly(m_pMagText);
}

void CXCorrAnalyzer::InitGraph()
{
    InitGraphWith({&m_curves[0], &m_curves[1], &m_curves[2]});
    UpdateRanges();
}

COLORREF CXCorrAnalyzer::BandColour(int index)
{
    // The second step brings negative indexes into range, since % keeps the sign in C++: -1
    // becomes 9. Index 10 becomes 0, so the eleventh band repeats the first colour.
    const int slot = ((index % 10) + 10) % 10;
    return kXCorrPalette.at(static_cast<std::size_t>(slot));
}

void CXCorrAnalyzer::UpdateRanges()
{
    // One record for every range: the graph writes a key into it only when it arrives empty.
    tagRANGEMARKER_DATA range = BandRange();
    // Old markers are removed by their remembered keys before the settings are read again. If that
    // read fails, none are added and the repaint shows the graph without bands.
    while (!m_rangeKeys.isEmpty()) {
        range.name = m_rangeKeys.takeLast();
        SendToGraph(message::kGraphDelRange, &range);
    }
    if (ReadSettings()) {
        for (std::size_t i = 0; i < m_pBands->size(); ++i) {
            const tagFREQBAND& band = *(*m_pBands)[i];
            range.start = band.dMinFreq;
            range.end = band.dMaxFreq;
            range.text = band.strLabel;
            range.colour = BandColour(static_cast<int>(i));
            SendToGraph(message::kGraphAddRange, &range);
            m_rangeKeys.append(range.name);
        }
    }
    SendToGraph(message::kGraphRepaint, nullptr);
}

void CXCorrAnalyzer::LayoutPanel()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    FitColumns(table, 1, table->GetColumnCount() - 1, 2);
    // The column count is asked for because it varies: with the magnitude check the results have
    // five columns and 3 is passed, without it three columns and 1.
    if (CGridCtrl* results = GetResultGrid())
        FitColumns(results, 2, results->GetColumnCount() - 2, 1);
}

void CXCorrAnalyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    // Messages of the result grid end here and are not handed on to the base; of these, only row
    // notifications have an effect.
    if (item != m_pResultGrid) {
        CCorrAnalyzer::OnGuiItemMessage(item, message);
        return;
    }
    if (IsRowNotification(message))
        SelectPair(message->row);
}

// Returns the topmost row that has the focus or a selected cell, or -1 if there is none or the
// grid holds only its heading. A selected row 2 therefore wins over a focused row 3.
int CXCorrAnalyzer::FirstSelectedRow(CGridCtrl* grid)
{
    if (grid == nullptr || grid->GetRowCount() < 2)
        return -1;
    // The grid keeps its focus and selection marks itself, not in the cells' states.
    const int focusRow = grid->GetFocusCell().row;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (row == focusRow)
            return row;
        for (int column = 0; column < grid->GetColumnCount(); ++column) {
            if (grid->IsCellSelected(row, column))
                return row;
        }
    }
    return -1;
}

// --- Sweeps and results ------------------------------------------------------------------------

void CXCorrAnalyzer::ForgetFigures()
{
    for (std::size_t p = 0; p < 3; ++p) {
        m_strMagVerdict.at(p).clear();
        m_bandValues.at(p).clear();
        m_nClass.at(p) = kClassNone;
    }
    if (!m_pResults)
        m_pResults = std::make_unique<std::vector<std::unique_ptr<tagRESULT>>>();
    m_pResults->clear();
}

void CXCorrAnalyzer::WritePairRow(int pair)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    const auto p = static_cast<std::size_t>(pair);
    // Row 0 holds the headings, so pairs 0 to 2 stand in rows 1 to 3.
    const int row = pair + 1;
    grid->SetItemText(row, 2, m_strConclusion.at(p));
    if (m_bMagnitudeDifference) {
        grid->SetItemText(row, 3, XCorrTwoDecimals(m_dMagDiff.at(p)));
        grid->SetItemText(row, 4, m_strMagVerdict.at(p));
    }
}

void CXCorrAnalyzer::ShowPairFigures(int pair)
{
    ShowBandValues(pair);
    if (m_bMagnitudeDifference && m_pMagText)
        m_pMagText->SetText(m_strMagVerdict.at(static_cast<std::size_t>(pair)));
}

QString CXCorrAnalyzer::FormatBandValue(double value) const
{
    // Cross-correlation gets four decimals in the band table, the other techniques two; the report
    // uses two for each technique.
    return XCorrFixed(value, m_nTechnique == kStatParamCrossCorrelation ? 4 : 2);
}

void CXCorrAnalyzer::ShowBandValues(int pair)
{
    if (!m_pResults || pair < 0 || pair > 2)
        return;
    const std::size_t count = std::min(m_pResults->size(), m_pBands->size());
    for (std::size_t i = 0; i < count; ++i) {
        const double value = (*m_pResults)[i]->dValue.at(static_cast<std::size_t>(pair));
        // The class is worked out again from the current bands, because only the pair's overall
        // class is stored.
        ShowBandValue(static_cast<int>(i) + 1, value, Classify((*m_pBands)[i].get(), value));
    }
}

void CXCorrAnalyzer::ShowBandValue(int row, double value, int bandClass)
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    table->SetItemText(row, kXCorrValueColumn, value < kXCorrNoFigure ? FormatBandValue(value) : QString());
    // The row's earlier marks go first; otherwise the shading of the previously shown pair would
    // remain beside the new one.
    UnmarkBandRow(table, row, kXCorrValueColumn);
    // A class without a level column of its own, such as undecided or no figure, shades the value
    // cell itself.
    int shaded = kXCorrValueColumn;
    switch (bandClass) {
    case kClassNormal: shaded = 5; break;
    case kClassSuspect: shaded = 4; break;
    case kClassObvious: shaded = 3; break;
    default: break;
    }
    table->SetItemBkColour(row, shaded, kMarkColour);
    if (QWidget* window = table->GetWnd())
        window->update();
}

void CXCorrAnalyzer::ClearResults()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    for (std::size_t phase = 0; phase < 3; ++phase) {
        // Only phases without a sweep lose their points; the curves of assigned sweeps stay on
        // display while the figures are cleared.
        if (m_strPhase.at(phase).isEmpty())
            EmptyCurve(m_curves.at(phase));
    }
    ClearBandFigures(table, kXCorrValueColumn);
    if (m_pMagText)
        m_pMagText->SetText(QString());
}

QString CXCorrAnalyzer::GetMagnitudeText() const
{
    return BoxText(m_pMagText);
}

bool CXCorrAnalyzer::IsMagnitudeRowShown() const
{
    return m_pMagText != nullptr && m_pMagText->IsVisible();
}

// --- Curves ------------------------------------------------------------------------------------

void CXCorrAnalyzer::RedrawCurves()
{
    for (std::size_t phase = 0; phase < 3; ++phase) {
        // Points are removed for unassigned phases too, so a sweep that has left its phase leaves
        // no curve behind.
        if (m_curves.at(phase))
            m_curves.at(phase)->RemoveAllPoints();
        if (!m_strPhase.at(phase).isEmpty())
            LoadCurve(m_strPhase.at(phase), m_curves.at(phase));
    }
    SendOnBus(message::kGraphRepaint, 0, nullptr, nullptr);
}

// --- Bus handlers ------------------------------------------------------------------------------

void CXCorrAnalyzer::OnSettingsChange(IZEMIDataItem*)
{
    ReadSettings();
    // The grid takes its columns before the rows are written into them.
    SetupResultGrid();
    FillResults();
    SetupTextItems();
    BuildBandTable();
    LayoutPanel();
    UpdateRanges();
    if (CGridCtrl* grid = GetResultGrid()) {
        // SelectPair comes last because BuildBandTable has emptied the value column. The row
        // selected in the grid is kept if there is one, otherwise the first pair is shown.
        const int selected = FirstSelectedRow(grid);
        SelectPair(selected > 0 ? selected : 1);
    }
}

void CXCorrAnalyzer::OnSetSweepColor(IZEMIDataItem* item)
{
    const auto* record = item ? static_cast<const tagSWEEPCOLOR_DATA*>(item->GetData()) : nullptr;
    if (record == nullptr)
        return;
    // A colour change matters only for a sweep assigned to a phase; for others the curves are left
    // alone.
    if (std::find(m_strPhase.begin(), m_strPhase.end(), record->sweepId) != m_strPhase.end())
        RedrawCurves();
}

// --- Changed sweeps ----------------------------------------------------------------------------

void CXCorrAnalyzer::ReloadCurvesOf(const QString& sweepId)
{
    // The loop does not stop at the first match, so a sweep assigned to several phases has each of
    // its curves reloaded.
    for (std::size_t phase = 0; phase < 3; ++phase) {
        if (m_strPhase.at(phase) == sweepId)
            ReloadCurve(sweepId, m_curves.at(phase));
    }
}

// --- Report ------------------------------------------------------------------------------------

void CXCorrAnalyzer::ReportFigures(const QString& prefix, int pair)
{
    // A band's figure is named after its label in the band table.
    CGridCtrl* table = GetBandTable();
    const std::vector<double>& values = m_bandValues.at(static_cast<std::size_t>(pair));
    if (table == nullptr || values.empty())
        return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The label is read from the table by position, so the table must still show the bands the
        // figures were computed for. A label "LF" gives a name ending in ".RLF", and a sentinel
        // figure is sent with an empty value.
        const QString label = table->GetItemText(static_cast<int>(i) + 1, 0);
        tagREPORTPARAMETER_DATA parameter{prefix + QStringLiteral(".R") + label, XCorrTwoDecimals(values[i])};
        SendOnBus(message::kReportAddParameter, 0, &parameter, nullptr);
    }
}
