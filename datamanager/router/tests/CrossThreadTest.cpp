/*
 * Sends messages between threads and checks where and when their handlers run. A send from a
 * worker is carried out on the thread that owns the receiving window, which must pump events for
 * it, and the worker gets the result or the joined reply text back. With shortened time-outs, an
 * item given up before the receiver takes it is never handled, while one already taken is waited
 * for to its end. The last test goes the other way, from the main thread to a window of another
 * thread.
 */
#include "datamanager/tests/BusClients.h"

#include "common/bus/ZEMIThreadedFunc.h"
#include "common/messages/ZemiMessages.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct WorkerSend
{
    // Atomic because the main thread writes it and the worker reads it; if the send came back
    // early, both could touch it at the same time.
    std::atomic<bool> handlerFinished{false};
    bool sendReturnedAfterHandler = false;
    bool sent = false;
};

void sendFromWorker(void* context, void*, void*)
{
    auto* send = static_cast<WorkerSend*>(context);
    // Give the main thread time to wait (and pump) before the send arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The result is stored before the flag is sampled, and both happen on the worker.
    send->sent = ZEMISendSingleMessage(ZEMIGetMainWnd(), "X", nullptr);
    // Sampled directly after the send. The handler sleeps 10 ms before it sets the flag, so a send
    // that did not wait would read false here.
    send->sendReturnedAfterHandler = send->handlerFinished;
}

// Answers "ZEMI_GetMainDialog" as the main window does.
class MainWindowClient : public RecordingClient
{
    ZEMI_DECLARE_SUBMAP(MainWindowClient)

public:
    using RecordingClient::RecordingClient;

private:
    // The asker passes the address of a QObject pointer, so this is converted to that base before
    // it is stored.
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
};

ZEMI_BEGIN_SUBMAP(MainWindowClient)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE("X", 0, OnX)
ZEMI_END_SUBMAP()

} // namespace

TEST_F(BusTest, WorkerSendRunsTheHandlerOnTheMainThreadWhileItsTimersGoOn)
{
    MainWindowClient main(QStringLiteral("Main"));
    ASSERT_TRUE(main.AttachDataManager(&main));
    WorkerSend send;
    main.onMessage = [&](IZEMIDataItem*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        send.handlerFinished = true;
    };
    // The timer belongs to the main thread and fires only if that thread pumps while it waits. The
    // worker's 50 ms pause leaves room for about ten ticks of 5 ms.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    ASSERT_TRUE(ZEMICreateThreadedFunc(&sendFromWorker, &send, nullptr, nullptr));

    EXPECT_TRUE(send.sent);
    EXPECT_EQ(main.lastThread, QThread::currentThread());
    EXPECT_TRUE(send.sendReturnedAfterHandler);
    EXPECT_GT(ticks, 0);
}

TEST_F(BusTest, WorkerGetsTheJoinedTextRepliesOfMainThreadWindows)
{
    RecordingClient a(QStringLiteral("A")), b(QStringLiteral("B"));
    a.reply = QStringLiteral("AB");
    b.reply = QStringLiteral("C");
    ASSERT_TRUE(a.AttachDataManager(&a));
    ASSERT_TRUE(b.AttachDataManager(&b));
    QString joined;
    ASSERT_TRUE(testing_kit::runOnWorker([&] { joined = ZEMISendMsg(QStringLiteral("T"), nullptr); }));
    // "AB" from the first window is followed by "C" from the second, with no separator.
    EXPECT_EQ(joined, QStringLiteral("ABC"));
}

TEST_F(BusTest, HandlerMaySubscribeDuringACrossThreadSingleTextReply)
{
    RecordingClient a(QStringLiteral("A")), late(QStringLiteral("Late"));
    a.reply = QStringLiteral("done");
    ASSERT_TRUE(a.AttachDataManager(&a));
    // Runs on the main thread while the worker is still inside its send. A lock held by the sender
    // across the delivery would block this call, and each thread would wait for the other.
    a.onReply = [&] { dm->Subscribe(QStringLiteral("Y"), &late, 0); };

    QString reply;
    ASSERT_TRUE(testing_kit::runOnWorker([&] { reply = ZEMISendSingleMsg(&a, QStringLiteral("T"), nullptr); }, 10000));
    EXPECT_EQ(reply, QStringLiteral("done"));
    EXPECT_EQ(subscribersOf(QStringLiteral("Y")), QStringList{"Late"});
}

