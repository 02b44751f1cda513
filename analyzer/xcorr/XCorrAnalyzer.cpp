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
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMINumbers.h"
#include "common/text/ZmFormat.h"
#include "platform/Prompt.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

ZEMI_BEGIN_SUBMAP(CXCorrAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerSettingsChange, 0, OnSettingsChange)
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

constexpr std::array<const char*, 3> kXCorrPairKeys{"1_2", "2_3", "3_1"};

// A figure at or above this (single precision) is a band statistics' sentinel: no figure.
constexpr double kXCorrNoFigure = static_cast<double>(3.0e38f);
constexpr COLORREF kXCorrShade = 0x808080;

constexpr std::array<COLORREF, 10> kXCorrPalette{0x8CC8FF, 0xFFB4B4, 0xFFDCAA, 0xC9FFBA, 0xEEF3CC,
                                                 0xE4E0DE, 0xDFF8FA, 0xFCE3EC, 0xE1FBE8, 0xCBD5F5};

void XCorrReadOnlyList(CGridCtrl* grid)
{
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
}

// The columns from first to last take the widest of them; the column `rest` takes the rest.
void XCorrEqualiseColumns(CGridCtrl* grid, int first, int last, int rest)
{
    int widest = 0;
    for (int column = first; column <= last; ++column)
        widest = std::max(widest, grid->GetColumnWidth(column));
    for (int column = first; column <= last; ++column)
        grid->SetColumnWidth(column, widest);
    grid->SetColumnWidth(rest, 10);
    grid->ExpandColumn(rest);
}

QString XCorrRangeText(double minFreq, double maxFreq)
{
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

QString XCorrTwoDecimals(double value)
{
    return std::fabs(value) < kXCorrNoFigure ? XCorrFixed(value, 2) : QString();
}

} // namespace

CXCorrAnalyzer::CXCorrAnalyzer()
{
    m_nGraphType = kGraphType;
}

CXCorrAnalyzer::~CXCorrAnalyzer()
{
    if (m_pPanel)
        DestroyPanel();
    // The window leaves the bus while the handlers' members still exist.
    DestroyManager();
    DestroyManagerWindow();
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
    m_pBands->clear();
    return LoadCurrentStatParam(m_pBands.get(), &m_nTechnique, &m_bMagnitudeDifference, &m_dMagnitudeDifferenceLimit);
}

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

void CXCorrAnalyzer::ComputePair(int pair)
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

    if (!m_pResults)
        m_pResults = std::make_unique<std::vector<std::unique_ptr<tagRESULT>>>();
    while (m_pResults->size() < m_pBands->size())
        m_pResults->push_back(std::make_unique<tagRESULT>());
    const auto p = static_cast<std::size_t>(pair);
    std::vector<double>& values = m_bandValues.at(p);
    values.assign(m_pBands->size(), 0.0);
    for (std::size_t i = 0; i < m_pBands->size(); ++i) {
        const tagFREQBAND& band = *(*m_pBands)[i];
        const double value = BandStatistic(band.dMinFreq, band.dMaxFreq, &first, &second, common);
        (*m_pResults)[i]->dValue.at(p) = value;
        values[i] = value;
    }
    m_dMagDiff.at(p) = CBandStatistics::MagnitudeDifference(110, 2000, &first, &second, common);
    ClassifyPair(pair);
    Conclude(pair);
}

