/*
 * Routes messages between clients of one data manager and checks delivery order, name matching,
 * initialisation, joined replies, errors, single sends and posts. Attaching a client subscribes it
 * to the names of its map; a test then sends through the free functions or the manager and
 * compares what the clients noted. Clients that share a journal write into one list, which makes
 * the order across clients visible.
 */
#include "datamanager/tests/BusClients.h"

#include "common/messages/DataMessages.h"
#include "common/messages/ZemiMessages.h"

TEST_F(BusTest, DeliversPriorityOneFirstThenSubscriptionOrder)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal), b(QStringLiteral("B"), &journal), c(QStringLiteral("C"), &journal);
    for (RecordingClient* client : {&a, &b, &c})
        ASSERT_TRUE(client->AttachDataManager(client));

    // The map subscribes "X" with priority 0; subscribe anew under other names with the
    // priorities under test.
    dm->Subscribe(QStringLiteral("Y"), &a, 0);
    // Priority 1 goes ahead of the entries already there, so the list grows from A to B, A and
    // then to B, A, C.
    dm->Subscribe(QStringLiteral("Y"), &b, 1);
    dm->Subscribe(QStringLiteral("Y"), &c, 0);
    EXPECT_EQ(subscribersOf(QStringLiteral("Y")), (QStringList{"B", "A", "C"}));

    // A second subscription keeps the first priority and place.
    dm->Subscribe(QStringLiteral("Y"), &a, 1);
    EXPECT_EQ(subscribersOf(QStringLiteral("Y")), (QStringList{"B", "A", "C"}));

    // Delivery follows the same order: subscribe all three to "X" in the order A, B, C with
    // B at priority 1 through the registry of "X".
    dm->UnSubscribe(QStringLiteral("X"), &b);
    dm->Subscribe(QStringLiteral("X"), &b, 1);
    journal.clear();
    ASSERT_TRUE(ZEMISendMessage("X", nullptr));
    EXPECT_EQ(journal, (QStringList{"B:X", "A:X", "C:X"}));
}

TEST_F(BusTest, RegistryNamesAreExact)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));

    // The lower-case spelling reaches nobody while the constant sent next does, so a name has to
    // match exactly as registered.
    ZEMISendMessage("data_openfile", nullptr);
    EXPECT_TRUE(journal.isEmpty());
    ZEMISendMessage(message::kDataOpenFile, nullptr);
    EXPECT_EQ(journal, QStringList{"A:OpenFile"});
}

TEST_F(BusTest, FirstSubscriptionDeliversInitializeWithTheManager)
{
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    EXPECT_TRUE(a.IsInitialized());
    EXPECT_EQ(a.GetDataManager(), static_cast<IZEMIComDataManager*>(dm));
    EXPECT_EQ(a.GetClientWindow(), &a);
    // The client stands on several names, as the next two checks show, yet its counter stays at 1:
    // initialisation is not repeated for each name.
    EXPECT_EQ(a.initClientCalls, 1);
    EXPECT_EQ(subscribersOf(QString::fromLatin1(message::kZemiInitialize)), QStringList{"A"});
    EXPECT_EQ(subscribersOf(QStringLiteral("T2")), QStringList{"A"});

    // A window subscribed by name alone is initialised before its subscription is recorded.
    RecordingClient b(QStringLiteral("B"));
    dm->Subscribe(QStringLiteral("Y"), &b, 0);
    EXPECT_TRUE(b.IsInitialized());
    // Initialisation also brought in the names of B's own map, so B is on "X" although the test
    // asked for "Y" alone.
    EXPECT_EQ(subscribersOf(QStringLiteral("X")), (QStringList{"A", "B"}));
    EXPECT_EQ(subscribersOf(QStringLiteral("Y")), QStringList{"B"});
}

namespace {

// Records the "ZEMI_Initialize" delivery through a second entry of that name, which runs after
// the standard one.
class InitProbe : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(InitProbe)

public:
    // These start values differ from the ones expected after the delivery, so a handler that did
    // not run fails the checks.
    int param = 0;
    void* data = nullptr;
    QObject* sender = nullptr;

private:
    void OnInit(IZEMIDataItem* item)
    {
        param = item->GetParam();
        data = item->GetData();
        sender = item->GetSender();
    }
};

ZEMI_BEGIN_SUBMAP(InitProbe)
    ZEMI_ON_MESSAGE(message::kZemiInitialize, 1, OnInit)
ZEMI_END_SUBMAP()

} // namespace

TEST_F(BusTest, InitializeCarriesParamMinusOneAndTheWindowAsSender)
{
    InitProbe probe;
    ASSERT_TRUE(probe.AttachDataManager(&probe));
    EXPECT_EQ(probe.param, -1);
    // The manager travels as void*, which loses its type. The expected address is therefore taken
    // from the interface pointer, since a class pointer and a pointer to its base can differ in
    // value.
    EXPECT_EQ(probe.data, static_cast<void*>(static_cast<IZEMIComDataManager*>(dm)));
    EXPECT_EQ(probe.sender, &probe);
}

TEST_F(BusTest, LastUnsubscribeRemovesTheName)
{
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    dm->UnSubscribe(QStringLiteral("X"), &a);
    EXPECT_TRUE(subscribersOf(QStringLiteral("X")).isEmpty());
    // A name that lost its last subscriber is not closed: subscribing again brings it back.
    dm->Subscribe(QStringLiteral("X"), &a, 1);
    EXPECT_EQ(subscribersOf(QStringLiteral("X")), QStringList{"A"});
}

