/*
 * Checks the calculation model interface at two levels: what the base class answers without any
 * calculations, and what CDefaultModel computes for magnitude and phase. Default-model tests run
 * inside a scoped configuration, because the phase unit depends on a stored setting. The option
 * page test follows the whole path: build the page, arrange it, initialize it, click a box, save,
 * and then read the new unit back through the model. Models are held by a pointer that ends them
 * through their own Delete.
 */
#include "config/ZemiConfig.h"
#include "graph/models/DefaultModel.h"
#include "graph/options/OptionKit.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Models are ended through Delete only.
struct ModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using ModelPtr = std::unique_ptr<IBaseModel, ModelDeleter>;

// A model with no calculations, for what the base class answers by itself.
class EmptyModel : public CModel
{
public:
    // Uses literal texts and an identifier, while the constructor below takes resource ids and
    // passes no identifier, so its unique ident comes back empty.
    EmptyModel()
        : CModel(L"Empty", L"nothing", L"{ident}")
    {
    }
    EmptyModel(unsigned nameId, unsigned descriptionId)
        : CModel(nameId, descriptionId, nullptr)
    {
    }
    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return 0.0;
    }
    IBaseModel* Clone() override { return new EmptyModel(); }
};

// Varies only the inputs the cases need and fixes the others. value2 is passed in two neighbouring
// places, so both always hold the same number.
double calculate(IBaseModel& model, std::uint16_t type, double value2, double value5, bool* valid)
{
    return model.CalculateValue(0, type, 1000.0, 1.0, value2, value2, 0.0, 0.0, value5, -12.0, -23.0, nullptr,
                                nullptr, valid);
}

class DefaultModelFixture : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so this is set up before the test body runs
    // and ends after it. The option page test looks for the saved file in its folder.
    testing_kit::ScopedConfig appData;
};

TEST(CalculationModel, OutOfRangeQueriesGiveNeutralAnswers)
{
    ModelPtr model(new EmptyModel());
    EXPECT_EQ(model->GetModelCount(), 0);
    EXPECT_EQ(model->GetUniqueIdent(), QStringLiteral("{ident}"));
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Empty"));
    // With no calculations even index 0 is out of range, so all three values must take the same
    // path as a negative index. SetVisible has nothing to return; the call only has to leave the
    // model usable.
    for (int calculation : {-1, 0, 5}) {
        SCOPED_TRACE(calculation);
        EXPECT_EQ(model->GetTypeCount(calculation), -1);
        EXPECT_EQ(model->GetTypeCurves(calculation), -1);
        EXPECT_EQ(model->GetType(calculation, 0), 0xFFFF);
        EXPECT_EQ(model->GetTypeUnit(calculation, 0), QString());
        EXPECT_EQ(model->GetTypeDesc(calculation, 0), QString());
        EXPECT_FALSE(model->GetVisible(calculation));
        model->SetVisible(calculation, false);
    }
    EXPECT_TRUE(model->HasOptions());
    EXPECT_FALSE(model->NeedReapply());
    EXPECT_FALSE(model->IsFileSettingDependent());
    EXPECT_EQ(model->GetErrorType(), 0);
}

TEST(CalculationModel, TextsByResourceIdComeFromTheStringResources)
{
    ModelPtr model(new EmptyModel(9101, 9102));
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Prüfmodell"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Modell aus der Zeichenkettentabelle"));
    EXPECT_EQ(model->GetUniqueIdent(), QString());
    // An id without a string gives an empty name and not a failure.
    ModelPtr missing(new EmptyModel(9199, 9198));
    EXPECT_EQ(missing->GetModelName(), QString());
}

TEST(CalculationModel, EveryModelGetsAModelIdOfItsOwn)
{
    // Ids are written as upper-case hexadecimal groups of 8, 4, 4, 4 and 12 digits, without
    // braces.
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    ModelPtr first(new EmptyModel());
    ModelPtr second(new EmptyModel());
    EXPECT_TRUE(guid.match(first->GetModelId()).hasMatch()) << first->GetModelId().toStdString();
    EXPECT_NE(first->GetModelId(), second->GetModelId());
}

