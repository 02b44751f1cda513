/*
 * Follows a message from the bus into a client's table of handlers and checks which entries run,
 * in what order and with what result. Names and command texts are compared without case, the kind
 * must fit, and each matching entry runs in table order. Further tests cover the client's life on
 * the bus: joining, leaving by message or by destruction, and joining again. The journal that
 * clients write to is the main evidence, so tests clear it between steps.
 */
#include "datamanager/tests/BusClients.h"

#include "datamanager/router/ZEMIDataItem.h"

#include "platform/Event.h"
#include "common/messages/DataMessages.h"
#include "common/messages/ZemiMessages.h"

#include <memory>

TEST_F(BusTest, MapMatchesNamesWithoutCaseAndKindsExactly)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));

    EXPECT_TRUE(ZEMISendSingleMessage(&a, "data_openfile", nullptr));
    EXPECT_EQ(journal, QStringList{"A:OpenFile"});

    // A name one character shorter or longer is another name.
    journal.clear();
    for (const char* other : {"data_openfil", "data_openfilex", ""})
        ZEMISendSingleMessage(&a, other, nullptr);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(u',').toStdString();

    // A character outside ASCII is folded as Qt folds it: the Kelvin sign is a "k", an accented
    // letter is not the plain one.
    journal.clear();
    dm->SendSingleMessage(&a, 1, QStringLiteral("\u212Aelvin"), 0, nullptr, nullptr, -1, QString());
    // The matching entry is journalled as "X", so this shows that the folded name found its entry.
    EXPECT_EQ(journal, QStringList{"A:X"});
    journal.clear();
    // As long as "data_openfile" and different only in the last letter, so a comparison of lengths
    // alone could not reject it.
    dm->SendSingleMessage(&a, 1, QStringLiteral("data_openfil\u00e9"), 0, nullptr, nullptr, -1, QString());
    EXPECT_TRUE(journal.isEmpty());

    // The right name under another kind runs nothing.
    journal.clear();
    int record = 0;
    // Uses the very name that ran OpenFile above, so only the kind can keep the handler from
    // running.
    dm->RequestSingleData(&a, QString::fromLatin1(message::kDataOpenFile), &record);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(BusTest, EveryMatchingEntryRunsInTableOrder)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    a.reply = QStringLiteral("r");

    // The client has not been attached: a delivery to a single window goes to its table without a
    // subscription. The result is 1 although two entries run, so it is not a count of handlers.
    EXPECT_EQ(dm->SendSingleMessage(&a, 1, QStringLiteral("Twice"), 0, nullptr, nullptr, -1, QString()), 1);
    EXPECT_EQ(journal, (QStringList{"A:X", "A:X2"}));

    // Of two text replies the second one's text is the answer.
    journal.clear();
    // The first entry replies "r" and the second "r!". Within one client the later text replaces
    // the earlier one, unlike the replies of several windows, which are joined.
    EXPECT_EQ(ZEMISendSingleMsg(&a, QStringLiteral("T2"), nullptr), QStringLiteral("r!"));
    EXPECT_EQ(journal, (QStringList{"A:T", "A:T2"}));
}

TEST_F(BusTest, AHandlerThatSendsToItsOwnClientLeavesTheRestOfTheTableToRun)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));
    // The first "Twice" entry sends "X" to the same client before the second entry runs; the same
    // name again, and in other letters, runs the same entries.
    a.onMessage = [&a](IZEMIDataItem* item) {
        // The nested "X" calls this function again, so without the test the client would send to
        // itself without end.
        if (item->GetName() != u"X")
            ZEMISendSingleMessage(&a, "X", nullptr);
    };
    // Repeats and a change of case show that a nested send with another name does not disturb what
    // later sends of "Twice" find.
    for (const char* name : {"Twice", "Twice", "TWICE", "Twice"}) {
        SCOPED_TRACE(name);
        journal.clear();
        ZEMISendSingleMessage(&a, name, nullptr);
        // The first "A:X" is the first entry of "Twice", the second comes from the nested send,
        // and "A:X2" is the second entry, which still runs after it.
        EXPECT_EQ(journal, (QStringList{"A:X", "A:X", "A:X2"}));
    }
}

TEST_F(BusTest, CommandsRunOnlyWhenTheCommandTextMatchesWithoutCase)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));

    // The commands differ in case from each other, and "Pause" has no entry: it must leave the
    // journal empty and give the result 0.
    const struct
    {
        const char* command;
        QStringList expected;
        long result;
    } cases[] = {
        {"go", {"A:go"}, 1},
        {"STOP", {"A:stop"}, 1},
        {"Pause", {}, 0},
    };
    for (const auto& c : cases) {
        journal.clear();
        const long result = dm->SendSingleMessage(&a, 1, QStringLiteral("C"), 0, nullptr, nullptr, ZEMI_KIND_COMMAND,
                                                  QString::fromLatin1(c.command));
        EXPECT_EQ(journal, c.expected) << c.command;
        EXPECT_EQ(result, c.result) << c.command;
    }

    journal.clear();
    // The same command sent by name to the subscribers instead of to one window, which is why the
    // client had to be attached.
    EXPECT_TRUE(ZEMISendCmdMessage("C", QStringLiteral("GO"), nullptr));
    EXPECT_EQ(journal, QStringList{"A:go"});
}

