/*
 * Checks the built-in models first alone and then on a bus. ExpectModelValues calls their maths
 * directly with fixed sample points, and ExpectModelFollowsTable compares their identity and
 * calculations with constant tables, for new, cloned and registered models. The
 * BuiltInRegistration fixture puts a models window and a listening peer on one bus. Its drawing
 * tests register models, apply a clone, create a curve and ask for the calculation function, in
 * that order, then feed points and read the curves the peer heard of. The last test registers with
 * no bus present.
 */
#include "app/setup/models/AdmittanceModel.h"
#include "app/setup/models/BuiltInModels.h"
#include "app/setup/models/CustomModel.h"
#include "app/setup/models/ImpedanceModel.h"
#include "app/setup/models/ResponseLinearModel.h"
#include "app/setup/models/ResponseModel.h"
#include "app/setup/models/TestModel.h"
#include "app/setup/models/TransferModel.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/ModelRecords.h"
#include "config/ZemiConfig.h"
#include "graph/frame/ModelExports.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "testing/BusRig.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

constexpr double kModelsPi = std::numbers::pi;
constexpr double kModelsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kModelsInf = std::numeric_limits<double>::infinity();

// Models are ended only through Delete.
struct BuiltInModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using BuiltInModelPtr = std::unique_ptr<IBaseModel, BuiltInModelDeleter>;

// One sample as CalculateValue receives it: three magnitudes, then three phases in radians. The
// response cases fill only ch2 and ph2, because those models take the ready ratio and not the two
// channels.
struct MeasuredModelPoint
{
    double ch0 = 0;
    double ch1 = 0;
    double ch2 = 0;
    double ph0 = 0;
    double ph1 = 0;
    double ph2 = 0;
};

struct ModelValueCase
{
    const char* what;
    MeasuredModelPoint point;
    std::uint16_t type;
    // NaN here means that the returned number is not compared, only the flag. An invalid case with
    // 0.0 or an infinity is still compared, and exactly.
    double value;
    bool valid;
};

// The value (to 1e-12 relative) and the validity flag, the flag starting true as the models
// window sets it.
void ExpectModelValues(IBaseModel& model, std::initializer_list<ModelValueCase> cases)
{
    for (const ModelValueCase& c : cases) {
        bool valid = true;
        const QStringList names;
        const QStringList values;
        const double got = model.CalculateValue(0, c.type, 1000.0, c.point.ch0, c.point.ch1, c.point.ch2, c.point.ph0,
                                                c.point.ph1, c.point.ph2, -12.0, -23.0, &names, &values, &valid);
        // The trace lasts until the end of the loop pass, so both checks below report the model,
        // the case and the type.
        SCOPED_TRACE(::testing::Message() << model.GetModelName().toStdString() << ": " << c.what << ", type " << c.type);
        EXPECT_EQ(valid, c.valid);
        // The tolerance is relative with a floor of 1e-300: an expected 50.0 may be off by 5e-11,
        // while an expected 0.0 has to be met practically exactly.
        if (c.valid)
            EXPECT_NEAR(got, c.value, std::abs(c.value) * 1e-12 + 1e-300);
        else if (!std::isnan(c.value))
            EXPECT_EQ(got, c.value);
    }
}

