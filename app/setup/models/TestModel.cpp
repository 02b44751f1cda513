/*
 * Computes two curves from measured values and the options G and n, which the user edits on a
 * small page. SpawnOptionControls builds that page and remembers the two edits; HandleCommand
 * recognises a report by comparing its item with them and stores the parsed number. CalculateValue
 * loads G and n afresh for each point of type 0, so a change takes effect from the next point on.
 */
#include "app/setup/models/TestModel.h"

#include "app/setup/models/ModelMath.h"
#include "app/setup/models/OptionPageItems.h"
#include "common/text/ZEMINumbers.h"

#include <cmath>

namespace {

constexpr int kTestModelRowHeight = 25;
constexpr int kTestModelLabelWidth = 50;

} // namespace

CTestModel::CTestModel()
    : CModel(QStringLiteral("Test Model"), QStringLiteral("Test Model"), nullptr)
{
    // The class name pins the call to this version. Virtual dispatch inside a constructor would
    // not reach an override in a derived class either.
    CTestModel::SpawnCalcModels();
}

void CTestModel::SpawnCalcModels()
{
    // The lists run in parallel: type 0 goes with "Impedance" and "Magnitude", type 1 with
    // "Degrees" and "Phase". The curve count set below has to match their length.
    tagCALCULATION_MODEL* calculation =
        AddCalculation(QStringLiteral("Imp"), {0, 1}, {QStringLiteral("Impedance"), QStringLiteral("Degrees")},
                       {QStringLiteral("Magnitude"), QStringLiteral("Phase")});
    calculation->reserved = 0;
    calculation->curves = 2;
    calculation->changed = false;
    calculation->visible = false;
}

double CTestModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double, double, double value2,
                                  double, double, double value5, double extra1, double extra2, const QStringList*,
                                  const QStringList*, bool* valid)
{
    // With n = 6, G = 0.1 and value2 = 0.5, type 0 gives 6 × 0.1 × 0.5 × 2 = 0.6. With extra1 =
    // extra2 = 0.5 and value5 = 0, type 1 gives atan(1), which is 45 degrees.
    switch (curveType) {
    case 0:
        return ZmFiniteModelValue(m_n.load() * m_G.load() * 0.5 * (1.0 / value2), valid);
    case 1:
        // Degrees by 180/π, as every phase of the models.
        return ZmFiniteModelValue((std::atan(extra2 / (1.0 - extra1)) - value5) * kZmDegreesPerRadian, valid);
    default:
        return ZmFiniteModelValue(value2, valid);
    }
}

IBaseModel* CTestModel::Clone()
{
    // The graph library clones a model on every apply and re-apply: a clone that fell back to the
    // defaults would drop the user's G and n at once.
    auto* clone = new CTestModel();
    clone->SetModelId(GetModelId());
    clone->m_G = m_G.load();
    clone->m_n = m_n.load();
    return clone;
}

void CTestModel::SpawnOptionControls()
{
    // Cleared before the early returns, so a page that is not built leaves no pointer to an
    // earlier page's edits.
    m_pGItem = nullptr;
    m_pNItem = nullptr;
    if (m_pOptionGroup == nullptr || m_pOptionFactory == nullptr)
        return;
    IOptionFactory* factory = m_pOptionFactory;
    IOptionGroup* gRow = ZmNewOptionRow(factory, kTestModelRowHeight);
    IOptionGroup* nRow = ZmNewOptionRow(factory, kTestModelRowHeight);
    IOptionItem* gLabel = ZmNewOptionItem(factory, OptionKindStatic, QStringLiteral("G ="), kTestModelLabelWidth);
    IOptionItem* gEdit = ZmNewOptionItem(factory, OptionKindEdit, QString::asprintf("%f", m_G.load()));
    IOptionItem* nLabel = ZmNewOptionItem(factory, OptionKindStatic, QStringLiteral("n ="), kTestModelLabelWidth);
    IOptionItem* nEdit = ZmNewOptionItem(factory, OptionKindEdit, QString::asprintf("%d", m_n.load()));
    const QList<IOptionItem*> made{gRow, nRow, gLabel, gEdit, nLabel, nEdit};
    // The page is built whole or not at all.
    if (made.contains(nullptr)) {
        // Nothing has been added to a group yet, so each item that was made has to be released
        // here.
        for (IOptionItem* item : made)
            if (item != nullptr)
                item->Release();
        return;
    }
    m_pOptionGroup->SetText(QStringLiteral("Options"));
    m_pOptionGroup->SetFrame(true);
    m_pOptionGroup->SetOrientation(0);
    gRow->SetText(QStringLiteral("G Group"));
    nRow->SetText(QStringLiteral("n Group"));
    gRow->AddItem(gLabel);
    gRow->AddItem(gEdit);
    nRow->AddItem(nLabel);
    nRow->AddItem(nEdit);
    m_pOptionGroup->AddGroup(gRow);
    m_pOptionGroup->AddGroup(nRow);
    m_pGItem = gEdit;
    m_pNItem = nEdit;
}

int CTestModel::HandleCommand(IOptionItem* item, const ZmOptionMessage*)
{
    if (item == nullptr)
        return 0;
    // item is not null at this point, so it cannot match an edit pointer that is null because no
    // page exists.
    if (item == m_pGItem)
        m_G = strToFloat(m_pGItem->GetText());
    else if (item == m_pNItem)
        m_n = ZmLeadingInteger(m_pNItem->GetText());
    return 0;
}

bool CTestModel::DestroyOptionItems()
{
    // These pointers are only for comparing and reading. They are dropped before the base class
    // call so that they do not outlive the page's items.
    m_pGItem = nullptr;
    m_pNItem = nullptr;
    return CModel::DestroyOptionItems();
}
