// The open helper's rescue of a recording left beside a measurement file.
#include "datamanager/open/tests/OpenHelperFixture.h"

#include "common/messages/ZemiMessages.h"

#include <QtCore/QDateTime>

#include <optional>

using testing_kit::SampleMeasurementFile;

namespace {

// Every failed rescue in these tests reports with this text first and the specific reason
// appended. The prompts are compared whole, so wording and line breaks must match exactly.
const QString kPrefix = QStringLiteral("Failed to save measurement data to file. Your measurement data has been "
                                       "lost!\n\nSpecific error information:\n");
// Shown when points were dropped. The %1 stays in the constant until the test fills in the
// recording's path.
const QString kWarning = QStringLiteral("Invalid measure point found. One or more measurement points has been "
                                        "removed!\n\nThe file was %1");
// The frequency 500 occurs in no recording below, so an old point surviving a rescue would show up
// in the comparison of C's data.
const QByteArray kStoredData = "500,1,2,3,4,5,6;";

class RescueTest : public OpenHelperTest
{
protected:
    void SetUp() override
    {
        OpenHelperTest::SetUp();
        filePath = path(QStringLiteral("t.zemi"));
        recordingPath = filePath + QStringLiteral(".tmp");
    }

    // Test record 1 holds A, test record 2 holds C (no date or time); the mark, when given, names
    // its text and sweep.
    void writeFile(const std::optional<QPair<QString, QString>>& mark)
    {
        SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("A"), QStringLiteral("{A}")).points = SampleMeasurementFile::points(2);
        sample.addRecord();
        sample.addSweep(QStringLiteral("C"), QStringLiteral("{C}")).dataText = kStoredData;
        if (mark)
            sample.setRecordingMark(mark->first, mark->second);
        ASSERT_TRUE(sample.write(filePath));
        // Far in the past, so that any rewrite shows.
        QFile file(filePath);
        // ReadWrite keeps the content just written, whereas WriteOnly alone would truncate it. The
        // file has to be open for its time to be set.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    void rescue(const QString& fileId)
    {
        // The message carries a pointer to a non-const string, so it gets a local copy that
        // outlives the send.
        QString id = fileId;
        send(message::kZemiRescueTempFile, &id);
    }

    // The texts of the questions asked from the one of that index on.
    QStringList promptTexts(qsizetype from = 0) const
    {
        QStringList texts;
        for (const auto& asked : prompts->asked().mid(from)) {
            EXPECT_EQ(asked.caption, QStringLiteral("Failed to save measurement data"));
            EXPECT_EQ(asked.type, 0x10u);
            texts.append(asked.text);
        }
        return texts;
    }

