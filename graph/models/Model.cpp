/*
 * Holds what graph models have in common: identity texts, a list of calculations with their types,
 * units and visibility, and the building and taking down of an option page. Derived classes add
 * their parts through Spawn hooks such as SpawnCalcModels, which is empty here. The factory and
 * the page's root group live from CreateOptionItems until DestroyOptionItems. The calculation
 * records belong to the model, are addressed by their index in the list and are freed with it.
 */
#include "graph/models/BaseModel.h"

#include "common/text/ResourceString.h"
#include "common/text/ZEMIGuid.h"
#include "graph/options/OptionKit.h"

CModel::CModel(unsigned nameId, unsigned descriptionId, const wchar_t* uniqueIdent)
{
    Initialise(ZEMILoadResourceString(nameId), ZEMILoadResourceString(descriptionId), uniqueIdent);
}

CModel::CModel(const wchar_t* name, const wchar_t* description, const wchar_t* uniqueIdent)
{
    Initialise(name != nullptr ? QString::fromWCharArray(name) : QString(),
               description != nullptr ? QString::fromWCharArray(description) : QString(), uniqueIdent);
}

CModel::CModel(const QString& name, const QString& description, const wchar_t* uniqueIdent)
{
    Initialise(name, description, uniqueIdent);
}

void CModel::Initialise(const QString& name, const QString& description, const wchar_t* uniqueIdent)
{
    m_strName = name;
    m_strDescription = description;
    if (uniqueIdent != nullptr)
        m_strUniqueIdent = QString::fromWCharArray(uniqueIdent);
    // Each construction draws a fresh id, so two instances of one model differ until the id is
    // copied across, as CDefaultModel::Clone does.
    m_strModelId = ZEMIGenerateGUID();
}

// In a destructor the virtual call below runs CModel's own DestroyOptionItems, not an override,
// because the derived part is already gone.
CModel::~CModel()
{
    // A page its host never took down goes with the model rather than staying behind.
    DestroyOptionItems();
    FreeCalculations();
    m_optionGroups.clear();
}

void CModel::FirstInstance()
{
    if (m_strModelId.isEmpty())
        m_strModelId = ZEMIGenerateGUID();
}

void CModel::FreeCalculations()
{
    qDeleteAll(m_calcModels);
    m_calcModels.clear();
}

// Ends the object itself, so the model must have been created with new and no pointer to it may be
// used afterwards. FreeCalculations empties the list, so its second run in the destructor finds
// nothing to free.
void CModel::Delete()
{
    FreeCalculations();
    delete this;
}

tagCALCULATION_MODEL* CModel::AddCalculation(const QString& name, const QList<std::uint16_t>& types,
                                             const QStringList& units, const QStringList& descriptions)
{
    auto* calculation = new tagCALCULATION_MODEL;
    calculation->name = name;
    calculation->types = types;
    calculation->units = units;
    calculation->descriptions = descriptions;
    calculation->curves = static_cast<int>(types.size());
    m_calcModels.append(calculation);
    return calculation;
}

// The bounds check behind the accessors: an index outside the list gives null, which they turn
// into -1, 0xFFFF, an empty string or false. With two calculations, 0 and 1 are valid, -1 and 2
// are not.
tagCALCULATION_MODEL* CModel::Calculation(int calculation) const
{
    return calculation >= 0 && calculation < m_calcModels.size() ? m_calcModels.at(calculation) : nullptr;
}

QString CModel::GetUniqueIdent() const { return m_strUniqueIdent; }
QString CModel::GetModelId() const { return m_strModelId; }
QList<IOptionGroup*>* CModel::GetGroupItems() { return &m_optionGroups; }
int CModel::HandleChildCommand(IOptionDialog*, IOptionItem*, const ZmOptionMessage*) { return 1; }
int CModel::HandleCommand(IOptionItem*, const ZmOptionMessage*) { return 1; }
bool CModel::InitializeChildItems(IOptionDialog*) { return true; }
bool CModel::InitializeOptionItems() { return true; }

bool CModel::CreateChildItems(IOptionDialog* dialog, QWidget* parent)
{
    if (dialog == nullptr || m_pOptionFactory == nullptr)
        return false;
    SpawnClientControls(dialog);
    QList<IOptionItem*>* items = dialog->GetItems();
    QList<IOptionGroup*>* groups = dialog->GetGroups();
    if (items == nullptr || groups == nullptr)
        return false;
    m_pOptionFactory->CreateItemList(items, parent);
    return m_pOptionFactory->CreateItems(groups, parent);
}

// Works in two stages: SpawnOptionItems sets up factory, root group and controls, then the factory
// creates the items and groups for the parent, and the root group is created last. After a failure
// the parts built so far stay until the next call or DestroyOptionItems.
bool CModel::CreateOptionItems(QWidget* parent)
{
    // A page built again replaces the one before instead of leaving its items behind.
    if (m_pOptionGroup != nullptr)
        DestroyOptionItems();
    m_hOptionParent = parent;
    SpawnOptionItems();
    if (m_pOptionFactory == nullptr || m_pOptionGroup == nullptr)
        return false;
    QList<IOptionItem*>* items = m_pOptionGroup->GetItems();
    QList<IOptionGroup*>* groups = m_pOptionGroup->GetGroups();
    if (items == nullptr || groups == nullptr)
        return false;
    if (!m_pOptionFactory->CreateItemList(items, parent) || !m_pOptionFactory->CreateItems(groups, parent))
        return false;
    return m_pOptionGroup->Create(parent);
}

