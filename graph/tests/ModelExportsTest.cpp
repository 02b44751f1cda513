#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "graph/filterbar/KFilterCtrl.h"
#include "graph/frame/ModelExports.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "graph/options/OptionKit.h"
#include "platform/Library.h"
#include "testing/BusRig.h"
#include "testing/TempAppData.h"

#include <QtCore/QLibrary>

#include <gtest/gtest.h>

namespace {

TEST(ModelExports, LibraryResolvesTheModelsFilterAndOptionFactories)
{
    testing_kit::TempAppData appData;
    testing_kit::BusRig rig;
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    ASSERT_NE(library, nullptr);
    auto createModels = reinterpret_cast<CreateKModelsObjectFunc>(library->resolve("CreateKModelsObject"));
    auto createFilter = reinterpret_cast<CreateKFilterObjectFunc>(library->resolve("CreateKFilterObject"));
    auto createFactory = reinterpret_cast<CreateOptionFactoryFunc>(library->resolve("CreateOptionFactory"));
    ASSERT_NE(createModels, nullptr);
    ASSERT_NE(createFilter, nullptr);
    ASSERT_NE(createFactory, nullptr);

    QWidget parent;
    parent.show();
    const QRect area(0, 0, 300, 20);
    IKModelsCtrl* models = createModels(&area, &parent, 1113, 0x10000000);
    ASSERT_NE(models, nullptr);
    auto* window = parent.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), 100);

    // Off the bus until subscribed.
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), nullptr), QString());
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
