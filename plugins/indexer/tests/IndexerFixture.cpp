/*
 * Builds the surroundings in which the index tests run and gives them ways to look at the result
 * from outside. The set-up puts the file store and a recorder on a bus and hands the index its
 * reader; a test then writes sample files, lets the index or the worker take them, and compares
 * the stored rows. Those rows are read over separate SQLite connections, so a test sees what was
 * committed and not what the index holds in memory. The worker exists only when a test asks for
 * it, and it is taken down before the bus.
 */
#include "plugins/indexer/tests/IndexerFixture.h"

#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/IndexerMessages.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

// The message decides what type the item's data has: an int for a progress report, a tagFILE_DATA
// for an opened file. The handlers cast on that basis and skip an item without data.
ZEMI_BEGIN_SUBMAP(IndexerBusRecorder)
    ZEMI_ON_MESSAGE(message::kIndexerProgressReport, 0, OnProgressReport)
    ZEMI_ON_MESSAGE(message::kDataOpenFile, 0, OnOpenFile)
ZEMI_END_SUBMAP()

void IndexerBusRecorder::OnProgressReport(IZEMIDataItem* item)
{
    if (const auto* length = static_cast<const int*>(item->GetData()))
        reports.push_back(*length);
}

void IndexerBusRecorder::OnOpenFile(IZEMIDataItem* item)
{
    if (const auto* file = static_cast<const tagFILE_DATA*>(item->GetData()))
        openedPaths.append(file->path);
}

void IndexerTest::SetUp()
{
    ASSERT_TRUE(m_files.isValid());
    ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
    ASSERT_TRUE(rig.attach(recorder));
    // The length belongs to the module and not to the fixture, so a value left by an earlier test
    // in the same process is cleared.
    SetIndexerLastReportedLength(0);
    // The database is not opened here; tests call openIndex when they are ready for it.
    index.SetReader(&reader);
}

void IndexerTest::TearDown()
{
    // Also runs when the set-up failed or no worker was made, hence the check. The order matters:
    // end the thread, drop the module's pointer, delete the worker, and only then take down the
    // bus.
    if (worker) {
        worker->Stop();
        SetIndexerCurrentWorker(nullptr);
        worker.reset();
    }
    rig.tearDown();
}

QString IndexerTest::path(const QString& name) const
{
    return m_files.filePath(name);
}

QString IndexerTest::writeSample(const QString& name, const testing_kit::SampleMeasurementFile& sample) const
{
    const QString file = path(name);
    // The name may contain folders: "sub/a.zemi" creates "sub" first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    EXPECT_TRUE(sample.write(file)) << file.toStdString();
    return file;
}

testing_kit::SampleMeasurementFile IndexerTest::sampleWith(const QList<QPair<QString, QString>>& texts)
{
    testing_kit::SampleMeasurementFile sample;
    for (const auto& [name, text] : texts)
        sample.addNameplateText(name, text);
    sample.addSweep(QStringLiteral("HV"));
    return sample;
}

// ReadWrite opens the file without cutting it off, so the bytes stay the same. The new time is
// counted from the old one and not from the clock, so it differs however fast the test runs.
void IndexerTest::touchLater(const QString& file)
{
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    const QDateTime before = handle.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(handle.setFileTime(before.addSecs(60), QFileDevice::FileModificationTime));
}

void IndexerTest::openIndex()
{
    index.Open();
    // The helpers below open databasePath() themselves, so they are of use only if the index works
    // on that same file.
    ASSERT_EQ(index.DatabasePath(), databasePath());
}

QString IndexerTest::databasePath() const
{
    return QDir(appData.appDataDir()).filePath(QStringLiteral("indexer.db"));
}

QStringList IndexerTest::rows(const QString& sql) const
{
    QStringList result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot read " << databasePath().toStdString();
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << text.constData();
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            // SQLite turns numbers into text here, so an integer 0 becomes "0". A null column
            // becomes "NULL", which keeps it apart from an empty text.
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                values.append(value ? QString::fromUtf8(value) : QStringLiteral("NULL"));
            }
            result.append(values.join(QLatin1Char('|')));
        }
    }
    // Reached after a failed prepare as well; the statement is then null and finalising it does
    // nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

void IndexerTest::runSql(const QString& sql) const
{
    sqlite3* db = nullptr;
    // Without the create flag a missing database is a failure and not a new empty file.
    if (sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot write " << databasePath().toStdString();
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << (message ? message : "failed") << " in " << sql.toStdString();
        // The message is allocated by SQLite and must be freed by it; null is allowed.
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

QStringList IndexerTest::entriesOf(const QString& file) const
{
    QString quoted = file;
    // The path is pasted into a quoted SQL text, where an apostrophe has to be doubled: "it's"
    // becomes "it''s".
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    QStringList entries;
    for (const QString& row : rows(QStringLiteral("SELECT data.entry || '=' || data.value FROM data JOIN file ON "
                                                  "file.id = data.file_id WHERE file.filename = '%1' ORDER BY data.id")
                                       .arg(quoted)))
        entries.append(row);
    return entries;
}

// Later calls answer the same worker, so a test can fill its queues before startWorker runs the
// thread.
CWorkerObserver& IndexerTest::makeWorker()
{
    if (!worker) {
        worker = std::make_unique<CWorkerObserver>(&index);
        SetIndexerCurrentWorker(worker.get());
    }
    return *worker;
}

void IndexerTest::startWorker()
{
    makeWorker().SetThread(CObserverThread::Start(worker.get(), "indexer worker"));
}

void IndexerTest::pauseWorker()
{
    ASSERT_TRUE(testing_kit::runOnWorker([this] { worker->Pause(); }));
}

bool IndexerTest::waitUntil(const std::function<bool()>& condition)
{
    return testing_kit::pumpUntil(condition);
}

void IndexerTest::pumpFor(int milliseconds)
{
    // The condition never holds, so the pumping lasts for the full time.
    testing_kit::pumpUntil([] { return false; }, milliseconds);
}

CapturedLog::CapturedLog()
{
    testing::internal::CaptureStdout();
}

CapturedLog::~CapturedLog()
{
    // Ends a capture that the test left open, for instance after a failed assertion; after an
    // earlier take this does nothing.
    take();
}

std::string CapturedLog::take()
{
    if (!m_capturing)
        return std::string();
    m_capturing = false;
    return testing::internal::GetCapturedStdout();
}

std::string indexingLine(const QString& file, const QString& md5, const QString& modified)
{
    // Tests compare the whole text, so every tab, space and line break counts.
    return ("Indexing file:" + file.toUtf8() + "\n\tMD5: " + md5.toUtf8() + "\n\tModified: " + modified.toUtf8() + "\n")
        .toStdString();
}
