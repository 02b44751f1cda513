/*
 * Evaluates formulas written by the user, one per curve type, over measured points. Two sets of
 * texts, constants and formula objects stand side by side: LoadOptions() rebuilds the edit set
 * from the committed one, SaveOptions() goes the other way, and CalculateValue() reads the
 * committed one. Copies between sets or models pass through BuildFormulaSet(), which makes new
 * objects from the texts, since an object is bound to addresses inside its own model. The formula
 * library is acquired before the first object is made and released after the last is deleted.
 */
#include "app/setup/models/CustomModel.h"

#include "app/setup/models/FormulaLibrary.h"
#include "app/setup/models/OptionPageItems.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr const wchar_t* kCustomModelTemplateIdent = L"333AB9C4-CA3C-4631-987D-E5EA314AEFC4";

// The names the formulas use for the point's values, in the order of the model's slots.
constexpr std::array<const char*, 7> kCustomPointVariables{"freq", "ch0", "ch1", "ch2", "ph0", "ph1", "ph2"};

// Asks whether to go on in spite of the formula errors; Yes goes on, No (the default) stops.
bool confirmFormulaErrors(const QString& text)
{
    return TransMessageBox(text, static_cast<unsigned>(platform::prompt::IconWarning) | platform::prompt::YesNo
                                     | platform::prompt::DefaultSecond)
           == platform::prompt::AnswerYes;
}

} // namespace

CCustomModel::CCustomModel() : CModel(ZmTranslate("Custom Model"), ZmTranslate("Custom Model"), nullptr)
{
    InitialiseCustomModel();
    SetUniqueIdent(QString::fromWCharArray(kCustomModelTemplateIdent));
}

CCustomModel::CCustomModel(const CCustomModel& source)
    : CModel(ZmTranslate("Custom Model"), ZmTranslate("Custom Model"), nullptr)
{
    // Has to come first: it acquires the library and creates the record behind m_pCalculation,
    // which the assignment and the BuildFormulaSet() calls below need.
    InitialiseCustomModel();
    std::lock_guard sourceLock(source.m_calculationLock);
    CopyTextList(source.m_committed.constantNames, m_committed.constantNames);
    CopyTextList(source.m_committed.constantValues, m_committed.constantValues);
    CopyTextList(source.m_edit.constantNames, m_edit.constantNames);
    CopyTextList(source.m_edit.constantValues, m_edit.constantValues);
    *m_pCalculation = *source.m_pCalculation;
    m_editCalculation = source.m_editCalculation;
    SetModelName(source.GetModelName());
    SetModelDesc(source.GetModelDesc());
    SetUniqueIdent(source.GetUniqueIdent());
    m_editName = source.m_editName;
    m_rawName = source.m_rawName;
    m_editRawName = source.m_editRawName;
    // The flag is carried over but m_filePath is not, so a clone of a file's model is still
    // user-defined while GetFileName() returns an empty text.
    m_fromFile = source.m_fromFile;
    // The source's objects cannot be shared: they read the source's m_pointSlots. Only the texts
    // are taken, and new objects are bound to this model's slots.
    BuildFormulaSet(*m_pCalculation, source.m_committed.texts, m_committed.texts, m_committed.objects,
                    m_committed.constantNames, m_committed.constantValues, true);
    BuildFormulaSet(m_editCalculation, source.m_edit.texts, m_edit.texts, m_edit.objects, m_edit.constantNames,
                    m_edit.constantValues, true);
}

CCustomModel::~CCustomModel()
{
    ReleaseFormulaSets();
}

void CCustomModel::InitialiseCustomModel()
{
    formula_library::acquire();
    m_holdsLibrary = true;
    CCustomModel::SpawnCalcModels();
    SetModelName(ZmTranslate("Custom Model"));
    SetModelDesc(ZmTranslate("Create a custom calculation model"));
    m_rawName = GetModelName();
    m_fromFile = false;
    m_bNeedReapply = false;
}

void CCustomModel::SpawnCalcModels()
{
    // The record starts without curve types. They arrive with ReadModelFile(), SaveOptions() or
    // the copy constructor.
    m_pCalculation = AddCalculation(ZmTranslate("Visible"), {}, {}, {});
    m_pCalculation->reserved = 0;
    m_pCalculation->curves = 2;
    m_pCalculation->changed = false;
    m_pCalculation->visible = true;
}

zemi_math::IMathObject* CCustomModel::MakeFormulaObject()
{
    zemi_math::IMathObject* object = formula_library::createObject();
    if (object == nullptr)
        return nullptr;
    // Binding is by address, so CalculateValue() only has to write the slots before it evaluates.
    // The index ties name to slot: "ph0" is entry 4 and reads m_pointSlots[4], which receives
    // value3. Reordering either side alone would feed formulas the wrong quantity.
    for (size_t i = 0; i < kCustomPointVariables.size(); ++i)
        object->BindVariable(QString::fromLatin1(kCustomPointVariables[i]), &m_pointSlots[i]);
    return object;
}