bool CModel::DestroyChildItems(IOptionDialog* dialog)
{
    if (dialog == nullptr)
        return true;
    dialog->RemoveSelf();
    if (m_pOptionFactory != nullptr) {
        m_pOptionFactory->DeleteItems(dialog->GetItems());
        m_pOptionFactory->DestroyItems(dialog->GetGroups());
    }
    return true;
}

// Items and groups are removed through the factory, then the root group is released, and the
// factory goes last because the earlier steps need it. Both pointers end up null, so a second
// call, such as the destructor's, has nothing left to release.
bool CModel::DestroyOptionItems()
{
    if (m_pOptionGroup != nullptr) {
        m_pOptionGroup->RemoveSelf();
        if (m_pOptionFactory != nullptr) {
            m_pOptionFactory->DeleteItems(m_pOptionGroup->GetItems());
            m_pOptionFactory->DestroyItems(m_pOptionGroup->GetGroups());
        }
        m_pOptionGroup->Release();
        m_pOptionGroup = nullptr;
    }
    if (m_pOptionFactory != nullptr) {
        m_pOptionFactory->Release();
        m_pOptionFactory = nullptr;
    }
    m_optionGroups.clear();
    return true;
}

int CModel::GetModelCount() { return static_cast<int>(m_calcModels.size()); }

int CModel::GetTypeCount(int calculation)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    return record != nullptr ? static_cast<int>(record->types.size()) : -1;
}

std::uint16_t CModel::GetType(int calculation, int curve)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    return record != nullptr && curve >= 0 && curve < record->types.size() ? record->types.at(curve) : 0xFFFF;
}

int CModel::GetTypeCurves(int calculation)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    return record != nullptr ? record->curves : -1;
}

QString CModel::GetTypeUnit(int calculation, int curve)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    // QStringList::value answers an index outside the list with an empty string, so the curve
    // needs no range check as in GetType.
    return record != nullptr ? record->units.value(curve) : QString();
}

QString CModel::GetTypeDesc(int calculation, int curve)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    return record != nullptr ? record->descriptions.value(curve) : QString();
}

bool CModel::GetVisible(int calculation)
{
    const tagCALCULATION_MODEL* record = Calculation(calculation);
    return record != nullptr && record->visible;
}

void CModel::SetVisible(int calculation, bool visible)
{
    tagCALCULATION_MODEL* record = Calculation(calculation);
    if (record == nullptr)
        return;
    // The flag stays set until someone clears it; CKModelsCtrl::UpdateLabels uses it to find the
    // calculations whose labels have to follow.
    if (record->visible != visible)
        record->changed = true;
    record->visible = visible;
}

QList<tagCALCULATION_MODEL*>* CModel::GetCalcModels() { return &m_calcModels; }
QString CModel::GetModelName() const { return m_strName; }
QString CModel::GetModelDesc() const { return m_strDescription; }
QString CModel::GetFileId() const { return m_strFileId; }
void CModel::SetFileId(const QString& fileId) { m_strFileId = fileId; }
QString CModel::GetMeasId() const { return m_strMeasId; }
void CModel::SetMeasId(const QString& sweepId) { m_strMeasId = sweepId; }
QString CModel::GetErrorString() const { return m_strErrorString; }
int CModel::GetErrorType() const { return m_nErrorType; }
bool CModel::NeedReapply() const { return m_bNeedReapply; }
bool CModel::IsUserDefined() const { return false; }
bool CModel::IsFileSettingDependent() const { return m_bFileSettingDependent; }
bool CModel::HasOptions() const { return m_bHasOptions; }
bool CModel::SaveOptions() { return true; }
bool CModel::LoadOptions() { return true; }
bool CModel::IsValid() { return true; }

void CModel::SpawnOptionFactory()
{
    if (m_pOptionFactory != nullptr)
        m_pOptionFactory->Release();
    m_pOptionFactory = new COptionFactory();
}

void CModel::SpawnOptionGroup()
{
    // Without a factory the item is null and stays null through the cast, which CreateOptionItems
    // reports as failure. The cast is unchecked, so OptionKindGroup has to yield a COptionGroup.
    IOptionItem* item = m_pOptionFactory != nullptr ? m_pOptionFactory->CreateItem(OptionKindGroup) : nullptr;
    m_pOptionGroup = static_cast<COptionGroup*>(item);
}

void CModel::SpawnOptionControls() {}
void CModel::SpawnClientControls(IOptionDialog*) {}
void CModel::SpawnCalcModels() {}

void CModel::SpawnOptionItems()
{
    // The order matters: the factory makes the group, and the controls hook fills that group.
    SpawnOptionFactory();
    SpawnOptionGroup();
    SpawnOptionControls();
    if (m_pOptionGroup != nullptr && !m_optionGroups.contains(m_pOptionGroup))
        m_optionGroups.append(m_pOptionGroup);
}
