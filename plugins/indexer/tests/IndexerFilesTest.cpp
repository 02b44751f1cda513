// Adding files to the index and telling whether a file changed since: the rows a measurement
// file gives through the real file store, values as they are, and the time and digest rule.
#include "plugins/indexer/tests/IndexerFixture.h"

#include "common/text/MD5.h"
#include "common/text/ZEMIDateTime.h"

#include <QtCore/QFile>

namespace {

// The base set-up runs first because it gives the index its reader; every test below then starts
// with an open, empty database.
class IndexerFiles : public IndexerTest
{
protected:
    void SetUp() override
    {
        IndexerTest::SetUp();
        openIndex();
    }
};

// Follows one file from its nameplate to the log line, the file row, the data rows and the search.
// The expected digest and time are worked out from the file itself before it is added.
TEST_F(IndexerFiles, AddFileStoresTheDigestTheTimeAndOneRowPerNameplateEntry)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addNameplateText(QStringLiteral("Company"), QStringLiteral("O'Brien & Co"));
    sample.addNameplateText(QStringLiteral("SerialNumber"), QStringLiteral("T-100"));
    sample.addNameplateDate(QStringLiteral("TestDate"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("2021-03-05"));
    sample.addNameplateDate(QStringLiteral("Time"), QStringLiteral("hh:mm:ss"), QStringLiteral("14:07:09"));
    sample.addSweep(QStringLiteral("HV"));
    const QString file = writeSample(QStringLiteral("a.zemi"), sample);
    const QString md5 = CMD5().CalcMD5FromFile(file);
    const QString modified = CIndexer::FormatModifiedTime(file);
    // An MD5 digest is 16 bytes, written as 32 hexadecimal digits. Checking both texts here keeps
    // an empty one from matching an empty column further down.
    ASSERT_EQ(md5.size(), 32);
    ASSERT_FALSE(modified.isEmpty());

    // The capture has to begin before AddFile, which writes the line.
    CapturedLog log;
    index.AddFile(file);
    EXPECT_EQ(log.take(), indexingLine(file, md5, modified));

    EXPECT_EQ(rows(QStringLiteral("SELECT filename, md5, modified, offline FROM file")),
              QStringList({QStringList({file, md5, modified, QStringLiteral("0")}).join(QLatin1Char('|'))}));
    // A date takes the user's short-date format, a time of day its own pattern.
    const QString date = ZEMIFormatDateTime(QString(), 2021, 3, 5, 0, 0, 0);
    // Entry names come back in lower case and in nameplate order, while the values keep their
    // letter case.
    EXPECT_EQ(entriesOf(file), QStringList({QStringLiteral("company=O'Brien & Co"), QStringLiteral("serialnumber=T-100"),
                                            QStringLiteral("testdate=") + date, QStringLiteral("time=14:07:09")}));

    // The value's beginning in any letter case, the apostrophe as it is; never a text further in.
    std::vector<tagFINDRESULT_DATA> results;
    // "o'b" finds "O'Brien & Co": the letter case differs and the apostrophe is part of the match.
    EXPECT_EQ(index.Search(QStringLiteral("company"), QStringLiteral("o'b"), results), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].fileName, file);
    EXPECT_EQ(results[0].value, QStringLiteral("O'Brien & Co"));
    results.clear();
    EXPECT_EQ(index.Search(QStringLiteral("company"), QStringLiteral("Brien"), results), 0);
    // The value does begin this way, but under another entry, so the entry name has to restrict
    // the search.
    EXPECT_EQ(index.Search(QStringLiteral("serialnumber"), QStringLiteral("o'b"), results), 0);
}

TEST_F(IndexerFiles, AnEmptyNameplateGivesAFileRowWithoutDataRows)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("HV"));
    const QString file = writeSample(QStringLiteral("empty.zemi"), sample);
    index.AddFile(file);
    // The first file row of a new database gets id 1, which shows that the file itself was
    // recorded although it has no entries.
    EXPECT_EQ(index.GetFileId(file), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM data")), QStringList({"0"}));
}

// Values that would break a statement spliced together from texts, or a search by LIKE, are
// stored and found as they are.
TEST_F(IndexerFiles, ValuesWithQuotesWildcardsAndLineBreaksAreStoredAndFoundAsTheyAre)
{
    // The apostrophes would end a quoted SQL text early, % and _ are wildcards of LIKE, and the
    // last value would drop a table if it were pasted into a statement.
    const QStringList values{QStringLiteral("it's"), QStringLiteral("100% oil"), QStringLiteral("a_b"),
                             QStringLiteral("first\nsecond"), QStringLiteral("'); DROP TABLE file; --")};
    QList<QPair<QString, QString>> texts;
    // Each value gets an entry name of its own, Note0 to Note4, so each search below can meet only
    // one of them.
    for (int n = 0; n < values.size(); ++n)
        texts.append({QStringLiteral("Note%1").arg(n), values.at(n)});
    // The file name carries an apostrophe and both wildcards too, so the look-ups by path are
    // tested along with the values.
    const QString file = writeSample(QStringLiteral("it's 100%_odd.zemi"), sampleWith(texts));
    index.AddFile(file);

    QStringList expected;
    for (int n = 0; n < values.size(); ++n)
        expected.append(QStringLiteral("note%1=%2").arg(n).arg(values.at(n)));
    EXPECT_EQ(entriesOf(file), expected);
    // Goes from path to id and back, which works only if the odd name was stored unchanged.
    EXPECT_EQ(index.GetFileName(index.GetFileId(file)), file);
    for (int n = 0; n < values.size(); ++n) {
        std::vector<tagFINDRESULT_DATA> results;
        EXPECT_EQ(index.Search(QStringLiteral("note%1").arg(n), values.at(n), results), 1) << n;
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].fileName, file);
        EXPECT_EQ(results[0].value, values.at(n));
    }
}

