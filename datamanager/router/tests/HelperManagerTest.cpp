/*
 * Registers helper managers under numeric ids and checks how they join and leave the bus. The
 * registry holds a helper without owning it: replacing or removing one does not destroy it, and
 * the tests call Delete themselves. InitHelperManager makes a registered helper subscribe once,
 * and SetHelperComObject passes the link on to it.
 */
#include "datamanager/tests/BusClients.h"

#include "datamanager/router/ZEMIBaseHelperManager.h"
#include "common/messages/ZemiMessages.h"

namespace {

class TestHelper : public CZEMIBaseHelperManager
{
    ZEMI_DECLARE_SUBMAP(TestHelper)

public:
    explicit TestHelper(int* handled)
        : m_handled(handled)
    {
    }
    // The two accessors open up members of the base class so that tests can compare them.
    IDataMgrWrapper* wrapper() const { return m_pDataMgrWrapper; }
    IZEMICom* link() const { return m_pComObject; }

private:
    void OnPing(IZEMIDataItem*) { ++*m_handled; }
    int* m_handled;
};

ZEMI_BEGIN_SUBMAP(TestHelper)
    ZEMI_ON_MESSAGE("HELPER_Ping", 0, OnPing)
ZEMI_END_SUBMAP()

} // namespace

TEST_F(BusTest, HelperRegistryById)
{
    int handled = 0;
    auto* first = new TestHelper(&handled);
    auto* second = new TestHelper(&handled);

    EXPECT_EQ(dm->GetHelperManager(2), nullptr);
    EXPECT_FALSE(dm->InitHelperManager(2));

    dm->AddHelperManager(first, 4);
    dm->AddHelperManager(second, 4);
    // The second helper takes the place of the first under the same id; the first stays alive and
    // is deleted below.
    EXPECT_EQ(dm->GetHelperManager(4), second);
    EXPECT_EQ(dm->DeleteHelperManager(4), second);
    EXPECT_EQ(dm->GetHelperManager(4), nullptr);
    EXPECT_EQ(dm->DeleteHelperManager(4), nullptr);

    first->Delete();
    second->Delete();
}

TEST_F(BusTest, HelperJoinsTheBusOnceAndLeavesItWhenDeleted)
{
    int handled = 0;
    auto* helper = new TestHelper(&handled);
    dm->AddHelperManager(helper, 0);
    ASSERT_TRUE(dm->InitHelperManager(0));
    EXPECT_NE(helper->wrapper(), nullptr);
    EXPECT_TRUE(ZEMISendMessage("HELPER_Ping", nullptr));
    EXPECT_EQ(handled, 1);

    // A second Create does not subscribe again.
    EXPECT_FALSE(helper->Create());
    // Initialising through the registry fails in the same way as the direct call, leaving one
    // subscription.
    EXPECT_FALSE(dm->InitHelperManager(0));
    EXPECT_EQ(subscribersOf(QStringLiteral("HELPER_Ping")).size(), 1);

    helper->Delete();
    // The send still succeeds with no helper left to handle it, so the unchanged count is what
    // shows that the handler did not run.
    EXPECT_TRUE(ZEMISendMessage("HELPER_Ping", nullptr));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(subscribersOf(QString::fromLatin1(message::kZemiInitialize)).isEmpty());
    // A deleted helper is never called again through the registry.
    EXPECT_EQ(dm->GetHelperManager(0), nullptr);
    // Hands a link to the registered helpers, which would reach the deleted one if it were still
    // listed.
    dm->SetHelperComObject(nullptr);
}

TEST_F(BusTest, HelperFollowsTheLink)
{
    int handled = 0;
    auto* helper = new TestHelper(&handled);
    dm->AddHelperManager(helper, 1);
    // An invented address that serves only to be compared; nothing stands behind it, so it must
    // not be dereferenced.
    auto* link = reinterpret_cast<IZEMICom*>(0x1234);
    dm->SetHelperComObject(link);
    EXPECT_EQ(helper->link(), link);
    dm->SetHelperComObject(nullptr);
    EXPECT_EQ(helper->link(), nullptr);
    helper->Delete();
}

// Uses no bus fixture, so Create finds no data manager; the helper must stay without a wrapper and
// still be deletable.
TEST(HelperManager, CreateFailsWithoutADataManager)
{
    int handled = 0;
    auto* helper = new TestHelper(&handled);
    EXPECT_FALSE(helper->Create());
    EXPECT_EQ(helper->wrapper(), nullptr);
    helper->Delete();
}
