#pragma once

#include "app/setup/models/FixedModel.h"

// "SFRA (dB)": the response ch1/ch0 in dB (curve type 0) and its phase in degrees (type 1).
class CResponseModel : public CFixedModel<CResponseModel>
{
public:
    CResponseModel();

    // Type 0 20·log10(ratio), type 1 the ratio's phase in degrees, any other type 0.0. A ratio of
    // 0 (or below, or not finite) has no dB value: *valid is cleared, as for every non-finite
    // value. Safe on a worker thread.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;

protected:
    void SpawnCalcModels() override;
};
