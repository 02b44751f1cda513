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
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZmFormat.h"
#include "platform/controls/ControlColours.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

ZEMI_BEGIN_SUBMAP(CDTL911Analyzer)
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 0, OnRecalcModels)
    ZEMI_ON_MESSAGE(message::kGraphApplyModel, 0, OnApplyModel)
    // Before the models window, while the removed model is still listed as applied.
    ZEMI_ON_MESSAGE(message::kGraphRemoveModel, 1, OnRemoveModel)
    ZEMI_ON_MESSAGE(message::kGraphVisibleCurveCount, 0, OnVisibleCurveCount)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnFileChange)
    ZEMI_ON_MESSAGE(message::kZemiOpenedFile, 0, OnFileChange)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepColor, 0, OnSetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphSweepValuesUpdated, 0, OnSweepValuesUpdated)
    ZEMI_ON_MESSAGE(message::kReportReportStarting, 0, OnReportStarting)
ZEMI_END_SUBMAP()

namespace {

struct Dtl911Band
{
    const char* label;
    double from;
    double to;
    quint32 colour;
};

constexpr std::array<Dtl911Band, 3> kDtl911Bands{{
    {"R-LF", 1000, 100000, 0x8CC8FF},
    {"R-MF", 100000, 600000, 0xFFB4B4},
    {"R-HF", 600000, 1000000, 0xFFDCAA},
}};

constexpr std::array<const char*, 3> kPairKeys{"1_2", "2_3", "3_1"};

// Figures above this are the band statistics' sentinels: the band could not be computed.
constexpr double kLargestFigure = 10.0;
constexpr COLORREF kShade = 0x808080;

// The band-table column that holds a figure of the row, -1 for none.
int Dtl911ShadedColumn(int row, double value)
{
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

void Dtl911ReadOnlyList(CGridCtrl* grid)
{
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
}

// Columns 2 to 5 take the widest of them, column 1 the rest of the width.
void Dtl911EqualiseColumns(CGridCtrl* grid)
{
    int widest = 0;
    for (int column = 2; column <= 5; ++column)
        widest = std::max(widest, grid->GetColumnWidth(column));
    for (int column = 2; column <= 5; ++column)
        grid->SetColumnWidth(column, widest);
    grid->SetColumnWidth(1, 10);
    grid->ExpandColumn(1);
}

} // namespace

CDTL911Analyzer::CDTL911Analyzer()
{
    m_nGraphType = kGraphType;
}

CDTL911Analyzer::~CDTL911Analyzer()
{
    if (m_pPanel)
        DestroyPanel();
    // The window leaves the bus while the handlers' members still exist.
    DestroyManager();
    DestroyManagerWindow();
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
    return ZmFormatValue(value, 2, 4, 2);
}

CDTL911Analyzer::Conclusion CDTL911Analyzer::ConcludeValues(double rlf, double rmf, double rhf)
{
    const auto shown = [](double value) { return value <= kLargestFigure ? FormatR(value) : QString(); };
    Conclusion result{shown(rlf), shown(rmf), shown(rhf), {}};
    if (rlf > kLargestFigure || rmf > kLargestFigure || rhf > kLargestFigure)
        return result;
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

    m_pGridItem->SetHeight(91);
    // One program model shows no result grid.
    m_pResultGrid->SetHeight(ZmGetZemiModel() == 1 ? 0 : 91);
    spacer->SetHeight(10);
    caption1->SetHeight(15);
    caption2->SetHeight(15);
    caption1->SetText(ZmTranslate("Interpretation according to DL/T 911-2004, China 2005-06-01"));
    caption2->SetText(ZmTranslate("Frequency response analysis on winding deformation of power transformers"));

    bottomRow->SetLayout(1);
    bottomRow->SetHeight(20);
    bottomRow->AddItem(label);
    bottomRow->AddItem(m_pTextItem);
    bottomRow->Show(false);
    label->SetText(ZmTranslate("Conclusion:"));
    label->SetWidth(100);

    m_pPanel->SetLayout(0);
    for (IBaseGuiItem* item : {m_pResultGrid, m_pGraphItem, spacer, caption1, caption2, m_pGridItem, bottomRow})
        m_pPanel->AddItem(item);
    m_pPanel->Show(false);

    SetupResultGrid();
    SetupBandTable();
    SetupTextItems();
    AddBandRanges();
    RefreshSweeps(true);
}

void CDTL911Analyzer::DestroyPanel()
{
    m_curve1 = CGraphCurvePtr();
    m_curve2 = CGraphCurvePtr();
    if (m_pModelCombo)
        ClearModelCombo();
    if (m_pPanel) {
        m_pPanel->DestroyChildren();
        m_pPanel->Destroy();
    }
    m_pPanel = nullptr;
    m_pGraphItem = nullptr;
    m_pGridItem = nullptr;
    m_pResultGrid = nullptr;
    m_pTextItem = nullptr;
    m_hGraphWnd = nullptr;
    m_nSelectedRow = 0;
}

void CDTL911Analyzer::SetupResultGrid()
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    grid->SetRowCount(4);
    grid->SetColumnCount(6);
    grid->SetFixedRowCount(1);
    Dtl911ReadOnlyList(grid);
    const std::array<const char*, 6> headings{"Id", "Name", "R-LF", "R-MF", "R-HF", "Conclusion"};
    for (int column = 0; column < 6; ++column)
        grid->SetItemText(0, column, ZmTranslate(headings.at(static_cast<std::size_t>(column))));
    const std::array<const char*, 3> rows{"R 1-2", "R 2-3", "R 3-1"};
    for (int row = 1; row <= 3; ++row)
        grid->SetItemText(row, 0, ZmTranslate(rows.at(static_cast<std::size_t>(row - 1))));
}

