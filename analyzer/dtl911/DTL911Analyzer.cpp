/*
 * Compares sweeps pairwise by a relative factor in three frequency bands and turns the three
 * figures into a worded conclusion. ComputePair stores the raw doubles, and Conclude derives the
 * texts from them. WritePairRow and ReportFigures then read the texts, while ShowPairFigures goes
 * back to the doubles, because picking the cell to mark needs the number. CreatePanel has to build
 * the grids and the graph first; the methods that fill the grids return quietly when their grid is
 * missing.
 */
#include "analyzer/dtl911/DTL911Analyzer.h"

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
#include "common/text/ZmFormat.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QWidget>

#include <cmath>

ZEMI_BEGIN_SUBMAP(CDTL911Analyzer)
    ZEMI_CORR_ANALYZER_MESSAGES
ZEMI_END_SUBMAP()

namespace {

// One entry feeds both the range drawn in the graph and the limits of the statistic, so the two
// cannot drift apart. The row titles in SetupBandTable repeat the limits as text and have to be
// changed along with them.
struct Dtl911Band
{
    const char* label;
    double from;
    double to;
    quint32 colour;
};

// The order is fixed: ComputePair takes entries 0, 1 and 2 as R-LF, R-MF and R-HF. Neighbouring
// bands share their edge frequency.
constexpr std::array<Dtl911Band, 3> kDtl911Bands{{
    {"R-LF", 1000, 100000, 0x8CC8FF},
    {"R-MF", 100000, 600000, 0xFFB4B4},
    {"R-HF", 600000, 1000000, 0xFFDCAA},
}};

// WritePairRow addresses columns 2 to 5 by number, so a heading cannot move without changing it
// too.
constexpr std::array<const char*, 6> kDtl911ResultHeadings{"Id", "Name", "R-LF", "R-MF", "R-HF", "Conclusion"};

// The band table's column of the selected pair's figures.
constexpr int kDtl911ValueColumn = 1;

// Figures above this are the band statistics' sentinels: the band could not be computed.
constexpr double kLargestFigure = 10.0;

// The band-table column that holds a figure of the row, -1 for none.
int Dtl911ShadedColumn(int row, double value)
{
    // These limits repeat the ones in ConcludeValues and in the cell texts of SetupBandTable; all
    // three places must change together. A lower limit belongs to the better cell: in row 1, 0.59
    // gives column 2, 0.6 gives column 3 and 2 gives column 5.
    switch (row) {
    case 1:
        return value < 0.6 ? 2 : value < 1 ? 3 : value < 2 ? 4 : 5;
    case 2:
        return value < 0.6 ? 3 : value < 1 ? 4 : 5;
    case 3:
        // The standard has no cell for an R-HF below 0.6: the value cell itself is marked.
        return value >= 0.6 ? 5 : 1;
    default:
        return -1;
    }
}

} // namespace

CDTL911Analyzer::CDTL911Analyzer()
    : CCorrAnalyzer(kGraphType, QStringLiteral("DTL_911"))
{
}

CDTL911Analyzer::~CDTL911Analyzer()
{
    // Called while the object is still a CDTL911Analyzer; once this destructor has finished,
    // virtual calls no longer reach the overrides of this class.
    TearDown();
}

QString CDTL911Analyzer::GetName()
{
    return ZmTranslate("DL/T 911-2004 Analyzer");
}

QString CDTL911Analyzer::GetGuid()
{
    return QStringLiteral("{E5DDB55E-96C1-47d0-8361-B7519CDA16F2}");
}

IBaseAnalyzer* CDTL911Analyzer::CreateInstance()
{
    return new CDTL911Analyzer();
}

QString CDTL911Analyzer::FormatR(double value)
{
    // Only the text is cut to two decimals. Limits are tested on the full double, so a figure
    // close to a limit can look as if it lay exactly on it.
    return ZmFormatValue(value, 2, 4, 2);
}

