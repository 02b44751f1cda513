#pragma once

#include "graph/models/BaseModel.h"

#include <atomic>

// "Test Model": a model with two numeric options, G and n, that enter its formulas. One
// calculation "Imp" of two curves, hidden at the start: type 0 n·G·0.5/value 2, type 1 the phase
// atan(extra2 / (1 − extra1)) − value 5 in degrees, every other type value 2. G and n live only in
// the object (its clones included); nothing is stored.
class CTestModel : public CModel
{
public:
    CTestModel();

    // A non-finite value clears *valid. Safe on a worker thread while the page changes G and n.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;
    // A new test model with this one's model id, G and n.
    IBaseModel* Clone() override;
    bool HasOptions() const override { return true; }
    bool IsUserDefined() const override { return false; }
    bool InitializeOptionItems() override { return true; }
    // Reports of the G and n edits; always 0.
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override;
    bool DestroyOptionItems() override;

    double GetG() const { return m_G.load(); }
    int GetN() const { return m_n.load(); }

protected:
    void SpawnCalcModels() override;
    void SpawnOptionControls() override;

private:
    // 0.1 as a single-precision number.
    std::atomic<double> m_G{0.10000000149011612};
    std::atomic<int> m_n{6};
    IOptionItem* m_pGItem = nullptr;
    IOptionItem* m_pNItem = nullptr;
};
