/*
 * Tests what a single sweep holds: its name, date, colour and width, its system details and its
 * measured points. The fixture writes a file with one sweep, opens it and returns a transaction
 * with that sweep in focus, after which info and data messages need no more than the transaction
 * to find their target. Tables of odd inputs fix how unusual text is read, and the write tests
 * compare the saved XML with what a later read returns.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "common/messages/DataMessages.h"

#include <QtCore/QDate>

#include <cmath>

// The helpers share m_fileId: openSweep() sets it and sweepText() saves the file it names, so a
// test has to open a file before it asks for the text.
class FileStoreSweepData : public FileStoreTest
{
protected:
    // A file of one sweep "S" (ident "A"), opened, with a transaction on that sweep.
    QString openSweep(const testing_kit::SampleSweep& sweep)
    {
        testing_kit::SampleMeasurementFile sample;
        // The assignment replaces the whole added sweep, name and ident included. A sweep passed
        // in without the ident "A" would not be found below.
        sample.addSweep(QStringLiteral("S"), QStringLiteral("A")) = sweep;
        m_fileId = open(writeSample(QStringLiteral("sweep.zemi"), sample));
        const QString transaction = beginOnFirstRecord(m_fileId);
        tagSWEEPIDENT_DATA find = sweepData(transaction, QStringLiteral("A"));
        send(message::kDataZemiFindSweep, &find);
        // An ASSERT macro needs a function returning void. A failed find is therefore only
        // recorded here, and the transaction is returned all the same.
        EXPECT_TRUE(find.found);
        return transaction;
    }

    static testing_kit::SampleSweep sweepOf(const QByteArray& dataText)
    {
        testing_kit::SampleSweep sweep;
        sweep.name = QStringLiteral("S");
        sweep.ident = QStringLiteral("A");
        sweep.dataText = dataText;
        return sweep;
    }

    QByteArray sweepText() { return savedText(m_fileId); }

    tagSWEEPINFO_DATA readInfo(const QString& transaction, bool systemInfo = false)
    {
        tagSWEEPINFO_DATA info;
        info.transaction = transaction;
        info.systemInfo = systemInfo;
        send(message::kDataZemiGetSweepInfo, &info);
        return info;
    }

    QString m_fileId;
};

TEST_F(FileStoreSweepData, InformationWrittenAndReadBack)
{
    testing_kit::SampleSweep plain;
    plain.name = QStringLiteral("S");
    plain.ident = QStringLiteral("A");
    const QString transaction = openSweep(plain);
    tagSWEEPINFO_DATA fresh = readInfo(transaction);
    // Neither element is in the file yet: a missing Color reads as 0 and a missing Width as -1.
    EXPECT_EQ(fresh.color, 0u);
    EXPECT_EQ(fresh.width, -1);

    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    info.name = QStringLiteral("Renamed");
    // A dash leaves the element out, while an empty text asks for the current moment. The stamp is
    // also put into info, which is why its time has eight characters after the send.
    info.date = QStringLiteral("-");
    info.time = QString();
    // The first pair of digits sits in the lowest byte, so 0x563412 is stored as #123456.
    info.color = 0x563412;
    info.writeColor = true;
    info.width = 3;
    info.writeWidth = true;
    send(message::kDataZemiSetSweepInfo, &info);
    EXPECT_EQ(info.date, QStringLiteral("-"));
    EXPECT_EQ(info.time.size(), 8);

    tagSWEEPINFO_DATA back = readInfo(transaction);
    EXPECT_EQ(back.name, QStringLiteral("Renamed"));
    EXPECT_TRUE(back.date.isEmpty());
    EXPECT_EQ(back.time, info.time);
    EXPECT_EQ(back.color, 0x563412u);
    EXPECT_EQ(back.width, 3);
    EXPECT_TRUE(sweepText().contains("<Name>Renamed</Name>\n            <Ident>A</Ident>\n            <Time>"
                                     + info.time.toLatin1() + "</Time>\n            <Color>#123456</Color>\n"
                                     "            <Width>3</Width>\n"));

    // An empty date is today's; width -1 removes "Width", and written again makes "-1".
    info.date.clear();
    info.time = QStringLiteral("-");
    // writeWidth is still true from above, so the -1 is acted upon.
    info.width = -1;
    info.writeColor = false;
    send(message::kDataZemiSetSweepInfo, &info);
    EXPECT_EQ(info.date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_FALSE(sweepText().contains("<Width>"));
    send(message::kDataZemiSetSweepInfo, &info);
    EXPECT_TRUE(sweepText().contains("<Width>-1</Width>"));
    // A stored "-1" reads the same as a missing Width, so a reader cannot tell the two apart.
    EXPECT_EQ(readInfo(transaction).width, -1);
}

// Both values are read as far as they make sense. The colour is taken in pairs up to the first
// unreadable one: "#12zz56" gives 0x12, and the 56 is lost. Without the leading # it is 0. The
// width skips leading blanks and takes a sign and digits, so "  -7px" is -7. Text without a number
// gives 0, not the -1 of a missing element, and 99999999999 is limited to 2147483647.
TEST_F(FileStoreSweepData, UnreadableColourAndWidthParts)
{
    const struct
    {
        const char* color;
        const char* width;
        quint32 expectedColor;
        int expectedWidth;
    } cases[] = {
        {"#123456", "2", 0x563412, 2},
        {"#ABCDEF", "  -7px", 0xEFCDAB, -7},
        {"#12zz56", "+4", 0x12, 4},
        {"123456", "x", 0, 0},
        {"#1", "99999999999", 0x1, 2147483647},
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.color);
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S"), QStringLiteral("A"));
        QByteArray bytes = sample.text();
        // The values go in as raw XML, so the reader meets them exactly as the table spells them.
        bytes.replace("<Ident>A</Ident>", QByteArray("<Ident>A</Ident><Color>") + text.color + "</Color><Width>"
                                              + text.width + "</Width>");
        m_fileId = open(write(QStringLiteral("c.zemi"), bytes));
        const QString transaction = beginOnFirstRecord(m_fileId);
        tagSWEEPIDENT_DATA find = sweepData(transaction, QStringLiteral("A"));
        send(message::kDataZemiFindSweep, &find);
        const tagSWEEPINFO_DATA info = readInfo(transaction);
        EXPECT_EQ(info.color, text.expectedColor);
        EXPECT_EQ(info.width, text.expectedWidth);
    }
}

TEST_F(FileStoreSweepData, SystemInformationIsRewrittenWhole)
{
    const QString transaction = openSweep(sweepOf({}));
    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    info.date = info.time = QStringLiteral("-");
    info.systemInfo = true;
    info.serial = QStringLiteral("SN1");
    info.pcSoftware = QStringLiteral("2.7");
    send(message::kDataZemiSetSweepInfo, &info);
    // The first write stored "2.7". Sending the field empty has to remove that text, which leaves
    // Serial as the only child of System.
    info.pcSoftware.clear();
    info.serial = QStringLiteral("SN2");
    send(message::kDataZemiSetSweepInfo, &info);
    EXPECT_TRUE(sweepText().contains("<System>\n               <Serial>SN2</Serial>\n            </System>\n"));

    // Nothing here asks for system details, so the serial set by the sender has to survive the
    // read.
    tagSWEEPINFO_DATA untouched;
    untouched.transaction = transaction;
    untouched.serial = QStringLiteral("as sent");
    send(message::kDataZemiGetSweepInfo, &untouched);
    EXPECT_EQ(untouched.serial, QStringLiteral("as sent"));
    tagSWEEPINFO_DATA system = readInfo(transaction, true);
    EXPECT_EQ(system.serial, QStringLiteral("SN2"));
    EXPECT_TRUE(system.pcSoftware.isEmpty());
}

// A point is a frequency and six values, separated by commas and closed by a semicolon. Empty or
// short pieces are passed over without setting damaged, and a complete last point counts even
// without its semicolon. The rows with nan and -1e999 give no point and set damaged, whereas 1e999
// as frequency and first value is kept as infinity. A frequency that is no number, such as abc,
// reads as 0. An XML comment inside the text does not break a point.
TEST_F(FileStoreSweepData, PointsReadFromDataText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        QByteArray text;
        int points;
        bool damaged;
        double lastFrequency;
    } cases[] = {
        {"1000,1,0,0,5,6,7;2000,0,1,1,5,6,7;", 1, true, 1000},
        {"1000,1,2,3,4,5,6;2000,1,2", 1, false, 1000},
        {"1000,1,2,3,4,5,6;;;2000,1,2,3,4,5,6;", 2, false, 2000},
        {"1000,1,nan,0,0,0,0;", 0, true, 0},
        {"1000,1,2,3,4,5,6", 1, false, 1000},
        {",,,;1000,1,2,3,4,5,6;", 1, false, 1000},
        {"abc,1,2,3,4,5,6;", 1, false, 0},
        {"1e999,1e999,0,0,0,0,0;", 1, false, inf},
        {"1000,-1e999,0,0,0,0,0;", 0, true, 0},
        {" 1000,+2,0x10,0,0,0,0;", 1, false, 1000},
        {"1000,1,2,3<!-- split -->,4,5,6;", 1, false, 1000},
        {"", 0, false, 0},
    };
    for (const auto& data : cases) {
        SCOPED_TRACE(data.text.toStdString());
        const QString transaction = openSweep(sweepOf(data.text));
        CSweepDataList list;
        // In a point list the name field carries the transaction.
        list.name = transaction;
        // Read points go after those the list holds.
        list.AddTail(tagSWEEPDATA_DATA{{}, 1, {7}});
        send(message::kDataZemiGetSweepData, &list);
        // The one extra is the point added beforehand. A wrong count ends the test here, because
        // the checks below rely on it.
        ASSERT_EQ(list.GetCount(), 1 + data.points);
        EXPECT_EQ(list.GetHead()->values[0], 7);
        EXPECT_EQ(list.damaged, data.damaged);
        // With no point read, the tail is the one added beforehand, whose frequency 1 would not
        // match the 0 in the table.
        if (data.points > 0) {
            EXPECT_EQ(list.GetTail()->frequency, data.lastFrequency);
        }
    }

    // The table compares frequencies, so one of its rows is read again for the values: "+2" gives
    // 2 and "0x10" is taken as hexadecimal, 16.
    const QString transaction = openSweep(sweepOf(" 1000,+2,0x10,0,0,0,0;"));
    CSweepDataList list;
    list.name = transaction;
    send(message::kDataZemiGetSweepData, &list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead()->values[0], 2);
    EXPECT_EQ(list.GetHead()->values[1], 16);
}

TEST_F(FileStoreSweepData, PointsWrittenWithSixDigitsAndAppended)
{
    testing_kit::SampleSweep plain;
    plain.name = QStringLiteral("S");
    plain.ident = QStringLiteral("A");
    const QString transaction = openSweep(plain);

    // Six significant digits reach the file: 1234567.89 becomes 1.23457e+06 and 0.000123456789
    // becomes 0.000123457.
    tagSWEEPDATA_DATA point{transaction, 1234567.89, {0.000123456789, 1, 2, 3, 4, 5}};
    send(message::kDataZemiAddSweepData, &point);
    EXPECT_TRUE(sweepText().contains("<Data>1.23457e+06,0.000123457,1,2,3,4,5;</Data>"));
    // A second add extends the text of the existing Data element and does not create another one.
    point.frequency = 10;
    send(message::kDataZemiAddSweepData, &point);
    EXPECT_TRUE(sweepText().contains("<Data>1.23457e+06,0.000123457,1,2,3,4,5;10,0.000123457,1,2,3,4,5;</Data>"));

    CSweepDataList list;
    list.name = transaction;
    send(message::kDataZemiGetSweepData, &list);
    ASSERT_EQ(list.GetCount(), 2);
    // The rounding is permanent: 1.23457e+06 reads back as 1234570, not as the 1234567.89 that was
    // sent.
    EXPECT_EQ(list.GetHead()->frequency, 1234570);

    // Replacing with an empty list leaves an empty "Data".
    CSweepDataList empty;
    empty.name = transaction;
    send(message::kDataZemiSetSweepData, &empty);
    EXPECT_TRUE(sweepText().contains("<Data/>"));
}
