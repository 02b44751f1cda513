#pragma once

#include "app/setup/models/FixedModel.h"

// "SFRA (linear)": the response ch1/ch0 as a plain ratio (curve type 2) and its phase in degrees
// (type 1, the same curve type and scale as the dB model's phase).
class CResponseLinearModel : public CFixedModel<CResponseLinearModel>
{
public:
    CResponseLinearModel();

    // Type 2 the ratio unchanged (0 is a point), type 1 the ratio's phase in degrees, any other
    // type 0.0. A non-finite value clears *valid. Safe on a worker thread.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;

protected:
    void SpawnCalcModels() override;
};