void CDTL911Analyzer::SetupBandTable()
{
    CGridCtrl* grid = GetBandTable();
    if (grid == nullptr)
        return;
    grid->SetRowCount(4);
    grid->SetColumnCount(6);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    Dtl911ReadOnlyList(grid);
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
    tagRANGEMARKER_DATA range;
    range.xAxisIndex = 1;
    range.yAxisIndex = 0;
    range.alongX = true;
    range.alongY = false;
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
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    for (int column : {0, 2, 3, 4, 5})
        table->AutoSizeColumn(column);
    Dtl911EqualiseColumns(table);
    if (CGridCtrl* results = GetResultGrid()) {
        for (int column = 0; column <= 5; ++column)
            results->AutoSizeColumn(column);
        Dtl911EqualiseColumns(results);
    }
}

void CDTL911Analyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    if (item != m_pResultGrid)
        CCorrAnalyzer::OnGuiItemMessage(item, message);
    // A row notification of either grid selects the pair of that row number.
    if (message && message->message == ZMGUI_NOTIFY && message->row != -1 && message->row != 0)
        SelectPair(message->row);
}

// --- Sweeps and figures ------------------------------------------------------------------------

void CDTL911Analyzer::RefreshSweeps(bool reset)
{
    QStringList visible;
    SendOnBus(message::kGraphGetVisibleSweeps, 0, &visible, nullptr);
    if (reset) {
        m_strSweep1.clear();
        m_strSweep2.clear();
        for (QString& phase : m_strPhase)
            phase.clear();
    }
    std::array<QString, 3> phases;
    for (std::size_t i = 0; i < phases.size(); ++i)
        phases.at(i) = visible.value(static_cast<qsizetype>(i));
    if (phases == m_strPhase)
        return;

    m_strSweep1.clear();
    m_strSweep2.clear();
    m_strPhase = phases;
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 5; ++column)
            grid->SetItemText(row, column, QString());
    }
    std::array<QString, 3> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names.at(i) = TranslatedSweepName(m_strPhase.at(i));
    for (int pair = 0; pair < 3; ++pair)
        SetPairText(grid, pair + 1, names.at(static_cast<std::size_t>(kPairFirst.at(pair))),
                    names.at(static_cast<std::size_t>(kPairSecond.at(pair))));
    FillResults();
    if (QWidget* window = grid->GetWnd())
        window->update();
    SelectPair(1);
}

void CDTL911Analyzer::FillResults()
{
    for (int pair = 0; pair < 3; ++pair) {
        const auto p = static_cast<std::size_t>(pair);
        m_strConclusion.at(p).clear();
        m_strRlf.at(p).clear();
        m_strRmf.at(p).clear();
        m_strRhf.at(p).clear();
    }
    for (int pair = 0; pair < 3; ++pair) {
        if (PairSweep(pair, 0).isEmpty() || PairSweep(pair, 1).isEmpty())
            continue;
        ComputePair(pair);
        WritePairRow(pair);
    }
}

