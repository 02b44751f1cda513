/*
 * Tests the records of a measurement file and the free key and value entries attached to its
 * nodes. A transaction remembers which record, and within it which sweep, is in focus. First,
 * next, add and find messages move that focus, and custom data is read and written at the node it
 * rests on, or under the root when there is none. The order of the sends therefore decides where a
 * value lands.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "common/messages/DataMessages.h"

#include <QtCore/QRegularExpression>

namespace {

// Leaving the value out serves for reads and for removals alike, since a set message with an empty
// value deletes the entries of that key.
tagCUSTOM_DATA customData(const QString& transaction, const QString& key, const QString& value = QString())
{
    tagCUSTOM_DATA custom;
    custom.transaction = transaction;
    custom.key = key;
    custom.value = value;
    return custom;
}

} // namespace

// A newly created file has no record, so the first lookup fails. Adding one builds the elements
// from the root down to TestRecord and stamps the record with a date and a time.
TEST_F(FileStoreTest, RecordAddedToAFileWithoutRootCreatesTheTree)
{
    const QString fileId = create(path(QStringLiteral("r.zemi")));
    const QString transaction = begin(fileId);
    tagRECORD_DATA record = recordData(transaction);
    send(message::kDataZemiGetFirstRecord, &record);
    EXPECT_FALSE(record.found);

    send(message::kDataZemiAddRecord, &record);
    EXPECT_TRUE(record.found);
    const QString text = QString::fromUtf8(savedText(fileId));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<Zemicore>\n   <Zemi>\n      <TestRecord>\n"
                                                  "         <Date>\\d{4}-\\d\\d-\\d\\d</Date>\n"
                                                  "         <Time>\\d\\d:\\d\\d:\\d\\d</Time>\n"
                                                  "      </TestRecord>\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    // A record without date and time leaves the walker's fields as it set them.
    tagRECORD_DATA bare = recordData(transaction);
    // A dash keeps the element from being written, which gives the walk below a record with
    // neither date nor time.
    bare.date = QStringLiteral("-");
    bare.time = QStringLiteral("-");
    send(message::kDataZemiAddRecord, &bare);
    tagRECORD_DATA walk = recordData(transaction);
    send(message::kDataZemiGetFirstRecord, &walk);
    // The first record has filled both fields. Overwriting them with a marker before the step
    // shows whether the store touches them for the second record.
    walk.date = QStringLiteral("kept");
    walk.time = QStringLiteral("kept");
    send(message::kDataZemiGetNextRecord, &walk);
    EXPECT_TRUE(walk.found);
    EXPECT_EQ(walk.date, QStringLiteral("kept"));
    EXPECT_EQ(walk.time, QStringLiteral("kept"));
}

// Stepping past the last record drops the focus. The same sweep request shows the difference: it
// succeeds on the second record and fails once the walk is over.
TEST_F(FileStoreTest, WalkingRecordsEndsWithoutACursor)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addRecord();
    // The new record is returned by reference and changed in place, while the first one keeps the
    // sample's own date and time. The sweep added next belongs to this later record, so the find
    // works only after the walk has reached it.
    sample.addRecord().date = QStringLiteral("2022-02-02");
    sample.addSweep(QStringLiteral("S"), QStringLiteral("A"));
    const QString fileId = open(writeSample(QStringLiteral("w.zemi"), sample));
    const QString transaction = begin(fileId);

    tagRECORD_DATA walk = recordData(transaction);
    send(message::kDataZemiGetFirstRecord, &walk);
    EXPECT_EQ(walk.date, QStringLiteral("2021-03-05"));
    EXPECT_EQ(walk.time, QStringLiteral("10:00:00"));
    send(message::kDataZemiGetNextRecord, &walk);
    EXPECT_EQ(walk.date, QStringLiteral("2022-02-02"));
    tagSWEEPIDENT_DATA sweep = sweepData(transaction, QStringLiteral("A"));
    send(message::kDataZemiFindSweep, &sweep);
    EXPECT_TRUE(sweep.found);
    // Finding a sweep does not disturb the record walk. It goes on from the second record and runs
    // off the end.
    send(message::kDataZemiGetNextRecord, &walk);
    EXPECT_FALSE(walk.found);

    // No record in focus: sweeps are not found and custom data lands under the root.
    send(message::kDataZemiFindSweep, &sweep);
    EXPECT_FALSE(sweep.found);
    tagCUSTOM_DATA custom = customData(transaction, QStringLiteral("Mark"), QStringLiteral("root"));
    send(message::kDataZemiSetCustomData, &custom);
    EXPECT_TRUE(custom.done);
    EXPECT_TRUE(savedText(fileId).contains("   <Mark>root</Mark>\n</Zemicore>\n"));
}

// The key "Note" is used on the record and on its sweep to show that the two are kept apart.
// Moving the focus between the sends is what changes the target.
TEST_F(FileStoreTest, CustomDataBelongsToTheNodeInFocus)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S"), QStringLiteral("A"));
    sample.setRecordingMark(QStringLiteral("/tmp/rec.tmp"), QStringLiteral("A"));
    const QString fileId = open(writeSample(QStringLiteral("c.zemi"), sample));

    // The mark of a recording under the root, read with its attribute.
    const QString transaction = begin(fileId);
    // No record has been fetched yet, so this read looks under the root.
    tagCUSTOM_DATA mark = customData(transaction, QStringLiteral("TempDataFile"));
    send(message::kDataZemiGetCustomData, &mark);
    EXPECT_TRUE(mark.done);
    EXPECT_EQ(mark.value, QStringLiteral("/tmp/rec.tmp"));
    EXPECT_EQ(mark.attributeName, QStringLiteral("sweep"));
    EXPECT_EQ(mark.attributeValue, QStringLiteral("A"));

    // Under the record, then under the sweep: two entries replaced leave one, the last child.
    tagRECORD_DATA record = recordData(transaction);
    send(message::kDataZemiGetFirstRecord, &record);
    tagCUSTOM_DATA onRecord = customData(transaction, QStringLiteral("Note"), QStringLiteral("record"));
    send(message::kDataZemiSetCustomData, &onRecord);
    tagSWEEPIDENT_DATA sweep = sweepData(transaction, QStringLiteral("A"));
    send(message::kDataZemiFindSweep, &sweep);
    // Without the replace flag the second value is added beside the first, so the sweep holds two
    // notes before the replacement.
    for (const char* value : {"1", "2"}) {
        tagCUSTOM_DATA entry = customData(transaction, QStringLiteral("Note"), QString::fromLatin1(value));
        send(message::kDataZemiSetCustomData, &entry);
    }
    tagCUSTOM_DATA replaced = customData(transaction, QStringLiteral("Note"), QStringLiteral("3"));
    // With replace set, "1" and "2" go, and "3" is put after Ident with the attribute by="test".
    replaced.replace = true;
    replaced.attributeName = QStringLiteral("by");
    replaced.attributeValue = QStringLiteral("test");
    send(message::kDataZemiSetCustomData, &replaced);
    EXPECT_TRUE(replaced.done);
    const QByteArray text = savedText(fileId);
    EXPECT_TRUE(text.contains("            <Ident>A</Ident>\n            <Note by=\"test\">3</Note>\n         </Sweep>\n"
                              "         <Note>record</Note>\n      </TestRecord>\n"))
        << text.toStdString();
    // One note is in the sweep and one in the record. Closing tags begin with "</" and are not
    // counted.
    EXPECT_EQ(text.count("<Note"), 2);

    // An entry without attributes leaves the attribute fields as the sender set them.
    tagCUSTOM_DATA plain = customData(transaction, QStringLiteral("Name"));
    plain.attributeName = QStringLiteral("kept");
    send(message::kDataZemiGetCustomData, &plain);
    EXPECT_TRUE(plain.done);
    EXPECT_EQ(plain.value, QStringLiteral("S"));
    EXPECT_EQ(plain.attributeName, QStringLiteral("kept"));

    // An empty value removes every entry and is done even when there was none.
    for (int run = 0; run < 2; ++run) {
        tagCUSTOM_DATA removal = customData(transaction, QStringLiteral("Note"));
        send(message::kDataZemiSetCustomData, &removal);
        EXPECT_TRUE(removal.done);
    }
    // The record was given a "Note" as well, but a read with the sweep in focus does not fall back
    // to it.
    tagCUSTOM_DATA gone = customData(transaction, QStringLiteral("Note"));
    send(message::kDataZemiGetCustomData, &gone);
    EXPECT_FALSE(gone.done);
}

// An XML element name cannot contain a blank. The message is refused with done false and one
// printed line, and the file must still commit and open again afterwards.
TEST_F(FileStoreTest, CustomDataKeyThatIsNoElementNameIsNotWritten)
{
    const QString source = writeSample(QStringLiteral("k.zemi"), testing_kit::SampleMeasurementFile());
    const QString fileId = open(source);
    tagCUSTOM_DATA custom = customData(begin(fileId), QStringLiteral("Rated Power"), QStringLiteral("5"));
    testing::internal::CaptureStdout();
    send(message::kDataZemiSetCustomData, &custom);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(custom.done);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    ASSERT_TRUE(commit(fileId));
    EXPECT_FALSE(open(source).isEmpty());
}

// Two transactions work on one open file. The second removes the element the first has in focus,
// and this takes effect without a commit. From then on the first has to behave as if nothing were
// in focus.
TEST_F(FileStoreTest, RemovingACursorsElementLeavesOtherTransactionsSafe)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S"), QStringLiteral("A"));
    const QString fileId = open(writeSample(QStringLiteral("x.zemi"), sample));

    const QString holder = beginOnFirstRecord(fileId);
    tagSWEEPIDENT_DATA held = sweepData(holder, QStringLiteral("A"));
    send(message::kDataZemiFindSweep, &held);
    ASSERT_TRUE(held.found);

    const QString remover = beginOnFirstRecord(fileId);
    // The key may name a structural element too: "Sweep" with an empty value deletes the sweep
    // through the custom data message, without a remove message for sweeps.
    tagCUSTOM_DATA removal = customData(remover, QStringLiteral("Sweep"));
    send(message::kDataZemiSetCustomData, &removal);
    ASSERT_TRUE(removal.done);

    tagSWEEPINFO_DATA info;
    info.transaction = holder;
    // The marker shows that the store left the struct alone; the name in the file was "S".
    info.name = QStringLiteral("as sent");
    send(message::kDataZemiGetSweepInfo, &info);
    EXPECT_EQ(info.name, QStringLiteral("as sent"));
    tagRECORD_DATA record = recordData(holder);
    send(message::kDataZemiGetNextRecord, &record);
    EXPECT_FALSE(record.found);
}