CDTL911Analyzer::Conclusion CDTL911Analyzer::ConcludeValues(double rlf, double rmf, double rhf)
{
    // NaN fails this comparison as well, so it shows as an empty text just like a sentinel.
    const auto shown = [](double value) { return value <= kLargestFigure ? FormatR(value) : QString(); };
    Conclusion result{shown(rlf), shown(rmf), shown(rhf), {}};
    // One missing band withholds the conclusion but not the other figures: 11, 2.5 and 10 give an
    // empty text, "2.50" and "10.00". Exactly 10 still counts as a figure.
    if (rlf > kLargestFigure || rmf > kLargestFigure || rhf > kLargestFigure)
        return result;
    // The first matching rule wins, so the worse of R-LF and R-MF decides: 1.5 and 0.5 are
    // "Obvious Distortion" because of R-MF, although R-LF alone would be light. R-HF matters only
    // once the other two are normal. Ordinary numbers are covered before the last branch, which is
    // left for NaN.
    if (rlf < 0.6)
        result.text = ZmTranslate("Severe Distortion");
    else if ((rlf >= 0.6 && rlf < 1) || rmf < 0.6)
        result.text = ZmTranslate("Obvious Distortion");
    else if ((rlf >= 1 && rlf < 2) || (rmf >= 0.6 && rmf < 1))
        result.text = ZmTranslate("Light Distortion");
    else if (rlf >= 2 && rmf >= 1 && rhf >= 0.6)
        result.text = ZmTranslate("Normal");
    else if (rlf >= 2 && rmf >= 1 && rhf < 0.6)
        result.text = ZmTranslate("R-HF above limit, R-LF and R-MF normal");
    else
        result.text = ZmTranslate("Error");
    return result;
}

// --- Panel -------------------------------------------------------------------------------------

void CDTL911Analyzer::CreatePanel(QWidget* host)
{
    // The analyzer itself is the manager of the items, which is how their notifications arrive in
    // OnGuiItemMessage.
    IBaseGuiManager* owner = this;
    m_pPanel = ZEMISpawnGuiItem(host, owner, ZmGuiGroup);
    IBaseGuiItem* bottomRow = ZEMISpawnGuiItem(host, owner, ZmGuiGroup);
    m_pGraphItem = ZEMISpawnGuiItem(host, owner, ZmGuiGraph);
    m_pGridItem = ZEMISpawnGuiItem(host, owner, ZmGuiGrid);
    m_pResultGrid = ZEMISpawnGuiItem(host, owner, ZmGuiGrid);
    IBaseGuiItem* label = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);
    m_pTextItem = ZEMISpawnGuiItem(host, owner, ZmGuiEdit);
    IBaseGuiItem* spacer = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);
    IBaseGuiItem* caption1 = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);
    IBaseGuiItem* caption2 = ZEMISpawnGuiItem(host, owner, ZmGuiStatic);

    SetGridHeights();
    spacer->SetHeight(10);
    caption1->SetHeight(15);
    caption2->SetHeight(15);
    caption1->SetText(ZmTranslate("Interpretation according to DL/T 911-2004, China 2005-06-01"));
    caption2->SetText(ZmTranslate("Frequency response analysis on winding deformation of power transformers"));

    SetupLabelledRow(bottomRow, label, ZmTranslate("Conclusion:"), 100, m_pTextItem);

    // The list sets the order in the panel, which differs from the order in which the items were
    // spawned above.
    m_pPanel->SetLayout(0);
    for (IBaseGuiItem* item : {m_pResultGrid, m_pGraphItem, spacer, caption1, caption2, m_pGridItem, bottomRow})
        m_pPanel->AddItem(item);
    m_pPanel->Show(false);

    // Both grids get their shape and the graph its ranges before RefreshSweeps runs, because the
    // refresh can write figures and curves into them.
    SetupResultGrid(kDtl911ResultHeadings);
    SetupBandTable();
    SetupTextItems();
    AddBandRanges();
    RefreshSweeps(true);
}

