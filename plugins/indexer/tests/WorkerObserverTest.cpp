// The indexing worker on its own thread, with the real index, store and bus: its queues, its
// reports, the locks it yields to, pausing and stopping, and the rows it keeps or removes.
#include "plugins/indexer/tests/IndexerFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <chrono>
#include <thread>

namespace {

class WorkerObserver : public IndexerTest
{
protected:
    void SetUp() override
    {
        IndexerTest::SetUp();
        openIndex();
    }

    QString sample(const QString& name, const QString& company = QStringLiteral("ACME"))
    {
        return writeSample(name, sampleWith({{QStringLiteral("Company"), company}}));
    }

    // Pumps until the file's stored entries are these.
    bool waitForEntries(const QString& file, const QStringList& entries)
    {
        return waitUntil([&] { return entriesOf(file) == entries; });
    }

    static int countOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(WorkerObserver, APathQueuedTwiceBeforeItIsTakenIsIndexedOnceAndExaminedAgainLater)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    makeWorker();
    worker->QueueFile(a);
    worker->QueueFile(a);
    EXPECT_EQ(worker->GetQueuedFiles(), QStringList({a}));

    CapturedLog log;
    startWorker();
    ASSERT_TRUE(waitForEntries(a, {"company=ACME"}));
    // Queued again it is taken and found unchanged: not read again.
    worker->QueueFile(a);
    ASSERT_TRUE(waitUntil([&] { return worker->GetQueuedFiles().isEmpty(); }));
    pauseWorker();
    const std::string written = log.take();
    EXPECT_EQ(countOf(written, "Indexing file:"), 1) << written;
    EXPECT_EQ(recorder.openedPaths, QStringList({a}));
}

// The length is reported before the head is taken; the pass that takes the last path sets no
// work, so 0 goes out only when something wakes the loop again.
TEST_F(WorkerObserver, ThreeQueuedPathsAreReportedAsThreeTwoOneAndZeroOnlyWithNewWork)
{
    makeWorker();
    const QStringList files{sample(QStringLiteral("a.zemi")), sample(QStringLiteral("b.zemi")), sample(QStringLiteral("c.zemi"))};
    for (const QString& file : files)
        worker->QueueFile(file);
    startWorker();
    ASSERT_TRUE(waitForEntries(files.last(), {"company=ACME"}));
    pauseWorker();
    EXPECT_EQ(recorder.reports, (std::vector<int>{3, 2, 1}));
    worker->Resume();
    ASSERT_TRUE(waitUntil([&] { return recorder.reports.size() == 4; }));
    EXPECT_EQ(recorder.reports, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(WorkerObserver, WhileTheIndexLockIsHeldNothingIsTakenAndTheLengthIsReportedOnce)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    startWorker();
    index.Lock();
    worker->QueueFile(a);
    ASSERT_TRUE(waitUntil([&] { return recorder.reports == std::vector<int>{1}; }));
    pumpFor(300);
    EXPECT_EQ(worker->GetQueuedFiles(), QStringList({a}));
    EXPECT_EQ(recorder.reports, std::vector<int>{1});
    EXPECT_TRUE(recorder.openedPaths.isEmpty());
    index.Unlock();
    EXPECT_TRUE(waitForEntries(a, {"company=ACME"}));
}

TEST_F(WorkerObserver, APathReportedRemovedAndThenAddedStaysInTheAddQueueOnly)
{
    makeWorker();
    const QString p = path(QStringLiteral("p.zemi"));
    worker->RemoveFile(p);
    worker->QueueFile(p);
    EXPECT_EQ(worker->GetQueuedFiles(), QStringList({p}));
    EXPECT_TRUE(worker->GetRemovedFiles().isEmpty());
    // The other way round the path waits to be removed only.
    worker->RemoveFile(p);
    EXPECT_TRUE(worker->GetQueuedFiles().isEmpty());
    EXPECT_EQ(worker->GetRemovedFiles(), QStringList({p}));
}

// The watcher reports a rename as the old name removed and the new one added: the new name is
// indexed first, then the old one, which no longer exists, loses its rows.
TEST_F(WorkerObserver, AFileRenamedAwayLosesItsRowsOnceTheAddQueueIsEmpty)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    index.AddFile(a);
    const QString renamed = path(QStringLiteral("renamed.zemi"));
    ASSERT_TRUE(QFile::rename(a, renamed));
    makeWorker();
    worker->RemoveFile(a);
    worker->QueueFile(renamed);
    startWorker();
    ASSERT_TRUE(waitUntil([&] { return index.GetFileId(a) == -1 && worker->GetRemovedFiles().isEmpty(); }));
    pauseWorker();
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file")), QStringList({renamed}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM data")), QStringList({"1"}));
    EXPECT_EQ(entriesOf(renamed), QStringList({"company=ACME"}));
}

