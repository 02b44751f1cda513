/*
 * Computes a dB magnitude and a phase from the values of one measured point, and manages the
 * choice between degrees and radians. The choice exists twice: the option boxes change the chosen
 * unit, and SaveOptions writes it to the configuration and then makes it the active unit that
 * CalculateValue reads. The constructor loads both from the stored setting, so a new instance or a
 * clone starts in the stored unit.
 */
#include "graph/models/DefaultModel.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"

#include <QtWidgets/QAbstractButton>

#include <cmath>
#include <numbers>

namespace {

const QString kDegreesSection = QStringLiteral("Settings");
const QString kDegreesKey = QStringLiteral("Degrees");
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

// A missing entry reads as the default "1", so an empty configuration means degrees; a stored text
// other than exactly "1" means radians.
bool storedUnitIsDegrees()
{
    return GetConfigString(kDegreesSection, kDegreesKey, QStringLiteral("1")) == QStringLiteral("1");
}

QAbstractButton* optionCheckBoxOf(IOptionItem* item)
{
    return item != nullptr ? qobject_cast<QAbstractButton*>(item->GetWnd()) : nullptr;
}

bool isOptionBoxTicked(IOptionItem* item)
{
    QAbstractButton* box = optionCheckBoxOf(item);
    return box != nullptr && box->isChecked();
}

void setOptionBoxTicked(IOptionItem* item, bool ticked)
{
    if (QAbstractButton* box = optionCheckBoxOf(item))
        box->setChecked(ticked);
}

} // namespace

CDefaultModel::CDefaultModel()
    : CModel(QStringLiteral("ZEMI"), QStringLiteral("Magnitude and Phase"), nullptr)
{
    m_bChosenDegrees = storedUnitIsDegrees();
    m_bDegrees = m_bChosenDegrees;
    m_bFileSettingDependent = true;
    // Inside a constructor the virtual call resolves to this class's own SpawnCalcModels; a class
    // derived from this one would not have its override called here.
    SpawnCalcModels();
}

void CDefaultModel::SpawnCalcModels()
{
    AddCalculation(QStringLiteral("Magnitude"), {0}, {QStringLiteral("Magnitude (dB)")}, {QStringLiteral("Magnitude")});
    AddCalculation(QStringLiteral("Phase"), {1}, {ZmTranslate("Phase (°)")}, {QStringLiteral("Phase")});
    m_nPhaseUnitIndex = 0;
}

void CDefaultModel::SpawnOptionControls()
{
    m_pDegreesItem = nullptr;
    m_pRadiansItem = nullptr;
    if (m_pOptionGroup == nullptr)
        return;
    m_pOptionGroup->SetText(QStringLiteral("Options"));
    m_pOptionGroup->SetOrientation(1);
    m_pOptionGroup->SetFrame(true);

    auto* magnitude = static_cast<IOptionGroup*>(m_pOptionFactory->CreateItem(OptionKindGroup));
    auto* phase = static_cast<IOptionGroup*>(m_pOptionFactory->CreateItem(OptionKindGroup));
    // Neither group belongs to the page yet, so when only one could be created it has to be
    // released here.
    if (magnitude == nullptr || phase == nullptr) {
        if (magnitude != nullptr)
            magnitude->Release();
        if (phase != nullptr)
            phase->Release();
        return;
    }
    magnitude->SetText(QStringLiteral("Magnitude Options"));
    magnitude->SetOrientation(0);
    phase->SetText(QStringLiteral("Phase Options"));
    phase->SetOrientation(1);

    m_pDegreesItem = m_pOptionFactory->CreateItem(OptionKindCheck);
    m_pRadiansItem = m_pOptionFactory->CreateItem(OptionKindCheck);
    for (auto [item, text] : {std::pair{m_pDegreesItem, "Degrees"}, std::pair{m_pRadiansItem, "Radians"}}) {
        if (item == nullptr)
            continue;
        item->SetText(QString::fromLatin1(text));
        item->SetHeight(30);
        phase->AddItem(item);
    }
    m_pOptionGroup->AddGroup(magnitude);
    m_pOptionGroup->AddGroup(phase);
}

bool CDefaultModel::InitializeOptionItems()
{
    const bool degrees = m_bDegrees.load();
    setOptionBoxTicked(m_pDegreesItem, degrees);
    setOptionBoxTicked(m_pRadiansItem, !degrees);
    return true;
}

bool CDefaultModel::DestroyOptionItems()
{
    m_pDegreesItem = nullptr;
    m_pRadiansItem = nullptr;
    return CModel::DestroyOptionItems();
}

int CDefaultModel::HandleCommand(IOptionItem* item, const ZmOptionMessage*)
{
    // The two boxes act as one choice.
    if (item != nullptr && item == m_pDegreesItem)
        setOptionBoxTicked(m_pRadiansItem, !isOptionBoxTicked(m_pDegreesItem));
    else if (item != nullptr && item == m_pRadiansItem)
        setOptionBoxTicked(m_pDegreesItem, !isOptionBoxTicked(m_pRadiansItem));
    // Read after the boxes were brought into line, so either box decides: ticking Radians clears
    // Degrees and gives false, clearing Radians ticks Degrees and gives true.
    if (m_pDegreesItem != nullptr)
        m_bChosenDegrees = isOptionBoxTicked(m_pDegreesItem);
    return 1;
}

bool CDefaultModel::SaveOptions()
{
    if (tagCALCULATION_MODEL* phase = m_calcModels.value(1); phase != nullptr && m_nPhaseUnitIndex < phase->units.size())
        phase->units[m_nPhaseUnitIndex] = m_bChosenDegrees ? QStringLiteral("Degrees") : QStringLiteral("Radians");
    const bool written =
        SetConfigString(kDegreesSection, kDegreesKey, m_bChosenDegrees ? QStringLiteral("1") : QStringLiteral("0")) != 0;
    if (written)
        m_bDegrees = m_bChosenDegrees;
    return written;
}

double CDefaultModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double, double, double value2,
                                     double, double, double value5, double, double, const QStringList*,
                                     const QStringList*, bool* valid)
{
    switch (curveType) {
    case 0:
        // The logarithm of a ratio of 0 or less has no value; the point is dropped.
        if (!(value2 > 0.0)) {
            // A NaN ratio lands here as well, because the test is a negated greater-than and
            // comparisons with NaN are false.
            if (valid != nullptr)
                *valid = false;
            return 0.0;
        }
        // A ratio of 1 gives 0 dB, 10 gives 20 dB and 0.5 about -6.02 dB.
        return 20.0 * std::log10(value2);
    case 1:
        // The input is in radians: pi becomes 180 and -pi/2 becomes -90.
        return m_bDegrees.load() ? value5 * kRadiansToDegrees : value5;
    default:
        return 0.0;
    }
}

IBaseModel* CDefaultModel::Clone()
{
    // The constructor gives the clone an id of its own; copying this model's id over it lets
    // lookups by id find the clone in place of the original.
    auto* clone = new CDefaultModel();
    clone->SetModelId(GetModelId());
    return clone;
}