// The point (ch0 1, ch1 0.5) with the measured channel a quarter turn behind, and one with both
// phases turned.
const MeasuredModelPoint kPointHalf{1.0, 0.5, 0.0, 0.0, 0.0, 0.0};
// With ph1 at pi/2 the ratio ch0/ch1 is 1/(0.5i) = -2i. Less 1 and times 50 this is -50-100i,
// whose length is 111.80 and whose angle is -116.57 degrees.
const MeasuredModelPoint kPointQuarterTurn{1.0, 0.5, 0.0, 0.0, kModelsPi / 2, 0.0};
const MeasuredModelPoint kPointTurned{2.0, 1.0, 0.0, 0.3, -0.2, 0.0};
// Equal channels make ch0/ch1 - 1 exactly zero: an impedance of 0 ohms, and an admittance that
// would need a division by zero.
const MeasuredModelPoint kPointShortCircuit{1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
// A measured magnitude of 0 leaves nothing to divide by, so both models have to clear the flag for
// magnitude and phase alike.
const MeasuredModelPoint kPointNoMeasuredSignal{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};

TEST(ImpedanceAndAdmittanceModels, ValuesFollowTheImpedanceAgainstFiftyOhms)
{
    BuiltInModelPtr impedance(new CImpedanceModel());
    BuiltInModelPtr admittance(new CAdmittanceModel());
    // The expected impedance is 50 * (ch0/ch1 - 1) with the channels taken as complex numbers. At
    // the turned point the ratio is 2 at 0.5 rad, or 1.755+0.959i; less 1 it has the length
    // 1.2205, which gives 61.026 ohms at 51.777 degrees. A type the model does not own yields 0.0
    // and leaves the flag true, even at a point that spoils the model's own types.
    ExpectModelValues(*impedance, {
        {"in phase", kPointHalf, 4, 50.0, true},
        {"in phase", kPointHalf, 5, 0.0, true},
        {"quarter turn", kPointQuarterTurn, 4, 111.80339887498948, true},
        {"quarter turn", kPointQuarterTurn, 5, -116.56505117707799, true},
        {"turned", kPointTurned, 4, 61.02601397024283, true},
        {"turned", kPointTurned, 5, 51.77698996638855, true},
        {"short circuit", kPointShortCircuit, 4, 0.0, true},
        {"short circuit", kPointShortCircuit, 5, 0.0, true},
        {"no measured signal", kPointNoMeasuredSignal, 4, kModelsNaN, false},
        {"no measured signal", kPointNoMeasuredSignal, 5, kModelsNaN, false},
        {"NaN reference", {kModelsNaN, 0.5, 0, 0, 0, 0}, 4, kModelsNaN, false},
        {"infinite phase", {1.0, 0.5, 0, kModelsInf, 0, 0}, 5, kModelsNaN, false},
        {"a type of the admittance model", kPointHalf, 6, 0.0, true},
        {"a type of no model", kPointNoMeasuredSignal, 0, 0.0, true},
    });
    // The valid magnitudes are reciprocals of the impedances above, 1/50 = 0.02 and 1/111.80 =
    // 0.00894, and the phases change their sign. In the short circuit the two types part: 6 is
    // refused, while 7 still gives a valid 0 degrees.
    ExpectModelValues(*admittance, {
        {"in phase", kPointHalf, 6, 0.02, true},
        {"in phase", kPointHalf, 7, 0.0, true},
        {"quarter turn", kPointQuarterTurn, 6, 0.00894427190999916, true},
        {"quarter turn", kPointQuarterTurn, 7, 116.56505117707799, true},
        {"turned", kPointTurned, 6, 0.01638645447968492, true},
        {"turned", kPointTurned, 7, -51.77698996638855, true},
        // A short circuit has no finite admittance: 0.0, but no point.
        {"short circuit", kPointShortCircuit, 6, 0.0, false},
        {"short circuit", kPointShortCircuit, 7, 0.0, true},
        {"no measured signal", kPointNoMeasuredSignal, 6, kModelsNaN, false},
        {"no measured signal", kPointNoMeasuredSignal, 7, kModelsNaN, false},
        {"a type of the impedance model", kPointHalf, 4, 0.0, true},
    });
}

TEST(ResponseModels, DecibelAndLinearMagnitudesWithOnePhaseScale)
{
    BuiltInModelPtr decibel(new CResponseModel());
    BuiltInModelPtr linear(new CResponseLinearModel());
    // Type 0 is 20*log10(ch2), so 0.5 gives -6.02 dB. A ratio of 0 has to return minus infinity
    // itself along with the cleared flag, while for a negative ratio, which has no logarithm, the
    // flag alone is checked. Type 1 turns ph2 from radians into degrees.
    ExpectModelValues(*decibel, {
        {"half", {0, 0, 0.5, 0, 0, 0}, 0, -6.020599913279624, true},
        {"unity", {0, 0, 1.0, 0, 0, 0}, 0, 0.0, true},
        {"no signal", {0, 0, 0.0, 0, 0, 0}, 0, -kModelsInf, false},
        {"negative ratio", {0, 0, -1.0, 0, 0, 0}, 0, kModelsNaN, false},
        {"NaN ratio", {0, 0, kModelsNaN, 0, 0, 0}, 0, kModelsNaN, false},
        {"half turn", {0, 0, 1.0, 0, 0, kModelsPi}, 1, 180.0, true},
        {"NaN phase", {0, 0, 1.0, 0, 0, kModelsNaN}, 1, kModelsNaN, false},
        {"a type of the linear model", {0, 0, 0.5, 0, 0, 0}, 2, 0.0, true},
    });
    // Type 2 passes ch2 through, so a ratio of 0 is a valid point here although it is none in
    // decibels. An infinite ratio comes back unchanged, but with the flag cleared.
    ExpectModelValues(*linear, {
        {"half", {0, 0, 0.5, 0, 0, 0}, 2, 0.5, true},
        {"no signal", {0, 0, 0.0, 0, 0, 0}, 2, 0.0, true},
        {"infinite ratio", {0, 0, kModelsInf, 0, 0, 0}, 2, kModelsInf, false},
        // The same degrees as the dB model's phase, not 180.0913.
        {"half turn", {0, 0, 1.0, 0, 0, kModelsPi}, 1, 180.0, true},
        {"a type of the dB model", {0, 0, 0.5, 0, 0, 0}, 0, 0.0, true},
    });
}

// One expected calculation. The texts are UTF-8 and are decoded when compared, which the degree
// sign in the phase units needs.
struct BuiltInCalculationRow
{
    const char* name;
    // The number CalculateValue is asked with. In the tables below the linear and the dB model
    // share 1 for their phase; the other numbers belong to one model each.
    std::uint16_t type;
    const char* unit;
    const char* description;
    int curves;
};

struct BuiltInModelTable
{
    const char* name;
    const char* description;
    const char* ident;
    // Two rows, matching the count of 2 that ExpectModelFollowsTable asserts before it indexes
    // them.
    BuiltInCalculationRow calculations[2];
};

const BuiltInModelTable kAdmittanceTable{"Admittance", "Admittance and Admittance Phase", "FA125DDA-DFC3-411a-9BDC-C5C031785AA0",
                                  {{"Admittance", 6, "Admittance", "Admittance", 2}, {"Phase", 7, "Adm-Phase", "Adm-Phase", 2}}};
const BuiltInModelTable kImpedanceTable{"Impedance", "Impedance and Impedance Phase", "B9A35377-10C4-4d92-B373-4079B3DD0E77",
                                 {{"Impedance", 4, "Impedance", "Impedance", 2}, {"Phase", 5, "Imp-Phase", "Imp-Phase", 2}}};
const BuiltInModelTable kLinearTable{"SFRA (linear)", "Magnitude linear scale and Phase", "8FE085ED-B11A-42eb-91CC-02231F097A18",
                              {{"Magnitude", 2, "SFRA (linear)", "Magnitude", 1}, {"Phase", 1, "Phase (°)", "Phase", 1}}};
// The ident differs from the linear model's only in its second group, B191 against B11A, so take
// care not to mix up the two when editing a table.
const BuiltInModelTable kDecibelTable{"SFRA (dB)", "Magnitude (dB) and Phase", "8FE085ED-B191-42eb-91CC-02231F097A18",
                               {{"Magnitude (dB)", 0, "Magnitude (dB)", "Magnitude (dB)", 1}, {"Phase", 1, "Phase (°)", "Phase", 1}}};

// Everything the models window and the graphs read of a model's identity and calculations.
void ExpectModelFollowsTable(IBaseModel& model, const BuiltInModelTable& table)
{
    SCOPED_TRACE(table.name);
    EXPECT_EQ(model.GetModelName(), QString::fromUtf8(table.name));
    EXPECT_EQ(model.GetModelDesc(), QString::fromUtf8(table.description));
    EXPECT_EQ(model.GetUniqueIdent(), QString::fromUtf8(table.ident));
    EXPECT_FALSE(model.IsUserDefined());
    EXPECT_FALSE(model.HasOptions());
    // A failed ASSERT returns from this helper only: it keeps at(i) from running past a shorter
    // list, but the calling test goes on.
    ASSERT_EQ(model.GetModelCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const BuiltInCalculationRow& row = table.calculations[i];
        const tagCALCULATION_MODEL* calculation = model.GetCalcModels()->at(i);
        EXPECT_EQ(calculation->name, QString::fromUtf8(row.name));
        EXPECT_EQ(model.GetTypeCount(i), 1);
        EXPECT_EQ(model.GetType(i, 0), row.type);
        EXPECT_EQ(model.GetTypeUnit(i, 0), QString::fromUtf8(row.unit));
        EXPECT_EQ(model.GetTypeDesc(i, 0), QString::fromUtf8(row.description));
        EXPECT_EQ(model.GetTypeCurves(i), row.curves);
        EXPECT_EQ(calculation->reserved, 0);
        EXPECT_FALSE(calculation->changed);
        EXPECT_TRUE(calculation->visible);
    }
}

TEST(BuiltInModelClones, AreNewModelsOfTheSameKindWithTheOriginalsModelId)
{
    // The array holds plain pointers; each model gets its owner when the loop hands it to
    // `original`.
    const std::pair<IBaseModel*, const BuiltInModelTable*> kinds[] = {{new CAdmittanceModel(), &kAdmittanceTable},
                                                              {new CImpedanceModel(), &kImpedanceTable},
                                                              {new CResponseLinearModel(), &kLinearTable},
                                                              {new CResponseModel(), &kDecibelTable}};
    for (auto [made, table] : kinds) {
        BuiltInModelPtr original(made);
        ExpectModelFollowsTable(*original, *table);
        BuiltInModelPtr clone(original->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), original.get());
        IBaseModel& cloned = *clone;
        IBaseModel& source = *original;
        // typeid on a reference to a polymorphic object yields its dynamic type, so a clone made
        // as a base or sibling class fails here.
        EXPECT_EQ(typeid(cloned), typeid(source));
        EXPECT_EQ(clone->GetModelId(), original->GetModelId());
        // Compares the record pointers, not their contents: a shared record would let a change in
        // one model show in the other.
        EXPECT_NE(clone->GetCalcModels()->first(), original->GetCalcModels()->first()) << "calculations built anew";
        ExpectModelFollowsTable(*clone, *table);
        // A model without options has nothing to load, yet it must report success and offer an
        // empty list of option items.
        EXPECT_TRUE(clone->LoadOptions());
        EXPECT_TRUE(clone->GetGroupItems()->isEmpty());
    }
    // Ids belong to instances, not classes: two impedance models made separately differ, whereas
    // the clones above kept the id of their original.
    EXPECT_NE(BuiltInModelPtr(new CImpedanceModel())->GetModelId(), BuiltInModelPtr(new CImpedanceModel())->GetModelId());
}