void CDTL911Analyzer::WritePairRow(int pair)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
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
    m_strSweep1 = PairSweep(pair, 0);
    m_strSweep2 = PairSweep(pair, 1);
    if (m_strSweep1.isEmpty() || m_strSweep2.isEmpty())
        return;
    tagRAWVALUES_DATA first;
    first.sweepId = m_strSweep1;
    first.ascending = true;
    tagRAWVALUES_DATA second;
    second.sweepId = m_strSweep2;
    second.ascending = true;
    SendOnBus(message::kGraphAcquireRawData, 0, &first, nullptr);
    SendOnBus(message::kGraphAcquireRawData, 0, &second, nullptr);

    const std::vector<double> common = CBandStatistics::CommonFrequencies(&first, &second);
    ToDecibels(first);
    ToDecibels(second);

    const auto p = static_cast<std::size_t>(pair);
    m_dRlf.at(p) = BandStatistic(kDtl911Bands[0].from, kDtl911Bands[0].to, &first, &second, common);
    m_dRmf.at(p) = BandStatistic(kDtl911Bands[1].from, kDtl911Bands[1].to, &first, &second, common);
    m_dRhf.at(p) = BandStatistic(kDtl911Bands[2].from, kDtl911Bands[2].to, &first, &second, common);
    Conclude(pair);
}

void CDTL911Analyzer::Conclude(int pair)
{
    const auto p = static_cast<std::size_t>(pair);
    const Conclusion result = ConcludeValues(m_dRlf.at(p), m_dRmf.at(p), m_dRhf.at(p));
    m_strRlf.at(p) = result.rlf;
    m_strRmf.at(p) = result.rmf;
    m_strRhf.at(p) = result.rhf;
    m_strConclusion.at(p) = result.text;
}

void CDTL911Analyzer::SelectPair(int row)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    grid->SelectRow(row);
    if (QWidget* window = grid->GetWnd())
        window->update();
    const int pair = row - 1;
    m_nSelectedRow = (pair >= 0 && pair <= 2) ? row : 0;
    m_strSweep1 = PairSweep(pair, 0);
    m_strSweep2 = PairSweep(pair, 1);
    ClearResults();
    RedrawCurves();
    ShowSelectedFigures();
}

void CDTL911Analyzer::ShowSelectedFigures()
{
    const int pair = m_nSelectedRow - 1;
    if (pair < 0 || m_strSweep1.isEmpty() || m_strSweep2.isEmpty()) {
        ClearResults();
        return;
    }
    const auto p = static_cast<std::size_t>(pair);
    ShowBandValue(1, m_dRlf.at(p));
    ShowBandValue(2, m_dRmf.at(p));
    ShowBandValue(3, m_dRhf.at(p));
    if (m_pTextItem)
        m_pTextItem->SetText(m_strConclusion.at(p));
}

void CDTL911Analyzer::ShowBandValue(int row, double value)
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    const QString text = FormatR(value);
    for (int column = 1; column <= 5; ++column)
        table->SetItemBkColour(row, column, CLR_DEFAULT);
    QWidget* window = table->GetWnd();
    if (value <= kLargestFigure) {
        const int shaded = Dtl911ShadedColumn(row, value);
        if (shaded > 0)
            table->SetItemBkColour(row, shaded, kShade);
        table->SetItemText(row, 1, text);
    } else if (value > kLargestFigure) {
        table->SetItemText(row, 1, QString());
    }
    if (window)
        window->update();
}

void CDTL911Analyzer::ClearResults()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    if (m_strSweep1.isEmpty() && m_curve1) {
        m_curve1->SetName(QString());
        m_curve1->RemoveAllPoints();
    }
    if (m_strSweep2.isEmpty() && m_curve2) {
        m_curve2->SetName(QString());
        m_curve2->RemoveAllPoints();
    }
    for (int row = 1; row < table->GetRowCount(); ++row) {
        table->SetItemText(row, 1, QString());
        for (int column = 1; column <= 5; ++column)
            table->SetItemBkColour(row, column, CLR_DEFAULT);
    }
    if (QWidget* window = table->GetWnd())
        window->update();
    if (m_pTextItem)
        m_pTextItem->SetText(QString());
}

