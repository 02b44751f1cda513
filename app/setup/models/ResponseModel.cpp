/*
 * Converts a ratio (value2) to dB and its phase in radians (value5) to degrees. The types
 * registered in SpawnCalcModels are the ones CalculateValue switches on, so both lists must change
 * together.
 */
#include "app/setup/models/ResponseModel.h"

#include "app/setup/models/ModelMath.h"
#include "common/settings/Gettext.h"

#include <cmath>

CResponseModel::CResponseModel()
    : CFixedModel(ZmTranslate("SFRA (dB)"), ZmTranslate("Magnitude (dB) and Phase"),
                  L"8FE085ED-B191-42eb-91CC-02231F097A18")
{
    CResponseModel::SpawnCalcModels();
}

void CResponseModel::SpawnCalcModels()
{
    AddCurveCalculation(ZmTranslate("Magnitude (dB)"), 0, ZmTranslate("Magnitude (dB)"), ZmTranslate("Magnitude (dB)"), 1);
    AddCurveCalculation(ZmTranslate("Phase"), 1, CGettext::Get()->TranslateToUTF16("Phase (°)"), ZmTranslate("Phase"), 1);
}

double CResponseModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double, double, double value2,
                                      double, double, double value5, double, double, const QStringList*,
                                      const QStringList*, bool* valid)
{
    switch (curveType) {
    case 0:
        // A ratio of 0.1 gives 20 × (-1) = -20 dB. A ratio of 0 gives minus infinity and a
        // negative one NaN, and the finite check catches both.
        return ZmFiniteModelValue(20.0 * std::log10(value2), valid);
    case 1:
        return ZmFiniteModelValue(value5 * kZmDegreesPerRadian, valid);
    default:
        return 0.0;
    }
}
