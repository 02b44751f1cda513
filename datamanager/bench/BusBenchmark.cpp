// Cost of one synchronous named-message send to one subscriber, on the same thread and across
// threads, beside a plain Qt blocking queued call as the reference for a cross-thread hand-over.
#include "datamanager/router/ZEMIComDataManager.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

namespace {

class CountingClient : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CountingClient)

public:
    // A plain long is enough: the sends are synchronous, so the benchmark reads it only after the
    // last handler has returned.
    long count = 0;

private:
    void OnPing(IZEMIDataItem*) { ++count; }
};

ZEMI_BEGIN_SUBMAP(CountingClient)
    ZEMI_ON_MESSAGE("BENCH_Ping", 0, OnPing)
ZEMI_END_SUBMAP()

// A data manager with one subscriber, which lives on its own thread when asked.
class Bus
{
public:
    explicit Bus(bool subscriberOnOtherThread)
        : m_manager(new CZEMIComDataManager())
        , m_client(new CountingClient())
    {
        if (subscriberOnOtherThread) {
            m_thread.start();
            // Moved before it is attached, and from the constructing thread, because Qt lets an
            // object be pushed only from the thread it lives in.
            m_client->moveToThread(&m_thread);
        }
        // Attaches on the client's own thread and waits, so no send can run ahead of the
        // subscription. Without a second thread the call must be direct, as a blocking queued call
        // to the same thread would deadlock.
        QMetaObject::invokeMethod(m_client, [this] { m_client->AttachDataManager(m_client); },
                                  subscriberOnOtherThread ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
    }

    ~Bus()
    {
        // The client is deleted on its own thread while that thread's event loop still runs; after
        // quit() nothing would serve the blocking call. The manager goes last, so it outlives its
        // subscriber.
        QMetaObject::invokeMethod(m_client, [this] { delete m_client; },
                                  m_thread.isRunning() ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
        m_thread.quit();
        m_thread.wait();
        m_manager->Delete();
    }

    CountingClient* client() const { return m_client; }

private:
    QThread m_thread;
    CZEMIComDataManager* m_manager;
    CountingClient* m_client;
};

void SameThreadSend(benchmark::State& state)
{
    Bus bus(false);
    for (auto _ : state)
        ZEMISendMessage("BENCH_Ping", nullptr);
    state.counters["delivered"] = static_cast<double>(bus.client()->count);
}

void CrossThreadSend(benchmark::State& state)
{
    Bus bus(true);
    for (auto _ : state)
        ZEMISendMessage("BENCH_Ping", nullptr);
    state.counters["delivered"] = static_cast<double>(bus.client()->count);
}

void QtBlockingQueuedCall(benchmark::State& state)
{
    QThread thread;
    thread.start();
    QObject receiver;
    receiver.moveToThread(&thread);
    long count = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(&receiver, [&count] { ++count; }, Qt::BlockingQueuedConnection);
    state.counters["delivered"] = static_cast<double>(count);
    // Stopped before receiver goes out of scope, so the object is not destroyed while its thread
    // may still deliver events to it.
    thread.quit();
    thread.wait();
}

BENCHMARK(SameThreadSend);
// Real time counts here because the calling thread mostly sleeps while the other one works, which
// its own CPU time would not show.
BENCHMARK(CrossThreadSend)->UseRealTime();
BENCHMARK(QtBlockingQueuedCall)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
