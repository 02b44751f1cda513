// Parts of the program that outlive the data manager, in the orders a shutdown can produce: a
// window closed after it, a window of another thread, a helper manager deleted late, a dialog
// still open. None of them may reach the data manager once it is gone; under AddressSanitizer
// any such reach is a report.
#include "datamanager/tests/BusClients.h"

#include "datamanager/open/ConvertDialog.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "common/ui/ZEMIWaitDialog.h"
#include "common/messages/ZemiMessages.h"
#include "testing/Workers.h"

#include <QtCore/QThread>
#include <QtWidgets/QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A data manager that counts the calls of windows leaving the bus and of plain sends.
class CountingDataManager : public CZEMIComDataManager
{
public:
    std::atomic<int> calls{0};

    long SendSingleMessage(QObject* window, int refCount, const QString& name, int param, void* data,
                           QObject* sender, int kind, const QString& command) override
    {
        ++calls;
        return CZEMIComDataManager::SendSingleMessage(window, refCount, name, param, data, sender, kind, command);
    }
    void UnSubscribe(const QString& name, QObject* window) override
    {
        ++calls;
        CZEMIComDataManager::UnSubscribe(name, window);
    }
};

// A recording client owned by a thread with its own event loop, or by the calling thread.
class OwnedClient
{
public:
    explicit OwnedClient(bool onWorker)
        : m_client(new RecordingClient(QStringLiteral("C")))
    {
        if (onWorker) {
            m_thread.start();
            m_client->moveToThread(&m_thread);
        }
    }

    ~OwnedClient()
    {
        destroy();
        m_thread.quit();
        m_thread.wait();
    }

    // Runs the function on the owning thread and returns when it has run.
    void run(const std::function<void(RecordingClient&)>& function)
    {
        QMetaObject::invokeMethod(
            m_client, [this, &function] { function(*m_client); },
            m_thread.isRunning() ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
    }

    bool attach()
    {
        bool attached = false;
        run([&attached](RecordingClient& client) { attached = client.AttachDataManager(&client); });
        return attached;
    }

    IZEMIComDataManager* dataManager()
    {
        IZEMIComDataManager* seen = nullptr;
        run([&seen](RecordingClient& client) { seen = client.GetDataManager(); });
        return seen;
    }

    // Destroys the client on its own thread.
    void destroy()
    {
        if (m_client == nullptr)
            return;
        run([](RecordingClient& client) { delete &client; });
        m_client = nullptr;
    }

    // Destroys the client on its own thread without waiting; the event says when it is done.
    void destroyLater(std::atomic<bool>& go, std::atomic<bool>& done)
    {
        RecordingClient* client = std::exchange(m_client, nullptr);
        QMetaObject::invokeMethod(client, [client, &go, &done] {
            while (!go.load())
                QThread::yieldCurrentThread();
            delete client;
            done = true;
        });
    }

private:
    QThread m_thread;
    RecordingClient* m_client;
};

// The program's main window as the wait dialogs find it.
class MainWindow : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(MainWindow)

private:
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
};

ZEMI_BEGIN_SUBMAP(MainWindow)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
ZEMI_END_SUBMAP()

} // namespace

TEST(DataManagerLifetime, ClientLeftAttachedFindsTheDataManagerGoneAndSendsNothing)
{
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "client of a worker thread" : "client of the main thread");
        OwnedClient client(onWorker);
        auto* first = new CZEMIComDataManager();
        ASSERT_TRUE(client.attach());
        EXPECT_EQ(client.dataManager(), first);

        first->Delete();
        EXPECT_EQ(client.dataManager(), nullptr);

        // A data manager published later hears nothing from the window of the first.
        auto* next = new CountingDataManager();
        client.destroy();
        EXPECT_EQ(next->calls.load(), 0);
        next->Delete();
    }
}

TEST(DataManagerLifetime, ClientOfAWorkerLeavingWhileTheDataManagerGoes)
{
    // The window of a worker leaves the bus at the moment the main thread deletes the data
    // manager; whichever comes first, neither touches what the other freed.
    for (int round = 0; round < 40; ++round) {
        OwnedClient client(true);
        auto* dm = new CZEMIComDataManager();
        ASSERT_TRUE(client.attach());
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
        client.destroyLater(go, done);
        go = true;
        dm->Delete();
        ASSERT_TRUE(testing_kit::pumpUntil([&done] { return done.load(); }));
    }
}

TEST(DataManagerLifetime, HelperManagersDeletedAfterTheDataManager)
{
    auto* dm = new CZEMIComDataManager();
    dm->AddHelperManager(CreateDataHelperManager(), 4);
    dm->AddHelperManager(CreateOpenHelperManager(), 0);
    ASSERT_TRUE(dm->InitHelperManager(4));
    ASSERT_TRUE(dm->InitHelperManager(0));
    IZEMIHelperManager* store = dm->GetHelperManager(4);
    IZEMIHelperManager* opener = dm->GetHelperManager(0);

    dm->Delete();
    auto* next = new CountingDataManager();
    opener->Delete();
    store->Delete();
    EXPECT_EQ(next->calls.load(), 0);
    EXPECT_EQ(next->GetHelperManager(4), nullptr);
    next->Delete();
}

TEST(DataManagerLifetime, HelperManagerDeletedWithoutDeleteLeavesTheRegistry)
{
    testing_kit::BusRig rig;
    ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
    // Whoever destroys the helper, the data manager never calls it again.
    delete dynamic_cast<QObject*>(rig.dm()->GetHelperManager(4));
    EXPECT_EQ(rig.dm()->GetHelperManager(4), nullptr);
    rig.dm()->SetHelperComObject(nullptr);
}

TEST(DataManagerLifetime, DialogsStillOpenWhenTheDataManagerGoes)
{
    auto* dm = new CZEMIComDataManager();
    auto mainWindow = std::make_unique<MainWindow>();
    mainWindow->show();
    ASSERT_TRUE(mainWindow->AttachDataManager(mainWindow.get()));

    CZEMIWaitDialog waitDialog;
    ASSERT_TRUE(waitDialog.StartModal());
    CConvertDialog convertDialog(dm, QStringLiteral("/tmp/older"));

    dm->Delete();
    EXPECT_EQ(ZEMIGetMainWnd(), nullptr);
    // With nobody to ask, the chosen file is not refused as open elsewhere.
    EXPECT_FALSE(convertDialog.OnFileNameOK());
    waitDialog.StopModal();
    mainWindow.reset();
}