TEST_F(BusTest, TextRepliesAreJoinedInDeliveryOrder)
{
    RecordingClient a(QStringLiteral("A")), b(QStringLiteral("B")), silent(QStringLiteral("S"));
    a.reply = QStringLiteral("AB");
    b.reply = QStringLiteral("C");
    ASSERT_TRUE(a.AttachDataManager(&a));
    ASSERT_TRUE(b.AttachDataManager(&b));
    ASSERT_TRUE(silent.AttachDataManager(&silent));
    // A subscriber without a text-reply entry for the name adds nothing.
    dm->Subscribe(QStringLiteral("Z"), &silent, 0);
    dm->Subscribe(QStringLiteral("Z"), &a, 0);

    // The clients answer in the order they were attached, "AB" and then "C", with nothing between
    // the parts and nothing added by the silent one.
    const QString joined = ZEMISendMsg(QStringLiteral("T"), nullptr);
    EXPECT_EQ(joined, QStringLiteral("ABC"));
    // An empty result does not tell the next two cases apart: subscribers without a text reply for
    // the name, and no subscribers at all.
    EXPECT_EQ(ZEMISendMsg(QStringLiteral("Z"), nullptr), QString());
    EXPECT_EQ(ZEMISendMsg(QStringLiteral("nobody"), nullptr), QString());
    // A single send asks B alone, so A's "AB" is missing from the result.
    EXPECT_EQ(ZEMISendSingleMsg(&b, QStringLiteral("T"), nullptr), QStringLiteral("C"));
}

TEST_F(BusTest, IdentMessageTellsEachSubscriberItsPosition)
{
    QList<int> seen;
    QList<int> params;
    RecordingClient a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    for (RecordingClient* client : {&a, &b, &c}) {
        // The lists are declared before the clients and so outlive them, which keeps the captured
        // references valid for as long as a client can call back.
        client->onMessage = [&](IZEMIDataItem* item) {
            // The position comes as a pointer to an int in the item's data, not as the param,
            // which stays -1. The value is copied during the delivery.
            seen.append(*static_cast<int*>(item->GetData()));
            params.append(item->GetParam());
        };
        ASSERT_TRUE(client->AttachDataManager(client));
    }
    EXPECT_TRUE(dm->SendIdentMessage(QStringLiteral("X")));
    EXPECT_EQ(seen, (QList<int>{0, 1, 2}));
    EXPECT_EQ(params, (QList<int>{-1, -1, -1}));
}

TEST_F(BusTest, ErrorReplyToOneWindowOrToAllSubscribers)
{
    RecordingClient a(QStringLiteral("A")), b(QStringLiteral("B"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    ASSERT_TRUE(b.AttachDataManager(&b));

    dm->SendError(QStringLiteral("E"), 7, &b);
    EXPECT_EQ(a.runs, 0);
    EXPECT_EQ(b.runs, 1);
    EXPECT_EQ(b.lastError, QStringLiteral("E"));
    EXPECT_EQ(b.lastErrorCode, 7);

    // A null window turns the call into a send to all subscribers of the name, so B counts its
    // second run here and A its first.
    dm->SendError(QStringLiteral("E"), 9, nullptr);
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 2);
    EXPECT_EQ(a.lastErrorCode, 9);
}

TEST_F(BusTest, SingleSendResultsOnTheCallingThread)
{
    RecordingClient a(QStringLiteral("A"));
    a.reply = QStringLiteral("text");
    const QString name = QStringLiteral("X");

    // The client is not attached in this test: a single send goes straight to the given window and
    // needs no subscription. The result is 1 when a handler ran and 0 for an unknown name or a
    // null window.
    EXPECT_EQ(dm->SendSingleMessage(&a, 1, name, 0, nullptr, nullptr, -1, QString()), 1);
    EXPECT_EQ(dm->SendSingleMessage(&a, 1, QStringLiteral("unknown"), 0, nullptr, nullptr, -1, QString()), 0);
    // For a text reply the result is the address of a QString carried in a long, so long must be
    // as wide as a pointer, as it is on 64-bit Linux. The string is read before another send is
    // made.
    const long address = dm->SendSingleMessage(&a, 1, QStringLiteral("T"), 0, nullptr, nullptr, ZEMI_KIND_TEXTREPLY,
                                               QString());
    ASSERT_GT(address, 0);
    EXPECT_EQ(*reinterpret_cast<const QString*>(address), QStringLiteral("text"));
    EXPECT_EQ(dm->SendSingleMessage(nullptr, 1, name, 0, nullptr, nullptr, -1, QString()), 0);

    int answer = 0;
    dm->RequestSingleData(&a, QStringLiteral("R"), &answer);
    EXPECT_EQ(answer, 42);
}

TEST_F(BusTest, WindowsThatAreGoneAreSkipped)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));
    {
        // A plain window that never leaves the bus by itself.
        QObject plain;
        // The window dies at the end of this block while its entry is still on "X", so the send
        // below meets a subscriber that no longer exists.
        dm->Subscribe(QStringLiteral("X"), &plain, 0);
    }
    EXPECT_TRUE(ZEMISendMessage("X", nullptr));
    EXPECT_EQ(journal, QStringList{"A:X"});
    EXPECT_EQ(subscribersOf(QStringLiteral("X")), QStringList{"A"});
}

TEST_F(BusTest, PostedDeliveriesRunLaterOnTheWindowsThread)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal), b(QStringLiteral("B"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));
    ASSERT_TRUE(b.AttachDataManager(&b));

    // Posting only queues the deliveries, even though the caller and the windows share this
    // thread. The journal is still empty on return and fills when the event loop runs, with the
    // param 5 carried along.
    EXPECT_TRUE(dm->PostMessageW(QStringLiteral("X"), 5, nullptr, nullptr, -1));
    EXPECT_TRUE(journal.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (QStringList{"A:X", "B:X"}));
    EXPECT_EQ(a.lastParam, 5);
}
