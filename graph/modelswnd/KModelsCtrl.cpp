/*
 * Runs the strip of applied models: each gets a panel with check boxes and buttons, and for each
 * known sweep one curve per calculation and type. Requests arrive as bus messages, and the
 * handlers often broadcast further messages that come back to this window, so several loops run
 * over copies of the lists. The shared registry holds the state; ZmCalculateModelPoint reads it
 * under a shared lock, while applied models and curve records are added and removed under the
 * exclusive one. An applied model belongs to its panel, is deleted with it, and is matched to its
 * registered counterpart by id.
 */
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/ControlIds.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "graph/models/DefaultModel.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Where the panels of the applied models sit: the first 10 from the left, each next 145 further.
constexpr int kPanelLeft = 10;
constexpr int kPanelPitch = 145;
constexpr unsigned kModelsStyleVisible = 0x10000000;

QString modelsControlName(int id)
{
    return platform::controlName(id);
}

// The y label of a type: every distinct non-empty unit text once, at the place of its last
// occurrence.
QString joinUnitTexts(const QStringList& units)
{
    QStringList distinct;
    // For dB, V, dB the first entry is passed over because its last occurrence is at index 2, so
    // the result reads "V, dB".
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QString& unit = units.at(i);
        if (!unit.isEmpty() && units.lastIndexOf(unit) == i)
            distinct.append(unit);
    }
    return distinct.join(QStringLiteral(", "));
}

} // namespace

CKModelsRegistry& CKModelsRegistry::Get()
{
    static CKModelsRegistry registry;
    return registry;
}

// Feeds one measured point to the applied models that have curves for its sweep and appends each
// usable result to the matching curve. The answer is false just for a null point; a point whose
// sweep has no curves still counts as handled.
bool ZmCalculateModelPoint(const tagCALCPOINT_DATA* point)
{
    if (point == nullptr)
        return false;
    CKModelsRegistry& registry = CKModelsRegistry::Get();
    // Curves to repaint are only collected under the lock. Sending from inside it would make a
    // handler that needs the exclusive lock on this thread wait for the shared lock its own caller
    // holds.
    QList<CKCurve*> repaint;
    {
        std::shared_lock lock(registry.lock);
        for (tagMODEL_ITEM* item : std::as_const(registry.applied)) {
            const auto sweep = item->curves.constFind(point->sweepId);
            if (sweep == item->curves.cend())
                continue;
            for (tagSWEEP_ITEM* record : *sweep) {
                // Preset to true because a model need only write the flag when it drops a point,
                // as CDefaultModel does for a ratio of 0.
                bool valid = true;
                const double value = record->model->CalculateValue(
                    record->calculation, record->type, point->frequency, point->values[0], point->values[1],
                    point->values[2], point->values[3], point->values[4], point->values[5], -12.0, -23.0,
                    &record->names, &record->values, &valid);
                // A model's NaN or infinity would break every extent and axis the curve reaches.
                if (!valid || !std::isfinite(value))
                    continue;
                record->curve->AddPoint(point->frequency, value);
                if (point->live && record->curve->IsShown())
                    repaint.append(record->curve);
            }
        }
    }
    for (CKCurve* curve : std::as_const(repaint))
        ZEMISendMessage(message::kGraphRepaintCurve, curve);
    return true;
}

ZEMI_BEGIN_SUBMAP(CKModelsCtrl)
    ZEMI_ON_MESSAGE(message::kGraphRegisteredModels, 0, OnRegisteredModels)
    ZEMI_ON_MESSAGE(message::kGraphUpdateModelVis, 0, OnUpdateModelVis)
    ZEMI_ON_MESSAGE(message::kGraphApplyModel, 0, OnApplyModel)
    ZEMI_ON_MESSAGE(message::kGraphReapplyModels, 0, OnReapplyModels)
    ZEMI_ON_MESSAGE(message::kGraphReapplyModel, 0, OnReapplyModel)
    ZEMI_ON_MESSAGE(message::kGraphRemoveModel, 0, OnRemoveModel)
    ZEMI_ON_TEXTREPLY(message::kGraphCreateCurve, 0, OnCreateCurve)
    ZEMI_ON_MESSAGE(message::kGraphAcquireCalcFunc, 0, OnAcquireCalcFunc)
    ZEMI_ON_MESSAGE(message::kGraphRegistredModels, 0, OnRegistredModels)
    ZEMI_ON_MESSAGE(message::kGraphAppliedModels, 0, OnAppliedModels)
    ZEMI_ON_MESSAGE(message::kGraphUpdateModels, 0, OnUpdateModels)
    ZEMI_ON_MESSAGE(message::kGraphUpdateCurves, 0, OnUpdateCurves)
    ZEMI_ON_TEXTREPLY(message::kGraphRegisterModel, 0, OnRegisterModel)
    ZEMI_ON_TEXTREPLY(message::kGraphUnregisterModel, 0, OnUnregisterModel)
    ZEMI_ON_MESSAGE(message::kGraphChangeModel, 0, OnChangeModel)
    ZEMI_ON_MESSAGE(message::kGraphTypeRegister, 0, OnTypeRegister)
    ZEMI_ON_MESSAGE(message::kGraphSetDefaultWidth, 0, OnSetDefaultWidth)
    ZEMI_ON_MESSAGE(message::kGraphGetDefaultWidth, 0, OnGetDefaultWidth)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepWidth, 0, OnSetSweepWidth)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepWidth, 0, OnGetSweepWidth)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperty, 0, OnSetSweepProperty)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperties, 0, OnNothing)
    ZEMI_ON_MESSAGE(message::kGraphCalculateModel, 0, OnNothing)
    ZEMI_ON_MESSAGE(message::kZemiCloseSweep, 0, OnCloseSweep)
    ZEMI_ON_MESSAGE(message::kZemiRenameSweep, 0, OnRenameSweep)
    ZEMI_ON_MESSAGE(message::kGraphInitDefaultModel, 0, OnInitDefaultModel)