int CXCorrAnalyzer::Classify(const tagFREQBAND* band, double value) const
{
    return ClassifyFor(m_nTechnique, band, value);
}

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
    if (value >= kXCorrNoFigure) {
        result = kClassNoFigure;
        decided = true;
    } else if (!decided && band->bSuspectSet) {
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
    const std::size_t count = m_pResults ? std::min(m_pResults->size(), m_pBands->size()) : 0;
    for (std::size_t i = 0; i < count; ++i)
        worst = std::max(worst, Classify((*m_pBands)[i].get(), (*m_pResults)[i]->dValue.at(p)));
    m_nClass.at(p) = worst;
}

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
    if (difference == static_cast<double>(3.0e38f) || difference == static_cast<double>(3.1e38f))
        return ZmTranslate("Out-of-Range");
    // A difference that is not a number could not be measured: it never passes.
    if (difference == CBandStatistics::kNoFigure || std::isnan(difference))
        return ZmTranslate("Error");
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

    // One program model shows no result grid.
    m_pResultGrid->SetHeight(ZmGetZemiModel() == 1 ? 0 : 91);
    m_pGridItem->SetHeight(91);
    spacer->SetHeight(10);

    conclusionRow->SetLayout(1);
    conclusionRow->SetHeight(20);
    conclusionLabel->SetText(ZmTranslate("Conclusion:"));
    conclusionLabel->SetWidth(200);
    conclusionRow->AddItem(conclusionLabel);
    conclusionRow->AddItem(m_pTextItem);
    conclusionRow->Show(false);
    magnitudeRow->SetLayout(1);
    magnitudeRow->SetHeight(20);
    m_pMagLabel->SetText(ZmTranslate("Magnitude Difference Conclusion:"));
    m_pMagLabel->SetWidth(200);
    magnitudeRow->AddItem(m_pMagLabel);
    magnitudeRow->AddItem(m_pMagText);
    magnitudeRow->Show(false);

    m_pPanel->SetLayout(0);
    for (IBaseGuiItem* item : {m_pResultGrid, m_pGraphItem, spacer, m_pGridItem, conclusionRow, magnitudeRow})
        m_pPanel->AddItem(item);
    m_pPanel->Show(false);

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
    m_curve1 = CGraphCurvePtr();
    m_curve2 = CGraphCurvePtr();
    for (CGraphCurvePtr& curve : m_curves)
        curve = CGraphCurvePtr();
    if (m_pModelCombo)
        ClearModelCombo();
    if (m_pPanel) {
        // The two hidden lists belong to no group: they are destroyed on their own.
        for (IBaseGuiItem*& list : {std::ref(m_pModelCombo), std::ref(m_pCurveTypeCombo)}) {
            if (list != nullptr)
                list->Destroy();
            list = nullptr;
        }
        m_pPanel->DestroyChildren();
        m_pPanel->Destroy();
    }
    m_pPanel = nullptr;
    m_pGraphItem = nullptr;
    m_pGridItem = nullptr;
    m_pResultGrid = nullptr;
    m_pTextItem = nullptr;
    m_pMagLabel = nullptr;
    m_pMagText = nullptr;
    m_hGraphWnd = nullptr;
    m_rangeKeys.clear();
    m_nSelectedRow = 0;
}

void CXCorrAnalyzer::SetupResultGrid()
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    grid->SetRowCount(4);
    grid->SetColumnCount(m_bMagnitudeDifference ? 5 : 3);
    grid->SetFixedRowCount(1);
    XCorrReadOnlyList(grid);
    const std::array<const char*, 5> headings{"Id", "Name", "Conclusion", "Magn. Diff.", "Magn. Diff. Concl."};
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        grid->SetItemText(0, column, ZmTranslate(headings.at(static_cast<std::size_t>(column))));
    const std::array<const char*, 3> rows{"R 1-2", "R 2-3", "R 3-1"};
    for (int row = 1; row <= 3; ++row)
        grid->SetItemText(row, 0, ZmTranslate(rows.at(static_cast<std::size_t>(row - 1))));
}

void CXCorrAnalyzer::BuildBandTable()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    table->SetRowCount(1);
    table->SetColumnCount(6);
    table->SetFixedRowCount(1);
    table->SetFixedColumnCount(1);
    XCorrReadOnlyList(table);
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
    if (auto* edit = qobject_cast<QLineEdit*>(m_pMagText->GetWnd()); edit != nullptr && shown) {
        edit->setReadOnly(true);
        edit->setFrame(false);
    }
}