// An impedance model that counts its deletions, to offer under a taken model id.
class CountedImpedanceModel : public CImpedanceModel
{
public:
    explicit CountedImpedanceModel(const QString& modelId) { SetModelId(modelId); }
    ~CountedImpedanceModel() override { ++deletions; }

    // Static, so that it can be read after the counted model is gone. It is not reset, so compare
    // it with a value taken beforehand.
    static inline int deletions = 0;
};

// Keeps what the models window tells the graphs: the curves it adds and its calculation function.
class ModelCurvesPeer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ModelCurvesPeer)

public:
    QList<tagADDCURVE_DATA> added;
    ZEMI_CALC_FUNC calcFunction;

private:
    QString OnAddCurve(IZEMIDataItem* item)
    {
        // The record is copied, so a test can inspect it after the message is over.
        added.append(*static_cast<tagADDCURVE_DATA*>(item->GetData()));
        return QString();
    }
    void OnAnnounceCalcFunc(IZEMIDataItem* item) { calcFunction = static_cast<tagCALCFUNC_DATA*>(item->GetData())->function; }
};

ZEMI_BEGIN_SUBMAP(ModelCurvesPeer)
    ZEMI_ON_TEXTREPLY(message::kGraphAddCurve, 0, OnAddCurve)
    ZEMI_ON_MESSAGE(message::kGraphAnnounceCalcFunc, 0, OnAnnounceCalcFunc)