ZEMI_END_SUBMAP()

CKModelsCtrl::CKModelsCtrl()
    : DataClientWindow<QWidget>(nullptr)
    , m_registry(CKModelsRegistry::Get())
    , m_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
}

// RemoveAppliedAt still sends messages, so OnDestroyDataClient has to come last. After Destroy the
// applied list is already empty and the loop does nothing. The registered models are freed by
// Destroy, not here.
CKModelsCtrl::~CKModelsCtrl()
{
    // Still on the bus: the graphs hear of every model curve that goes, then the window leaves.
    while (!m_registry.applied.isEmpty())
        RemoveAppliedAt(static_cast<int>(m_registry.applied.size()) - 1);
    m_registry.labels.clear();
    // The sweeps were learnt by this window; a later one learns them afresh.
    m_registry.sweepIds.clear();
    m_registry.sweepNames.clear();
    m_registry.sweepWidths.clear();
    OnDestroyDataClient();
}

// The height of the given rectangle is ignored: the strip is HEIGHT tall, and only position and
// width are taken over.
bool CKModelsCtrl::Create(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    QRect area = rect != nullptr ? *rect : QRect();
    area.setHeight(HEIGHT);
    setParent(parent);
    setObjectName(modelsControlName(static_cast<int>(id)));
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    setGeometry(area);
    // setFont raises a FontChange event during the call; the flag keeps changeEvent from answering
    // it with another setFont.
    m_bSettingFont = true;
    setFont(m_font);
    m_bSettingFont = false;

    m_pModelsBox = new QGroupBox(ZmTranslate("Models"), this);
    m_pModelsBox->setObjectName(modelsControlName(GROUP_BOX_ID));
    m_pModelsBox->setGeometry(0, 0, area.width(), area.height());
    m_pModelsBox->lower();
    m_pModelsBox->show();
    setVisible((style & kModelsStyleVisible) != 0);
    return true;
}

// Frees the registered models as well and then the window itself, so the pointer is dead
// afterwards. std::exchange empties the shared list before the first Delete, so a deleted model
// cannot be found in it.
void CKModelsCtrl::Destroy()
{
    while (!m_registry.applied.isEmpty())
        RemoveAppliedAt(static_cast<int>(m_registry.applied.size()) - 1);
    for (IBaseModel* model : std::exchange(m_registry.registered, {}))
        model->Delete();
    delete this;
}

void CKModelsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pModelsBox)
        m_pModelsBox->setGeometry(rect());
}

void CKModelsCtrl::changeEvent(QEvent* event)
{
    // The strip keeps the default GUI font whatever font it is given.
    if (event->type() == QEvent::FontChange && !m_bSettingFont && font() != m_font) {
        m_bSettingFont = true;
        setFont(m_font);
        m_bSettingFont = false;
    }
    QWidget::changeEvent(event);
}

bool CKModelsCtrl::Broadcast(const char* name, void* data)
{
    return SendOnBus(name, 0, data, nullptr);
}

QString CKModelsCtrl::SendText(const char* name, void* data)
{
    return AskOnBus(name, data, GetClientWindow());
}

// ---- registry ----

int CKModelsCtrl::FindApplied(const QString& modelId) const
{
    // Matching is by id because the applied instance can be a clone of the registered one: the
    // pointers differ while the id is the same. -1 means not applied.
    for (qsizetype i = 0; i < m_registry.applied.size(); ++i) {
        if (m_registry.applied.at(i)->model->GetModelId() == modelId)
            return static_cast<int>(i);
    }
    return -1;
}

bool CKModelsCtrl::IsRegistered(const QString& modelId) const
{
    for (IBaseModel* model : std::as_const(m_registry.registered)) {
        if (model->GetModelId() == modelId)
            return true;
    }
    return false;
}

// Takes ownership of the model whether it is accepted or not: it is stored, or deleted at once
// when its id is taken, so after that reply the sender's pointer is dead. New models go to the
// front, so the latest is listed first.
QString CKModelsCtrl::OnRegisterModel(IZEMIDataItem* item)
{
    auto* model = static_cast<IBaseModel*>(item->GetData());
    if (model == nullptr)
        return QStringLiteral("ERROR");
    if (IsRegistered(model->GetModelId())) {
        model->Delete();
        return QStringLiteral("ERROR (Model Id Taken)");
    }
    m_registry.registered.prepend(model);
    return QStringLiteral("SUCCESS");
}

