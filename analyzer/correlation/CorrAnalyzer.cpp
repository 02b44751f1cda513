/*
 * Compares up to three visible sweeps, the phases, in the pairs 1-2, 2-3 and 3-1 and keeps a
 * result grid, two curves, a conclusion text and the report in step with them. RefreshSweeps takes
 * the phases from the bus, fills the grid through ComputePair and WritePairRow, and selects the
 * first pair. Changed values are only queued when the notice arrives; the window's timer later
 * reloads the curves and recomputes the pairs concerned. m_strSweep1 and m_strSweep2 name the pair
 * being worked on, so code that computes other pairs has to set them back to the shown one.
 */
#include "analyzer/correlation/CorrAnalyzer.h"

#include "analyzer/manager/AnalyzerBusWindow.h"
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
#include "graph/models/BaseModel.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// The pairs' keys in the report parameters' names.
constexpr std::array<const char*, 3> kCorrPairKeys{"1_2", "2_3", "3_1"};

// Gives null for a missing item as well as for one whose window is no combo box, so callers need a
// single check.
QComboBox* CorrComboOf(IBaseGuiItem* item)
{
    return item ? qobject_cast<QComboBox*>(item->GetWnd()) : nullptr;
}

} // namespace

// The graph type is sent to the graph and set on each curve; the report name becomes the first
// part of every report parameter this class adds.
CCorrAnalyzer::CCorrAnalyzer(int graphType, const QString& reportName)
    : m_nGraphType(graphType)
    , m_reportName(reportName)
{
}

CCorrAnalyzer::~CCorrAnalyzer() = default;

// Has to run while the derived object is still whole: DestroyPanel is virtual, and called from
// this base's destructor it would no longer reach an override in a derived class.
void CCorrAnalyzer::TearDown()
{
    if (m_pPanel)
        DestroyPanel();
    DestroyManager();
    DestroyManagerWindow();
}

// Reports success even when no window came about; in that case there is neither a data
// subscription nor a refresh timer.
bool CCorrAnalyzer::Start()
{
    CreateManager(nullptr);
    QWidget* window = GetManagerWindow();
    if (window != nullptr) {
        AttachDataManager(window);
        // The timer belongs to the bus window, so its ticks arrive in OnManagerWindowEvent, which
        // hands them to OnTimer.
        m_timerId = window->startTimer(platform::scaledMilliseconds(kRefreshMilliseconds));
    }
    return true;
}

void CCorrAnalyzer::Stop()
{
    DestroyManager();
    m_timerId = 0;
}

// Pairs count from 0, and any value of which other than 0 means the second sweep: pair 2 gives
// phase 3, then phase 1. A pair out of range yields an empty id, the same answer as for a phase
// that is not there.
QString CCorrAnalyzer::PairSweep(int pair, int which) const
{
    if (pair < 0 || pair > 2)
        return {};
    const auto phase = static_cast<std::size_t>(which == 0 ? kPairFirst.at(pair) : kPairSecond.at(pair));
    return m_strPhase.at(phase);
}

// Read back from the text box, so it is the conclusion of the pair on show, and empty while there
// is no panel.
QString CCorrAnalyzer::GetConclusionText() const
{
    return BoxText(m_pTextItem);
}

QString CCorrAnalyzer::BoxText(IBaseGuiItem* box)
{
    auto* edit = box ? qobject_cast<QLineEdit*>(box->GetWnd()) : nullptr;
    return edit ? edit->text() : QString();
}

// Only notes the sweep; the costly work waits for OnTimer, so a burst of updates between two ticks
// leads to one recomputation.
void CCorrAnalyzer::OnSweepValuesUpdated(IZEMIDataItem* item)
{
    const auto* sweepId = item ? static_cast<const QString*>(item->GetData()) : nullptr;
    if (sweepId == nullptr || sweepId->isEmpty())
        return;
    // Any phase counts, shown or not.
    if (std::find(m_strPhase.begin(), m_strPhase.end(), *sweepId) == m_strPhase.end())
        return;
    m_lock.Enter(true);
    // A sweep that is already waiting is not queued again, otherwise its curve would be reloaded
    // once for each notice.
    if (!m_changedSweeps.contains(*sweepId))
        m_changedSweeps.append(*sweepId);
    m_lock.Leave();
}

