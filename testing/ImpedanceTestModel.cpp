// A model library built the way the measurement set-up builds its models: a model derived from the
// graph library's CModel, its calculations spawned by its own constructor, a clone that takes the
// original's model id. It computes the impedance of the measured object from the two channels;
// the measurement set-up's real models replace it.
#include "common/text/Complex.h"
#include "graph/models/BaseModel.h"

#include <cmath>
#include <numbers>

namespace {

class CImpedanceTestModel : public CModel
{
public:
    CImpedanceTestModel()
        : CModel(QStringLiteral("Impedance"), QStringLiteral("Impedance and Impedance Phase"),
                 L"B9A35377-10C4-4d92-B373-4079B3DD0E77")
    {
        m_bHasOptions = false;
        CImpedanceTestModel::SpawnCalcModels();
    }

    bool HasOptions() const override { return false; }

    double CalculateValue(std::uint16_t, std::uint16_t curveType, double, double value0, double value1, double,
                          double value3, double value4, double, double, double, const QStringList*,
                          const QStringList*, bool*) override
    {
        const CComplex a(value0 * std::cos(value3), value0 * std::sin(value3));
        const CComplex b(value1 * std::cos(value4), value1 * std::sin(value4));
        const CComplex z = ((a - b) / b) * 50.0;
        switch (curveType) {
        case 4:
            return z.Abs();
        case 5:
            return std::atan2(z.Im(), z.Re()) * (180.0 / std::numbers::pi);
        default:
            return 0.0;
        }
    }

    IBaseModel* Clone() override
    {
        auto* clone = new CImpedanceTestModel();
        clone->SetModelId(GetModelId());
        return clone;
    }

protected:
    void SpawnCalcModels() override
    {
        for (auto [name, type, unit] : {std::tuple{"Impedance", 4, "Impedance"}, std::tuple{"Phase", 5, "Imp-Phase"}}) {
            tagCALCULATION_MODEL* calculation = AddCalculation(QString::fromLatin1(name), {static_cast<std::uint16_t>(type)},
                                                               {QString::fromLatin1(unit)}, {QString::fromLatin1(unit)});
            calculation->curves = 2;
        }
    }
};

} // namespace

// A new impedance model, as the measurement set-up's start-up makes one to register.
extern "C" Q_DECL_EXPORT IBaseModel* CreateImpedanceTestModel()
{
    return new CImpedanceTestModel();
}