QString CKModelsCtrl::OnUnregisterModel(IZEMIDataItem* item)
{
    const auto* modelId = static_cast<const QString*>(item->GetData());
    if (modelId == nullptr)
        return QStringLiteral("ERROR");
    qsizetype registered = -1;
    for (qsizetype i = 0; i < m_registry.registered.size() && registered < 0; ++i) {
        if (m_registry.registered.at(i)->GetModelId() == *modelId)
            registered = i;
    }
    if (registered < 0)
        return QStringLiteral("ERROR");
    // The applied instance has to be a separate object from the registered one, since
    // RemoveAppliedAt deletes it and the registered model is deleted below. LayoutPanels closes
    // the gap its panel leaves.
    if (const int applied = FindApplied(*modelId); applied >= 0) {
        RemoveAppliedAt(applied);
        LayoutPanels();
        Broadcast(message::kGraphRepaint, nullptr);
    }
    m_registry.registered.takeAt(registered)->Delete();
    return QStringLiteral("SUCCESS");
}

void CKModelsCtrl::OnRegisteredModels(IZEMIDataItem* item)
{
    auto* list = static_cast<tagMODELLIST_DATA*>(item->GetData());
    if (list == nullptr)
        return;
    // models and applied run in parallel: with two registered models of which the second is
    // applied, count is 2 and applied is {0, 1}.
    list->count = static_cast<int>(m_registry.registered.size());
    list->models.assign(m_registry.registered.cbegin(), m_registry.registered.cend());
    list->applied.clear();
    for (IBaseModel* model : std::as_const(m_registry.registered))
        list->applied.push_back(FindApplied(model->GetModelId()) >= 0 ? 1 : 0);
}

void CKModelsCtrl::OnRegistredModels(IZEMIDataItem* item)
{
    if (auto* list = static_cast<tagREGISTEREDLIST_DATA*>(item->GetData()))
        list->models = &m_registry.registered;
}

void CKModelsCtrl::OnAppliedModels(IZEMIDataItem* item)
{
    auto* list = static_cast<tagMODELLIST_DATA*>(item->GetData());
    if (list == nullptr)
        return;
    list->count = static_cast<int>(m_registry.applied.size());
    list->applied.clear();
    list->models.clear();
    for (const tagMODEL_ITEM* applied : std::as_const(m_registry.applied))
        list->models.push_back(applied->model);
}

// ---- applying and removing ----

void CKModelsCtrl::OnApplyModel(IZEMIDataItem* item)
{
    if (const auto* record = static_cast<const tagAPPLYMODEL_DATA*>(item->GetData()))
        ApplyModel(*record);
}

void CKModelsCtrl::OnInitDefaultModel(IZEMIDataItem*)
{
    // Each request makes a new default model with a new id. As that id is not registered and the
    // model reports no options, ApplyModel hides both its close and its options button.
    ApplyModel(tagAPPLYMODEL_DATA{-1, -1, new CDefaultModel()});
}

// Takes over record.model and builds its panel, check boxes, labels and curves. The steps depend
// on one another: the item must be in the registry before curves are made, because LearnSweep
// walks the applied list, and the check boxes must exist before ReadChecks and LayoutPanels go
// through them.
void CKModelsCtrl::ApplyModel(const tagAPPLYMODEL_DATA& record)
{
    if (record.model == nullptr)
        return;
    auto* item = new tagMODEL_ITEM;
    item->reserved = record.reserved;
    item->model = record.model;

    item->groupBox = new QGroupBox(record.model->GetModelName(), this);
    item->groupBox->setObjectName(modelsControlName(PANEL_BOX_ID));
    item->groupBox->setGeometry(10, 15, 190, 75);
    item->closeButton = new QPushButton(QStringLiteral("X"), this);
    item->closeButton->setObjectName(modelsControlName(CLOSE_BUTTON_ID));
    item->closeButton->setGeometry(10, 15, 20, 20);
    item->optionsButton = new QPushButton(QStringLiteral("..."), this);
    item->optionsButton->setObjectName(modelsControlName(OPTIONS_BUTTON_ID));
    item->optionsButton->setGeometry(10, 15, 20, 20);
    for (QWidget* control : {static_cast<QWidget*>(item->groupBox), static_cast<QWidget*>(item->closeButton),
                             static_cast<QWidget*>(item->optionsButton)}) {
        control->setFont(font());
        control->show();
    }
    QPushButton* closeButton = item->closeButton;
    QPushButton* optionsButton = item->optionsButton;
    connect(closeButton, &QPushButton::clicked, this, [this, closeButton] { OnCloseClicked(closeButton); });
    connect(optionsButton, &QPushButton::clicked, this, [this, optionsButton] { OnOptionsClicked(optionsButton); });
    if (!record.model->HasOptions())
        item->optionsButton->hide();
    if (!IsRegistered(record.model->GetModelId()))
        item->closeButton->hide();

    {
        std::unique_lock lock(m_registry.lock);
        const auto count = static_cast<int>(m_registry.applied.size());
        // A position inside the list inserts before that entry; -1 and anything past the end
        // append. With three models applied, 1 puts the new panel second and 3 puts it last.
        if (record.position < 0 || record.position >= count)
            m_registry.applied.append(item);
        else
            m_registry.applied.insert(record.position, item);
    }

    const int calculations = record.model->GetModelCount();
    const QList<tagCALCULATION_MODEL*>* models = record.model->GetCalcModels();
    for (int i = 0; i < calculations; ++i) {
        auto* check = new QCheckBox(models->at(i)->name, this);
        check->setObjectName(modelsControlName(CHECK_BOX_ID));
        check->setGeometry(0, 0, 0, 0);
        check->setFont(font());
        check->setChecked(record.model->GetVisible(i));
        check->show();
        // clicked is not raised by setChecked from code, so only real clicks reach the handler.
        // Box i stands for calculation i, a pairing that ReadChecks and OnCheckClicked depend on.
        connect(check, &QCheckBox::clicked, this, [this, check] { OnCheckClicked(check); });
        item->checks.append(check);
    }

    ReadChecks(*item);
    ApplyVisibility(*item);
    UpdateLabels(*item, true);
    LayoutPanels();

    // A copy, since the messages sent in the loop can lead back to LearnSweep, which may append to
    // the list. Without a data manager LearnSweep is called directly.
    const QStringList sweeps = m_registry.sweepIds;
    for (const QString& sweepId : sweeps) {
        QString id = sweepId;
        if (GetDataManager() != nullptr)
            SendText(message::kGraphCreateCurve, &id);
        else
            LearnSweep(id);
    }
}