// --- Curves ------------------------------------------------------------------------------------

void CDTL911Analyzer::RedrawCurves()
{
    if (!m_strSweep1.isEmpty())
        LoadCurve(m_strSweep1, m_curve1);
    if (!m_strSweep2.isEmpty())
        LoadCurve(m_strSweep2, m_curve2);
    SendOnBus(message::kGraphRepaint, 0, nullptr, nullptr);
}

// --- Changed sweeps ----------------------------------------------------------------------------

void CDTL911Analyzer::OnTimer()
{
    m_lock.Enter(true);
    QStringList changed;
    while (!m_changedSweeps.isEmpty()) {
        const QString sweepId = m_changedSweeps.takeFirst();
        changed.append(sweepId);
        if (sweepId == m_strSweep1) {
            LoadCurve(m_strSweep1, m_curve1);
            if (m_curve1)
                m_curve1->Repaint();
        } else if (sweepId == m_strSweep2) {
            LoadCurve(m_strSweep2, m_curve2);
            if (m_curve2)
                m_curve2->Repaint();
        }
    }
    RecomputePairsOf(changed);
    m_lock.Leave();
}

void CDTL911Analyzer::RecomputePairsOf(const QStringList& sweepIds)
{
    if (sweepIds.isEmpty())
        return;
    // ComputePair works on the compared pair; the shown pair is restored afterwards.
    const QString shown1 = m_strSweep1;
    const QString shown2 = m_strSweep2;
    bool shownChanged = false;
    for (int pair = 0; pair < 3; ++pair) {
        const QString first = PairSweep(pair, 0);
        const QString second = PairSweep(pair, 1);
        if (first.isEmpty() || second.isEmpty() || (!sweepIds.contains(first) && !sweepIds.contains(second)))
            continue;
        ComputePair(pair);
        WritePairRow(pair);
        shownChanged = shownChanged || pair + 1 == m_nSelectedRow;
    }
    m_strSweep1 = shown1;
    m_strSweep2 = shown2;
    if (shownChanged)
        ShowSelectedFigures();
}

// --- Report ------------------------------------------------------------------------------------

void CDTL911Analyzer::OnReportStarting(IZEMIDataItem*)
{
    std::array<QString, 3> names;
    std::array<quint32, 3> colours{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (m_strPhase.at(i).isEmpty())
            continue;
        names.at(i) = TranslatedSweepName(m_strPhase.at(i));
        tagSWEEPCOLOR_DATA colour{m_strPhase.at(i), 0};
        SendOnBus(message::kGraphGetSweepColor, 0, &colour, nullptr);
        colours.at(i) = colour.color;
    }
    for (int pair = 0; pair < 3; ++pair) {
        const auto a = static_cast<std::size_t>(kPairFirst.at(pair));
        const auto b = static_cast<std::size_t>(kPairSecond.at(pair));
        SendReportPair(names.at(a), names.at(b), QString::fromLatin1(kPairKeys.at(pair)), pair, colours.at(a),
                       colours.at(b));
    }
}

void CDTL911Analyzer::SendReportPair(const QString& name1, const QString& name2, const QString& key, int pair,
                                     quint32 colour1, quint32 colour2)
{
    if (name1.isEmpty() || name2.isEmpty())
        return;
    const auto p = static_cast<std::size_t>(pair);
    const QString prefix = QStringLiteral("DTL_911.R ") + key;
    const std::array<std::pair<const char*, QString>, 4> texts{{
        {".Rlf", m_strRlf.at(p)},
        {".Rmf", m_strRmf.at(p)},
        {".Rhf", m_strRhf.at(p)},
        {".Conclusion", m_strConclusion.at(p)},
    }};
    for (const auto& [suffix, value] : texts) {
        tagREPORTPARAMETER_DATA parameter{prefix + QLatin1String(suffix), value};
        SendOnBus(message::kReportAddParameter, 0, &parameter, nullptr);
    }
    tagREPORTPARAMETERCOLOR_DATA first{prefix + QStringLiteral(".Name1"), name1, colour1};
    SendOnBus(message::kReportAddParameterColor, 0, &first, nullptr);
    tagREPORTPARAMETERCOLOR_DATA second{prefix + QStringLiteral(".Name2"), name2, colour2};
    SendOnBus(message::kReportAddParameterColor, 0, &second, nullptr);
}
