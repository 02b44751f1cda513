/*
 * Turns a measured point into two curves, the reciprocal of the impedance magnitude and the
 * negated impedance angle. The constructor adds both curves through SpawnCalcModels(), and
 * CalculateValue() later picks the formula by curve type, so the types 6 and 7 must stay the same
 * in both places.
 */
#include "app/setup/models/AdmittanceModel.h"

#include "app/setup/models/ModelMath.h"
#include "common/settings/Gettext.h"

CAdmittanceModel::CAdmittanceModel()
    : CFixedModel(ZmTranslate("Admittance"), ZmTranslate("Admittance and Admittance Phase"),
                  L"FA125DDA-DFC3-411a-9BDC-C5C031785AA0")
{
    CAdmittanceModel::SpawnCalcModels();
}

void CAdmittanceModel::SpawnCalcModels()
{
    AddCurveCalculation(ZmTranslate("Admittance"), 6, ZmTranslate("Admittance"), ZmTranslate("Admittance"), 2);
    AddCurveCalculation(ZmTranslate("Phase"), 7, ZmTranslate("Adm-Phase"), ZmTranslate("Adm-Phase"), 2);
}

double CAdmittanceModel::CalculateValue(std::uint16_t, std::uint16_t curveType, double, double value0, double value1,
                                        double, double value3, double value4, double, double, double,
                                        const QStringList*, const QStringList*, bool* valid)
{
    switch (curveType) {
    case 6: {
        const double magnitude = ZmMeasuredImpedance(value0, value1, value3, value4).Abs();
        // Tested before the division, because 1.0 / 0.0 would give infinity.
        if (magnitude == 0.0) {
            ZmInvalidateModelPoint(valid);
            return 0.0;
        }
        // A magnitude of 50 ohm gives 0.02 S.
        return ZmFiniteModelValue(1.0 / magnitude, valid);
    }
    case 7:
        // The admittance's angle is the impedance's, negated.
        return ZmFiniteModelValue(-ZmArgDegrees(ZmMeasuredImpedance(value0, value1, value3, value4)), valid);
    default:
        return 0.0;
    }
}