// The lookup goes by id, so the sender may pass the registered model and it is the applied clone
// that comes down. Models without a name or an id are ignored.
void CKModelsCtrl::OnRemoveModel(IZEMIDataItem* item)
{
    auto* record = static_cast<tagAPPLYMODEL_DATA*>(item->GetData());
    if (record == nullptr || record->model == nullptr)
        return;
    const QString modelId = record->model->GetModelId();
    if (record->model->GetModelName().isEmpty() || modelId.isEmpty())
        return;
    const int index = FindApplied(modelId);
    if (index < 0)
        return;
    // The slot is written back for the sender: OnReapplyModel uses the same record again to put
    // the clone where the old model was. For the last of four the position becomes 3, and since
    // three remain, ApplyModel appends, which is the same slot.
    if (record->position == -1)
        record->position = index;
    RemoveAppliedAt(index);
    LayoutPanels();
}

// The order matters. SetVisible(false) flags the calculations that were visible, so the unforced
// label update takes out just their units. The curves go while the item is still in the applied
// list, because ReleaseCurve searches that list. The model is deleted only after the item has left
// the list under the exclusive lock, when the calculation function can no longer reach it.
void CKModelsCtrl::RemoveAppliedAt(int index)
{
    tagMODEL_ITEM* item = m_registry.applied.at(index);
    for (qsizetype i = 0; i < item->checks.size(); ++i) {
        delete item->checks.at(i).data();
        item->model->SetVisible(static_cast<int>(i), false);
    }
    item->checks.clear();
    const QStringList sweeps = item->curves.keys();
    for (const QString& sweepId : sweeps)
        DeleteSweepCurves(*item, sweepId);
    UpdateLabels(*item, false);
    {
        std::unique_lock lock(m_registry.lock);
        m_registry.applied.removeOne(item);
    }
    item->model->Delete();
    delete item->groupBox.data();
    delete item->closeButton.data();
    delete item->optionsButton.data();
    delete item;
}

// Cloning comes before the removal, since removing deletes the applied instance and the model
// pointer may be dead after the first broadcast. Without a clone the old model stays. If the id is
// not applied, the position remains -1 and the clone is appended.
void CKModelsCtrl::OnReapplyModel(IZEMIDataItem* item)
{
    auto* model = static_cast<IBaseModel*>(item->GetData());
    if (model == nullptr)
        return;
    IBaseModel* clone = model->Clone();
    if (clone == nullptr)
        return;
    clone->LoadOptions();
    tagAPPLYMODEL_DATA record{-1, -1, model};
    Broadcast(message::kGraphRemoveModel, &record);
    record.model = clone;
    Broadcast(message::kGraphApplyModel, &record);
    Broadcast(message::kGraphRepaint, nullptr);
}

void CKModelsCtrl::OnReapplyModels(IZEMIDataItem*)
{
    QList<IBaseModel*> clones;
    QList<IBaseModel*> olds;
    // The pointers are collected first because each removal changes the applied list. The old
    // models all go before the first clone is applied, and the clones are then appended in the old
    // order.
    for (tagMODEL_ITEM* applied : std::as_const(m_registry.applied))
        olds.append(applied->model);
    for (IBaseModel* old : std::as_const(olds)) {
        IBaseModel* clone = old->Clone();
        if (clone != nullptr) {
            clone->LoadOptions();
            clones.append(clone);
        }
        tagAPPLYMODEL_DATA record{-1, -1, old};
        Broadcast(message::kGraphRemoveModel, &record);
    }
    for (IBaseModel* clone : std::as_const(clones)) {
        tagAPPLYMODEL_DATA record{-1, -1, clone};
        Broadcast(message::kGraphApplyModel, &record);
    }
    Broadcast(message::kGraphRepaint, nullptr);
}

// Sends out which registered models are applied, lets the answer change the flags, and acts only
// on differences. From {0, 1} to {1, 1} the first model is cloned and applied and the second left
// alone; to {0, 0} the second is removed. A clone is applied, not the registered model, because a
// later removal deletes the applied object. Flags are compared by index, so the answer has to keep
// the order.
void CKModelsCtrl::OnChangeModel(IZEMIDataItem*)
{
    Broadcast(message::kGraphReloadModels, nullptr);
    tagMODELLIST_DATA list;
    list.count = static_cast<int>(m_registry.registered.size());
    list.models.assign(m_registry.registered.cbegin(), m_registry.registered.cend());
    for (IBaseModel* model : std::as_const(m_registry.registered))
        list.applied.push_back(FindApplied(model->GetModelId()) >= 0 ? 1 : 0);
    const std::vector<int> before = list.applied;
    Broadcast(message::kGraphModifyModels, &list);
    // The answer may shorten the lists; only the models it still names are compared.
    const size_t count = std::min({before.size(), list.applied.size(), list.models.size()});
    for (size_t i = 0; i < count; ++i) {
        if (list.applied[i] == before[i])
            continue;
        if (list.applied[i] == 0) {
            tagAPPLYMODEL_DATA record{-1, -1, list.models[i]};
            Broadcast(message::kGraphRemoveModel, &record);
        } else if (IBaseModel* clone = list.models[i]->Clone()) {
            clone->LoadOptions();
            tagAPPLYMODEL_DATA record{-1, -1, clone};
            Broadcast(message::kGraphApplyModel, &record);
        }
    }
}