void CDTL911Analyzer::SetupBandTable()
{
    CGridCtrl* grid = GetBandTable();
    if (grid == nullptr)
        return;
    // Columns 2 to 5 must stay in the order of Dtl911ShadedColumn, whose result is used directly
    // as a column index here.
    ShapeReadOnlyList(grid, 4, 6, 1);
    // Column 1 takes the selected pair's figures; a single blank marks a cell the standard leaves
    // without a range.
    const std::array<std::array<const char*, 6>, 4> cells{{
        {"", "Value", "Severe Distortion", "Obvious Distortion", "Light Distortion", "Normal"},
        {"R-LF (1kHz - 100kHz)", "", "R-LF < 0.6", "0.6 <= R-LF < 1", "1 <= R-LF < 2", "2 <= R-LF"},
        {"R-MF (100kHz - 600kHz)", "", " ", "R-MF < 0.6", "0.6 <= R-MF < 1", "1 <= R-MF"},
        {"R-HF (600kHz - 1MHz)", "", " ", " ", " ", "0.6 <= R-HF"},
    }};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            const char* text = cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
            const bool blank = text[0] == '\0' || (text[0] == ' ' && text[1] == '\0');
            grid->SetItemText(row, column, blank ? QString::fromLatin1(text) : ZmTranslate(text));
        }
    }
}

void CDTL911Analyzer::AddBandRanges()
{
    InitGraph();
    // One record for the three ranges: the graph writes the key it assigns at the first call.
    tagRANGEMARKER_DATA range = BandRange();
    // Text, limits and colour are overwritten in each round; whatever else BandRange set carries
    // over from one range to the next.
    for (const Dtl911Band& band : kDtl911Bands) {
        range.text = ZmTranslate(band.label);
        range.start = band.from;
        range.end = band.to;
        range.colour = band.colour;
        SendToGraph(message::kGraphAddRange, &range);
    }
}

void CDTL911Analyzer::LayoutPanel()
{
    // In both grids columns 2 to 5 take the widest of them, column 1 the rest of the width.
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    FitColumns(table, 2, kLastBandColumn, 1);
    if (CGridCtrl* results = GetResultGrid())
        FitColumns(results, 2, 5, 1);
}

void CDTL911Analyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    // Messages of the result grid bypass the base class, yet still reach the row check below, so a
    // click in either grid selects a pair.
    if (item != m_pResultGrid)
        CCorrAnalyzer::OnGuiItemMessage(item, message);
    // A row notification of either grid selects the pair of that row number.
    if (IsRowNotification(message))
        SelectPair(message->row);
}

// --- Sweeps and figures ------------------------------------------------------------------------

void CDTL911Analyzer::ForgetFigures()
{
    // Drops the texts alone. The doubles keep their last values until ComputePair runs again, and
    // the conclusion is not touched here.
    for (std::size_t p = 0; p < 3; ++p) {
        m_strRlf.at(p).clear();
        m_strRmf.at(p).clear();
        m_strRhf.at(p).clear();
    }
}

void CDTL911Analyzer::WritePairRow(int pair)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    // Pairs count from 0 and grid rows from 1, since row 0 holds the headings: pair 2 goes to row
    // 3.
    const auto p = static_cast<std::size_t>(pair);
    const int row = pair + 1;
    grid->SetItemText(row, 5, m_strConclusion.at(p));
    grid->SetItemText(row, 2, m_strRlf.at(p));
    grid->SetItemText(row, 3, m_strRmf.at(p));
    grid->SetItemText(row, 4, m_strRhf.at(p));
}

double CDTL911Analyzer::BandStatistic(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                      const tagRAWVALUES_DATA* b, const std::vector<double>& freqs)
{
    return CBandStatistics::RelativeFactor(fMin, fMax, a, b, freqs);
}

void CDTL911Analyzer::ComputePair(int pair)
{
    ComparedPoints points;
    // Without points for both sweeps the method leaves before it stores any figure.
    if (!AcquirePair(pair, points))
        return;
    const auto p = static_cast<std::size_t>(pair);
    const auto statistic = [&](const Dtl911Band& band) {
        return BandStatistic(band.from, band.to, &points.first, &points.second, points.common);
    };
    m_dRlf.at(p) = statistic(kDtl911Bands[0]);
    m_dRmf.at(p) = statistic(kDtl911Bands[1]);
    m_dRhf.at(p) = statistic(kDtl911Bands[2]);
    Conclude(pair);
}