    QString filePath;
    QString recordingPath;
};

// One recording and its expected outcome. When storedData is set the rescue succeeds, otherwise
// the measurement file must stay untouched.
struct RescueCase
{
    const char* what;
    // The mark's sweep; its text is the recording's path unless it names the victim file.
    const char* markSweep;
    bool markNamesVictim;
    // None: there is no recording file.
    std::optional<QByteArray> recording;
    // C's data on disk afterwards; none: the file on disk is unchanged.
    std::optional<QStringList> storedData;
    // Texts shown; %1 is the recording's path.
    QStringList texts;
};

// Falling points are stored in rising order: 2000 then 1000 becomes 1000 then 2000. A point whose
// first value after the frequency is 0 is dropped, with a warning if others remain and with a
// warning followed by a failure if none do. A lone newline counts as a recording without points
// and leaves C with no Data node at all, since select would return one empty text for an empty
// node. A recording of zero bytes is a failure instead.
const RescueCase rescueCases[] = {
    {"rising points", "{C}", false, "1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;",
     QStringList{"1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;"}, {}},
    {"falling points", "{C}", false, "2000,1,2,3,4,5,6;1000,1,2,3,4,5,6;\n",
     QStringList{"1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;"}, {}},
    {"mark naming another file", "{C}", true, "1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;",
     QStringList{"1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;"}, {}},
    {"invalid second point", "{C}", false, "1000,1,2,3,4,5,6;2000,0,2,3,4,5,6;",
     QStringList{"1000,1,2,3,4,5,6;"}, {kWarning}},
    {"empty line", "{C}", false, "\n", QStringList{}, {}},
    {"empty recording", "{C}", false, "", std::nullopt,
     {kPrefix + "Failed to read temp file for rescue.\nThe file was %1"}},
    {"every point invalid", "{C}", false, "1000,0,2,3,4,5,6;", std::nullopt,
     {kWarning, kPrefix + "Corrupt temp data file.\nThe file was %1"}},
    {"no recording", "{C}", false, std::nullopt, std::nullopt,
     {kPrefix + "Failed to open temp file for rescue.\nThe file was %1"}},
    {"unknown sweep", "{X}", false, "1000,1,2,3,4,5,6;", std::nullopt,
     {kPrefix + "Sweep not found in rescue file.\nThe file was %1"}},
};

TEST_F(RescueTest, RecordingMovesIntoTheMarkedSweepOfAnyRecord)
{
    // One case puts this path into the mark. Its points would be valid data, but the rescue must
    // take the recording beside the measurement file and leave this one alone.
    const QString victimPath = path(QStringLiteral("victim.txt"));
    for (const RescueCase& c : rescueCases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("victim.txt"), "2000,1,2,3,4,5,6;");
        writeFile(qMakePair(c.markNamesVictim ? victimPath : recordingPath, QString::fromLatin1(c.markSweep)));
        // Failed cases leave their recording behind, so without this the "no recording" case would
        // find the one from the case before it.
        QFile::remove(recordingPath);
        if (c.recording)
            write(QStringLiteral("t.zemi.tmp"), *c.recording);
        const QByteArray before = read(filePath);
        const QDateTime modified = QFileInfo(filePath).lastModified();
        const QString fileId = open(filePath);
        // Prompts accumulate over the loop, so only those from this index on belong to this case's
        // rescue.
        const qsizetype askedBefore = prompts->asked().size();

        rescue(fileId);
        close(fileId);

        QStringList texts;
        for (const QString& text : c.texts)
            texts.append(text.arg(recordingPath));
        EXPECT_EQ(promptTexts(askedBefore), texts);
        if (c.storedData) {
            const auto document = parse(filePath);
            EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord[2]/Sweep[Ident='{C}']/Data"), *c.storedData);
            EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord[1]/Sweep/Data").size(), 1);
            // A successful rescue also removes the mark and deletes the recording.
            EXPECT_TRUE(select(*document, "/Zemicore/TempDataFile").isEmpty());
            EXPECT_FALSE(QFile::exists(recordingPath));
        } else {
            EXPECT_EQ(read(filePath), before);
            // The time reveals a rewrite that happens to produce identical bytes.
            EXPECT_EQ(QFileInfo(filePath).lastModified(), modified);
            EXPECT_EQ(QFile::exists(recordingPath), c.recording.has_value());
        }
        EXPECT_EQ(read(victimPath), QByteArray("2000,1,2,3,4,5,6;"));
    }
}

TEST_F(RescueTest, FileWithoutMarkIsLeftAlone)
{
    writeFile(std::nullopt);
    // A valid recording lies beside the file, so only the absent mark can keep the rescue from
    // using it.
    write(QStringLiteral("t.zemi.tmp"), "1000,1,2,3,4,5,6;");
    const QByteArray before = read(filePath);
    const QDateTime modified = QFileInfo(filePath).lastModified();

    rescue(open(filePath));

    EXPECT_EQ(read(filePath), before);
    EXPECT_EQ(QFileInfo(filePath).lastModified(), modified);
    EXPECT_TRUE(QFile::exists(recordingPath));
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(RescueTest, RescueWithoutFileIdSaysSo)
{
    // A null pointer stands for the absent file id, which must end in a prompt.
    send(message::kZemiRescueTempFile, nullptr);
    EXPECT_EQ(promptTexts(), QStringList{kPrefix + "No file id given in HandleRescueTempFileMessage()\n"});
}

} // namespace