// A removal whose file is there again (saved anew under its old name) keeps the file's rows.
TEST_F(WorkerObserver, AReportedRemovalOfAFileThatExistsKeepsItsRows)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    index.AddFile(a);
    makeWorker();
    worker->RemoveFile(a);
    startWorker();
    ASSERT_TRUE(waitUntil([&] { return worker->GetRemovedFiles().isEmpty(); }));
    pauseWorker();
    EXPECT_EQ(entriesOf(a), QStringList({"company=ACME"}));
}

TEST_F(WorkerObserver, PauseWaitsForTheLoopAndASecondPauseReturnsAtOnce)
{
    startWorker();
    pauseWorker();
    EXPECT_TRUE(worker->IsPaused());
    const QString a = sample(QStringLiteral("a.zemi"));
    worker->QueueFile(a);
    pumpFor(300);
    EXPECT_EQ(worker->GetQueuedFiles(), QStringList({a}));
    // The loop is waiting for the resume and acknowledges nothing: only an answer without a wait
    // lets this return.
    pauseWorker();
    worker->Resume();
    EXPECT_FALSE(worker->IsPaused());
    EXPECT_TRUE(waitForEntries(a, {"company=ACME"}));
}

TEST_F(WorkerObserver, AResumeWithoutAPauseLetsTheNextPauseReturn)
{
    startWorker();
    worker->Resume();
    pauseWorker();
    EXPECT_TRUE(worker->IsPaused());
}

TEST_F(WorkerObserver, StopEndsThePausedLoop)
{
    startWorker();
    pauseWorker();
    worker->Stop();
    EXPECT_TRUE(worker->GetThread()->HasEnded());
    EXPECT_EQ(worker->GetThread()->ExitCode(), 0);
}

// The worker's first send of a pass goes to this thread; Stop keeps this thread's messages
// flowing while it waits, so the worker's send is delivered and its loop can end.
TEST_F(WorkerObserver, StopFromTheMainThreadEndsALoopWaitingOnADeliveryToIt)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    startWorker();
    worker->QueueFile(a);
    // Without pumping: the worker reaches its report to this thread and waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    worker->Stop();
    EXPECT_TRUE(worker->GetThread()->HasEnded());
}