void CDTL911Analyzer::Conclude(int pair)
{
    // Deriving the four texts in one step from the same doubles keeps the result row and the
    // report consistent with each other.
    const auto p = static_cast<std::size_t>(pair);
    const Conclusion result = ConcludeValues(m_dRlf.at(p), m_dRmf.at(p), m_dRhf.at(p));
    m_strRlf.at(p) = result.rlf;
    m_strRmf.at(p) = result.rmf;
    m_strRhf.at(p) = result.rhf;
    m_strConclusion.at(p) = result.text;
}

void CDTL911Analyzer::ShowPairFigures(int pair)
{
    const auto p = static_cast<std::size_t>(pair);
    ShowBandValue(1, m_dRlf.at(p));
    ShowBandValue(2, m_dRmf.at(p));
    ShowBandValue(3, m_dRhf.at(p));
}

void CDTL911Analyzer::ShowBandValue(int row, double value)
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    const QString text = FormatR(value);
    // The previous pair's mark has to go first, or the row could end up with two. R-LF 0.56 then
    // marks column 2 and writes "0.56"; a sentinel such as 11 leaves the row unmarked and its
    // value cell empty.
    UnmarkBandRow(table, row, kDtl911ValueColumn);
    QWidget* window = table->GetWnd();
    if (value <= kLargestFigure) {
        const int shaded = Dtl911ShadedColumn(row, value);
        if (shaded > 0)
            table->SetItemBkColour(row, shaded, kMarkColour);
        table->SetItemText(row, kDtl911ValueColumn, text);
    } else if (value > kLargestFigure) {
        table->SetItemText(row, kDtl911ValueColumn, QString());
    }
    if (window)
        window->update();
}

void CDTL911Analyzer::ClearResults()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    // Only a side without a sweep loses its curve; a curve whose sweep is still set stays as it
    // is.
    if (m_strSweep1.isEmpty())
        EmptyCurve(m_curve1);
    if (m_strSweep2.isEmpty())
        EmptyCurve(m_curve2);
    ClearBandFigures(table, kDtl911ValueColumn);
}

// --- Curves ------------------------------------------------------------------------------------

void CDTL911Analyzer::RedrawCurves()
{
    if (!m_strSweep1.isEmpty())
        LoadCurve(m_strSweep1, m_curve1);
    if (!m_strSweep2.isEmpty())
        LoadCurve(m_strSweep2, m_curve2);
    // One repaint after both loads covers the two curves together.
    SendOnBus(message::kGraphRepaint, 0, nullptr, nullptr);
}

// --- Changed sweeps ----------------------------------------------------------------------------

void CDTL911Analyzer::ReloadCurvesOf(const QString& sweepId)
{
    if (sweepId == m_strSweep1)
        ReloadCurve(m_strSweep1, m_curve1);
    else if (sweepId == m_strSweep2)
        ReloadCurve(m_strSweep2, m_curve2);
}

// --- Report ------------------------------------------------------------------------------------

void CDTL911Analyzer::ReportFigures(const QString& prefix, int pair)
{
    const auto p = static_cast<std::size_t>(pair);
    // The shown texts are sent, not the doubles, so the report carries the same two decimals as
    // the grid. With the prefix, a name reads for example "DTL_911.R 1_2.Rlf".
    const std::array<std::pair<const char*, QString>, 3> texts{{
        {".Rlf", m_strRlf.at(p)},
        {".Rmf", m_strRmf.at(p)},
        {".Rhf", m_strRhf.at(p)},
    }};
    for (const auto& [suffix, value] : texts) {
        // The record lives on the stack for one send only, so a receiver has to take what it needs
        // before the call returns.
        tagREPORTPARAMETER_DATA parameter{prefix + QLatin1String(suffix), value};
        SendOnBus(message::kReportAddParameter, 0, &parameter, nullptr);
    }
}
