/*
 * Checks that the graph code works across library borders: factories are found by name in a loaded
 * library, and a model from one library runs in the window of another. Both tests put a models
 * window on a bus rig and talk to it by messages, as the program does. The window answers only
 * once it is subscribed, and a sweep has to be announced before a model's curves for it can be
 * looked up in the registry.
 */
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "graph/filterbar/KFilterCtrl.h"
#include "graph/frame/ModelExports.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "graph/options/OptionKit.h"
#include "platform/Library.h"
#include "testing/BusRig.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QLibrary>

#include <gtest/gtest.h>

namespace {

TEST(ModelExports, LibraryResolvesTheModelsFilterAndOptionFactories)
{
    testing_kit::ScopedConfig appData;
    testing_kit::BusRig rig;
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    ASSERT_NE(library, nullptr);
    // The cast checks nothing: the function type has to match the exported signature. A missing
    // symbol resolves to null, which the asserts below catch before a call is made.
    auto createModels = reinterpret_cast<CreateKModelsObjectFunc>(library->resolve("CreateKModelsObject"));
    auto createFilter = reinterpret_cast<CreateKFilterObjectFunc>(library->resolve("CreateKFilterObject"));
    auto createFactory = reinterpret_cast<CreateOptionFactoryFunc>(library->resolve("CreateOptionFactory"));
    ASSERT_NE(createModels, nullptr);
    ASSERT_NE(createFilter, nullptr);
    ASSERT_NE(createFactory, nullptr);

    QWidget parent;
    // The parent must be shown first, because a child widget reports isVisible() only while its
    // ancestors are visible too.
    parent.show();
    const QRect area(0, 0, 300, 20);
    IKModelsCtrl* models = createModels(&area, &parent, 1113, 0x10000000);
    ASSERT_NE(models, nullptr);
    // The factory returns an interface, so the widget is found by its object name: "ctl" followed
    // by the control id, here 1113.
    auto* window = parent.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The requested area is 20 high, yet the window takes its own height of 100.
    EXPECT_EQ(window->height(), 100);

    // Off the bus until subscribed.
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), nullptr), QString());
    // Before this call nobody answers the message, so the reply is empty. Afterwards the window
    // itself replies, with "ERROR" for the null model.
    ASSERT_TRUE(ZEMISubscribe(window));
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), nullptr), QStringLiteral("ERROR"));

    IKFilterCtrl* filter = createFilter(&area, &parent, 1112, 0);
    ASSERT_NE(filter, nullptr);
    auto* bar = parent.findChild<CKFilterCtrl*>(QStringLiteral("ctl1112"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    IOptionFactory* factory = createFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->CreateItem(7), nullptr);
    factory->Release();

    filter->Destroy();
    models->Destroy();
}

} // namespace

namespace {

using CreateImpedanceTestModelFunc = IBaseModel* (*)();

// The models window on the bus with the impedance model of a library built apart.
TEST(ModelExports, ModelOfAnotherLibraryRegistersAndComputes)
{
    testing_kit::ScopedConfig appData;
    testing_kit::BusRig rig;
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiTestModels.so"));
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<CreateImpedanceTestModelFunc>(library->resolve("CreateImpedanceTestModel"));
    ASSERT_NE(create, nullptr);

    QWidget parent;
    const QRect area(0, 0, 300, 100);
    IKModelsCtrl* models = CreateKModelsObject(&area, &parent, 1113, 0x10000000);
    auto* window = parent.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
    ASSERT_TRUE(rig.attach(*window));

    IBaseModel* model = create();
    const QString registerName = QString::fromLatin1(message::kGraphRegisterModel);
    EXPECT_EQ(ZEMISendMsg(registerName, model), QStringLiteral("SUCCESS"));
    // A clone carries the id of its source, so the second registration is refused.
    EXPECT_EQ(ZEMISendMsg(registerName, model->Clone()), QStringLiteral("ERROR (Model Id Taken)"));

    QString sweep = QStringLiteral("S");
    ZEMISendMsg(QString::fromLatin1(message::kGraphCreateCurve), &sweep);
    // The first -1 appends the model after those already applied.
    tagAPPLYMODEL_DATA record{-1, -1, model->Clone()};
    ZEMISendMessage(message::kGraphApplyModel, &record);

    // The curves are the window's; reach them through the registry the calculation walks.
    CKModelsRegistry& registry = CKModelsRegistry::Get();
    ASSERT_EQ(registry.applied.size(), 1);
    const QList<tagSWEEP_ITEM*> curves = registry.applied.first()->curves.value(sweep);
    ASSERT_EQ(curves.size(), 2);

    tagCALCPOINT_DATA point;
    point.sweepId = sweep;
    point.frequency = 1000.0f;
    point.values[0] = 1.0f;
    point.values[1] = 0.5f;
    EXPECT_TRUE(ZmCalculateModelPoint(&point));
    point.values[1] = 0.0f;
    // This call also returns true, though it adds no point, so both curves stay at the one point
    // of the first call.
    EXPECT_TRUE(ZmCalculateModelPoint(&point));
    double x = 0.0;
    double value = 0.0;
    ASSERT_EQ(curves[0]->curve->GetPointCount(), 1) << "a measured channel of 0 gives no point";
    ASSERT_TRUE(curves[0]->curve->GetPoint(0, x, value));
    EXPECT_DOUBLE_EQ(value, 50.0);
    EXPECT_EQ(curves[1]->type, 5);
    ASSERT_EQ(curves[1]->curve->GetPointCount(), 1);
    ASSERT_TRUE(curves[1]->curve->GetPoint(0, x, value));
    EXPECT_DOUBLE_EQ(value, 0.0);

    models->Destroy();
}

} // namespace
