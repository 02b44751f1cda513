/*
 * Scales a measured magnitude by a ratio and converts its phase to degrees, with a page of three
 * edits behind the ratio. HandleCommand sends a typed fraction number to TakeFractionNumber, which
 * derives the ratio from both numbers, and a typed ratio to TakeTypedRatio, which discards the
 * fraction. CalculateValue reads only m_ratio of the three numbers, so that one alone is atomic.
 * Updates the model makes to existing edits go through WriteEdit, whose flag keeps them from
 * coming back as user input.
 */
#include "app/setup/models/TransferModel.h"

#include "app/setup/models/ModelMath.h"
#include "app/setup/models/OptionPageItems.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"

#include <cmath>

namespace {

const QString kTransferSection = QStringLiteral("TransferModel");
const QString kTransferSeparator = QStringLiteral(".");
const QString kTransferDefault = QStringLiteral("1");
constexpr int kTransferRowHeight = 25;
constexpr int kTransferEditWidth = 100;
constexpr int kTransferBarWidth = 150;

// Must use the same separator and section as writeTransferNumber, or saved numbers would not be
// found or parsed again.
double readTransferNumber(const QString& key)
{
    return strToFloat(GetConfigStringNumSep(kTransferSeparator, kTransferSection, key, kTransferDefault));
}

bool writeTransferNumber(const QString& key, double number)
{
    return SetConfigStringNumSep(kTransferSeparator, kTransferSection, key, ZmExactNumberText(number)) != 0;
}

} // namespace

CTransferModel::CTransferModel()
    : CModel(ZmTranslate("Transfer"), ZmTranslate("Transfer"), L"C0A96E79-C87A-40ea-A7B9-0CE8773ADFF0")
{
    CTransferModel::SpawnCalcModels();
}

void CTransferModel::SpawnCalcModels()
{
    // Registers one calculation with a single curve, so magnitude and phase are separate
    // calculations, both visible from the start.
    const auto addCurve = [this](const QString& name, std::uint16_t type, const QString& unit, const QString& description) {
        tagCALCULATION_MODEL* calculation = AddCalculation(name, {type}, {unit}, {description});
        calculation->reserved = 0;
        calculation->curves = 1;
        calculation->changed = false;
        calculation->visible = true;
    };
    // Only type 31 is tested for in CalculateValue; type 10 reaches the scaled magnitude as the
    // fallback.
    addCurve(QStringLiteral("Transfer"), 10, QStringLiteral("Transfer"), QStringLiteral("Magnitude (dB)"));
    addCurve(QStringLiteral("Phase"), 31, CGettext::Get()->TranslateToUTF16("Degree (°)"), QStringLiteral("Phase"));
}

double CTransferModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double, double, double value2,
                                      double, double, double value5, double, double, const QStringList*,
                                      const QStringList*, bool* valid)
{
    // Degrees by 180/π, as every phase of the models: a phase of π is 180°.
    if (curveType == 31)
        return ZmFiniteModelValue(value5 * kZmDegreesPerRadian, valid);
    // A ratio of 2 turns a value2 of 0.3 into 0.6. The ratio is loaded once per call, so a point
    // never mixes an old and a new one.
    return ZmFiniteModelValue(m_ratio.load() * value2, valid);
}

IBaseModel* CTransferModel::Clone()
{
    auto* clone = new CTransferModel();
    clone->SetModelId(GetModelId());
    // All three numbers are copied rather than deriving the ratio again, because a typed ratio has
    // a fraction of 0 and 0 from which it could not be rebuilt.
    clone->m_numerator = m_numerator;
    clone->m_ratio = m_ratio.load();
    clone->m_denominator = m_denominator;
    return clone;
}

QString CTransferModel::EditTextOf(double number)
{
    // 0.0 stands for a number that is not set, so it shows as an empty edit; 2.5 shows as
    // "2.500000".
    return number == 0.0 ? QString() : QString::asprintf("%f", number);
}

void CTransferModel::SpawnOptionControls()
{
    m_pNumeratorItem = nullptr;
    m_pRatioItem = nullptr;
    m_pDenominatorItem = nullptr;
    if (m_pOptionGroup == nullptr || m_pOptionFactory == nullptr)
        return;
    IOptionFactory* factory = m_pOptionFactory;
    // Three rows one below the other draw the fraction: the upper number, the bar with "=" and
    // the ratio, the lower number.
    const auto addRow = [this, factory](IOptionItem* first, IOptionItem* second) {
        IOptionGroup* row = ZmNewOptionRow(factory, kTransferRowHeight);
        if (row == nullptr) {
            first->Release();
            second->Release();
            return false;
        }
        row->AddItem(first);
        row->AddItem(second);
        m_pOptionGroup->AddGroup(row);
        return true;
    };
    IOptionItem* numerator = ZmNewOptionItem(factory, OptionKindEdit, EditTextOf(m_numerator), kTransferEditWidth);
    IOptionItem* upperRest = ZmNewOptionItem(factory, OptionKindStatic, QString());
    IOptionItem* bar = ZmNewOptionItem(factory, OptionKindStatic, QStringLiteral("____________________     ="),
                                       kTransferBarWidth);
    IOptionItem* ratio = ZmNewOptionItem(factory, OptionKindEdit, EditTextOf(m_ratio.load()), kTransferEditWidth);
    IOptionItem* denominator = ZmNewOptionItem(factory, OptionKindEdit, EditTextOf(m_denominator), kTransferEditWidth);
    IOptionItem* lowerRest = ZmNewOptionItem(factory, OptionKindStatic, QString());
    if (!addRow(numerator, upperRest) || !addRow(bar, ratio) || !addRow(denominator, lowerRest))
        return;
    // Remembered only once all three rows are in place, so HandleCommand matches none of the edits
    // of an incomplete page.
    m_pNumeratorItem = numerator;
    m_pRatioItem = ratio;
    m_pDenominatorItem = denominator;
}

