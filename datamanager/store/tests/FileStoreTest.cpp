/*
 * Checks a measurement file store by sending it bus messages and comparing the replies, the bytes
 * on disk and the prompts it raises. A test usually opens or creates a document under a file id,
 * begins a transaction on that id, and passes the transaction id in the record, sweep and
 * custom-data messages. A transaction has its own cursor into the document, so a message that
 * finds or adds a node decides what the following ones act on. Changes stay in the registered
 * document in memory until a commit of the file id writes them to a path.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "common/messages/DataMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/text/MD5.h"
#include "testing/FileSizeLimit.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
// The prompt for a failed commit is this text followed directly by the specific reason. The tests
// compare the full string, so the line breaks count.
const QString kSavePrefix = QStringLiteral(
    "Failed to save measurement file. Your measurement data has been lost!\n\nSpecific error information:\n");
const QString kSaveCaption = QStringLiteral("Failed to save measurement file");

// Answers every question with a check of what the store reports while it is asking.
class BusyProbe : public platform::PromptService
{
public:
    // Starts false, so a true seen afterwards can only come from a reply given while the prompt
    // was up.
    bool working = false;
    tagCLOSEAPP_DATA closing;

    // Runs nested inside the open that raised the question, so both messages are sent before that
    // open has returned. Answering No leaves the file read-only.
    int ask(const platform::Prompt&) override
    {
        ZEMISendMessage(message::kZemiWorking, &working);
        ZEMISendMessage(message::kZemiCloseApplication, &closing);
        return platform::prompt::AnswerNo;
    }
};

// Returns the permission bits without the file type, so the result can go back into chmod. A path
// that cannot be examined gives 0.
mode_t modeOf(const QString& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The read-only attribute: the owner-write bit.
void clearOwnerWrite(const QString& path)
{
    // For example, 0644 becomes 0444; the other bits stay as they are. A failed assertion here
    // leaves only this helper, and the calling test runs on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), modeOf(path) & ~S_IWUSR), 0);
}

// Hidden entries are included so that a leftover temporary file with a dot name would show.
// Subfolders are not listed.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST_F(FileStoreTest, NewFileWrittenInTheSavedFormAndReadBack)
{
    const QString target = path(QStringLiteral("new.zemi"));
    const QString fileId = create(target);
    ASSERT_FALSE(fileId.isEmpty());
    // Creating registers a document in memory; the file itself appears with the commit.
    EXPECT_FALSE(QFile::exists(target));

    QString transaction = begin(fileId);
    // A dash stands for nothing to store: the expected TestRecord below holds its sweep and no
    // other child.
    tagRECORD_DATA record{transaction, QStringLiteral("-"), QStringLiteral("-")};
    send(message::kDataZemiAddRecord, &record);
    ASSERT_TRUE(record.found);

    // The empty ident asks the store to make one, which comes back in the same record as
    // upper-case hex digits in groups of 8, 4, 4, 4 and 12. No record is named here, because
    // adding one has already put the cursor on it.
    tagSWEEPIDENT_DATA sweep = sweepData(transaction, QString(), QStringLiteral("S1"));
    send(message::kDataZemiAddSweep, &sweep);
    ASSERT_TRUE(sweep.found);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(sweep.ident).hasMatch())
        << sweep.ident.toStdString();

    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    // The lowest byte is written first: 0x12, 0x34, 0x56 become #123456. The width has no write
    // flag set here, so no width node is expected.
    info.color = 0x563412;
    info.writeColor = true;
    info.date = QStringLiteral("-");
    info.time = QStringLiteral("-");
    send(message::kDataZemiSetSweepInfo, &info);

    CSweepDataList points;
    // For a point list the transaction id travels in its name.
    points.name = transaction;
    // A point is saved as the frequency and six values, joined by commas and closed by a
    // semicolon. 2000000 takes the shorter form 2e+06 and must still read back as exactly 2e6.
    points.AddTail(tagSWEEPDATA_DATA{{}, 1000, {1.5, 0.25, 0, -10, 20.5, 3}});
    points.AddTail(tagSWEEPDATA_DATA{{}, 2000000, {1, 1, 1, 0, 0, 0}});
    send(message::kDataZemiSetSweepData, &points);
    end(transaction);
    ASSERT_TRUE(commit(fileId));

    const QByteArray expected = kDeclaration
                              + "<Zemicore>\n"
                                "   <Zemi>\n"
                                "      <TestRecord>\n"
                                "         <Sweep>\n"
                                "            <Name>S1</Name>\n"
                                "            <Ident>" + sweep.ident.toLatin1() + "</Ident>\n"
                                "            <Color>#123456</Color>\n"
                                "            <Data>1000,1.5,0.25,0,-10,20.5,3;2e+06,1,1,1,0,0,0;</Data>\n"
                                "         </Sweep>\n"
                                "      </TestRecord>\n"
                                "   </Zemi>\n"
                                "</Zemicore>\n";
    EXPECT_EQ(read(target), expected);

    // From here on the checks run on what was parsed from the file, not on the document that was
    // built in memory.
    const QString reopened = open(target);
    ASSERT_FALSE(reopened.isEmpty());
    transaction = beginOnFirstRecord(reopened);
    tagSWEEPIDENT_DATA first = sweepData(transaction);
    send(message::kDataZemiGetFirstSweep, &first);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.ident, sweep.ident);
    tagSWEEPINFO_DATA readInfo;
    readInfo.transaction = transaction;
    // A preset that the reply must overwrite: the file has no width node, which is reported as -1.
    readInfo.width = 7;
    send(message::kDataZemiGetSweepInfo, &readInfo);
    EXPECT_EQ(readInfo.name, QStringLiteral("S1"));
    EXPECT_EQ(readInfo.color, 0x563412u);
    EXPECT_EQ(readInfo.width, -1);
    CSweepDataList readPoints;
    readPoints.name = transaction;
    send(message::kDataZemiGetSweepData, &readPoints);
    ASSERT_EQ(readPoints.GetCount(), 2);
    EXPECT_EQ(readPoints.GetTail()->frequency, 2e6);
    EXPECT_EQ(readPoints.GetHead()->values[3], -10);
    EXPECT_FALSE(readPoints.damaged);
}

// The input differs from the saved form in line ends and indentation, which the commit normalizes.
// The comment, the Extra element with its attributes and the escaped characters must come through
// unchanged.
TEST_F(FileStoreTest, HandMadeFileKeepsWhatNoHandlerReadsAndSavesStably)
{
    const QString source = write(QStringLiteral("hand.zemi"),
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                 "<Zemicore>\r\n"
                                 "\t<Zemi>\r\n"
                                 "\t\t<TestRecord>\r\n"
                                 "\t\t\t<!-- checked by hand -->\r\n"
                                 "\t\t\t<Sweep>\r\n"
                                 "\t\t\t\t<Name>   </Name>\r\n"
                                 "\t\t\t\t<Ident>A</Ident>\r\n"
                                 "\t\t\t\t<Extra a=\"1\" b=\"&quot;\">x &amp; y</Extra>\r\n"
                                 "\t\t\t</Sweep>\r\n"
                                 "\t\t</TestRecord>\r\n"
                                 "\t</Zemi>\r\n"
                                 "</Zemicore>\r\n");
    const QString fileId = open(source);
    ASSERT_FALSE(fileId.isEmpty());

    const QString transaction = beginOnFirstRecord(fileId);
    // Finding a sweep by its ident also puts the cursor on it. The info request below depends on
    // that, since it names just the transaction.
    tagSWEEPIDENT_DATA sweep = sweepData(transaction, QStringLiteral("A"));
    send(message::kDataZemiFindSweep, &sweep);
    ASSERT_TRUE(sweep.found);
    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    send(message::kDataZemiGetSweepInfo, &info);
    // Text made of blanks is reported as it stands in the file, although the commit below writes
    // the same node as an empty element.
    EXPECT_EQ(info.name, QStringLiteral("   "));
    end(transaction);

    const QByteArray expected = kDeclaration
                              + "<Zemicore>\n"
                                "   <Zemi>\n"
                                "      <TestRecord>\n"
                                "         <!-- checked by hand -->\n"
                                "         <Sweep>\n"
                                "            <Name/>\n"
                                "            <Ident>A</Ident>\n"
                                "            <Extra a=\"1\" b=\"&quot;\">x &amp; y</Extra>\n"
                                "         </Sweep>\n"
                                "      </TestRecord>\n"
                                "   </Zemi>\n"
                                "</Zemicore>\n";
    ASSERT_TRUE(commit(fileId));
    EXPECT_EQ(read(source), expected);
    // A second commit of the same document must give the same bytes, so saving may not leave added
    // indentation behind in the document.
    ASSERT_TRUE(commit(fileId));
    EXPECT_EQ(read(source), expected);
    close(fileId);
    // The third commit starts from the saved form read back from disk, which shows that parsing it
    // and writing it again changes nothing either.
    ASSERT_FALSE(open(source, fileId).isEmpty());
    ASSERT_TRUE(commit(fileId));
    EXPECT_EQ(read(source), expected);
}

// A commit without edits must reproduce the sample's own text. This ties the sample writer to the
// store in node order, escaping and number format; a change to one of them alone fails here.
TEST_F(FileStoreTest, SampleFileIsInTheSavedForm)
{
    testing_kit::SampleMeasurementFile sample;
    // The ampersand, quotes and angle brackets in the name make the escaping part of the
    // comparison.
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("S & \"<1>\""), QStringLiteral("A"));
    sweep.properties = {{QStringLiteral("Phase \"U\""), QStringLiteral("A")}};
    sweep.date = QStringLiteral("2021-03-05");
    sweep.time = QStringLiteral("10:00");
    sweep.color = 0x563412;
    sweep.width = 2;
    sweep.bands = {testing_kit::SampleBand(), testing_kit::SampleBand{1, 10, 5, 0, 0, 0, 0, false}};
    sweep.points = testing_kit::SampleMeasurementFile::points(3);
    sample.addRecord().date.clear();
    // Supplies the data as finished text instead of points: one point made of a frequency and six
    // values.
    sample.addSweep(QStringLiteral("Raw"), QStringLiteral("B")).dataText = QByteArray("1,2,3,4,5,6,7;");
    sample.setRecordingMark(QStringLiteral("/tmp/a.tmp"), QStringLiteral("A"));
    const QString source = writeSample(QStringLiteral("sample.zemi"), sample);

    const QString fileId = open(source);
    ASSERT_FALSE(fileId.isEmpty());
    ASSERT_TRUE(commit(fileId));
    EXPECT_EQ(QString::fromUtf8(read(source)), QString::fromUtf8(sample.text()));
}

// Twenty sweeps of 2000 points each, every sweep read and written back through the store and
// the file committed: the committed bytes are pinned by their digest, so that a change in how the
// store reads or writes numbers shows.
TEST_F(FileStoreTest, LargeFileReadWrittenBackAndCommittedKeepsItsBytes)
{
    testing_kit::SampleMeasurementFile sample;
    for (int i = 0; i < 20; ++i) {
        // For i = 7 this gives the name "Sweep 7" and the ident "00000007-0000".
        testing_kit::SampleSweep& sweep =
            sample.addSweep(QStringLiteral("Sweep %1").arg(i), QStringLiteral("%1-0000").arg(i, 8, 10, QLatin1Char('0')));
        sweep.properties = {{QStringLiteral("Tap"), QString::number(i)}};
        sweep.date = QStringLiteral("2021-03-05");
        // Padded to two digits: i = 7 gives 10:07. Twenty sweeps stay well within the hour.
        sweep.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'));
        sweep.color = 0x563412;
        sweep.width = 2;
        sweep.bands = {testing_kit::SampleBand(), testing_kit::SampleBand{2e6, 1e7, 7, 0.25, 3, 1e-3, 2, false}};
        sweep.points = testing_kit::SampleMeasurementFile::points(2000, 20 + i, 2e6 - i);
    }
    const QString fileId = open(writeSample(QStringLiteral("large.zemi"), sample));
    ASSERT_FALSE(fileId.isEmpty());
    const QString transaction = beginOnFirstRecord(fileId);
    tagSWEEPIDENT_DATA sweep = sweepData(transaction);
    int sweeps = 0;
    // One record serves both the first and the next request, and the loop ends when found turns
    // false. The messages sent in the body must leave the cursor on the current sweep, or the
    // count of 20 checked below would come out wrong.
    for (send(message::kDataZemiGetFirstSweep, &sweep); sweep.found; send(message::kDataZemiGetNextSweep, &sweep)) {
        ++sweeps;
        tagSWEEPINFO_DATA info;
        info.transaction = transaction;
        send(message::kDataZemiGetSweepInfo, &info);
        // The values to write are the ones just read; the flags are raised after the read to have
        // the colour and width stored again.
        info.writeColor = true;
        info.writeWidth = true;
        send(message::kDataZemiSetSweepInfo, &info);
        CSweepBandList bands;
        bands.name = transaction;
        send(message::kDataZemiGetSweepBands, &bands);
        ASSERT_EQ(bands.GetCount(), 2);
        send(message::kDataZemiSetSweepBands, &bands);
        CSweepDataList points;
        points.name = transaction;
        send(message::kDataZemiGetSweepData, &points);
        ASSERT_EQ(points.GetCount(), 2000);
        // Stops the test before the send below, since a list marked damaged may lack points and
        // writing it back would make the loss permanent.
        ASSERT_FALSE(points.damaged);
        send(message::kDataZemiSetSweepData, &points);
    }
    end(transaction);
    EXPECT_EQ(sweeps, 20);
    const QString committed = path(QStringLiteral("committed.zemi"));
    ASSERT_TRUE(commit(fileId, committed));
    // The pinned digest also catches a change made alike in the sample writer and the store, which
    // the comparison with sample.text() would miss. That comparison is a plain truth check, so a
    // mismatch does not print both large files.
    EXPECT_EQ(CMD5().CalcMD5FromFile(committed).toStdString(), "42D09F59825D38E8840CC2C9FC09CB1C");
    // The sample is in the saved form, so nothing read and written back may change it.
    EXPECT_TRUE(read(committed) == sample.text());
}

TEST_F(FileStoreTest, OpenRegistersUnderTheGivenOrANewId)
{
    const QString source = writeSample(QStringLiteral("a.zemi"), testing_kit::SampleMeasurementFile());

    tagFILE_DATA file;
    file.path = source;
    send(message::kDataOpenFile, &file);
    EXPECT_TRUE(file.ok);
    // A new id is 32 hex digits with four hyphens, 36 characters in all.
    EXPECT_EQ(file.fileId.size(), 36);

    // The same path can be opened again under an id of the caller's choice, and that id comes back
    // unchanged.
    EXPECT_EQ(open(source, QStringLiteral("mine")), QStringLiteral("mine"));
    tagFILE_DATA query;
    query.fileId = QStringLiteral("mine");
    send(message::kDataQueryFile, &query);
    EXPECT_EQ(query.path, source);

    // A given path is the answer, whatever the id.
    query.path = QStringLiteral("given");
    query.fileId = QStringLiteral("unknown");
    send(message::kDataQueryFile, &query);
    EXPECT_EQ(query.path, QStringLiteral("given"));
    // Must be cleared first, because a path already in the record would be returned as the answer.
    // With it empty, the unknown id yields no path.
    query.path.clear();
    send(message::kDataQueryFile, &query);
    EXPECT_TRUE(query.path.isEmpty());

    // Create on a path that does not exist: an empty document, nothing written.
    tagFILE_DATA created;
    created.path = path(QStringLiteral("none.zemi"));
    created.create = true;
    send(message::kDataOpenFile, &created);
    EXPECT_TRUE(created.ok);
    EXPECT_FALSE(QFile::exists(created.path));
    // The first commit brings the file into being, and a document without a root is saved as the
    // bare declaration.
    ASSERT_TRUE(commit(created.fileId));
    EXPECT_EQ(read(created.path), kDeclaration);
}

TEST_F(FileStoreTest, BadFilesAreNotRegistered)
{
    // 100000 nested elements. A reader that recursed once per level without a limit could run out
    // of stack on this, so the open has to fail in an orderly way.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    using Failure = tagFILEREAD_FAILURE;
    // Cases that give no position expect line and column 0 and brokenOff false, which the member
    // defaults supply.
    const struct
    {
        const char* name;
        QByteArray bytes;
        Failure::Kind kind;
        // Where a damaged file stops being readable, and whether it merely ends there.
        int line = 0;
        // Counts from 1. In "malformed" the first two tags fill columns 1 to 16, the wrong closing
        // tag starts at 17 and its name at 19, which is the reported place.
        int column = 0;
        // Set when the text was valid up to its end. The position is then just past the last
        // visible character: the third line of "cut short" has 4 blanks and a 12-character tag,
        // hence column 17.
        bool brokenOff = false;
    } cases[] = {
        {"empty", "", Failure::Empty},
        {"blanks", " \r\n\t\n", Failure::Empty},
        {"malformed", "<Zemicore><Zemi></Zemicore>", Failure::Damaged, 1, 19},
        {"declaration only", kDeclaration, Failure::Damaged, 1, 39, true},
        {"cut short", "<Zemicore>\n  <Zemi>\n    <TestRecord>\n", Failure::Damaged, 3, 17, true},
        {"text", "Serial=1\nDate=2020-01-01\n", Failure::NotMeasurementFile},
        {"binary", QByteArray::fromHex("00ff13a7c3280000fffe3c00"), Failure::NotMeasurementFile},
        {"another root", "<?xml version=\"1.0\"?>\n<ZemicoreAppData/>\n", Failure::NotMeasurementFile},
        {"nested 100000 deep", deep, Failure::NotMeasurementFile},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        tagFILE_DATA file;
        file.path = write(QStringLiteral("bad.zemi"), bad.bytes);
        // A fixed id lets the test ask for it afterwards: a transaction that cannot begin on "bad"
        // shows that nothing was registered under it.
        file.fileId = QStringLiteral("bad");
        send(message::kDataOpenFile, &file);
        EXPECT_FALSE(file.ok);
        EXPECT_TRUE(begin(QStringLiteral("bad")).isEmpty());
        EXPECT_EQ(file.failure.kind, bad.kind);
        EXPECT_EQ(file.failure.line, bad.line);
        EXPECT_EQ(file.failure.column, bad.column);
        EXPECT_EQ(file.failure.brokenOff, bad.brokenOff);
    }

    // Without the create flag a missing path is an error, whereas the same kind of path opens as
    // an empty document when create is set.
    tagFILE_DATA missing;
    missing.path = path(QStringLiteral("missing.zemi"));
    send(message::kDataOpenFile, &missing);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.failure.kind, Failure::SystemError);
    // For a system error the errno value is handed on, so the caller can tell a missing file from
    // other causes.
    EXPECT_EQ(missing.failure.systemError, ENOENT);
    // The new id comes back even though the open failed.
    EXPECT_FALSE(missing.fileId.isEmpty());
    EXPECT_TRUE(begin(missing.fileId).isEmpty());

    // A good file read after a bad one with the same record says nothing is wrong.
    const QString good = writeSample(QStringLiteral("good.zemi"), testing_kit::SampleMeasurementFile());
    // The record still carries the id and the failure of the open before. The store has to reset
    // the failure itself, or a good file would seem to have failed.
    missing.path = good;
    send(message::kDataOpenFile, &missing);
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.failure.kind, Failure::None);
}

TEST_F(FileStoreTest, DepthLimitAdmitsTheFormatsNesting)
{
    // The root element and elements below it, depth levels in all.
    const auto nested = [](int depth) {
        QByteArray text = "<Zemicore>";
        // Starts at 1 because the root is the first level: nested(3) gives the root with two
        // further elements, one inside the other.
        for (int i = 1; i < depth; ++i)
            text += "<a>";
        text += 'x';
        for (int i = 1; i < depth; ++i)
            text += "</a>";
        return text + "</Zemicore>";
    };
    // The two files differ in depth alone, so this pair pins the limit exactly: 256 levels open
    // and 257 do not.
    EXPECT_FALSE(open(write(QStringLiteral("256.xml"), nested(256))).isEmpty());
    EXPECT_TRUE(open(write(QStringLiteral("257.xml"), nested(257))).isEmpty());
}

// A document with a doctype still opens, but a reference to an entity it declares stays as literal
// text. Expanding entities could turn a small file into a very large document in memory.
TEST_F(FileStoreTest, EntitiesOfADoctypeAreNotExpanded)
{
    const QString source = write(QStringLiteral("doctype.zemi"),
                                 "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE Zemicore [<!ENTITY big \"expanded\">]>\n"
                                 "<Zemicore><TempDataFile>&big;</TempDataFile></Zemicore>");
    const QString fileId = open(source);
    ASSERT_FALSE(fileId.isEmpty());
    tagCUSTOM_DATA custom;
    // No record is selected here: the key names an element directly below the root, so a fresh
    // transaction is enough.
    custom.transaction = begin(fileId);
    custom.key = QStringLiteral("TempDataFile");
    send(message::kDataZemiGetCustomData, &custom);
    ASSERT_TRUE(custom.done);
    EXPECT_EQ(custom.value, QStringLiteral("&big;"));
}

TEST_F(FileStoreTest, TransactionsShareTheDocumentButNotTheirCursors)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addRecord();
    sample.addRecord().date = QStringLiteral("2022-01-01");
    const QString fileId = open(writeSample(QStringLiteral("two.zemi"), sample));

    tagTRANSACTION_DATA unknown;
    unknown.fileId = QStringLiteral("unknown");
    send(message::kDataBeginTransaction, &unknown);
    EXPECT_TRUE(unknown.transaction.isEmpty());

    // Both transactions are begun on the same file id and start on the same record; from here just
    // the first one is moved.
    const QString first = beginOnFirstRecord(fileId);
    const QString second = beginOnFirstRecord(fileId);
    EXPECT_NE(first, second);
    tagRECORD_DATA next = recordData(first);
    send(message::kDataZemiGetNextRecord, &next);
    EXPECT_EQ(next.date, QStringLiteral("2022-01-01"));

    // The second transaction's cursor stayed on the first record, and sees the first's sweep.
    tagSWEEPIDENT_DATA added = sweepData(first, QStringLiteral("X"), QStringLiteral("new"));
    send(message::kDataZemiAddSweep, &added);
    tagSWEEPIDENT_DATA found = sweepData(second, QStringLiteral("X"));
    send(message::kDataZemiFindSweep, &found);
    // The sweep is already in the shared document, but the search covers the record under the
    // cursor, and this transaction has not moved on to the second record yet.
    EXPECT_FALSE(found.found);
    tagRECORD_DATA secondNext = recordData(second);
    send(message::kDataZemiGetNextRecord, &secondNext);
    send(message::kDataZemiFindSweep, &found);
    EXPECT_TRUE(found.found);

    // The record itself, or the id text alone, ends a transaction; the second end finds nothing.
    tagTRANSACTION_DATA ending{first, fileId};
    // The first end clears the transaction field, so the second one is sent with an empty id and
    // must leave it empty.
    send(message::kDataEndTransaction, &ending);
    EXPECT_TRUE(ending.transaction.isEmpty());
    send(message::kDataEndTransaction, &ending);
    EXPECT_TRUE(ending.transaction.isEmpty());
    // Uses the id text kept in first, since the ended record no longer holds it.
    tagRECORD_DATA gone = recordData(first);
    send(message::kDataZemiGetFirstRecord, &gone);
    EXPECT_FALSE(gone.found);
}

TEST_F(FileStoreTest, ClosingAFileEndsItsTransactions)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addRecord();
    const QString source = writeSample(QStringLiteral("f.zemi"), sample);
    const QString fileId = open(source);
    const QString transaction = beginOnFirstRecord(fileId);
    close(fileId);
    EXPECT_TRUE(begin(fileId).isEmpty());

    // Tries a read and a write through the old transaction id. Both must report failure in their
    // own flag, found or done.
    const auto expectStale = [&] {
        tagRECORD_DATA record = recordData(transaction);
        send(message::kDataZemiGetFirstRecord, &record);
        EXPECT_FALSE(record.found);
        tagCUSTOM_DATA custom;
        custom.transaction = transaction;
        custom.key = QStringLiteral("Key");
        custom.value = QStringLiteral("value");
        send(message::kDataZemiSetCustomData, &custom);
        EXPECT_FALSE(custom.done);
    };
    expectStale();
    // Reusing the file id must not revive a transaction of the closed document, even though path
    // and id are the same as before.
    ASSERT_EQ(open(source, fileId), fileId);
    expectStale();

    // Opening an id anew ends the transactions of the document it named before.
    const QString before = beginOnFirstRecord(fileId);
    ASSERT_EQ(open(source, fileId), fileId);
    tagRECORD_DATA record = recordData(before);
    send(message::kDataZemiGetFirstRecord, &record);
    EXPECT_FALSE(record.found);
}

TEST_F(FileStoreTest, CommitToAnotherPathKeepsTheStoredPath)
{
    const QString source = writeSample(QStringLiteral("s.zemi"), testing_kit::SampleMeasurementFile());
    // Taken before the edit, to show later that a commit to another path leaves the source alone.
    const QByteArray original = read(source);
    const QString fileId = open(source);
    tagCUSTOM_DATA custom;
    custom.transaction = begin(fileId);
    custom.key = QStringLiteral("Mark");
    custom.value = QStringLiteral("1");
    send(message::kDataZemiSetCustomData, &custom);

    const QString copy = path(QStringLiteral("copy.zemi"));
    // The transaction is still open. A commit goes by the file id and includes the changes made so
    // far.
    ASSERT_TRUE(commit(fileId, copy));
    EXPECT_TRUE(read(copy).contains("<Mark>1</Mark>"));
    EXPECT_EQ(read(source), original);
    // With no path given, the commit goes to the path stored at the open. Had the copy's path
    // replaced it, the source would still lack the mark.
    ASSERT_TRUE(commit(fileId));
    EXPECT_EQ(read(source), read(copy));
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(FileStoreTest, CommitOfADocumentRegisteredUnderItsPathWritesNothing)
{
    const QString source = writeSample(QStringLiteral("p.zemi"), testing_kit::SampleMeasurementFile());
    const QByteArray original = read(source);
    // The id and the path are the same string here, and that alone makes the commit below refuse
    // to write.
    ASSERT_EQ(open(source, source), source);
    tagCUSTOM_DATA custom;
    custom.transaction = begin(source);
    custom.key = QStringLiteral("Mark");
    custom.value = QStringLiteral("1");
    send(message::kDataZemiSetCustomData, &custom);

    // This refusal is silent, unlike a commit under an unknown id, which raises a prompt.
    EXPECT_FALSE(commit(source));
    EXPECT_EQ(read(source), original);
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(FileStoreTest, CommitWithoutPayloadOrFileIsReported)
{
    // A commit message without a payload must end in a prompt. Nothing can be returned to the
    // sender in this case, so the prompt is the evidence checked.
    send(message::kDataCommitFile, nullptr);
    EXPECT_FALSE(commit(QStringLiteral("unknown")));

    const auto asked = prompts->asked();
    // One prompt for each failed commit, in the order they were sent. The second names the id that
    // was looked up.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, kSavePrefix + QStringLiteral("Illegal file data in HandleCommitFileMS()"));
    EXPECT_EQ(asked[1].text, kSavePrefix + QStringLiteral("Failed to lookup file.\nThe id was unknown"));
    for (const auto& prompt : asked) {
        EXPECT_EQ(prompt.caption, kSaveCaption);
        EXPECT_EQ(prompt.type, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
    }
}

TEST_F(FileStoreTest, CommitIntoAMissingFolderKeepsTheFile)
{
    // Creating a document in a folder that does not exist succeeds, because the path is first used
    // by the commit.
    const QString fileId = create(path(QStringLiteral("missing/new.zemi")));
    EXPECT_FALSE(commit(fileId));
    const auto asked = prompts->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, kSavePrefix + QStringLiteral("Failed to save XML file: \"%1\"\nNot a valid file name.")
                                               .arg(path(QStringLiteral("missing/new.zemi"))));
    EXPECT_EQ(asked[0].caption, kSaveCaption);
}

TEST_F(FileStoreTest, CommitBeyondTheFileSizeLimitKeepsTheOldFile)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S"), QStringLiteral("A")).points = testing_kit::SampleMeasurementFile::points(10);
    const QString source = writeSample(QStringLiteral("big.zemi"), sample);
    const QByteArray original = read(source);
    const QString fileId = open(source);
    tagCUSTOM_DATA custom;
    custom.transaction = begin(fileId);
    custom.key = QStringLiteral("Grown");
    // 4096 more characters against a limit that leaves room for 100, so the new contents cannot
    // fit.
    custom.value = QString(4096, u'x');
    send(message::kDataZemiSetCustomData, &custom);

    // Starts true, so the check below passes only if the commit really ran and reported failure.
    bool ok = true;
    {
        const testing_kit::FileSizeLimit limit(static_cast<rlim_t>(original.size() + 100));
        // Without the lowered limit the commit would succeed, and the test would prove nothing.
        ASSERT_TRUE(limit.lowered());
        ok = commit(fileId);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(read(source), original);
    // Nothing but the old file may remain in the folder, so a partly written temporary file has to
    // be removed after the failure.
    EXPECT_EQ(entriesOf(QFileInfo(source).path()), QStringList{QStringLiteral("big.zemi")});
    const auto asked = prompts->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text,
              kSavePrefix + QStringLiteral("Failed to save XML file: \"%1\"\nUnknown error.").arg(source));
}

TEST_F(FileStoreTest, ReadOnlyFileIsOfferedWriteEnableAndRefusedWhenKept)
{
    const QString source = writeSample(QStringLiteral("ro.zemi"), testing_kit::SampleMeasurementFile());
    const QByteArray original = read(source);
    // Kept from before the bit is cleared, to compare the exact mode after each answer.
    const mode_t writable = modeOf(source);
    clearOwnerWrite(source);

    tagFILE_DATA file;
    file.path = source;
    file.askWriteEnable = true;
    // After a No the file still opens and can be edited in memory; it is the commit that is
    // refused.
    prompts->answer(platform::prompt::AnswerNo);
    send(message::kDataOpenFile, &file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(modeOf(source), writable & ~S_IWUSR);

    tagCUSTOM_DATA custom;
    custom.transaction = begin(file.fileId);
    custom.key = QStringLiteral("Mark");
    custom.value = QStringLiteral("1");
    send(message::kDataZemiSetCustomData, &custom);
    EXPECT_FALSE(commit(file.fileId));
    EXPECT_EQ(read(source), original);

    auto asked = prompts->asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("The file %1 is read only.\nIt will not be possible to save changes.\n"
                                            "Do you want to write enable the file?")
                                 .arg(source));
    EXPECT_EQ(asked[0].type, unsigned{platform::prompt::YesNo} | platform::prompt::IconWarning);
    EXPECT_EQ(asked[1].text, kSavePrefix + QStringLiteral("Failed to save XML file: \"%1\"\n"
                                                          "Save operation is not permitted.")
                                               .arg(source));

    // Without the ask flag nobody is asked; with Yes only the owner-write bit is added.
    EXPECT_FALSE(open(source).isEmpty());
    EXPECT_EQ(prompts->asked().size(), 2);
    prompts->answer(platform::prompt::AnswerYes);
    // The record still has its id and the ask flag, so this opens the same document id again and
    // raises the question anew.
    send(message::kDataOpenFile, &file);
    // Comparing with the whole former mode shows that no group or other permission was added along
    // with the owner's.
    EXPECT_EQ(modeOf(source), writable);
    EXPECT_TRUE(commit(file.fileId));
}

TEST_F(FileStoreTest, StoreReportsBusyWhileOpening)
{
    const QString source = writeSample(QStringLiteral("busy.zemi"), testing_kit::SampleMeasurementFile());
    // The file must be read-only, because the question about it is what lets the probe run in the
    // middle of an open.
    clearOwnerWrite(source);
    auto probe = std::make_shared<BusyProbe>();
    const auto previous = platform::installPromptService(probe);

    tagFILE_DATA file;
    file.path = source;
    file.askWriteEnable = true;
    send(message::kDataOpenFile, &file);
    // Put back before the checks, so that later prompts reach the former service again.
    platform::installPromptService(previous);

    EXPECT_TRUE(file.ok);
    EXPECT_TRUE(probe->working);
    EXPECT_TRUE(probe->closing.busy);
    // The store reports itself busy but does not ask for the closing to be cancelled.
    EXPECT_FALSE(probe->closing.cancel);
    // Fresh variables, asked after the open has returned: the busy state must not outlast it.
    bool working = false;
    tagCLOSEAPP_DATA closing;
    send(message::kZemiWorking, &working);
    send(message::kZemiCloseApplication, &closing);
    EXPECT_FALSE(working);
    EXPECT_FALSE(closing.busy);
}
