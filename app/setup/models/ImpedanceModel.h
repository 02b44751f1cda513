#pragma once

#include "app/setup/models/FixedModel.h"

// "Impedance": the magnitude (curve type 4) and phase in degrees (type 5) of the measured
// object's impedance against the 50 ohm reference.
class CImpedanceModel : public CFixedModel<CImpedanceModel>
{
public:
    CImpedanceModel();

    // Type 4 |Z|, type 5 arg Z in degrees, any other type 0.0. A non-finite value (a measured
    // channel of 0, NaN or infinite inputs) clears *valid. Reads nothing of the object but its
    // constant texts, so it may run on a worker thread.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;

protected:
    void SpawnCalcModels() override;
};