bool CTransferModel::InitializeOptionItems()
{
    // Safe to run without a page, since null items are skipped. The edits are refreshed from the
    // numbers, not the other way round.
    WriteEdit(m_pNumeratorItem, EditTextOf(m_numerator));
    WriteEdit(m_pRatioItem, EditTextOf(m_ratio.load()));
    WriteEdit(m_pDenominatorItem, EditTextOf(m_denominator));
    return true;
}

void CTransferModel::WriteEdit(IOptionItem* item, const QString& text)
{
    // Setting the text may report straight back to HandleCommand. With numbers 1 and 4 and a
    // stored ratio of 2, an unguarded report of "2.000000" would differ from the fraction's
    // "0.250000", pass for a typed ratio and erase the fraction.
    m_bWritingEdit = true;
    ZmSetOptionItemText(item, text);
    m_bWritingEdit = false;
}

int CTransferModel::HandleCommand(IOptionItem* item, const ZmOptionMessage*)
{
    // What the page writes into its edits itself is no entry of the user's.
    if (item == nullptr || m_bWritingEdit)
        return 0;
    if (item == m_pNumeratorItem)
        TakeFractionNumber(m_pNumeratorItem, m_numerator, m_denominator);
    else if (item == m_pDenominatorItem)
        TakeFractionNumber(m_pDenominatorItem, m_denominator, m_numerator);
    else if (item == m_pRatioItem)
        TakeTypedRatio();
    return 0;
}

// number and other refer to the two fraction members, in an order that depends on the edit. The
// new number is stored before the quotient is taken from the members, so the quotient already
// includes it.
void CTransferModel::TakeFractionNumber(IOptionItem* item, double& number, const double& other)
{
    const QString text = ZmOptionItemText(item);
    if (text.isEmpty())
        return;
    number = strToFloat(text);
    // The other half is not set yet: this number is kept, and the ratio waits until both are
    // there.
    if (other == 0.0)
        return;
    // A lower number of 0 makes no fraction: the ratio keeps its value rather than becoming an
    // infinity or NaN that would turn every magnitude into no point at all.
    const double quotient = m_numerator / m_denominator;
    if (!std::isfinite(quotient))
        return;
    // The ratio keeps full precision while the edit shows six decimals: 1 / 3 is stored exactly as
    // computed but appears as "0.333333".
    m_ratio = quotient;
    WriteEdit(m_pRatioItem, QString::asprintf("%f", quotient));
}

void CTransferModel::TakeTypedRatio()
{
    const QString text = ZmOptionItemText(m_pRatioItem);
    // The ratio the fraction gives, as the edit shows it, is no ratio typed by the user.
    if (text.isEmpty() || text == QString::asprintf("%f", m_numerator / m_denominator))
        return;
    // A typed ratio replaces the fraction, so both numbers go back to unset and their edits are
    // emptied. The comparison above then formats 0.0 / 0.0, a NaN text that no ordinary number
    // matches, so the next typed ratio is accepted.
    m_ratio = strToFloat(text);
    m_numerator = 0.0;
    m_denominator = 0.0;
    WriteEdit(m_pNumeratorItem, QString());
    WriteEdit(m_pDenominatorItem, QString());
}

bool CTransferModel::DestroyOptionItems()
{
    // Dropped before the base class call, so that no later report or refresh reaches an edit of a
    // page that is gone.
    m_pNumeratorItem = nullptr;
    m_pRatioItem = nullptr;
    m_pDenominatorItem = nullptr;
    return CModel::DestroyOptionItems();
}

bool CTransferModel::LoadOptions()
{
    // The ratio is read on its own and not computed from the fraction, so a typed ratio survives
    // even though its fraction was stored as 0 and 0. With no entries at all the numbers are 1, 1
    // and 1, which leaves the magnitude unscaled.
    m_numerator = readTransferNumber(QStringLiteral("Ratio1"));
    m_ratio = readTransferNumber(QStringLiteral("Ratio2"));
    m_denominator = readTransferNumber(QStringLiteral("Ratio3"));
    return CModel::LoadOptions();
}

bool CTransferModel::SaveOptions()
{
    // Ratio1 is the upper number, Ratio2 the ratio and Ratio3 the lower number. LoadOptions uses
    // the same keys, so both must change together.
    writeTransferNumber(QStringLiteral("Ratio1"), m_numerator);
    writeTransferNumber(QStringLiteral("Ratio2"), m_ratio.load());
    writeTransferNumber(QStringLiteral("Ratio3"), m_denominator);
    return CModel::SaveOptions();
}