// The object must come from new, and no member may be touched after this call.
void CCorrAnalyzer::Release()
{
    delete this;
}

// Any timer event of this window counts as a refresh tick, as the timer id is not compared. A
// second timer on the same window would therefore also trigger the recomputation.
bool CCorrAnalyzer::OnManagerWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Timer) {
        OnTimer();
        return true;
    }
    return ForwardAnalyzerDataItem(*this, event);
}

void CCorrAnalyzer::OnManagerWindowDestroyed()
{
    // The window's subscriptions end with it, whoever destroys it.
    OnDestroyDataClient();
}

// Reaches this analyzer's own graph window, not the whole bus. Before InitGraphWith has stored the
// window and after DestroyPanel has cleared it, the message is silently dropped.
void CCorrAnalyzer::SendToGraph(const char* name, void* data) const
{
    if (m_hGraphWnd)
        ZEMISendSingleMessage(m_hGraphWnd, name, data);
}

QString CCorrAnalyzer::TranslatedSweepName(const QString& sweepId) const
{
    if (sweepId.isEmpty())
        return {};
    // The id travels in the same string the answer comes back in, so if nobody translates it, the
    // caller shows the id itself.
    QString name = sweepId;
    SendOnBus(message::kGraphGetTranslatedSweepName, 0, &name, nullptr);
    return name;
}

CGridCtrl* CCorrAnalyzer::GridOf(IBaseGuiItem* item)
{
    QWidget* window = item ? item->GetWnd() : nullptr;
    return window ? CGridCtrl::FromWnd(window) : nullptr;
}

void CCorrAnalyzer::OnTabActivate(bool active)
{
    if (!active)
        return;
    // The panes a view tab shows: legend, models and actions, each with its show flag.
    for (const char* name : {message::kZemiShowLegend, message::kZemiShowModels, message::kZemiShowActions}) {
        // Set anew for each message, since the receivers get a pointer to it and a change made by
        // one must not reach the next.
        int shown = 1;
        SendOnBus(name, 0, &shown, nullptr);
    }
    int multiSelect = 1;
    SendOnBus(message::kGraphMultiSelect, 0, &multiSelect, nullptr);
}

void CCorrAnalyzer::ShowDialogs(bool show)
{
    int flag = show ? 1 : 0;
    SendToGraph(message::kGraphShowDialogs, &flag);
}

void CCorrAnalyzer::ShowErrorCurve(bool show)
{
    int flag = show ? 1 : 0;
    SendToGraph(message::kGraphShowErrorCurve, &flag);
}

void CCorrAnalyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    // Without the null test, a null item would match a model list that does not exist.
    if (item != nullptr && item == m_pModelCombo)
        OnModelSelChange(message);
}

void CCorrAnalyzer::OnPanelSize()
{
    LayoutPanel();
    SetDropHeight(m_pModelCombo, 10);
    SetDropHeight(m_pCurveTypeCombo, 10);
}

void CCorrAnalyzer::SetupTextItems()
{
    MakeReadOnly(m_pTextItem);
}

void CCorrAnalyzer::MakeReadOnly(IBaseGuiItem* box)
{
    auto* edit = box ? qobject_cast<QLineEdit*>(box->GetWnd()) : nullptr;
    if (edit == nullptr)
        return;
    edit->setReadOnly(true);
    edit->setFrame(false);
}

void CCorrAnalyzer::OnRecalcModels(IZEMIDataItem*)
{
    FillModelCombo();
}

// Pointers to the selected model and its calculation are held here, so when the same model id is
// applied again they have to move to the new object. The choice then falls on the clone's first
// calculation and that calculation's first curve type.
void CCorrAnalyzer::OnApplyModel(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagAPPLYMODEL_DATA*>(item->GetData()) : nullptr;
    if (data == nullptr || data->model == nullptr)
        return;
    IBaseModel* model = data->model;
    // The clone of the selected model that the models window applies again takes its place.
    if (model->GetModelId() == m_strModelId) {
        m_pModel = model;
        QList<tagCALCULATION_MODEL*>* calculations = model->GetCalcModels();
        if (calculations && !calculations->isEmpty())
            m_pCalc = calculations->first();
        if (m_pCalc && !m_pCalc->types.isEmpty())
            m_nCurveType = m_pCalc->types.first();
    }
    // Refilled for other models too, because an applied model may be new to the list.
    FillModelCombo();
}