ZEMI_END_SUBMAP()

// The models window made by the graph library's factory, on a real bus.
class BuiltInRegistration : public ::testing::Test
{
protected:
    BuiltInRegistration()
    {
        const QRect area(0, 0, 400, 100);
        control = CreateKModelsObject(&area, &host, 1113, 0x10000000);
        // The window is found by an object name built from the control id, 1113 giving ctl1113. If
        // that fails `window` stays null, and each test asserts on it first, since a constructor
        // cannot use ASSERT.
        window = host.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
        if (window != nullptr)
            rig.attach(*window);
        rig.attach(peer);
    }
    ~BuiltInRegistration() override
    {
        // The control is destroyed while the bus still exists; its parent widget `host` follows
        // later with the members.
        if (control != nullptr)
            control->Destroy();
        rig.tearDown();
    }

    QList<IBaseModel*> registeredModels()
    {
        // The receiver fills `list` during the send, so it is complete on the next line. The
        // pointers handed back are borrowed: tests clone these models but do not delete them.
        tagMODELLIST_DATA list;
        ZEMISendMessage(message::kGraphRegisteredModels, &list);
        return QList<IBaseModel*>(list.models.cbegin(), list.models.cend());
    }

    // Declared first, so the test's own configuration is in place before the other members are
    // built and outlives them.
    testing_kit::ScopedConfig appData;
    testing_kit::BusRig rig;
    ModelCurvesPeer peer;
    QWidget host;
    IKModelsCtrl* control = nullptr;
    CKModelsCtrl* window = nullptr;
};

