#pragma once

// The index over its real database in a temporary application-data folder, with the measurement
// reader asking the real file store on a real bus, and the worker on a thread of its own when a
// test starts it. A recorder on the bus keeps the progress reports and the files the store was
// asked to open.

#include "plugins/indexer/Indexer.h"
#include "plugins/indexer/IndexerModule.h"
#include "plugins/indexer/VeyFileReader.h"
#include "plugins/indexer/WorkerObserver.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/settings/ZEMIAppValues.h"
#include "testing/BusRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps what reaches it on the bus: the queue lengths the worker reports and the paths the file
// store is asked to open.
class IndexerBusRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(IndexerBusRecorder)

public:
    std::vector<int> reports;
    QStringList openedPaths;

    void OnProgressReport(IZEMIDataItem* item);
    void OnOpenFile(IZEMIDataItem* item);
};

class IndexerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the test's folder for files.
    QString path(const QString& name) const;
    // That folder.
    QString filesFolder() const { return m_files.path(); }
    // Writes the sample there and answers its path.
    QString writeSample(const QString& name, const testing_kit::SampleMeasurementFile& sample) const;
    // A sample whose nameplate holds the texts, in order.
    static testing_kit::SampleMeasurementFile sampleWith(const QList<QPair<QString, QString>>& texts);
    // Gives the file a modification time a minute after the one it has.
    static void touchLater(const QString& file);

    // Opens the index's database in the application-data folder.
    void openIndex();
    QString databasePath() const;

    // The rows of a query on a connection of the test's own, which reads the database file apart
    // from the index's connection; each row's values joined by "|".
    QStringList rows(const QString& sql) const;
    // Runs statements on a connection of the test's own that may write.
    void runSql(const QString& sql) const;
    // The data rows of the file as "entry=value", in the order stored.
    QStringList entriesOf(const QString& file) const;

    // Makes the worker, as the current worker of the module, without starting its thread.
    CWorkerObserver& makeWorker();
    // Starts the worker (made first when there is none) on its thread.
    void startWorker();
    // Pauses the worker as the manager does, from a thread of its own while this thread pumps:
    // when it returns, the loop has ended its pass and takes nothing more.
    void pauseWorker();
    // Pumps until the condition holds; false when the limit ran out.
    static bool waitUntil(const std::function<bool()>& condition);
    // Pumps for a while, giving the worker time to do what it must not.
    static void pumpFor(int milliseconds);

    testing_kit::TempAppData appData;
    // The system's application-data folder is the temporary one while the test runs.
    struct AppDataFolder
    {
        explicit AppDataFolder(const QString& folder)
            : previous(GetZmAppDataDir())
        {
            SetZmAppDataDir(folder);
        }
        ~AppDataFolder() { SetZmAppDataDir(previous); }
        QString previous;
    } appDataFolder{appData.appDataDir()};
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedTimeScale timeScale{0.2};
    testing_kit::BusRig rig;
    IndexerBusRecorder recorder;
    CVeyFileReader reader;
    CIndexer index;
    std::unique_ptr<CWorkerObserver> worker;

private:
    QTemporaryDir m_files;
};

// The standard output written while it lives, read when the test asks.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Ends the capture and answers what was written; empty on later calls.
    std::string take();

private:
    bool m_capturing = true;
};

// The log line of an indexed file, as AddFile writes it.
std::string indexingLine(const QString& file, const QString& md5, const QString& modified);