// A reader that gives the texts it holds, one per item: what a reader of another kind of file
// could give the index.
class TextsReader : public CBaseReader
{
public:
    explicit TextsReader(QStringList texts)
        : m_texts(std::move(texts))
    {
    }
    // Each text leaves the list as it is handed out, so the reader can be run through only once.
    bool NextItem(QString& item) override
    {
        if (m_texts.isEmpty())
            return false;
        m_current = m_texts.takeFirst();
        item = m_current;
        return true;
    }
    // The caller's own string tells whether the entry was given already. For "no sign" the first
    // call, with an empty string, fills it in and answers 7; the second call gets the same text
    // back and answers -1. The caller must therefore pass the string on unchanged and start each
    // item with a different one.
    int NextEntry(QString& text) override
    {
        if (text == m_current)
            return -1;
        text = m_current;
        return static_cast<int>(text.size());
    }

private:
    QStringList m_texts;
    QString m_current;
};

// "kind=a=b" gives entry "kind" and value "a=b". A text without a sign and one that begins with it
// both give an empty entry name, and "trail=" gives an empty value.
TEST_F(IndexerFiles, AnEntryTextIsSplitAtItsFirstEqualsSignOrKeptWholeAsTheValue)
{
    TextsReader texts({QStringLiteral("kind=a=b"), QStringLiteral("no sign"), QStringLiteral("=lead"),
                       QStringLiteral("trail=")});
    index.SetReader(&texts);
    const QString file = path(QStringLiteral("a.zemi"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The rows come from the reader's texts, so these bytes have no part in them.
    out.write("anything");
    out.close();
    index.AddFile(file);
    EXPECT_EQ(rows(QStringLiteral("SELECT entry, value FROM data ORDER BY id")),
              QStringList({"kind|a=b", "|no sign", "|lead", "trail|"}));
}

TEST_F(IndexerFiles, AFileIsUpToDateWhenItsTimeOrElseItsBytesAreUnchanged)
{
    struct Case
    {
        const char* name;
        // False leaves the file out of the index, for the case without a row.
        bool indexed;
        // What happens to the file after it was indexed.
        std::function<void(const QString&)> change;
        bool upToDate;
    };
    // Writes another company to the same path, so the bytes and with them the digest change.
    const auto rewrite = [](const QString& file) {
        ASSERT_TRUE(sampleWith({{QStringLiteral("Company"), QStringLiteral("Other")}}).write(file));
    };
    const Case cases[] = {
        {"no row", false, [](const QString&) {}, false},
        {"same time", true, [](const QString&) {}, true},
        {"new time, same bytes", true, [](const QString& file) { touchLater(file); }, true},
        {"new time and new bytes", true,
         [&](const QString& file) {
             // The rewrite comes first because it sets a new modification time itself; touchLater
             // then moves that time on by a minute. The other way round, the write would undo the
             // move.
             rewrite(file);
             touchLater(file);
         },
         false},
        {"file deleted", true, [](const QString& file) { ASSERT_TRUE(QFile::remove(file)); }, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, 1.zemi, 2.zemi and so on, so no row of an earlier case
        // can answer for it.
        const QString file =
            writeSample(QStringLiteral("%1.zemi").arg(++number), sampleWith({{QStringLiteral("Company"), QStringLiteral("ACME")}}));
        if (c.indexed)
            index.AddFile(file);
        c.change(file);
        // With the same bytes under a new time the digest decides and the file still counts as up
        // to date; a deleted file does not, although its row is there.
        EXPECT_EQ(index.IsUpToDate(file), c.upToDate);
    }
}

// Needs a file system that tells letter case apart; elsewhere the second write would replace the
// first file.
TEST_F(IndexerFiles, PathsThatDifferOnlyInLetterCaseAreTwoFiles)
{
    const QString lower = writeSample(QStringLiteral("case.zemi"), sampleWith({{QStringLiteral("Company"), QStringLiteral("lower")}}));
    const QString upper = writeSample(QStringLiteral("CASE.zemi"), sampleWith({{QStringLiteral("Company"), QStringLiteral("upper")}}));
    index.AddFile(lower);
    index.AddFile(upper);
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file ORDER BY id")), QStringList({lower, upper}));
    EXPECT_EQ(entriesOf(lower), QStringList({"company=lower"}));
    EXPECT_EQ(entriesOf(upper), QStringList({"company=upper"}));
    // Removing one path must leave the file row and the data rows of its twin alone.
    index.RemoveFile(upper);
    EXPECT_EQ(rows(QStringLiteral("SELECT filename FROM file")), QStringList({lower}));
    EXPECT_EQ(entriesOf(lower), QStringList({"company=lower"}));
}

} // namespace