TEST_F(BuiltInRegistration, TheFiveModelsAreRegisteredAndKeepTheirIdsToThemselves)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RegisterBuiltInModels(), QStringList(5, QStringLiteral("SUCCESS")));

    // Newest first: the reverse of the registration order.
    const QList<IBaseModel*> registered = registeredModels();
    ASSERT_EQ(registered.size(), 5);
    ExpectModelFollowsTable(*registered[0], kDecibelTable);
    ExpectModelFollowsTable(*registered[1], kLinearTable);
    ExpectModelFollowsTable(*registered[2], kImpedanceTable);
    ExpectModelFollowsTable(*registered[3], kAdmittanceTable);
    // The oldest entry has no table here. It is the one model of the five with options, although
    // it is not user defined.
    EXPECT_EQ(registered[4]->GetUniqueIdent(), QStringLiteral("333AB9C4-CA3C-4631-987D-E5EA314AEFC4"));
    EXPECT_TRUE(registered[4]->HasOptions());
    EXPECT_FALSE(registered[4]->IsUserDefined());

    const int deletionsBefore = CountedImpedanceModel::deletions;
    // Another object with the id of the registered impedance model, so the id alone causes the
    // refusal. `taken` dangles after the send, which is why the counter is checked and not the
    // pointer.
    IBaseModel* taken = new CountedImpedanceModel(registered[2]->GetModelId());
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), taken),
              QStringLiteral("ERROR (Model Id Taken)"));
    EXPECT_EQ(CountedImpedanceModel::deletions, deletionsBefore + 1);
    EXPECT_EQ(registeredModels().size(), 5);
}