TEST_F(BusTest, AbandonedCrossThreadItemNeverRunsItsHandler)
{
    // 1000 + 60000 ms become 1 + 60 ms.
    testing_kit::ScopedTimeScale fast(0.001);
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));

    // Starts as true so that the false expected below can only come from the send.
    bool delivered = true;
    testing_kit::Worker worker([&] {
        // Lives on the worker's stack and is gone when the lambda ends, so a handler run later
        // would be given a dangling pointer.
        int record = 1;
        delivered = ZEMISendSingleMessage(&a, "X", &record);
    });
    // The main thread does not pump until the sender has given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The shortened waits add up to 61 ms, well under the 300 ms slept.
    ASSERT_TRUE(worker.finished());
    EXPECT_FALSE(delivered);

    ASSERT_TRUE(worker.waitPumping());
    // Gives a late delivery its chance to run; the count must still be 0 afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(a.runs, 0);

    // The window is still served afterwards.
    ASSERT_TRUE(testing_kit::runOnWorker([&] { delivered = ZEMISendSingleMessage(&a, "X", nullptr); }));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(a.runs, 1);
}

TEST_F(BusTest, TakenCrossThreadItemIsWaitedForBeyondTheTimeOuts)
{
    // 1000 + 60000 ms become 1 + 60 ms, which the handler outlasts.
    testing_kit::ScopedTimeScale fast(0.001);
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    std::atomic<bool> handlerFinished{false};
    // The handler takes 150 ms against 61 ms of time-outs, so the sender can see the flag set only
    // by waiting past them.
    a.onMessage = [&](IZEMIDataItem*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        handlerFinished = true;
    };

    bool delivered = false;
    bool returnedAfterHandler = false;
    ASSERT_TRUE(testing_kit::runOnWorker([&] {
        delivered = ZEMISendSingleMessage(&a, "X", nullptr);
        returnedAfterHandler = handlerFinished;
    }));
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(returnedAfterHandler);
    EXPECT_EQ(a.runs, 1);
}

TEST_F(BusTest, WindowsOfAnotherThreadReceiveInPriorityOrderOnTheirThread)
{
    QStringList journal;
    QThread other;
    other.start();
    RecordingClient local(QStringLiteral("Local"), &journal);
    // On the heap because it has to be deleted on its own thread, not when this scope ends.
    auto* remote = new RecordingClient(QStringLiteral("Remote"), &journal);
    remote->moveToThread(&other);
    QThread* remoteThread = nullptr;
    remote->onMessage = [&](IZEMIDataItem*) { remoteThread = QThread::currentThread(); };
    // A window joins the bus on its own thread.
    QMetaObject::invokeMethod(remote, [&] { remote->AttachDataManager(remote); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(local.AttachDataManager(&local));
    dm->UnSubscribe(QStringLiteral("X"), remote);
    // Subscribed anew with priority 1 and from the window's own thread. The blocking connection
    // finishes the step before the send below starts.
    QMetaObject::invokeMethod(remote, [&] { dm->Subscribe(QStringLiteral("X"), remote, 1); }, Qt::BlockingQueuedConnection);

    ASSERT_TRUE(ZEMISendMessage("X", nullptr));
    EXPECT_EQ(journal, (QStringList{"Remote:X", "Local:X"}));
    EXPECT_EQ(remoteThread, &other);

    // Must come before quit(): once the event loop has ended, nobody would run the queued call and
    // the blocking wait would not return.
    QMetaObject::invokeMethod(remote, [&] { delete remote; }, Qt::BlockingQueuedConnection);
    other.quit();
    other.wait();
    EXPECT_TRUE(subscribersOf(QStringLiteral("X")) == QStringList{"Local"});
}
