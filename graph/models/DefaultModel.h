#pragma once

#include "graph/models/BaseModel.h"

#include <atomic>

// The built-in model "ZEMI": the magnitude of the ratio in dB (graph type 0) and its phase
// (graph type 1) in degrees or radians, as "Settings"/"Degrees" of the configuration says.
class CDefaultModel : public CModel
{
public:
    CDefaultModel();

    bool HasOptions() const override { return false; }
    bool IsUserDefined() const override { return false; }
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override;
    bool InitializeOptionItems() override;
    // The page's check boxes go with it; later commands find none.
    bool DestroyOptionItems() override;
    // Writes the chosen unit; it becomes the active one when the write succeeded.
    bool SaveOptions() override;
    // Type 0: 20·log10(value 2), dropped (valid false) for a ratio ≤ 0; type 1: value 5 in the
    // active unit; any other type: 0.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;
    IBaseModel* Clone() override;

    bool IsDegrees() const { return m_bDegrees.load(); }

protected:
    void SpawnOptionControls() override;
    void SpawnCalcModels() override;

private:
    // The chosen unit follows the option page; the active unit is what the calculation uses, read
    // on worker threads too.
    bool m_bChosenDegrees = true;
    std::atomic<bool> m_bDegrees{true};
    int m_nPhaseUnitIndex = 0;
    IOptionItem* m_pDegreesItem = nullptr;
    IOptionItem* m_pRadiansItem = nullptr;
};