TEST_F(BuiltInRegistration, AnAppliedImpedanceModelDrawsFiftyOhmsForHalfTheReference)
{
    ASSERT_NE(window, nullptr);
    RegisterBuiltInModels();
    const QList<IBaseModel*> registered = registeredModels();
    ASSERT_EQ(registered.size(), 5);
    // The clone is handed over with the message and not deleted here. The steps build on each
    // other: apply the model, create a curve for the sweep, then ask for the function that the
    // peer keeps.
    tagAPPLYMODEL_DATA apply{-1, -1, registered[2]->Clone()};
    ZEMISendMessage(message::kGraphApplyModel, &apply);

    QString sweepId = QStringLiteral("SWEEP-1");
    ZEMISendMsg(QString::fromLatin1(message::kGraphCreateCurve), &sweepId);
    ZEMISendMessage(message::kGraphAcquireCalcFunc, nullptr);
    ASSERT_TRUE(peer.calcFunction);
    tagCALCPOINT_DATA point;
    point.sweepId = sweepId;
    point.frequency = 1000.0f;
    // The order is ch0, ch1, ch2, ph0, ph1, ph2. Here 50 * (1/0.5 - 1) gives the 50 ohms expected
    // below.
    point.values = {1.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(peer.calcFunction(point));
    point.frequency = 2000.0f;
    // With ch1 at 0 the model clears its flag. The function still returns true, so the dropped
    // point shows only in the curve's point count.
    point.values = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(peer.calcFunction(point));

    ASSERT_EQ(peer.added.size(), 2);
    const tagADDCURVE_DATA& magnitude = peer.added[0];
    EXPECT_EQ(magnitude.curveType, 4);
    EXPECT_EQ(magnitude.sweepId, sweepId);
    ASSERT_EQ(magnitude.curve->GetPointCount(), 1) << "the point without a measured signal is left out";
    double x = 0;
    double y = 0;
    ASSERT_TRUE(magnitude.curve->GetPoint(0, x, y));
    EXPECT_EQ(x, 1000.0);
    EXPECT_DOUBLE_EQ(y, 50.0);
    EXPECT_EQ(peer.added[1].curveType, 5);
}

TEST_F(BuiltInRegistration, AnAppliedCustomModelDrawsItsFormulas)
{
    ASSERT_NE(window, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ratio.model"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<ZemicoreModel version=\"1\"><Ident>5A1E0000-0000-0000-0000-000000000001</Ident><Name>Ratio</Name>"
               "<Constants><Const name=\"k\" value=\"10\"/></Constants><Calculations>"
               "<Formula type=\"40\">ch1/ch0*k</Formula></Calculations><Units/></ZemicoreModel>");
    // Closed before it is read, so that buffered text has reached the file.
    file.close();
    auto* model = new CCustomModel();
    ASSERT_TRUE(model->ReadModelFile(path));
    const QString modelId = model->GetModelId();
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), model), QStringLiteral("SUCCESS"));
    // Clone() keeps the model id, and that makes this second registration collide.
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), model->Clone()),
              QStringLiteral("ERROR (Model Id Taken)"))
        << "the refused clone is deleted by the models window";

    IBaseModel* applied = model->Clone();
    applied->LoadOptions();
    tagAPPLYMODEL_DATA apply{-1, -1, applied};
    ZEMISendMessage(message::kGraphApplyModel, &apply);
    QString sweepId = QStringLiteral("SWEEP-1");
    ZEMISendMsg(QString::fromLatin1(message::kGraphCreateCurve), &sweepId);
    ZEMISendMessage(message::kGraphAcquireCalcFunc, nullptr);
    ASSERT_TRUE(peer.calcFunction);
    tagCALCPOINT_DATA point;
    point.sweepId = sweepId;
    point.frequency = 1000.0f;
    // ch1/ch0*k is 1/2*10 = 5 for this point. The next one has ch0 at 0 and so no finite quotient.
    point.values = {2.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(peer.calcFunction(point));
    point.frequency = 2000.0f;
    point.values = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(peer.calcFunction(point));

    ASSERT_EQ(peer.added.size(), 1);
    EXPECT_EQ(peer.added[0].curveType, 40);
    ASSERT_EQ(peer.added[0].curve->GetPointCount(), 1) << "the point divided by a reference of 0 is left out";
    double x = 0;
    double y = 0;
    ASSERT_TRUE(peer.added[0].curve->GetPoint(0, x, y));
    EXPECT_EQ(x, 1000.0);
    EXPECT_DOUBLE_EQ(y, 5.0);
}

