#include "app/setup/models/ResponseLinearModel.h"

#include "app/setup/models/ModelMath.h"
#include "common/settings/Gettext.h"

CResponseLinearModel::CResponseLinearModel()
    : CFixedModel(ZmTranslate("SFRA (linear)"), ZmTranslate("Magnitude linear scale and Phase"),
                  L"8FE085ED-B11A-42eb-91CC-02231F097A18")
{
    CResponseLinearModel::SpawnCalcModels();
}

void CResponseLinearModel::SpawnCalcModels()
{
    AddCurveCalculation(ZmTranslate("Magnitude"), 2, ZmTranslate("SFRA (linear)"), ZmTranslate("Magnitude"), 1);
    AddCurveCalculation(ZmTranslate("Phase"), 1, CGettext::Get()->TranslateToUTF16("Phase (°)"), ZmTranslate("Phase"), 1);
}

double CResponseLinearModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double, double,
                                            double value2, double, double, double value5, double, double,
                                            const QStringList*, const QStringList*, bool* valid)
{
    switch (curveType) {
    case 2:
        return ZmFiniteModelValue(value2, valid);
    case 1:
        // Degrees by 180/π like every other phase curve of type 1: a phase of π is 180°, so the
        // linear and dB models draw the same phase curve.
        return ZmFiniteModelValue(value5 * kZmDegreesPerRadian, valid);
    default:
        return 0.0;
    }
}