// ---- panels ----

void CKModelsCtrl::LayoutPanels()
{
    // Panels start at 10, 155, 300 and so on and are 135 wide, which leaves 10 between them. Check
    // boxes sit at y 30, 50 and 70, each 20 high, so a third row ends at 90 together with the
    // group box.
    int left = kPanelLeft;
    for (tagMODEL_ITEM* item : std::as_const(m_registry.applied)) {
        for (qsizetype k = 0; k < item->checks.size(); ++k) {
            if (QCheckBox* check = item->checks.at(k))
                check->setGeometry(left + 10, 30 + 20 * static_cast<int>(k), 115, 20);
        }
        if (item->groupBox)
            item->groupBox->setGeometry(left, 15, 135, 75);
        if (item->closeButton) {
            item->closeButton->setGeometry(left + 120, 15, 15, 15);
            // These widgets are children of the strip, not of the group box, so they are raised to
            // keep the box from covering them.
            item->closeButton->raise();
        }
        if (item->optionsButton) {
            item->optionsButton->setGeometry(left + 110, 65, 20, 20);
            item->optionsButton->raise();
        }
        for (const QPointer<QCheckBox>& check : std::as_const(item->checks)) {
            if (check)
                check->raise();
        }
        left += kPanelPitch;
    }
}

bool CKModelsCtrl::ReadChecks(tagMODEL_ITEM& item)
{
    bool changed = false;
    for (qsizetype i = 0; i < item.checks.size(); ++i) {
        const int calculation = static_cast<int>(i);
        // A box that no longer exists counts as unticked.
        const bool ticked = item.checks.at(i) && item.checks.at(i)->isChecked();
        changed = changed || item.model->GetVisible(calculation) != ticked;
        // The changed flag belongs to the label update; reading the boxes leaves it alone.
        if (tagCALCULATION_MODEL* record = item.model->GetCalcModels()->value(i))
            record->visible = ticked;
    }
    return changed;
}

void CKModelsCtrl::ApplyVisibility(tagMODEL_ITEM& item)
{
    for (const QList<tagSWEEP_ITEM*>& records : std::as_const(item.curves)) {
        for (tagSWEEP_ITEM* record : records)
            record->curve->SetVisible(item.model->GetVisible(record->calculation));
    }
    Broadcast(message::kGraphRepaint, nullptr);
}

// Keeps, per graph type, a list of unit texts with one entry for each visible use, and sends the
// joined text to the graphs. forced adds the units of a model the lists do not count yet. Counted
// twice, a unit would outlast the hiding of its calculation, because hiding removes a single
// entry.
void CKModelsCtrl::UpdateLabels(tagMODEL_ITEM& item, bool forced)
{
    QList<quint16> remembered;
    const int calculations = item.model->GetModelCount();
    for (int i = 0; i < calculations; ++i) {
        const tagCALCULATION_MODEL* calculation = item.model->GetCalcModels()->at(i);
        for (int j = 0; j < item.model->GetTypeCount(i); ++j) {
            const quint16 type = item.model->GetType(i, j);
            const QString unit = item.model->GetTypeUnit(i, j);
            for (const QList<tagSWEEP_ITEM*>& records : std::as_const(item.curves)) {
                for (tagSWEEP_ITEM* record : records) {
                    if (record->calculation == i && record->type == type)
                        record->curve->SetThirdText(unit);
                }
            }
            if (!calculation->changed && !forced)
                continue;
            QStringList& entry = m_registry.labels[type];
            // With forced set, a hidden calculation adds its unit and the next test takes one out
            // again, so the count ends where it began. Without it, a calculation just shown adds
            // one entry and one just hidden removes one.
            if ((calculation->visible || forced) && !unit.isEmpty())
                entry.append(unit);
            if (!calculation->visible && !unit.isEmpty())
                entry.removeOne(unit);
            if (!remembered.contains(type))
                remembered.append(type);
        }
    }
    if (GetDataManager() == nullptr)
        return;
    for (quint16 type : std::as_const(remembered)) {
        tagCURSORLABEL_DATA labels{type, ZmTranslate("Frequency (Hz)"), joinUnitTexts(m_registry.labels.value(type))};
        Broadcast(message::kGraphSetCursorLabel, &labels);
        Broadcast(message::kGraphSetAxisLabel, &labels);
    }
    Broadcast(message::kGraphRepaint, nullptr);
}

// Only the calculation whose box was clicked is flagged as changed, so the unforced label update
// adds or removes its unit and leaves the others alone. The flag is cleared at once; left set, the
// next update would count the unit again.
void CKModelsCtrl::OnCheckClicked(QCheckBox* check)
{
    for (tagMODEL_ITEM* item : std::as_const(m_registry.applied)) {
        const qsizetype index = item->checks.indexOf(check);
        if (index < 0)
            continue;
        tagCALCULATION_MODEL* calculation = item->model->GetCalcModels()->value(index);
        if (!ReadChecks(*item) || calculation == nullptr)
            return;
        calculation->changed = true;
        ApplyVisibility(*item);
        UpdateLabels(*item, false);
        calculation->changed = false;
        return;
    }
}