// If the selected model is the one removed, the selection is dropped and FillModelCombo takes the
// first calculation that remains; otherwise the selection stays and just the removed entry
// disappears.
void CCorrAnalyzer::OnRemoveModel(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagAPPLYMODEL_DATA*>(item->GetData()) : nullptr;
    if (data == nullptr || data->model == nullptr)
        return;
    // The models window still lists the model while this runs: it is left out of the refill.
    const QString removedId = data->model->GetModelId();
    if (removedId != m_strModelId) {
        m_strExcludedModelId = removedId;
    } else {
        m_strExcludedModelId = m_strModelId;
        m_pModel = nullptr;
        m_pCalc = nullptr;
    }
    FillModelCombo();
    // The exclusion holds for this one refill; left in place, it would keep the model out of the
    // list if it were applied again later.
    m_strExcludedModelId.clear();
}

// Without a reset, this ends early as long as the first three visible sweeps stay the same,
// however many others are shown or hidden.
void CCorrAnalyzer::OnVisibleCurveCount(IZEMIDataItem*)
{
    RefreshSweeps(false);
}

void CCorrAnalyzer::OnFileChange(IZEMIDataItem* item)
{
    // A newly opened file forces the reset, so the figures are computed again even if its first
    // sweeps have the same ids as before. Other file notices recompute only when the phases
    // differ.
    const bool opened = item != nullptr && item->GetName() == QLatin1String(message::kZemiOpenedFile);
    RefreshSweeps(opened);
}

void CCorrAnalyzer::OnSetSweepColor(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagSWEEPCOLOR_DATA*>(item->GetData()) : nullptr;
    // Colour matters just for the two drawn curves; the third phase is picked up when a pair
    // containing it is selected.
    if (data && (data->sweepId == m_strSweep1 || data->sweepId == m_strSweep2))
        RedrawCurves();
}

// The items hold the addresses of the entries, so the combo is emptied first and never refers to
// an entry that is already deleted.
void CCorrAnalyzer::ClearModelCombo()
{
    if (QComboBox* combo = CorrComboOf(m_pModelCombo))
        combo->clear();
    m_modelEntries.clear();
}

// Rebuilds the list from the models applied at this moment and finds the former selection again by
// the address of its calculation. Ends in FillCurveTypeCombo, so a refill normally also redraws
// the curves.
void CCorrAnalyzer::FillModelCombo()
{
    QComboBox* combo = CorrComboOf(m_pModelCombo);
    if (combo == nullptr)
        return;
    ClearModelCombo();

    tagMODELLIST_DATA applied;
    SendOnBus(message::kGraphAppliedModels, 0, &applied, nullptr);

    // Entry 0 is shown if the selected calculation is not found among the applied models.
    int selection = 0;
    for (IBaseModel* model : applied.models) {
        if (model == nullptr || model->GetModelId().compare(m_strExcludedModelId, Qt::CaseInsensitive) == 0)
            continue;
        QList<tagCALCULATION_MODEL*>* calculations = model->GetCalcModels();
        if (calculations == nullptr)
            continue;
        for (tagCALCULATION_MODEL* calculation : std::as_const(*calculations)) {
            if (calculation == nullptr)
                continue;
            // With nothing selected yet, or after the selected model was removed, the first
            // calculation listed becomes the selection.
            if (m_pCalc == nullptr) {
                m_pCalc = calculation;
                m_pModel = model;
                m_strModelId = model->GetModelId();
            }
            // A model named A with the calculations x and y is listed as "A - x" and "A - y"; with
            // a single calculation it is just "A".
            const QString text = calculations->size() < 2
                                     ? model->GetModelName()
                                     : model->GetModelName() + QStringLiteral(" - ") + calculation->name;
            // Each entry is allocated on its own, so the address stored in the item stays valid
            // when the vector grows. OnModelSelChange casts it back and must read it as the same
            // integer type.
            m_modelEntries.push_back(std::make_unique<ModelEntry>(ModelEntry{model, calculation}));
            combo->addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(m_modelEntries.back().get())));
            if (calculation == m_pCalc)
                selection = combo->count() - 1;
        }
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selection);
    FillCurveTypeCombo();
}