void CXCorrAnalyzer::InitGraph()
{
    m_hGraphWnd = m_pGraphItem ? m_pGraphItem->GetWnd() : nullptr;
    int graphType = m_nGraphType;
    SendToGraph(message::kGraphSetGraphType, &graphType);

    bool created = true;
    for (CGraphCurvePtr& curve : m_curves) {
        curve.CreateAndRef();
        created = created && curve != nullptr;
    }
    if (!created) {
        platform::Prompt prompt;
        prompt.text = QStringLiteral("Failed to create curves.\nVerify that Graph plug-in is loaded.");
        prompt.caption = QStringLiteral("Error");
        prompt.type = platform::prompt::Ok;
        platform::showPrompt(prompt);
    }
    int defaultWidth = 1;
    SendOnBus(message::kGraphGetDefaultWidth, 0, &defaultWidth, nullptr);
    if (m_curves[0]) {
        m_curves[0]->SetWidth(defaultWidth);
        m_curves[0]->SetColor(0x0000FF);
    }
    for (CGraphCurvePtr& curve : m_curves) {
        if (curve)
            curve->SetGraphType(m_nGraphType);
    }

    SetMagnitudeAxisLabels();
    UpdateRanges();
}

COLORREF CXCorrAnalyzer::BandColour(int index)
{
    const int slot = ((index % 10) + 10) % 10;
    return kXCorrPalette.at(static_cast<std::size_t>(slot));
}

void CXCorrAnalyzer::UpdateRanges()
{
    // One record for every range: the graph writes a key into it only when it arrives empty.
    tagRANGEMARKER_DATA range;
    range.xAxisIndex = 1;
    range.yAxisIndex = 0;
    range.alongX = true;
    range.alongY = false;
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
    for (int column = 0; column < table->GetColumnCount(); ++column)
        table->AutoSizeColumn(column);
    XCorrEqualiseColumns(table, 1, table->GetColumnCount() - 1, 2);
    if (CGridCtrl* results = GetResultGrid()) {
        for (int column = 0; column < results->GetColumnCount(); ++column)
            results->AutoSizeColumn(column);
        XCorrEqualiseColumns(results, 2, results->GetColumnCount() - 2, 1);
    }
}

void CXCorrAnalyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    if (item != m_pResultGrid) {
        CCorrAnalyzer::OnGuiItemMessage(item, message);
        return;
    }
    if (message && message->message == ZMGUI_NOTIFY && message->row != -1 && message->row != 0)
        SelectPair(message->row);
}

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

void CXCorrAnalyzer::RefreshSweeps(bool reset)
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
        for (int column = 1; column < grid->GetColumnCount(); ++column)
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

void CXCorrAnalyzer::FillResults()
{
    for (std::size_t p = 0; p < 3; ++p) {
        m_strConclusion.at(p).clear();
        m_strMagVerdict.at(p).clear();
        m_bandValues.at(p).clear();
        m_nClass.at(p) = kClassNone;
    }
    if (!m_pResults)
        m_pResults = std::make_unique<std::vector<std::unique_ptr<tagRESULT>>>();
    m_pResults->clear();
    for (int pair = 0; pair < 3; ++pair) {
        if (PairSweep(pair, 0).isEmpty() || PairSweep(pair, 1).isEmpty())
            continue;
        ComputePair(pair);
        WritePairRow(pair);
    }
}

void CXCorrAnalyzer::WritePairRow(int pair)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    const auto p = static_cast<std::size_t>(pair);
    const int row = pair + 1;
    grid->SetItemText(row, 2, m_strConclusion.at(p));
    if (m_bMagnitudeDifference) {
        grid->SetItemText(row, 3, XCorrTwoDecimals(m_dMagDiff.at(p)));
        grid->SetItemText(row, 4, m_strMagVerdict.at(p));
    }
}

int CXCorrAnalyzer::SelectedPair() const
{
    return m_nSelectedRow >= 1 && m_nSelectedRow <= 3 ? m_nSelectedRow - 1 : -1;
}

