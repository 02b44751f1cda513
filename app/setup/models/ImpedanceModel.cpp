/*
 * Derives the magnitude and angle of an impedance from two measured channels, each given as a
 * magnitude and a phase in radians. The constructor registers the two curves, and the graph's
 * calls then come back through CalculateValue with the curve type registered here. Types 4 and 5
 * must therefore match in both places.
 */
#include "app/setup/models/ImpedanceModel.h"

#include "app/setup/models/ModelMath.h"
#include "common/settings/Gettext.h"

CImpedanceModel::CImpedanceModel()
    : CFixedModel(ZmTranslate("Impedance"), ZmTranslate("Impedance and Impedance Phase"),
                  L"B9A35377-10C4-4d92-B373-4079B3DD0E77")
{
    CImpedanceModel::SpawnCalcModels();
}

void CImpedanceModel::SpawnCalcModels()
{
    AddCurveCalculation(ZmTranslate("Impedance"), 4, ZmTranslate("Impedance"), ZmTranslate("Impedance"), 2);
    AddCurveCalculation(ZmTranslate("Phase"), 5, ZmTranslate("Imp-Phase"), ZmTranslate("Imp-Phase"), 2);
}

double CImpedanceModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double value0, double value1,
                                       double, double value3, double value4, double, double, double,
                                       const QStringList*, const QStringList*, bool* valid)
{
    // With value0 = 2, value1 = 1 and both phases 0, Z is (2 - 1) / 1 × 50 = 50: type 4 gives 50,
    // type 5 gives 0.
    switch (curveType) {
    case 4:
        return ZmFiniteModelValue(ZmMeasuredImpedance(value0, value1, value3, value4).Abs(), valid);
    case 5:
        return ZmFiniteModelValue(ZmArgDegrees(ZmMeasuredImpedance(value0, value1, value3, value4)), valid);
    default:
        return 0.0;
    }
}