// Keeps the chosen curve type when the new calculation offers it too, else falls back to the first
// one. Without a calculation or a combo it returns before the redraw.
void CCorrAnalyzer::FillCurveTypeCombo()
{
    QComboBox* combo = CorrComboOf(m_pCurveTypeCombo);
    if (m_pCalc == nullptr || combo == nullptr)
        return;
    combo->clear();
    int selected = -1;
    for (const std::uint16_t type : std::as_const(m_pCalc->types)) {
        combo->addItem(QString::number(type), QVariant::fromValue(reinterpret_cast<quintptr>(m_pCalc)));
        if (type == m_nCurveType)
            selected = combo->count() - 1;
    }
    // With the types 3 and 5, a chosen 5 selects index 1; a chosen 7 is not found, so index 0 is
    // selected and the type becomes 3. A calculation without types leaves 0.
    if (selected < 0) {
        selected = 0;
        m_nCurveType = m_pCalc->types.isEmpty() ? 0 : m_pCalc->types.first();
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
    RedrawCurves();
}

// Reacts to a change of selection and to no other notice of the list. The entry behind the item
// supplies model and calculation, and the curve types follow from them.
void CCorrAnalyzer::OnModelSelChange(const ZmGuiItemMessage* message)
{
    if (message == nullptr || message->message != ZMGUI_COMMAND || message->code != ZMGUI_SELCHANGE)
        return;
    QComboBox* combo = CorrComboOf(m_pModelCombo);
    const int index = combo ? combo->currentIndex() : -1;
    // An empty combo, or one with nothing chosen, has index -1.
    if (index < 0)
        return;
    auto* entry = reinterpret_cast<ModelEntry*>(combo->itemData(index).value<quintptr>());
    if (entry == nullptr || entry->model == nullptr)
        return;
    m_pCalc = entry->calculation;
    m_pModel = entry->model;
    m_strModelId = entry->model->GetModelId();
    FillCurveTypeCombo();
}

void CCorrAnalyzer::InitGraph()
{
    InitGraphWith({&m_curve1, &m_curve2});
}

// The first curve in the list is the special one: it alone gets the default width and a colour
// here, so the order of the arguments counts.
void CCorrAnalyzer::InitGraphWith(std::initializer_list<CGraphCurvePtr*> curves)
{
    // Comes first because SendToGraph has no target until the window is known.
    m_hGraphWnd = m_pGraphItem ? m_pGraphItem->GetWnd() : nullptr;
    int graphType = m_nGraphType;
    SendToGraph(message::kGraphSetGraphType, &graphType);

    // Every curve is tried even after a failure, and the user gets one message for all of them.
    // The rest of the set-up goes on and leaves out the curves that are null.
    bool created = true;
    for (CGraphCurvePtr* curve : curves) {
        curve->CreateAndRef();
        created = created && *curve != nullptr;
    }
    if (!created) {
        platform::Prompt prompt;
        prompt.text = QStringLiteral("Failed to create curves.\nVerify that Graph plug-in is loaded.");
        prompt.caption = QStringLiteral("Error");
        prompt.type = platform::prompt::Ok;
        platform::showPrompt(prompt);
    }

    // Stays 1 if nobody on the bus answers.
    int defaultWidth = 1;
    SendOnBus(message::kGraphGetDefaultWidth, 0, &defaultWidth, nullptr);
    for (CGraphCurvePtr* curve : curves) {
        if (*curve == nullptr)
            continue;
        if (curve == *curves.begin()) {
            (*curve)->SetWidth(defaultWidth);
            (*curve)->SetColor(0x0000FF);
        }
        (*curve)->SetGraphType(m_nGraphType);
    }

    SetMagnitudeAxisLabels();
}

void CCorrAnalyzer::SetMagnitudeAxisLabels()
{
    tagAXISLABEL_DATA labels;
    labels.type = static_cast<quint16>(m_nGraphType);
    labels.x = ZmTranslate("Frequency (Hz)");
    labels.y = ZmTranslate("Magnitude (dB)");
    SendToGraph(message::kGraphSetAxisLabel, &labels);
    // The cursor record starts as a copy of the axis record, so both show the same names and
    // units.
    tagCURSORLABEL_DATA cursor = labels;
    SendToGraph(message::kGraphSetCursorLabel, &cursor);
}

void CCorrAnalyzer::SetPairText(CGridCtrl* grid, int row, const QString& name1, const QString& name2)
{
    if (grid == nullptr)
        return;
    // One name alone is not shown: unless both are known, the cell is cleared.
    const QString text = !name1.isEmpty() && !name2.isEmpty()
                             ? QStringLiteral("[%1] - [%2]").arg(name1, name2)
                             : QString();
    grid->SetItemText(row, 1, text);
}

void CCorrAnalyzer::SetDropHeight(IBaseGuiItem* list, int entries)
{
    if (QComboBox* combo = CorrComboOf(list))
        combo->setMaxVisibleItems(entries);
}

// The dB of a magnitude ratio as the analyzers compute it: the logarithm in double precision
// rounded to single, the product with 20 in single precision.
float CCorrAnalyzer::Decibels(float ratio)
{
    // A ratio of 1 gives 0 dB, 10 gives 20 and 0.1 gives -20. A ratio of 0 gives minus infinity
    // and a negative one NaN; neither is filtered here.
    const auto logarithm = static_cast<float>(std::log10(static_cast<double>(ratio)));
    return 20.0f * logarithm;
}

// Overwrites the third value of each point, so it must run exactly once per record; a second pass
// would take the logarithm of decibels. Points with fewer than three values stay as they are.
void CCorrAnalyzer::ToDecibels(tagRAWVALUES_DATA& record)
{
    for (tagRAWPOINT_DATA& point : record.points) {
        if (point.values.size() >= 3)
            point.values[2] = Decibels(point.values[2]);
    }
}

// Replaces the curve's name, colour, width and points with those of the sweep, but does not
// repaint; ReloadCurve does that where it is needed.
void CCorrAnalyzer::LoadCurve(const QString& sweepId, IGraphCurve* curve)
{
    const QString name = TranslatedSweepName(sweepId);
    tagRAWVALUES_DATA raw;
    raw.sweepId = sweepId;
    raw.ascending = true;
    SendOnBus(message::kGraphAcquireRawData, 0, &raw, nullptr);
    tagSWEEPCOLOR_DATA colour{sweepId, 0};
    SendOnBus(message::kGraphGetSweepColor, 0, &colour, nullptr);
    tagSWEEPWIDTH_DATA width{sweepId, 1};
    SendOnBus(message::kGraphGetSweepWidth, 0, &width, nullptr);
    // A width of -1 means that the sweep has none of its own. The default is asked for instead,
    // with 1 as the value if no answer comes.
    if (width.width == -1) {
        width.width = 1;
        SendOnBus(message::kGraphGetDefaultWidth, 0, &width.width, nullptr);
    }
    if (curve == nullptr)
        return;
    curve->SetName(name);
    curve->SetColor(colour.color);
    curve->SetWidth(width.width);
    curve->RemoveAllPoints();
    // The record's count is not relied on alone: a count of 5 with 3 points gives 3, and a
    // negative count gives 0.
    const auto count = std::min(static_cast<std::size_t>(std::max(raw.count, 0)), raw.points.size());
    for (std::size_t i = 0; i < count; ++i) {
        const tagRAWPOINT_DATA& point = raw.points[i];
        if (point.values.size() < 3)
            continue;
        // Converted on the way into the curve, so the record must still hold plain ratios and must
        // not have gone through ToDecibels.
        curve->AddPoint(static_cast<double>(point.frequency), static_cast<double>(Decibels(point.values[2])));
    }
}

// --- Panel -------------------------------------------------------------------------------------

void CCorrAnalyzer::DestroyPanel()
{
    // The curves are let go before the graph item is destroyed with the panel.
    m_curve1 = CGraphCurvePtr();
    m_curve2 = CGraphCurvePtr();
    if (m_pModelCombo)
        ClearModelCombo();
    if (m_pPanel) {
        // The model lists belong to no group: they are destroyed on their own.
        for (IBaseGuiItem*& list : {std::ref(m_pModelCombo), std::ref(m_pCurveTypeCombo)}) {
            if (list != nullptr)
                list->Destroy();
            list = nullptr;
        }
        m_pPanel->DestroyChildren();
        m_pPanel->Destroy();
    }
    // All of these point into the panel just destroyed. With them null and the selected row at 0,
    // a late notice finds no grid, no graph window and no selected pair.
    m_pPanel = m_pGraphItem = m_pGridItem = m_pResultGrid = m_pTextItem = nullptr;
    m_hGraphWnd = nullptr;
    m_nSelectedRow = 0;
}

void CCorrAnalyzer::SetGridHeights()
{
    m_pGridItem->SetHeight(91);
    // Under model 1 the result grid gets no height and so takes no room in the panel.
    m_pResultGrid->SetHeight(ZmGetZemiModel() == 1 ? 0 : 91);
}

// The row is left hidden; whoever needs it has to show it.
void CCorrAnalyzer::SetupLabelledRow(IBaseGuiItem* row, IBaseGuiItem* label, const QString& caption, int labelWidth,
                                     IBaseGuiItem* box)
{
    row->SetLayout(1);
    row->SetHeight(20);
    label->SetText(caption);
    label->SetWidth(labelWidth);
    row->AddItem(label);
    row->AddItem(box);
    row->Show(false);
}

// The row count includes the heading row. A fixedColumns of 0 leaves the grid's own setting
// untouched.
void CCorrAnalyzer::ShapeReadOnlyList(CGridCtrl* grid, int rows, int columns, int fixedColumns)
{
    grid->SetRowCount(rows);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    if (fixedColumns > 0)
        grid->SetFixedColumnCount(fixedColumns);
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
}

void CCorrAnalyzer::SetupResultGrid(std::span<const char* const> headings)
{
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    // One heading row and three pair rows; the number of columns follows from the headings. Column
    // 0 holds the pair's label, and SetPairText writes the sweep names to column 1, so at least
    // two headings are needed.
    ShapeReadOnlyList(grid, 4, static_cast<int>(headings.size()), 0);
    for (std::size_t column = 0; column < headings.size(); ++column)
        grid->SetItemText(0, static_cast<int>(column), ZmTranslate(headings[column]));
    const std::array<const char*, 3> rows{"R 1-2", "R 2-3", "R 3-1"};
    // Grid rows are pair numbers plus one, a relation that SelectPair, SelectedPair and
    // RefreshSweeps also depend on.
    for (int row = 1; row <= 3; ++row)
        grid->SetItemText(row, 0, ZmTranslate(rows.at(static_cast<std::size_t>(row - 1))));
}

// Gives the columns first to last one common width, the widest of them: fitted widths of 40, 65
// and 50 all become 65. The column rest then takes up what is left.
void CCorrAnalyzer::FitColumns(CGridCtrl* grid, int first, int last, int rest)
{
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        grid->AutoSizeColumn(column);
    int widest = 0;
    for (int column = first; column <= last; ++column)
        widest = std::max(widest, grid->GetColumnWidth(column));
    for (int column = first; column <= last; ++column)
        grid->SetColumnWidth(column, widest);
    // Starts from a small width rather than its fitted one, so a long text in it does not decide
    // the width it is expanded from.
    grid->SetColumnWidth(rest, 10);
    grid->ExpandColumn(rest);
}

// Row -1 stands for no row and row 0 is the heading, so a caller can use the row of an accepted
// message as a table row from 1 up.
bool CCorrAnalyzer::IsRowNotification(const ZmGuiItemMessage* message)
{
    return message && message->message == ZMGUI_NOTIFY && message->row != -1 && message->row != 0;
}

void CCorrAnalyzer::UnmarkBandRow(CGridCtrl* table, int row, int firstColumn)
{
    for (int column = firstColumn; column <= kLastBandColumn; ++column)
        table->SetItemBkColour(row, column, CLR_DEFAULT);
}

void CCorrAnalyzer::ClearBandFigures(CGridCtrl* table, int valueColumn)
{
    // Starts at 1 to keep the headings.
    for (int row = 1; row < table->GetRowCount(); ++row) {
        table->SetItemText(row, valueColumn, QString());
        UnmarkBandRow(table, row, valueColumn);
    }
    if (QWidget* window = table->GetWnd())
        window->update();
    if (m_pTextItem)
        m_pTextItem->SetText(QString());
}

// Colour and width stay as they were, and there is no repaint.
void CCorrAnalyzer::EmptyCurve(IGraphCurve* curve)
{
    if (curve == nullptr)
        return;
    curve->SetName(QString());
    curve->RemoveAllPoints();
}

tagRANGEMARKER_DATA CCorrAnalyzer::BandRange()
{
    return tagRANGEMARKER_DATA{.xAxisIndex = 1, .yAxisIndex = 0, .alongX = true, .alongY = false};
}

// --- Phases and pairs --------------------------------------------------------------------------

void CCorrAnalyzer::RefreshSweeps(bool reset)
{
    QStringList visible;
    SendOnBus(message::kGraphGetVisibleSweeps, 0, &visible, nullptr);
    // Forgetting the phases makes the comparison below fail as soon as one sweep is visible, which
    // forces the full computation.
    if (reset) {
        m_strSweep1.clear();
        m_strSweep2.clear();
        for (QString& phase : m_strPhase)
            phase.clear();
    }
    std::array<QString, 3> phases;
    // With fewer than three visible sweeps, value() returns an empty string for the missing
    // places, and the pairs that contain them are skipped later.
    for (std::size_t i = 0; i < phases.size(); ++i)
        phases.at(i) = visible.value(static_cast<qsizetype>(i));
    // The order counts as well: the same three sweeps in another order are new phases, since the
    // pairs change with it.
    if (phases == m_strPhase)
        return;

    m_strSweep1.clear();
    m_strSweep2.clear();
    // Stored before anything is filled in, as PairSweep and through it the computation read the
    // phases from here.
    m_strPhase = phases;
    CGridCtrl* grid = GetResultGrid();
    if (grid == nullptr)
        return;
    // Emptied in advance because FillResults writes only complete pairs; the row of an incomplete
    // one would otherwise keep its old figures.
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
    // Also sets the compared pair again, which the computation of the pairs may have left at the
    // last one.
    SelectPair(1);
}

// Starts from nothing, so no conclusion or figure of earlier phases survives for a pair that is
// now incomplete. With two visible sweeps only pair 1-2 is computed, as both others need phase 3.
void CCorrAnalyzer::FillResults()
{
    for (QString& conclusion : m_strConclusion)
        conclusion.clear();
    ForgetFigures();
    for (int pair = 0; pair < 3; ++pair) {
        if (PairSweep(pair, 0).isEmpty() || PairSweep(pair, 1).isEmpty())
            continue;
        ComputePair(pair);
        WritePairRow(pair);
    }
}

// Makes this pair the compared one as a side effect, even when it returns false; callers that walk
// through several pairs have to restore the shown pair. On success both records are in decibels
// and common holds their shared frequencies.
bool CCorrAnalyzer::AcquirePair(int pair, ComparedPoints& points)
{
    m_strSweep1 = PairSweep(pair, 0);
    m_strSweep2 = PairSweep(pair, 1);
    if (m_strSweep1.isEmpty() || m_strSweep2.isEmpty())
        return false;
    points.first.sweepId = m_strSweep1;
    points.first.ascending = true;
    points.second.sweepId = m_strSweep2;
    points.second.ascending = true;
    SendOnBus(message::kGraphAcquireRawData, 0, &points.first, nullptr);
    SendOnBus(message::kGraphAcquireRawData, 0, &points.second, nullptr);
    points.common = CBandStatistics::CommonFrequencies(&points.first, &points.second);
    ToDecibels(points.first);
    ToDecibels(points.second);
    return true;
}

// Turns grid rows 1 to 3 into pairs 0 to 2, and anything else into -1 for no selection.
int CCorrAnalyzer::SelectedPair() const
{
    return m_nSelectedRow >= 1 && m_nSelectedRow <= 3 ? m_nSelectedRow - 1 : -1;
}

// A row outside 1 to 3 is accepted and means no pair: the selected row becomes 0, both sweep ids
// become empty and the figures stay cleared.
void CCorrAnalyzer::SelectPair(int row)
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
    // Old figures go first, then the curves of the new pair are drawn, and its figures are shown
    // last. The compared sweeps must be set before this point.
    ClearResults();
    RedrawCurves();
    ShowSelectedFigures();
}