TEST_F(WorkerObserver, AFolderOrAFileThatIsNoMeasurementFileIsOpenedByNobody)
{
    const QString folder = path(QStringLiteral("folder.zemi"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString text = path(QStringLiteral("notes.txt"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Company=ACME\n");
    }
    const QString a = sample(QStringLiteral("a.ZEMI"));
    makeWorker();
    for (const QString& queued : {folder, folder + QLatin1Char('/'), text, a})
        worker->QueueFile(queued);
    startWorker();
    ASSERT_TRUE(waitForEntries(a, {"company=ACME"}));
    EXPECT_EQ(recorder.openedPaths, QStringList({a}));
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file")), QStringList({a}));
}

// Indexed files go on the scan list when indexing starts; the loop examines them one per pass,
// without other work to wake it, and so finds the files that went while it was not running.
TEST_F(WorkerObserver, IndexedFilesOnTheScanListAreExaminedAndAGoneOneLosesItsRows)
{
    const QString a = sample(QStringLiteral("a.zemi"));
    const QString b = sample(QStringLiteral("b.zemi"));
    index.AddFile(a);
    index.AddFile(b);
    ASSERT_TRUE(QFile::remove(a));
    makeWorker();
    index.QueueIndexedFiles();
    EXPECT_EQ(worker->GetScanList(), QStringList({a, b}));

    // While the scan lock is held (a folder is being added) nothing moves from the scan list.
    worker->LockScan();
    startWorker();
    pumpFor(300);
    EXPECT_EQ(worker->GetScanList(), QStringList({a, b}));
    worker->UnlockScan();

    ASSERT_TRUE(waitUntil([&] { return worker->GetScanList().isEmpty() && index.GetFileId(a) == -1; }));
    pauseWorker();
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file")), QStringList({b}));
    EXPECT_EQ(entriesOf(b), QStringList({"company=ACME"}));
}

// Rows are replaced only by rows read in full and written in full: a file that cannot be read now,
// or whose new rows cannot be written, keeps what the index knew of it.
class WorkerKeepsRows : public WorkerObserver
{
protected:
    // Indexes A and makes B; the worker will take A, then B.
    void SetUp() override
    {
        WorkerObserver::SetUp();
        a = sample(QStringLiteral("a.zemi"), QStringLiteral("Old"));
        index.AddFile(a);
        b = sample(QStringLiteral("b.zemi"));
    }

    // Queues A then B and waits until B's rows are committed.
    void indexAThenB()
    {
        makeWorker();
        worker->QueueFile(a);
        worker->QueueFile(b);
        startWorker();
        ASSERT_TRUE(waitForEntries(b, {"company=ACME"}));
        pauseWorker();
    }

    QString a;
    QString b;
};

TEST_F(WorkerKeepsRows, AFileTheStoreRefusesKeepsItsRowsAndLogsNoIndexingLine)
{
    const char* refusedTexts[] = {"not xml", ""};
    for (const char* refused : refusedTexts) {
        SCOPED_TRACE(refused);
        {
            QFile out(a);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(refused);
        }
        touchLater(a);
        CapturedLog log;
        indexAThenB();
        const std::string written = log.take();
        EXPECT_EQ(written.find("Indexing file:" + a.toStdString()), std::string::npos) << written;
        EXPECT_EQ(entriesOf(a), QStringList({"company=Old"}));
        worker->Stop();
        SetIndexerCurrentWorker(nullptr);
        worker.reset();
        index.RemoveFile(b);
    }
}

TEST_F(WorkerKeepsRows, AFileWhoseNewRowsCannotBeWrittenKeepsItsOldRows)
{
    runSql(QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON data WHEN NEW.entry = 'boom' "
                          "BEGIN SELECT RAISE(ABORT, 'boom refused'); END"));
    ASSERT_TRUE(writeSample(QStringLiteral("a.zemi"), sampleWith({{QStringLiteral("Company"), QStringLiteral("New")},
                                                                   {QStringLiteral("Boom"), QStringLiteral("1")}}))
                    .size());
    touchLater(a);
    const QString oldMd5 = index.GetMd5(a);
    CapturedLog log;
    indexAThenB();
    const std::string written = log.take();
    EXPECT_NE(written.find("boom refused"), std::string::npos) << written;
    EXPECT_EQ(entriesOf(a), QStringList({"company=Old"}));
    EXPECT_EQ(index.GetMd5(a), oldMd5);
}

TEST_F(WorkerKeepsRows, AFileDeletedFromAFolderThatStillHoldsOthersLosesItsRows)
{
    ASSERT_TRUE(QFile::remove(a));
    indexAThenB();
    EXPECT_EQ(index.GetFileId(a), -1);
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file")), QStringList({b}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM data")), QStringList({"1"}));
}

} // namespace