TEST_F(BusTest, PostedItemThatMatchesNothingIsSignalledAndReleased)
{
    RecordingClient a(QStringLiteral("A"));
    // The test keeps a share of each event, so the events outlive the item and can still be read
    // after it has been deleted.
    auto received = std::make_shared<platform::Event>(platform::Event::Reset::Manual);
    auto handled = std::make_shared<platform::Event>(platform::Event::Reset::Manual);
    auto done = std::make_shared<platform::Event>(platform::Event::Reset::Manual);
    auto* item = new CZEMIDataItem(1, 0, &a, nullptr, QStringLiteral("nothing"), nullptr);
    item->SetReceivedEvent(received);
    item->SetHandledEvent(handled);
    item->SetDoneEvent(done);
    item->SetPosted(true);

    // The pointer is turned into the interface type before it becomes a number, because the
    // receiver gets only the number and the two pointer types need not have the same address.
    platform::postWindowMessage(&a, WM_DATAITEM, reinterpret_cast<quintptr>(static_cast<IZEMIDataItem*>(item)), 1);
    // The posted message is handled here, on this thread; until then the item is only waiting in
    // the queue.
    QCoreApplication::processEvents();

    EXPECT_TRUE(received->isSet());
    EXPECT_TRUE(handled->isSet());
    EXPECT_TRUE(done->isSet());
    // The item let go of its events: it was deleted.
    EXPECT_EQ(received.use_count(), 1);
}

TEST_F(BusTest, UnInitializeUnsubscribesEverythingSoTheNextSubscriptionStartsAfresh)
{
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    ASSERT_TRUE(ZEMISendSingleMessage(&a, message::kZemiUnInitialize, nullptr));

    EXPECT_FALSE(a.IsInitialized());
    // Both the client's life-cycle messages and its own table entries must be gone, or a later
    // attach would add to what was left.
    for (const char* name : {message::kZemiInitialize, message::kZemiUnInitialize, "X", "C"})
        EXPECT_TRUE(subscribersOf(QString::fromLatin1(name)).isEmpty()) << name;

    ASSERT_TRUE(a.AttachDataManager(&a));
    EXPECT_TRUE(a.IsInitialized());
    // One call for each of the two attaches. The single "A" below shows that the second one left
    // no duplicate subscription.
    EXPECT_EQ(a.initClientCalls, 2);
    EXPECT_EQ(subscribersOf(QStringLiteral("X")), QStringList{"A"});
}

namespace {

// Leaves the bus first thing in its destructor, so that its own OnUninitClient runs.
class LeavingClient : public RecordingClient
{
public:
    using RecordingClient::RecordingClient;
    // While this body runs the object is still a LeavingClient, so the virtual call reaches the
    // override below. From a base destructor it would reach the base version.
    ~LeavingClient() override { OnDestroyDataClient(); }
    // Adds through the pointer without a null check, so uninitCount must be set before the client
    // is destroyed.
    void OnUninitClient() override { ++*uninitCount; }
    int* uninitCount = nullptr;
};

} // namespace

TEST_F(BusTest, DestroyingAClientRemovesAllItsSubscriptions)
{
    // Declared outside the inner block because the destructor of the leaving client writes to it.
    int uninitCount = 0;
    RecordingClient stays(QStringLiteral("S"));
    ASSERT_TRUE(stays.AttachDataManager(&stays));
    {
        LeavingClient leaving(QStringLiteral("L"));
        leaving.uninitCount = &uninitCount;
        ASSERT_TRUE(leaving.AttachDataManager(&leaving));
        RecordingClient plain(QStringLiteral("P"));
        ASSERT_TRUE(plain.AttachDataManager(&plain));
        // Subscribed by hand under a name that is not in the clients' tables, to see what becomes
        // of it once both windows are gone.
        dm->Subscribe(QStringLiteral("only-theirs"), &leaving, 0);
        dm->Subscribe(QStringLiteral("only-theirs"), &plain, 0);
    }
    EXPECT_EQ(uninitCount, 1);
    EXPECT_EQ(subscribersOf(QStringLiteral("X")), QStringList{"S"});
    EXPECT_EQ(subscribersOf(QString::fromLatin1(message::kZemiInitialize)), QStringList{"S"});
    // The window's own direct subscription is not in its map and stays until the window is
    // gone; the registry then skips it.
    EXPECT_TRUE(subscribersOf(QStringLiteral("only-theirs")).isEmpty());
}

TEST_F(BusTest, ClientThatNeverJoinedSendsNothingWhenDestroyed)
{
    QStringList journal;
    RecordingClient watcher(QStringLiteral("W"), &journal);
    ASSERT_TRUE(watcher.AttachDataManager(&watcher));
    // The watcher would journal an un-initialise message sent to the bus by the client that is
    // destroyed below.
    dm->Subscribe(QString::fromLatin1(message::kZemiUnInitialize), &watcher, 0);
    {
        RecordingClient never(QStringLiteral("N"));
    }
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(BusTest, ErrorReplyGoesBackToTheSenderWindowOnly)
{
    RecordingClient sender(QStringLiteral("S")), other(QStringLiteral("O")), refuser(QStringLiteral("R"));
    for (RecordingClient* client : {&sender, &other, &refuser})
        ASSERT_TRUE(client->AttachDataManager(client));
    // Answers with the error code 3, which must turn up unchanged at the sender.
    refuser.onMessage = [&](IZEMIDataItem* item) { refuser.ReturnErrorMessage(item, 3); };

    // A delivery without a sender cannot be answered.
    dm->SendSingleMessage(&refuser, 1, QStringLiteral("E"), 0, nullptr, nullptr, -1, QString());
    EXPECT_EQ(sender.runs, 0);

    // Differs from the delivery above only in naming a sender. The reply carries the name of the
    // refused message, "E", and reaches that one window.
    dm->SendSingleMessage(&refuser, 1, QStringLiteral("E"), 0, nullptr, &sender, -1, QString());
    EXPECT_EQ(sender.runs, 1);
    EXPECT_EQ(sender.lastError, QStringLiteral("E"));
    EXPECT_EQ(sender.lastErrorCode, 3);
    EXPECT_EQ(other.runs, 0);
}
