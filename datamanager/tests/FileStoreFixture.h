/*
 * Turns the file store's bus messages into short calls for tests: the message helpers fill a
 * record, send it and, where an answer is needed, return the field that the store wrote back into
 * it. Ids tie the calls together. A file id comes from open or create, begin turns it into a
 * transaction id, and recordData and sweepData put that id into records which a test can send
 * itself. Test files are written to a temporary directory first and then opened by path, and
 * savedText reads back what a commit wrote.
 */
#pragma once

// The file store registered as helper manager 4 on a real bus, as the main dialog registers it,
// with scripted prompts, a temporary application-data folder and a folder for files.

#include "datamanager/tests/BusClients.h"

#include "datamanager/store/ZEMIDataHlpManager.h"

#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/TestFiles.h"
#include "common/messages/DataMessages.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

class FileStoreTest : public BusTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the store is added to the rig that it prepares.
        BusTest::SetUp();
        ASSERT_TRUE(m_rig.addHelper(CreateDataHelperManager(), 4));
    }

    // ASSERT_TRUE returns from this function only. After an undelivered message the test is marked
    // as failed, but the calling helper goes on and reads the record as it stood before the send.
    static void send(const char* name, void* data) { ASSERT_TRUE(ZEMISendMessage(name, data)); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        testing_kit::writeFile(path(name), bytes);
        return path(name);
    }

    QString writeSample(const QString& name, const testing_kit::SampleMeasurementFile& sample) const
    {
        return write(name, sample.text());
    }

    static QByteArray read(const QString& path) { return testing_kit::readFile(path); }

    // The file id, or empty when the open failed.
    QString open(const QString& filePath, const QString& fileId = QString())
    {
        tagFILE_DATA file;
        file.path = filePath;
        file.fileId = fileId;
        send(message::kDataOpenFile, &file);
        // Unlike create, this sets no expectation on ok, so a test can also check that an open is
        // refused.
        return file.ok ? file.fileId : QString();
    }

    QString create(const QString& filePath)
    {
        tagFILE_DATA file;
        file.path = filePath;
        send(message::kDataCreateFile, &file);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed create is
        // recorded here and the id is returned all the same.
        EXPECT_TRUE(file.ok);
        return file.fileId;
    }

    void close(const QString& fileId)
    {
        tagFILE_DATA file;
        file.fileId = fileId;
        send(message::kDataCloseFile, &file);
    }

    bool commit(const QString& fileId, const QString& target = QString())
    {
        tagFILE_DATA file;
        file.path = target;
        file.fileId = fileId;
        send(message::kDataCommitFile, &file);
        return file.ok;
    }

    // The file's saved form as a commit to another path writes it.
    QByteArray savedText(const QString& fileId)
    {
        // Calls share this one name, so the bytes are read back at once, before a later call can
        // replace them.
        const QString scratch = path(QStringLiteral("scratch.xml"));
        EXPECT_TRUE(commit(fileId, scratch));
        return read(scratch);
    }

    QString begin(const QString& fileId)
    {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = fileId;
        send(message::kDataBeginTransaction, &transaction);
        return transaction.transaction;
    }

    // The payload is the bare id, not a tagTRANSACTION_DATA as in begin. It is taken by value
    // because send needs a non-const address.
    void end(QString transaction) { send(message::kDataEndTransaction, &transaction); }

    static tagRECORD_DATA recordData(const QString& transaction)
    {
        tagRECORD_DATA record;
        record.transaction = transaction;
        return record;
    }

    static tagSWEEPIDENT_DATA sweepData(const QString& transaction, const QString& ident = QString(),
                                        const QString& name = QString())
    {
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = transaction;
        sweep.ident = ident;
        sweep.name = name;
        return sweep;
    }

    // A transaction whose record cursor is the file's first test record.
    QString beginOnFirstRecord(const QString& fileId)
    {
        const QString transaction = begin(fileId);
        tagRECORD_DATA record = recordData(transaction);
        send(message::kDataZemiGetFirstRecord, &record);
        EXPECT_TRUE(record.found);
        return transaction;
    }

    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();

private:
    // Deleted with its contents when the fixture goes. Each test has its own fixture, so no file
    // carries over to the next test.
    QTemporaryDir m_dir;
};