void CCustomModel::DeleteFormulaObjects(FormulaObjectMap& objects)
{
    for (zemi_math::IMathObject* object : std::as_const(objects))
        if (object != nullptr)
            object->Delete();
    objects.clear();
}

bool CCustomModel::IsOptionPageOpen() const
{
    return m_pOptionGroup != nullptr;
}

void CCustomModel::EmptyFormulaSet(tagCUSTOM_FORMULA_SET& set, tagCALCULATION_MODEL& calculation)
{
    DeleteFormulaObjects(set.objects);
    set.texts.clear();
    set.constantNames.clear();
    set.constantValues.clear();
    calculation.types.clear();
    calculation.units.clear();
    calculation.descriptions.clear();
}

void CCustomModel::ReleaseFormulaSets()
{
    // Delete() releases the sets and the destructor calls this again; the flag turns the second
    // call into a no-op, so the library is given back once.
    if (!m_holdsLibrary)
        return;
    // The objects' code lives in the library: they go before it may be freed.
    tagCALCULATION_MODEL unlisted;
    // Without a committed record the local one takes the clearing, so the formula objects are
    // deleted in either case.
    EmptyFormulaSet(m_committed, m_pCalculation != nullptr ? *m_pCalculation : unlisted);
    EmptyFormulaSet(m_edit, m_editCalculation);
    m_holdsLibrary = false;
    formula_library::release();
}

double CCustomModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double frequency, double value0,
                                    double value1, double value2, double value3, double value4, double value5,
                                    double extra1, double extra2, const QStringList* propertyNames,
                                    const QStringList* propertyValues, bool* valid)
{
    std::lock_guard lock(m_calculationLock);
    m_pointSlots[0] = frequency;
    m_pointSlots[1] = value0;
    m_pointSlots[2] = value1;
    m_pointSlots[3] = value2;
    m_pointSlots[4] = value3;
    m_pointSlots[5] = value4;
    m_pointSlots[6] = value5;
    m_pointSlots[7] = extra1;
    m_pointSlots[8] = extra2;
    // Starts as false, so every early return through finish() reports the point as invalid.
    bool pointValid = false;
    const auto finish = [&](double value) {
        if (valid != nullptr)
            *valid = pointValid;
        return value;
    };

    zemi_math::IMathObject* object = m_committed.objects.value(curveType, nullptr);
    if (object == nullptr)
        return finish(0.0);
    object->ResetEvaluation();
    object->SetEvaluationMode(0);
    if (propertyNames != nullptr && propertyValues != nullptr && !propertyNames->isEmpty()) {
        // The shorter list sets the limit: three names with two values set two variables.
        const qsizetype count = std::min(propertyNames->size(), propertyValues->size());
        for (qsizetype i = 0; i < count; ++i)
            object->SetTextVariable(propertyNames->at(i), propertyValues->at(i));
    }
    if (!object->Evaluate())
        return finish(0.0);
    const double result = object->GetResult();
    // A finite result is not enough; the object's error flag must be clear as well for the point
    // to count as valid.
    if (std::isfinite(result))
        pointValid = !object->GetErrorFlag();
    return finish(result);
}

IBaseModel* CCustomModel::Clone()
{
    auto* clone = new CCustomModel(*this);
    // The copy constructor does not carry the model id over, so it is set here.
    clone->SetModelId(GetModelId());
    return clone;
}

void CCustomModel::Delete()
{
    {
        // Waits for a calculation running on another thread before the objects go. The inner block
        // ends the lock before CModel::Delete(), so the mutex is not held should the object be
        // destroyed there.
        std::lock_guard lock(m_calculationLock);
        ReleaseFormulaSets();
    }
    CModel::Delete();
}

bool CCustomModel::IsUserDefined() const
{
    return m_fromFile;
}

bool CCustomModel::HasOptions() const
{
    return true;
}

bool CCustomModel::LoadOptions()
{
    std::lock_guard lock(m_calculationLock);
    // Constants and record are copied before BuildFormulaSet() runs, because it reads both to give
    // each curve type its constants.
    CopyTextList(m_committed.constantNames, m_edit.constantNames);
    CopyTextList(m_committed.constantValues, m_edit.constantValues);
    m_editCalculation = *m_pCalculation;
    BuildFormulaSet(m_editCalculation, m_committed.texts, m_edit.texts, m_edit.objects, m_edit.constantNames,
                    m_edit.constantValues, true);
    m_editName = GetModelName();
    m_editRawName = m_rawName;
    return true;
}

bool CCustomModel::SaveOptions()
{
    // Held over the whole exchange, so a worker calculates with either the old formulas or the new
    // ones, not with a half-built set.
    std::lock_guard lock(m_calculationLock);
    CopyTextList(m_edit.constantNames, m_committed.constantNames);
    CopyTextList(m_edit.constantValues, m_committed.constantValues);
    *m_pCalculation = m_editCalculation;
    BuildFormulaSet(*m_pCalculation, m_edit.texts, m_committed.texts, m_committed.objects,
                    m_committed.constantNames, m_committed.constantValues, true);
    SetModelName(m_editName);
    // The raw name is kept beside the model name because the latter may be a translation of it, as
    // after reading a file.
    m_rawName = m_editRawName;
    return true;
}