void CXCorrAnalyzer::SelectPair(int row)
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
    if (m_strSweep1.isEmpty() || m_strSweep2.isEmpty()) {
        ClearResults();
        return;
    }
    ShowBandValues(pair);
    if (m_pTextItem)
        m_pTextItem->SetText(m_strConclusion.at(static_cast<std::size_t>(pair)));
    if (m_bMagnitudeDifference && m_pMagText)
        m_pMagText->SetText(m_strMagVerdict.at(static_cast<std::size_t>(pair)));
}

QString CXCorrAnalyzer::FormatBandValue(double value) const
{
    return XCorrFixed(value, m_nTechnique == kStatParamCrossCorrelation ? 4 : 2);
}

void CXCorrAnalyzer::ShowBandValues(int pair)
{
    if (!m_pResults || pair < 0 || pair > 2)
        return;
    const std::size_t count = std::min(m_pResults->size(), m_pBands->size());
    for (std::size_t i = 0; i < count; ++i) {
        const double value = (*m_pResults)[i]->dValue.at(static_cast<std::size_t>(pair));
        ShowBandValue(static_cast<int>(i) + 1, value, Classify((*m_pBands)[i].get(), value));
    }
}

void CXCorrAnalyzer::ShowBandValue(int row, double value, int bandClass)
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    table->SetItemText(row, 2, value < kXCorrNoFigure ? FormatBandValue(value) : QString());
    for (int column = 2; column <= 5; ++column)
        table->SetItemBkColour(row, column, CLR_DEFAULT);
    int shaded = 2;
    switch (bandClass) {
    case kClassNormal: shaded = 5; break;
    case kClassSuspect: shaded = 4; break;
    case kClassObvious: shaded = 3; break;
    default: break;
    }
    table->SetItemBkColour(row, shaded, kXCorrShade);
    if (QWidget* window = table->GetWnd())
        window->update();
}

void CXCorrAnalyzer::ClearResults()
{
    CGridCtrl* table = GetBandTable();
    if (table == nullptr)
        return;
    for (std::size_t phase = 0; phase < 3; ++phase) {
        if (m_strPhase.at(phase).isEmpty() && m_curves.at(phase)) {
            m_curves.at(phase)->SetName(QString());
            m_curves.at(phase)->RemoveAllPoints();
        }
    }
    for (int row = 1; row < table->GetRowCount(); ++row) {
        table->SetItemText(row, 2, QString());
        for (int column = 2; column <= 5; ++column)
            table->SetItemBkColour(row, column, CLR_DEFAULT);
    }
    if (QWidget* window = table->GetWnd())
        window->update();
    if (m_pTextItem)
        m_pTextItem->SetText(QString());
    if (m_pMagText)
        m_pMagText->SetText(QString());
}

QString CXCorrAnalyzer::GetMagnitudeText() const
{
    auto* edit = m_pMagText ? qobject_cast<QLineEdit*>(m_pMagText->GetWnd()) : nullptr;
    return edit ? edit->text() : QString();
}

bool CXCorrAnalyzer::IsMagnitudeRowShown() const
{
    return m_pMagText != nullptr && m_pMagText->IsVisible();
}

// --- Curves ------------------------------------------------------------------------------------

void CXCorrAnalyzer::RedrawCurves()
{
    for (std::size_t phase = 0; phase < 3; ++phase) {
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
        const int selected = FirstSelectedRow(grid);
        SelectPair(selected > 0 ? selected : 1);
    }
}

void CXCorrAnalyzer::OnSetSweepColor(IZEMIDataItem* item)
{
    const auto* record = item ? static_cast<const tagSWEEPCOLOR_DATA*>(item->GetData()) : nullptr;
    if (record == nullptr)
        return;
    if (std::find(m_strPhase.begin(), m_strPhase.end(), record->sweepId) != m_strPhase.end())
        RedrawCurves();
}