TEST_F(BuiltInRegistration, TransferAndTestModelsRegisterAndDrawWhenMade)
{
    ASSERT_NE(window, nullptr);
    SetConfigStringNumSep(QStringLiteral("."), QStringLiteral("TransferModel"), QStringLiteral("Ratio2"), QStringLiteral("3"));
    auto* transfer = new CTransferModel();
    auto* test = new CTestModel();
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), transfer), QStringLiteral("SUCCESS"));
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), test), QStringLiteral("SUCCESS"));
    // Only these two are listed, the newest first, because RegisterBuiltInModels() is not called
    // in this test.
    EXPECT_EQ(registeredModels(), (QList<IBaseModel*>{test, transfer}));

    // The clone the models window applies reads the stored ratio.
    IBaseModel* applied = transfer->Clone();
    applied->LoadOptions();
    tagAPPLYMODEL_DATA apply{-1, -1, applied};
    ZEMISendMessage(message::kGraphApplyModel, &apply);
    QString sweepId = QStringLiteral("SWEEP-1");
    ZEMISendMsg(QString::fromLatin1(message::kGraphCreateCurve), &sweepId);
    ZEMISendMessage(message::kGraphAcquireCalcFunc, nullptr);
    ASSERT_TRUE(peer.calcFunction);
    tagCALCPOINT_DATA point;
    point.sweepId = sweepId;
    point.frequency = 1000.0f;
    point.values = {1.0f, 0.5f, 0.5f, 0.0f, 0.0f, static_cast<float>(std::numbers::pi / 2)};
    EXPECT_TRUE(peer.calcFunction(point));

    ASSERT_EQ(peer.added.size(), 2);
    const struct
    {
        std::uint16_t type;
        double value;
    } expected[] = {{10, 1.5}, {31, 90.0}};
    // The magnitude is 0.5 times the stored ratio of 3, or 1.5, and the phase is pi/2 in degrees.
    // Passing pi/2 through a float shifts the 90 degrees by about 2.5e-6, well inside the
    // tolerance of 1e-4.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].type);
        EXPECT_EQ(peer.added[i].curveType, expected[i].type);
        ASSERT_EQ(peer.added[i].curve->GetPointCount(), 1);
        double x = 0;
        double y = 0;
        ASSERT_TRUE(peer.added[i].curve->GetPoint(0, x, y));
        EXPECT_NEAR(y, expected[i].value, 1e-4);
    }
}

TEST(BuiltInRegistrationAlone, ModelsNobodyTakesAreDeleted)
{
    // No bus at all: five empty replies, and the leak checker sees no model left behind.
    ASSERT_EQ(ZEMIGetDataManager(), nullptr);
    EXPECT_EQ(RegisterBuiltInModels(), QStringList(5, QString()));
}

} // namespace