bool CCustomModel::IsValid()
{
    // An empty error text passes without a question. Otherwise the kind picks the question: 1, the
    // syntax error set by SetFormula(), and 3 warn that faulty formulas are left out, 2 warns that
    // formulas will be deleted. Any other kind refuses without asking.
    if (m_strErrorString.isEmpty())
        return true;
    switch (m_nErrorType) {
    case 1:
    case 3:
        return confirmFormulaErrors(
            m_strErrorString
            + ZmTranslate("\nFormulas containing errors will be left out when calculating models.\nContinue?"));
    case 2:
        return confirmFormulaErrors(m_strErrorString
                                    + ZmTranslate("\nAll these formulas except one will be deleted.\nReally continue?"));
    default:
        return false;
    }
}

QString CCustomModel::GetFileName() const
{
    return m_filePath;
}

void CCustomModel::SetConstant(FormulaObjectMap& objects, std::uint16_t curveType, const QString& name, double value)
{
    zemi_math::IMathObject* object = objects.value(curveType, nullptr);
    // A missing object is made here, so constants can be set before the curve type has a formula.
    // If none can be made, the constant is dropped without a report.
    if (object == nullptr) {
        object = MakeFormulaObject();
        if (object == nullptr)
            return;
        objects.insert(curveType, object);
    }
    object->SetConstant(name, value);
}

bool CCustomModel::SetFormula(std::uint16_t curveType, const QString& formula, FormulaObjectMap& objects,
                              FormulaTextMap& texts)
{
    // The text is stored before the check, so a formula that does not parse is kept and can still
    // be shown, corrected or saved.
    texts.insert(curveType, formula);
    zemi_math::IMathObject* object = objects.value(curveType, nullptr);
    if (object == nullptr) {
        object = MakeFormulaObject();
        if (object != nullptr)
            objects.insert(curveType, object);
    }
    // Without the library no formula can be checked: the check names the library that is missing.
    const bool parsed = object != nullptr && object->SetFormula(formula);
    // With the page closed, as when a file is read without it, the error text and kind stay
    // untouched and the caller has only the return value.
    if (IsOptionPageOpen()) {
        if (parsed) {
            m_strErrorString.clear();
            m_nErrorType = 0;
        } else {
            const QString reason = object != nullptr ? object->GetErrorText() : formula_library::missingLibraryText();
            m_strErrorString = ZmTranslate("Syntax Error: %s").replace(QLatin1String("%s"), reason);
            m_nErrorType = 1;
        }
        ZmSetOptionItemText(m_pStatusLine, m_strErrorString);
    }
    return parsed;
}

QString CCustomModel::GetFormula(std::uint16_t curveType, const FormulaTextMap& texts) const
{
    return texts.value(curveType);
}

// Takes no lock of its own: LoadOptions() and SaveOptions() call it while holding
// m_calculationLock, which is not recursive, so locking here would deadlock them.
void CCustomModel::BuildFormulaSet(const tagCALCULATION_MODEL& calculation, const FormulaTextMap& source,
                                   FormulaTextMap& targetTexts, FormulaObjectMap& targetObjects,
                                   const QStringList& constantNames, const QStringList& constantValues, bool clear)
{
    // The source may be the target's own texts: work on a copy.
    const FormulaTextMap formulas = source;
    if (clear) {
        DeleteFormulaObjects(targetObjects);
        targetTexts.clear();
    }
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it) {
        // An object already in the map is reused, which matters when clear is false. If none can
        // be made, the text is still kept.
        if (!targetObjects.contains(it.key())) {
            if (zemi_math::IMathObject* object = MakeFormulaObject())
                targetObjects.insert(it.key(), object);
        }
        targetTexts.insert(it.key(), it.value());
    }
    const qsizetype constantCount = std::min(constantNames.size(), constantValues.size());
    // Runs over the record's curve types rather than the formulas. The old constants go first, so
    // one that was renamed or removed does not linger in a reused object, and a type listed twice
    // simply gets the same constants again.
    for (std::uint16_t type : calculation.types) {
        if (zemi_math::IMathObject* object = targetObjects.value(type, nullptr))
            object->RemoveAllConstants();
        for (qsizetype i = 0; i < constantCount; ++i)
            SetConstant(targetObjects, type, constantNames.at(i), strToFloat(constantValues.at(i)));
    }
    // Comes after the constants, so each object already holds them when it receives its text. The
    // call goes straight to the object and not through CCustomModel::SetFormula(), which leaves
    // the page's error text and status line alone.
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
        if (zemi_math::IMathObject* object = targetObjects.value(it.key(), nullptr))
            object->SetFormula(it.value());
}

void CCustomModel::CopyTextList(const QStringList& source, QStringList& target)
{
    target = source;
}
