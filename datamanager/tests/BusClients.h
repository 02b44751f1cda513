#pragma once

// Bus clients and a fixture shared by the data manager's tests: a real data manager, published
// for the test, and a client class that records what reaches it.

#include "datamanager/router/ZEMIComDataManager.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "testing/BusRig.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>

class BusTest : public ::testing::Test
{
protected:
    void SetUp() override { dm = m_rig.dm(); }
    void TearDown() override
    {
        m_rig.tearDown();
        dm = nullptr;
    }

    QStringList subscribersOf(const QString& name)
    {
        QList<QObject*> windows;
        dm->GetSubscribers(name, windows);
        QStringList names;
        for (QObject* window : windows)
            names.append(window->objectName());
        return names;
    }

    testing_kit::BusRig m_rig;
    CZEMIComDataManager* dm = nullptr;
};

// Records each handler run as "<name>:<handler>" in a journal shared by several clients.
class RecordingClient : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(RecordingClient)

public:
    explicit RecordingClient(const QString& name, QStringList* journal = nullptr)
        : m_journal(journal)
    {
        setObjectName(name);
    }

    // What the text-reply handler of "T" answers.
    QString reply;
    // Run inside the "X" and "T" handlers, on the window's thread.
    std::function<void(IZEMIDataItem*)> onMessage;
    std::function<void()> onReply;

    int runs = 0;
    int lastParam = 0;
    void* lastData = nullptr;
    QObject* lastSender = nullptr;
    QThread* lastThread = nullptr;
    QString lastError;
    int lastErrorCode = 0;
    int initClientCalls = 0;
    int uninitClientCalls = 0;

    void OnInitClient() override { ++initClientCalls; }
    void OnUninitClient() override { ++uninitClientCalls; }

protected:
    void record(const char* handler, IZEMIDataItem* item)
    {
        ++runs;
        lastThread = QThread::currentThread();
        if (item != nullptr) {
            lastParam = item->GetParam();
            lastData = item->GetData();
            lastSender = item->GetSender();
        }
        if (m_journal != nullptr)
            m_journal->append(objectName() + QLatin1Char(':') + QLatin1String(handler));
    }

    void OnX(IZEMIDataItem* item)
    {
        record("X", item);
        if (onMessage)
            onMessage(item);
    }
    void OnXAgain(IZEMIDataItem* item) { record("X2", item); }
    void OnOpenFile(IZEMIDataItem* item) { record("OpenFile", item); }
    QString OnText(IZEMIDataItem* item)
    {
        record("T", item);
        if (onReply)
            onReply();
        return reply;
    }
    QString OnTextAgain(IZEMIDataItem* item)
    {
        record("T2", item);
        return reply + QStringLiteral("!");
    }
    void OnError(const QString& name, int code)
    {
        record("E", nullptr);
        lastError = name;
        lastErrorCode = code;
    }
    void OnRequest(void* record)
    {
        this->record("R", nullptr);
        *static_cast<int*>(record) = 42;
    }
    void OnCommandGo(IZEMIDataItem* item) { record("go", item); }
    void OnCommandStop(IZEMIDataItem* item) { record("stop", item); }

private:
    QStringList* m_journal;
};