void CKModelsCtrl::OnUpdateModelVis(IZEMIDataItem*)
{
    // Over the bus the command handler finds no check box of its own: nothing changes. The
    // legend shows and hides model curves through each curve's enabled flag instead.
}

void CKModelsCtrl::OnOptionsClicked(QPushButton* button)
{
    for (tagMODEL_ITEM* item : std::as_const(m_registry.applied)) {
        if (item->optionsButton != button)
            continue;
        // Handling the message may replace models in the applied list, so the loop must end here
        // rather than go on with iterators into a changed list.
        Broadcast(message::kGraphSetupModel, item->model);
        break;
    }
    // The reply may have reapplied models: rebuild the labels from every applied model.
    m_registry.labels.clear();
    const QList<tagMODEL_ITEM*> applied = m_registry.applied;
    for (tagMODEL_ITEM* item : applied) {
        ReadChecks(*item);
        ApplyVisibility(*item);
        UpdateLabels(*item, true);
    }
    for (tagMODEL_ITEM* item : applied) {
        if (item->groupBox)
            item->groupBox->setTitle(item->model->GetModelName());
        if (item->closeButton)
            item->closeButton->update();
        if (item->optionsButton)
            item->optionsButton->update();
    }
}

void CKModelsCtrl::OnCloseClicked(QPushButton* button)
{
    for (tagMODEL_ITEM* item : std::as_const(m_registry.applied)) {
        if (item->closeButton != button)
            continue;
        tagAPPLYMODEL_DATA record{-1, -1, item->model};
        Broadcast(message::kGraphRemoveModel, &record);
        Broadcast(message::kGraphRepaint, nullptr);
        break;
    }
    LayoutPanels();
}

void CKModelsCtrl::OnUpdateModels(IZEMIDataItem*)
{
    // The forced update below adds each visible unit anew, so old entries have to be gone first.
    m_registry.labels.clear();
    const QList<tagMODEL_ITEM*> applied = m_registry.applied;
    for (tagMODEL_ITEM* item : applied) {
        ReadChecks(*item);
        ApplyVisibility(*item);
        UpdateLabels(*item, true);
    }
}

void CKModelsCtrl::OnTypeRegister(IZEMIDataItem* item)
{
    auto* list = static_cast<QList<tagGRAPHTYPE_DATA*>*>(item->GetData());
    if (list == nullptr || !list->isEmpty())
        return;
    // One record per type, gathered over the applied models: if two of them offer type 0, its
    // record holds two model names and two units at matching indexes. order keeps the sequence of
    // first appearance, which the hash does not. The records are made with new and not freed here;
    // they pass to the receiver of the list.
    QHash<quint16, tagGRAPHTYPE_DATA*> byType;
    QList<quint16> order;
    for (tagMODEL_ITEM* applied : std::as_const(m_registry.applied)) {
        IBaseModel* model = applied->model;
        for (int i = 0; i < model->GetModelCount(); ++i) {
            for (int j = 0; j < model->GetTypeCount(i); ++j) {
                const quint16 type = model->GetType(i, j);
                tagGRAPHTYPE_DATA*& record = byType[type];
                if (record == nullptr) {
                    record = new tagGRAPHTYPE_DATA;
                    record->type = type;
                    order.append(type);
                }
                record->modelNames.append(model->GetModelName());
                record->units.append(model->GetTypeUnit(i, j));
            }
        }
    }
    for (quint16 type : std::as_const(order))
        list->append(byType.value(type));
}

// ---- sweeps and curves ----