// Shows what was computed before and computes nothing itself, so the pair must have been through
// ComputePair since its last change.
void CCorrAnalyzer::ShowSelectedFigures()
{
    const int pair = SelectedPair();
    if (pair < 0 || m_strSweep1.isEmpty() || m_strSweep2.isEmpty()) {
        ClearResults();
        return;
    }
    ShowPairFigures(pair);
    if (m_pTextItem)
        m_pTextItem->SetText(m_strConclusion.at(static_cast<std::size_t>(pair)));
}

// --- Changed sweeps ----------------------------------------------------------------------------

void CCorrAnalyzer::OnTimer()
{
    // Guards the list that OnSweepValuesUpdated appends to, and is held until the recomputation is
    // done, not just while the list is emptied.
    m_lock.Enter(true);
    QStringList changed;
    while (!m_changedSweeps.isEmpty()) {
        const QString sweepId = m_changedSweeps.takeFirst();
        changed.append(sweepId);
        ReloadCurvesOf(sweepId);
    }
    // Done once for the whole list: if phases 1 and 2 changed since the last tick, pair 1-2 is
    // computed once, not twice.
    RecomputePairsOf(changed);
    m_lock.Leave();
}

void CCorrAnalyzer::ReloadCurve(const QString& sweepId, IGraphCurve* curve)
{
    LoadCurve(sweepId, curve);
    if (curve)
        curve->Repaint();
}

