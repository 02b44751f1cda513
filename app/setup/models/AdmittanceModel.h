#pragma once

#include "app/setup/models/FixedModel.h"

// "Admittance": the magnitude (curve type 6) and phase in degrees (type 7) of the measured
// object's admittance, the inverse of the impedance against the 50 ohm reference.
class CAdmittanceModel : public CFixedModel<CAdmittanceModel>
{
public:
    CAdmittanceModel();

    // Type 6 1/|Z|, type 7 −arg Z in degrees, any other type 0.0. A short circuit (|Z| = 0) has
    // no finite admittance: 0.0 comes back with *valid cleared, so no curve shows it as 0 S. Any
    // other non-finite value clears *valid as well. Safe on a worker thread.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;

protected:
    void SpawnCalcModels() override;
};