int CKModelsCtrl::SweepIndexNoCase(const QString& sweepId) const
{
    for (qsizetype i = 0; i < m_registry.sweepIds.size(); ++i) {
        if (m_registry.sweepIds.at(i).compare(sweepId, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// -1 stands for no width of the sweep's own, whether the sweep is unknown or was just learnt.
// Curves whose record holds -1 follow the default in OnSetDefaultWidth.
int CKModelsCtrl::SweepWidth(const QString& sweepId) const
{
    const int index = SweepIndexNoCase(sweepId);
    return index >= 0 ? m_registry.sweepWidths.at(index) : -1;
}

QString CKModelsCtrl::OnCreateCurve(IZEMIDataItem* item)
{
    if (const auto* sweepId = static_cast<const QString*>(item->GetData()))
        LearnSweep(*sweepId);
    return QString();
}

// May be called again for a known sweep: it is entered once, and MakeCurves passes over models
// that already have curves for it. Ids, widths and names are parallel lists and have to grow and
// shrink together, here and in OnCloseSweep.
void CKModelsCtrl::LearnSweep(const QString& sweepId)
{
    if (!m_registry.sweepIds.contains(sweepId)) {
        tagIDTEXT_DATA query{sweepId, QString()};
        Broadcast(message::kGraphGetSweepName, &query);
        m_registry.sweepIds.append(sweepId);
        m_registry.sweepWidths.append(-1);
        m_registry.sweepNames.append(query.text);
    }
    const QList<tagMODEL_ITEM*> applied = m_registry.applied;
    for (tagMODEL_ITEM* item : applied)
        MakeCurves(*item, sweepId);
}

// Makes one curve for each type of each calculation; the default model, with two calculations of
// one type, gets two curves per sweep. Colour and properties are asked for over the bus and keep
// their initial values when no one fills them in.
void CKModelsCtrl::MakeCurves(tagMODEL_ITEM& item, const QString& sweepId)
{
    tagSWEEPCOLOR_DATA colour{sweepId, 0};
    Broadcast(message::kGraphGetSweepColor, &colour);
    const int width = SweepWidth(sweepId);
    for (const tagSWEEP_ITEM* record : item.curves.value(sweepId)) {
        if (record->model == item.model)
            return;
    }
    tagSWEEPPROPERTYLISTS_DATA properties{sweepId, {}, {}};
    Broadcast(message::kGraphGetSweepProperties, &properties);
    const qsizetype nameIndex = m_registry.sweepIds.indexOf(sweepId);
    const QString name = ZEMITranslateSweep(nameIndex >= 0 ? m_registry.sweepNames.at(nameIndex) : QString(),
                                            properties.names, properties.values);

    IBaseModel* model = item.model;
    for (int i = 0; i < model->GetModelCount(); ++i) {
        for (int j = 0; j < model->GetTypeCount(i); ++j) {
            auto* curve = new CKCurve();
            curve->SetSecondText(sweepId);
            curve->SetOwner(this);
            curve->SetColour(colour.color);
            curve->SetName(name);
            curve->SetThirdText(model->GetTypeUnit(i, j));
            curve->SetVisible(model->GetVisible(i));
            curve->SetWidth(CurveWidth(width));
            auto* record = new tagSWEEP_ITEM;
            record->width = width;
            record->type = model->GetType(i, j);
            record->calculation = static_cast<quint16>(i);
            record->colour = colour.color;
            record->model = model;
            record->curve = curve;
            if (!properties.names.isEmpty()) {
                record->names = properties.names;
                record->values = properties.values;
            }
            {
                // The record is complete before it enters the list, as the calculation function
                // may use it the moment the lock opens. The curve is offered to the graphs after
                // the lock is released, so that handlers can take the lock themselves.
                std::unique_lock lock(m_registry.lock);
                item.curves[sweepId].append(record);
            }
            tagADDCURVE_DATA add{record->type, sweepId, curve};
            SendText(message::kGraphAddCurve, &add);
        }
    }
}

// Searches the applied models for the curve's record, takes it out under the exclusive lock, tells
// the graphs, and then frees curve and record. Once the record is out, ZmCalculateModelPoint no
// longer finds the curve. The graphs are told before the delete, since the message carries the
// curve's pointer.
void CKModelsCtrl::ReleaseCurve(CKCurve* curve)
{
    tagSWEEP_ITEM* found = nullptr;
    QString sweepId;
    {
        std::unique_lock lock(m_registry.lock);
        for (tagMODEL_ITEM* item : std::as_const(m_registry.applied)) {
            for (auto sweep = item->curves.begin(); sweep != item->curves.end() && found == nullptr; ++sweep) {
                for (qsizetype i = 0; i < sweep->size(); ++i) {
                    if (sweep->at(i)->curve == curve) {
                        found = sweep->takeAt(i);
                        sweepId = sweep.key();
                        break;
                    }
                }
                // The key goes with its last record, so a sweep without curves leaves no empty
                // list behind. erase invalidates the iterator, hence the break before the loop
                // could advance it.
                if (found != nullptr && sweep->isEmpty())
                    item->curves.erase(sweep);
                if (found != nullptr)
                    break;
            }
            if (found != nullptr)
                break;
        }
    }
    if (GetDataManager() != nullptr) {
        tagDELCURVE_DATA removal{sweepId, curve};
        Broadcast(message::kGraphDelCurve, &removal);
    }
    curve->SetOwner(nullptr);
    delete curve;
    delete found;
}

void CKModelsCtrl::DeleteSweepCurves(tagMODEL_ITEM& item, const QString& sweepId)
{
    // The sweep is looked up afresh on each pass, because ReleaseCurve shortens the list and
    // erases the key with the last record. The item must be in the applied list: otherwise
    // ReleaseCurve would not find the record and the loop would not end.
    while (true) {
        const auto sweep = item.curves.constFind(sweepId);
        if (sweep == item.curves.cend() || sweep->isEmpty())
            break;
        ReleaseCurve(sweep->first()->curve);
    }
}

void CKModelsCtrl::OnCloseSweep(IZEMIDataItem* item)
{
    const auto* sweepId = static_cast<const QString*>(item->GetData());
    if (sweepId == nullptr)
        return;
    const QString id = *sweepId;
    if (const qsizetype index = m_registry.sweepIds.indexOf(id); index >= 0) {
        m_registry.sweepIds.removeAt(index);
        m_registry.sweepWidths.removeAt(index);
        m_registry.sweepNames.removeAt(index);
    }
    const QList<tagMODEL_ITEM*> applied = m_registry.applied;
    for (tagMODEL_ITEM* model : applied)
        DeleteSweepCurves(*model, id);
}

void CKModelsCtrl::OnRenameSweep(IZEMIDataItem* item)
{
    const auto* record = static_cast<const tagSWEEPNAME_DATA*>(item->GetData());
    if (record == nullptr)
        return;
    // Changes the stored name alone, which MakeCurves reads for curves built later; an unknown
    // sweep is ignored.
    if (const qsizetype index = m_registry.sweepIds.indexOf(record->sweepKey); index >= 0)
        m_registry.sweepNames[index] = record->name;
}

void CKModelsCtrl::OnUpdateCurves(IZEMIDataItem*)
{
    const QList<tagMODEL_ITEM*> applied = m_registry.applied;
    const QStringList sweeps = m_registry.sweepIds;
    for (tagMODEL_ITEM* item : applied) {
        for (const QString& sweepId : sweeps) {
            // The old curves have to go first, or MakeCurves would find their records and return
            // early. The new ones start without points, which is why a recalculation is requested
            // at the end.
            DeleteSweepCurves(*item, sweepId);
            MakeCurves(*item, sweepId);
        }
    }
    Broadcast(message::kGraphRecalcModels, nullptr);
}

void CKModelsCtrl::OnAcquireCalcFunc(IZEMIDataItem*)
{
    // The lambda captures nothing, so the announced function does not depend on this window; it
    // works on the registry.
    tagCALCFUNC_DATA announce{[](const tagCALCPOINT_DATA& point) { return ZmCalculateModelPoint(&point); }};
    Broadcast(message::kGraphAnnounceCalcFunc, &announce);
}

// ---- widths and properties ----

void CKModelsCtrl::OnSetDefaultWidth(IZEMIDataItem* item)
{
    const auto* width = static_cast<const int*>(item->GetData());
    if (width == nullptr)
        return;
    m_nDefaultWidth = *width;
    for (tagMODEL_ITEM* applied : std::as_const(m_registry.applied)) {
        for (const QList<tagSWEEP_ITEM*>& records : std::as_const(applied->curves)) {
            for (tagSWEEP_ITEM* record : records) {
                // A sweep given a width of 5 keeps it, while records holding -1 take the new
                // default.
                if (record->width == -1)
                    record->curve->SetWidth(m_nDefaultWidth);
            }
        }
    }
}

void CKModelsCtrl::OnGetDefaultWidth(IZEMIDataItem* item)
{
    if (auto* width = static_cast<int*>(item->GetData()))
        *width = m_nDefaultWidth;
}

void CKModelsCtrl::OnSetSweepWidth(IZEMIDataItem* item)
{
    const auto* record = static_cast<const tagSWEEPWIDTH_DATA*>(item->GetData());
    if (record == nullptr)
        return;
    // The width is kept in the registry for curves made later and in the records of existing
    // curves. Setting -1 makes the sweep follow later changes of the default width again.
    if (const int index = SweepIndexNoCase(record->sweepId); index >= 0)
        m_registry.sweepWidths[index] = record->width;
    for (tagMODEL_ITEM* applied : std::as_const(m_registry.applied)) {
        for (auto sweep = applied->curves.cbegin(); sweep != applied->curves.cend(); ++sweep) {
            if (sweep.key().compare(record->sweepId, Qt::CaseInsensitive) != 0)
                continue;
            for (tagSWEEP_ITEM* curve : *sweep) {
                curve->width = record->width;
                curve->curve->SetWidth(CurveWidth(record->width));
            }
        }
    }
}

void CKModelsCtrl::OnGetSweepWidth(IZEMIDataItem* item)
{
    if (auto* record = static_cast<tagSWEEPWIDTH_DATA*>(item->GetData()))
        record->width = SweepWidth(record->sweepId);
}

void CKModelsCtrl::OnSetSweepProperty(IZEMIDataItem* item)
{
    const auto* property = static_cast<const tagSWEEPPROPERTY_DATA*>(item->GetData());
    if (property == nullptr)
        return;
    // A known property name, compared without regard to case, gets the new value; an unknown one
    // is appended with its value, so names and values stay parallel. A value that is already there
    // leaves changed false and spares the recalculation.
    bool changed = false;
    {
        // The records' property lists are read by the calculation function.
        std::unique_lock lock(m_registry.lock);
        for (tagMODEL_ITEM* applied : std::as_const(m_registry.applied)) {
            const auto sweep = applied->curves.constFind(property->sweepKey);
            if (sweep == applied->curves.cend())
                continue;
            for (tagSWEEP_ITEM* record : *sweep) {
                qsizetype index = -1;
                for (qsizetype i = 0; i < record->names.size() && index < 0; ++i) {
                    if (record->names.at(i).compare(property->name, Qt::CaseInsensitive) == 0)
                        index = i;
                }
                if (index < 0) {
                    record->names.append(property->name);
                    record->values.append(property->value);
                    changed = true;
                } else if (record->values.value(index) != property->value) {
                    if (index < record->values.size())
                        record->values[index] = property->value;
                    changed = true;
                }
            }
        }
    }
    if (!changed)
        return;
    // The messages go out after the lock is released, because a recalculation can lead to
    // ZmCalculateModelPoint, which needs the shared lock. sweepId is passed by address; if it
    // comes back empty, no recalculation is requested.
    QString sweepId = property->sweepKey;
    Broadcast(message::kZemiGetMeasMeasured, &sweepId);
    if (!sweepId.isEmpty())
        Broadcast(message::kGraphRecalcSweep, &sweepId);
}

void CKModelsCtrl::OnNothing(IZEMIDataItem*) {}

IKModelsCtrl* ZmCreateModelsCtrl(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    // new with nothrow gives null instead of an exception when memory for the strip runs out, so
    // the caller has to check the result. Destroy ends the strip and deletes it.
    auto* control = new (std::nothrow) CKModelsCtrl();
    if (control == nullptr)
        return nullptr;
    control->Create(rect, parent, id, style);
    return control;
}