void CCorrAnalyzer::RecomputePairsOf(const QStringList& sweepIds)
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
        // A pair is computed if either of its sweeps changed. A change of phase 2 alone touches
        // pairs 1-2 and 2-3 and leaves 3-1 as it is.
        if (first.isEmpty() || second.isEmpty() || (!sweepIds.contains(first) && !sweepIds.contains(second)))
            continue;
        ComputePair(pair);
        WritePairRow(pair);
        shownChanged = shownChanged || pair == SelectedPair();
    }
    // Has to come before ShowSelectedFigures, which tests these two ids and clears the results if
    // either is empty.
    m_strSweep1 = shown1;
    m_strSweep2 = shown2;
    // The figures on show are rewritten only if the selected pair was among those computed.
    if (shownChanged)
        ShowSelectedFigures();
}

// --- Report ------------------------------------------------------------------------------------

void CCorrAnalyzer::OnReportStarting(IZEMIDataItem*)
{
    std::array<QString, 3> names;
    std::array<quint32, 3> colours{};
    // Name and colour are asked for once per phase, although each phase appears in two pairs.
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
        // A phase that is not there has kept its empty name, so pairs with it add nothing to the
        // report.
        if (names.at(a).isEmpty() || names.at(b).isEmpty())
            continue;
        ReportPair(pair, names.at(a), colours.at(a), names.at(b), colours.at(b));
    }
}