void CXCorrAnalyzer::OnTimer()
{
    m_lock.Enter(true);
    QStringList changed;
    while (!m_changedSweeps.isEmpty()) {
        const QString sweepId = m_changedSweeps.takeFirst();
        changed.append(sweepId);
        for (std::size_t phase = 0; phase < 3; ++phase) {
            if (m_strPhase.at(phase) != sweepId)
                continue;
            LoadCurve(sweepId, m_curves.at(phase));
            if (m_curves.at(phase))
                m_curves.at(phase)->Repaint();
        }
    }
    RecomputePairsOf(changed);
    m_lock.Leave();
}

void CXCorrAnalyzer::RecomputePairsOf(const QStringList& sweepIds)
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
        shownChanged = shownChanged || pair == SelectedPair();
    }
    m_strSweep1 = shown1;
    m_strSweep2 = shown2;
    if (shownChanged) {
        const int pair = SelectedPair();
        ShowBandValues(pair);
        if (m_pTextItem)
            m_pTextItem->SetText(m_strConclusion.at(static_cast<std::size_t>(pair)));
        if (m_bMagnitudeDifference && m_pMagText)
            m_pMagText->SetText(m_strMagVerdict.at(static_cast<std::size_t>(pair)));
    }
}

// --- Report ------------------------------------------------------------------------------------

void CXCorrAnalyzer::GetPhaseNameAndColour(QString& name, COLORREF& colour, int phase)
{
    name.clear();
    colour = 0;
    if (phase < 1 || phase > 3)
        return;
    const QString& sweepId = m_strPhase.at(static_cast<std::size_t>(phase - 1));
    if (sweepId.isEmpty())
        return;
    name = TranslatedSweepName(sweepId);
    tagSWEEPCOLOR_DATA record{sweepId, 0};
    SendOnBus(message::kGraphGetSweepColor, 0, &record, nullptr);
    colour = record.color;
}

void CXCorrAnalyzer::OnReportStarting(IZEMIDataItem*)
{
    std::array<QString, 3> names;
    std::array<COLORREF, 3> colours{};
    for (int phase = 1; phase <= 3; ++phase)
        GetPhaseNameAndColour(names.at(static_cast<std::size_t>(phase - 1)),
                              colours.at(static_cast<std::size_t>(phase - 1)), phase);
    for (int pair = 0; pair < 3; ++pair) {
        const auto a = static_cast<std::size_t>(kPairFirst.at(pair));
        const auto b = static_cast<std::size_t>(kPairSecond.at(pair));
        SendReportPair(names.at(a), names.at(b), QString::fromLatin1(kXCorrPairKeys.at(pair)), pair, colours.at(a),
                       colours.at(b));
    }
}

void CXCorrAnalyzer::SendReportPair(const QString& name1, const QString& name2, const QString& key, int pair,
                                    COLORREF colour1, COLORREF colour2)
{
    if (name1.isEmpty() || name2.isEmpty() || pair < 0 || pair > 2)
        return;
    const auto p = static_cast<std::size_t>(pair);
    const QString prefix = QStringLiteral("XCorrAnalyser.R ") + key;
    CGridCtrl* table = GetBandTable();
    const std::vector<double>& values = m_bandValues.at(p);
    if (table != nullptr && !values.empty()) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QString label = table->GetItemText(static_cast<int>(i) + 1, 0);
            tagREPORTPARAMETER_DATA parameter{prefix + QStringLiteral(".R") + label, XCorrTwoDecimals(values[i])};
            SendOnBus(message::kReportAddParameter, 0, &parameter, nullptr);
        }
    }
    tagREPORTPARAMETER_DATA conclusion{prefix + QStringLiteral(".Conclusion"), m_strConclusion.at(p)};
    SendOnBus(message::kReportAddParameter, 0, &conclusion, nullptr);
    tagREPORTPARAMETERCOLOR_DATA first{prefix + QStringLiteral(".Name1"), name1, colour1};
    SendOnBus(message::kReportAddParameterColor, 0, &first, nullptr);
    tagREPORTPARAMETERCOLOR_DATA second{prefix + QStringLiteral(".Name2"), name2, colour2};
    SendOnBus(message::kReportAddParameterColor, 0, &second, nullptr);
}
