#include "analyzer/correlation/CorrAnalyzer.h"

#include "analyzer/manager/AnalyzerBusWindow.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "graph/models/BaseModel.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

QComboBox* CorrComboOf(IBaseGuiItem* item)
{
    return item ? qobject_cast<QComboBox*>(item->GetWnd()) : nullptr;
}

} // namespace

CCorrAnalyzer::CCorrAnalyzer() = default;

CCorrAnalyzer::~CCorrAnalyzer() = default;

bool CCorrAnalyzer::Start()
{
    CreateManager(nullptr);
    QWidget* window = GetManagerWindow();
    if (window != nullptr) {
        AttachDataManager(window);
        m_timerId = window->startTimer(platform::scaledMilliseconds(kRefreshMilliseconds));
    }
    return true;
}

void CCorrAnalyzer::Stop()
{
    DestroyManager();
    m_timerId = 0;
}

QString CCorrAnalyzer::PairSweep(int pair, int which) const
{
    if (pair < 0 || pair > 2)
        return {};
    const auto phase = static_cast<std::size_t>(which == 0 ? kPairFirst.at(pair) : kPairSecond.at(pair));
    return m_strPhase.at(phase);
}

QString CCorrAnalyzer::GetConclusionText() const
{
    auto* edit = m_pTextItem ? qobject_cast<QLineEdit*>(m_pTextItem->GetWnd()) : nullptr;
    return edit ? edit->text() : QString();
}

void CCorrAnalyzer::OnSweepValuesUpdated(IZEMIDataItem* item)
{
    const auto* sweepId = item ? static_cast<const QString*>(item->GetData()) : nullptr;
    if (sweepId == nullptr || sweepId->isEmpty())
        return;
    // Any phase counts, shown or not.
    if (std::find(m_strPhase.begin(), m_strPhase.end(), *sweepId) == m_strPhase.end())
        return;
    m_lock.Enter(true);
    if (!m_changedSweeps.contains(*sweepId))
        m_changedSweeps.append(*sweepId);
    m_lock.Leave();
}

void CCorrAnalyzer::Release()
{
    delete this;
}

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

void CCorrAnalyzer::SendToGraph(const char* name, void* data) const
{
    if (m_hGraphWnd)
        ZEMISendSingleMessage(m_hGraphWnd, name, data);
}

QString CCorrAnalyzer::TranslatedSweepName(const QString& sweepId) const
{
    if (sweepId.isEmpty())
        return {};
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
    auto* edit = m_pTextItem ? qobject_cast<QLineEdit*>(m_pTextItem->GetWnd()) : nullptr;
    if (edit == nullptr)
        return;
    edit->setReadOnly(true);
    edit->setFrame(false);
}

void CCorrAnalyzer::OnRecalcModels(IZEMIDataItem*)
{
    FillModelCombo();
}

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
    FillModelCombo();
}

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
    m_strExcludedModelId.clear();
}

void CCorrAnalyzer::OnVisibleCurveCount(IZEMIDataItem*)
{
    RefreshSweeps(false);
}

void CCorrAnalyzer::OnFileChange(IZEMIDataItem* item)
{
    const bool opened = item != nullptr && item->GetName() == QLatin1String(message::kZemiOpenedFile);
    RefreshSweeps(opened);
}

void CCorrAnalyzer::OnSetSweepColor(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagSWEEPCOLOR_DATA*>(item->GetData()) : nullptr;
    if (data && (data->sweepId == m_strSweep1 || data->sweepId == m_strSweep2))
        RedrawCurves();
}

void CCorrAnalyzer::ClearModelCombo()
{
    if (QComboBox* combo = CorrComboOf(m_pModelCombo))
        combo->clear();
    m_modelEntries.clear();
}

void CCorrAnalyzer::FillModelCombo()
{
    QComboBox* combo = CorrComboOf(m_pModelCombo);
    if (combo == nullptr)
        return;
    ClearModelCombo();

    tagMODELLIST_DATA applied;
    SendOnBus(message::kGraphAppliedModels, 0, &applied, nullptr);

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
            if (m_pCalc == nullptr) {
                m_pCalc = calculation;
                m_pModel = model;
                m_strModelId = model->GetModelId();
            }
            const QString text = calculations->size() < 2
                                     ? model->GetModelName()
                                     : model->GetModelName() + QStringLiteral(" - ") + calculation->name;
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
    if (selected < 0) {
        selected = 0;
        m_nCurveType = m_pCalc->types.isEmpty() ? 0 : m_pCalc->types.first();
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
    RedrawCurves();
}

void CCorrAnalyzer::OnModelSelChange(const ZmGuiItemMessage* message)
{
    if (message == nullptr || message->message != ZMGUI_COMMAND || message->code != ZMGUI_SELCHANGE)
        return;
    QComboBox* combo = CorrComboOf(m_pModelCombo);
    const int index = combo ? combo->currentIndex() : -1;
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
    m_hGraphWnd = m_pGraphItem ? m_pGraphItem->GetWnd() : nullptr;
    int graphType = m_nGraphType;
    SendToGraph(message::kGraphSetGraphType, &graphType);

    m_curve1.CreateAndRef();
    m_curve2.CreateAndRef();
    if (m_curve1 == nullptr || m_curve2 == nullptr) {
        platform::Prompt prompt;
        prompt.text = QStringLiteral("Failed to create curves.\nVerify that Graph plug-in is loaded.");
        prompt.caption = QStringLiteral("Error");
        prompt.type = platform::prompt::Ok;
        platform::showPrompt(prompt);
    }

    int defaultWidth = 1;
    SendOnBus(message::kGraphGetDefaultWidth, 0, &defaultWidth, nullptr);
    if (m_curve1) {
        m_curve1->SetWidth(defaultWidth);
        m_curve1->SetColor(255);
        m_curve1->SetGraphType(m_nGraphType);
    }
    if (m_curve2)
        m_curve2->SetGraphType(m_nGraphType);

    SetMagnitudeAxisLabels();
}

void CCorrAnalyzer::SetMagnitudeAxisLabels()
{
    tagAXISLABEL_DATA labels;
    labels.type = static_cast<quint16>(m_nGraphType);
    labels.x = ZmTranslate("Frequency (Hz)");
    labels.y = ZmTranslate("Magnitude (dB)");
    SendToGraph(message::kGraphSetAxisLabel, &labels);
    tagCURSORLABEL_DATA cursor = labels;
    SendToGraph(message::kGraphSetCursorLabel, &cursor);
}

void CCorrAnalyzer::SetPairText(CGridCtrl* grid, int row, const QString& name1, const QString& name2)
{
    if (grid == nullptr)
        return;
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
    const auto logarithm = static_cast<float>(std::log10(static_cast<double>(ratio)));
    return 20.0f * logarithm;
}

void CCorrAnalyzer::ToDecibels(tagRAWVALUES_DATA& record)
{
    for (tagRAWPOINT_DATA& point : record.points) {
        if (point.values.size() >= 3)
            point.values[2] = Decibels(point.values[2]);
    }
}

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
    const auto count = std::min(static_cast<std::size_t>(std::max(raw.count, 0)), raw.points.size());
    for (std::size_t i = 0; i < count; ++i) {
        const tagRAWPOINT_DATA& point = raw.points[i];
        if (point.values.size() < 3)
            continue;
        curve->AddPoint(static_cast<double>(point.frequency), static_cast<double>(Decibels(point.values[2])));
    }
}