void CCorrAnalyzer::ReportPair(int pair, const QString& name1, quint32 colour1, const QString& name2,
                               quint32 colour2)
{
    const auto p = static_cast<std::size_t>(pair);
    // For pair 2 and a report name X, the prefix is "X.R 3_1" and the parameters are "X.R
    // 3_1.Conclusion", "X.R 3_1.Name1" and so on. ReportFigures gets the same prefix, so its
    // parameters belong to the same group.
    const QString prefix = m_reportName + QStringLiteral(".R ") + QLatin1String(kCorrPairKeys.at(p));
    ReportFigures(prefix, pair);
    // Sent even when the conclusion is empty, so the parameter exists for every pair reported.
    tagREPORTPARAMETER_DATA conclusion{prefix + QStringLiteral(".Conclusion"), m_strConclusion.at(p)};
    SendOnBus(message::kReportAddParameter, 0, &conclusion, nullptr);
    tagREPORTPARAMETERCOLOR_DATA first{prefix + QStringLiteral(".Name1"), name1, colour1};
    SendOnBus(message::kReportAddParameterColor, 0, &first, nullptr);
    tagREPORTPARAMETERCOLOR_DATA second{prefix + QStringLiteral(".Name2"), name2, colour2};
    SendOnBus(message::kReportAddParameterColor, 0, &second, nullptr);
}