TEST_F(DefaultModelFixture, CalculationsAndTheirVisibility)
{
    ModelPtr model(new CDefaultModel());
    EXPECT_EQ(model->GetModelName(), QStringLiteral("ZEMI"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Magnitude and Phase"));
    EXPECT_FALSE(model->HasOptions());
    EXPECT_TRUE(model->IsFileSettingDependent());
    ASSERT_EQ(model->GetModelCount(), 2);
    EXPECT_EQ(model->GetType(0, 0), 0);
    EXPECT_EQ(model->GetType(1, 0), 1);
    EXPECT_EQ(model->GetTypeUnit(0, 0), QStringLiteral("Magnitude (dB)"));
    EXPECT_EQ(model->GetTypeUnit(1, 0), QStringLiteral("Phase (°)"));
    EXPECT_EQ(model->GetTypeDesc(1, 0), QStringLiteral("Phase"));
    EXPECT_EQ(model->GetTypeCurves(1), 1);
    EXPECT_EQ(model->GetTypeCount(5), -1);
    // Calculation 0 exists but has no type at index 3, so the second index is checked on its own
    // and gives the same 0xFFFF as a missing calculation.
    EXPECT_EQ(model->GetType(0, 3), 0xFFFF);

    // The record is reached through the model to watch its flag. The calculation starts out
    // visible, so setting true leaves the flag alone and only the switch to false raises it.
    tagCALCULATION_MODEL* phase = model->GetCalcModels()->at(1);
    model->SetVisible(1, true);
    EXPECT_FALSE(phase->changed) << "the stored value changes nothing";
    model->SetVisible(1, false);
    EXPECT_TRUE(phase->changed);
    EXPECT_FALSE(model->GetVisible(1));
}

TEST_F(DefaultModelFixture, ValuesByCurveTypeAndUnit)
{
    struct Case
    {
        const char* degrees;
        std::uint16_t type;
        double value2;
        double value5;
        double expected;
        bool valid;
    };
    // Magnitude is 20 · log10 of the value, about -6.02 dB for 0.5; zero, negative and NaN inputs
    // have no logarithm and are reported as invalid. Phase arrives in radians: π/2 becomes 90 with
    // degrees on and stays as it is with degrees off. Type 2 is neither of the two and gives a
    // valid 0.
    const Case cases[] = {
        {"1", 0, 0.5, 0.0, 20.0 * std::log10(0.5), true},
        {"1", 0, 0.0, 0.0, 0.0, false},
        {"1", 0, -1.0, 0.0, 0.0, false},
        {"1", 0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, false},
        {"1", 1, 0.5, std::numbers::pi / 2, 90.0, true},
        {"0", 1, 0.5, std::numbers::pi / 2, std::numbers::pi / 2, true},
        {"1", 2, 0.5, 1.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "degrees " << c.degrees << " type " << c.type << " v2 " << c.value2);
        // The setting is written before the model is made, so the case holds whether the unit is
        // read on construction or on each calculation.
        ASSERT_EQ(SetConfigString(QStringLiteral("Settings"), QStringLiteral("Degrees"), QString::fromLatin1(c.degrees)), 1);
        ModelPtr model(new CDefaultModel());
        // Starts as true so that an invalid case passes only if the model itself writes false.
        bool valid = true;
        const double value = calculate(*model, c.type, c.value2, c.value5, &valid);
        EXPECT_EQ(valid, c.valid);
        // For invalid input only the flag counts; the returned number is left unchecked.
        if (c.valid)
            EXPECT_DOUBLE_EQ(value, c.expected);
    }
}

TEST_F(DefaultModelFixture, CloneSharesTheModelIdAndHasNoUniqueIdent)
{
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    ModelPtr model(new CDefaultModel());
    ModelPtr clone(model->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(guid.match(clone->GetModelId()).hasMatch());
    // Two models made separately have different ids, but a clone keeps the id of its source.
    EXPECT_EQ(clone->GetModelId(), model->GetModelId());
    EXPECT_EQ(clone->GetUniqueIdent(), QString());
    EXPECT_EQ(clone->GetModelCount(), 2);
}

QCheckBox* checkBoxNamed(QWidget& host, const QString& text)
{
    // The option page's boxes share one object name, so the text has to tell them apart. Returns
    // null if no box has it.
    for (QCheckBox* box : host.findChildren<QCheckBox*>(QStringLiteral("ctl23000"))) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Hands the host's control reports to the model's page as the models window does.
class OptionPageHost : public QWidget
{
public:
    IBaseModel* model = nullptr;

protected:
    // A report counts as handled even when there is no model or no page to pass it to; other
    // events go on to QWidget.
    bool event(QEvent* event) override
    {
        if (ZmGuiItemEvent* report = ZmGuiItemEvent::match(event)) {
            if (model != nullptr && !model->GetGroupItems()->isEmpty())
                ZmRouteOptionItemMessage(model->GetGroupItems()->first(), model, *report);
            return true;
        }
        return QWidget::event(event);
    }
};

TEST_F(DefaultModelFixture, OptionPageChoosesRadiansAndSavesThem)
{
    // Declared before the host, so the model outlives it and the host's plain pointer stays valid
    // for as long as events can arrive.
    ModelPtr model(new CDefaultModel());
    OptionPageHost host;
    host.model = model.get();
    host.resize(400, 200);
    host.show();
    ASSERT_TRUE(model->CreateOptionItems(&host));
    ASSERT_EQ(model->GetGroupItems()->size(), 1);
    IOptionGroup* top = model->GetGroupItems()->first();
    const QRect area(0, 0, 400, 200);
    // Arranging gives the boxes their geometry, which the height checks and the click position
    // below rely on.
    top->Arrange(&area);
    model->InitializeOptionItems();

    QCheckBox* degrees = checkBoxNamed(host, QStringLiteral("Degrees"));
    QCheckBox* radians = checkBoxNamed(host, QStringLiteral("Radians"));
    ASSERT_NE(degrees, nullptr);
    ASSERT_NE(radians, nullptr);
    EXPECT_TRUE(degrees->isChecked());
    EXPECT_FALSE(radians->isChecked());
    // Both boxes sit side by side in the phase group, 30 high.
    EXPECT_EQ(degrees->height(), 30);
    EXPECT_EQ(radians->y(), degrees->y());

    // The click lands near the left edge at half height, on the box itself. Choosing one unit must
    // also clear the other.
    QTest::mouseClick(radians, Qt::LeftButton, {}, QPoint(5, radians->height() / 2));
    EXPECT_TRUE(radians->isChecked());
    EXPECT_FALSE(degrees->isChecked());

    EXPECT_TRUE(model->SaveOptions());
    EXPECT_EQ(GetConfigString(QStringLiteral("Settings"), QStringLiteral("Degrees"), QString()), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(appData.folder() + QStringLiteral("/UserAppData.xml"))) << "written to the user's store";
    EXPECT_EQ(model->GetTypeUnit(1, 0), QStringLiteral("Radians"));
    bool valid = true;
    // The value must come back unchanged; if degrees were still active, 1.5 would turn into about
    // 85.9.
    EXPECT_DOUBLE_EQ(calculate(*model, 1, 1.0, 1.5, &valid), 1.5) << "radians are the active unit once saved";

    EXPECT_TRUE(model->DestroyOptionItems());
    EXPECT_TRUE(model->GetGroupItems()->isEmpty());
    // The boxes must be gone at once, without a turn of the event loop.
    EXPECT_TRUE(host.findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(model->InitializeOptionItems()) << "nothing left to tick";
    EXPECT_EQ(model->HandleCommand(nullptr, nullptr), 1);
}

} // namespace
