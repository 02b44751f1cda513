/*
 * Tests how a file's nameplate and its property declarations are written through data messages and
 * read back. A test fills a message struct, gives it a transaction from begin() and passes its
 * address to send(); the store answers by changing that same struct. Written results are checked
 * both as XML text of the saved file and as the entries a later read appends to a list.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "common/messages/DataMessages.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

namespace {

tagNAMEPLATEITEM_DATA textEntry(const QString& name, const QString& value)
{
    tagNAMEPLATEITEM_DATA entry;
    entry.name = name;
    entry.value = value;
    return entry;
}

// For a date entry the value holds the format pattern, and the moment itself sits in the number
// fields. With "yyyy-MM-dd" and 2021, 3, 5 the file gets the text 2021-03-05 and the pattern as
// its format attribute.
tagNAMEPLATEITEM_DATA dateEntry(const QString& name, const QString& pattern, int year, int month, int day)
{
    tagNAMEPLATEITEM_DATA entry;
    entry.name = name;
    entry.type = tagNAMEPLATEITEM_DATA::DateTime;
    entry.value = pattern;
    entry.year = year;
    entry.month = month;
    entry.day = day;
    return entry;
}

} // namespace

// Four entries go in and two come out. The sender's own "Date" gives way to the stamp of that
// name, and "Rated Power (kVA)" cannot be an XML element name because of its blanks and brackets.
TEST_F(FileStoreTest, NameplateRewrittenWithTheStampsFirst)
{
    const QString target = path(QStringLiteral("n.zemi"));
    const QString fileId = create(target);
    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = begin(fileId);
    // CRLF inside a value comes out as a lone line feed, both in the saved text and when read
    // back.
    nameplate.list.AddTail(textEntry(QStringLiteral("Company"), QStringLiteral("ACME\r\nX")));
    nameplate.list.AddTail(dateEntry(QStringLiteral("TestDate"), QStringLiteral("yyyy-MM-dd"), 2021, 3, 5));
    nameplate.list.AddTail(textEntry(QStringLiteral("Date"), QStringLiteral("x")));
    nameplate.list.AddTail(textEntry(QStringLiteral("Rated Power (kVA)"), QStringLiteral("5")));

    // Capturing starts right before the send and ends right after it, so the count covers the
    // output of this one message. Two entries are dropped, yet a single line is printed.
    testing::internal::CaptureStdout();
    send(message::kDataSetAllNameplateData, &nameplate);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;

    ASSERT_TRUE(commit(fileId));
    const QString text = QString::fromUtf8(read(target));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The pattern is anchored at both ends, so an additional element would fail the match. The
    // date is filled in through %1, while the time can be matched only by its shape. The stamps
    // carry format before type, the sent date entry has them the other way round.
    const QRegularExpression expected(
        QStringLiteral("^<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?>\n"
                       "<Zemicore>\n"
                       "   <Nameplate version=\"1\">\n"
                       "      <Date format=\"yyyy-MM-dd\" type=\"datetime\">%1</Date>\n"
                       "      <Time format=\"hh:mm:ss\" type=\"datetime\">\\d\\d:\\d\\d:\\d\\d</Time>\n"
                       "      <Company type=\"string\">ACME\nX</Company>\n"
                       "      <TestDate type=\"datetime\" format=\"yyyy-MM-dd\">2021-03-05</TestDate>\n"
                       "   </Nameplate>\n"
                       "</Zemicore>\n$")
            .arg(today));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(open(target).isEmpty());

    // Read back: the two stamps, then the list's entries in order.
    tagNAMEPLATELIST_DATA back;
    // The first transaction ended with the commit, so reading takes a new one.
    back.transaction = begin(fileId);
    send(message::kDataGetAllNameplateData, &back);
    ASSERT_EQ(back.list.GetCount(), 4);
    auto entry = back.list.begin();
    EXPECT_EQ((*entry)->name, QStringLiteral("Date"));
    EXPECT_EQ((*entry)->type, tagNAMEPLATEITEM_DATA::DateTime);
    EXPECT_EQ((*entry)->year, QDate::currentDate().year());
    ++entry;
    // As with the entries sent, value is the pattern and not the stamped time.
    EXPECT_EQ((*entry)->value, QStringLiteral("hh:mm:ss"));
    ++entry;
    EXPECT_EQ((*entry)->type, tagNAMEPLATEITEM_DATA::Text);
    EXPECT_EQ((*entry)->value, QStringLiteral("ACME\nX"));
    ++entry;
    EXPECT_EQ((*entry)->name, QStringLiteral("TestDate"));
    EXPECT_EQ((*entry)->value, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ((*entry)->year, 2021);
    EXPECT_EQ((*entry)->month, 3);
    EXPECT_EQ((*entry)->day, 5);
    // The pattern has no hour part, so the hour reads as 0.
    EXPECT_EQ((*entry)->hour, 0);

    // Every write starts afresh; an entry of another type keeps an empty type and no text.
    tagNAMEPLATELIST_DATA other;
    other.transaction = back.transaction;
    tagNAMEPLATEITEM_DATA odd = textEntry(QStringLiteral("Other"), QStringLiteral("ignored"));
    odd.type = 7;
    other.list.AddTail(odd);
    send(message::kDataSetAllNameplateData, &other);
    const QByteArray rewritten = savedText(fileId);
    EXPECT_TRUE(rewritten.contains("</Time>\n      <Other type=\"\"/>\n   </Nameplate>\n")) << rewritten.toStdString();
    EXPECT_FALSE(rewritten.contains("Company"));
}

// Pins down how lenient the reader is: a prefix is dropped from the name, a comment is passed
// over, type words match in upper or lower case, and an unknown type reads as text with an empty
// value.
TEST_F(FileStoreTest, NameplateReadAsTheFileHoldsIt)
{
    testing_kit::SampleMeasurementFile sample;
    // The nameplate is spliced into the sample as raw XML, so its spelling and layout reach the
    // reader exactly as given here.
    QByteArray text = sample.text();
    text.replace("<Zemicore>\n", "<Zemicore>\n<Nameplate version=\"1\"><p:Plain>a</p:Plain><!-- c -->\n"
                                 "<Loud type=\"STRING\">b</Loud><date type=\"DateTime\" format=\"dd.MM.yyyy hh:mm\">"
                                 "05.03.2021 14:07</date><Odd type=\"number\">1</Odd></Nameplate>\n");
    const QString fileId = open(write(QStringLiteral("np.zemi"), text));
    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = begin(fileId);
    nameplate.list.AddTail(textEntry(QStringLiteral("Held"), QStringLiteral("by the sender")));
    send(message::kDataGetAllNameplateData, &nameplate);

    // One held entry plus four elements make five. Index 0 is therefore the sender's entry and
    // those of the file begin at 1.
    ASSERT_EQ(nameplate.list.GetCount(), 5);
    // The vector gives access by index and borrows pointers the list still owns, so nameplate has
    // to stay alive and unchanged while they are used.
    const std::vector<tagNAMEPLATEITEM_DATA*> entries = [&] {
        std::vector<tagNAMEPLATEITEM_DATA*> all;
        for (auto& entry : nameplate.list)
            all.push_back(entry.get());
        return all;
    }();
    EXPECT_EQ(entries[1]->name, QStringLiteral("Plain"));
    EXPECT_EQ(entries[1]->value, QStringLiteral("a"));
    EXPECT_EQ(entries[2]->type, tagNAMEPLATEITEM_DATA::Text);
    EXPECT_EQ(entries[2]->value, QStringLiteral("b"));
    EXPECT_EQ(entries[3]->type, tagNAMEPLATEITEM_DATA::DateTime);
    // "05.03.2021 14:07" read with "dd.MM.yyyy hh:mm" gives hour 14 and minute 7; the pattern has
    // no seconds, so second is 0.
    EXPECT_EQ(entries[3]->hour, 14);
    EXPECT_EQ(entries[3]->minute, 7);
    EXPECT_EQ(entries[3]->second, 0);
    EXPECT_EQ(entries[4]->type, tagNAMEPLATEITEM_DATA::Text);
    EXPECT_TRUE(entries[4]->value.isEmpty());

    // A file without "Nameplate" leaves the list as sent.
    tagNAMEPLATELIST_DATA none;
    none.transaction = begin(open(writeSample(QStringLiteral("plain.zemi"), sample)));
    none.list.AddTail(textEntry(QStringLiteral("Held"), QString()));
    send(message::kDataGetAllNameplateData, &none);
    EXPECT_EQ(none.list.GetCount(), 1);
}

// One transaction serves the whole test and stays usable after savedText(). The first read finds
// no declarations and leaves the list empty.
TEST_F(FileStoreTest, DeclarationsWrittenUnderTheRootAndReadBack)
{
    const QString fileId = create(path(QStringLiteral("d.zemi")));
    tagDECLARELIST_DATA empty;
    empty.transaction = begin(fileId);
    send(message::kDataGetDeclareData, &empty);
    EXPECT_TRUE(empty.declarations.isEmpty());

    tagDECLARELIST_DATA declare;
    declare.transaction = empty.transaction;
    declare.replace = true;
    tagDECLARATION_DATA phase;
    phase.name = QStringLiteral("Phase");
    phase.type = QStringLiteral("list");
    phase.isDefault = true;
    phase.items.AddTail(QStringLiteral("A"));
    declare.declarations.append(phase);
    send(message::kDataSetDeclareData, &declare);
    // The match stops after the opening Property tag; the item inside it is checked by the read
    // below.
    EXPECT_TRUE(savedText(fileId).contains("<Zemicore>\n   <Declare>\n      <Properties>\n"
                                           "         <Property name=\"Phase\" type=\"list\" default=\"true\">\n"));

    tagDECLARELIST_DATA back;
    back.transaction = empty.transaction;
    // This blank declaration keeps index 0, because a read appends to what the list holds. "Phase"
    // therefore turns up at index 1.
    back.declarations.append(tagDECLARATION_DATA());
    send(message::kDataGetDeclareData, &back);
    ASSERT_EQ(back.declarations.size(), 2);
    EXPECT_EQ(back.declarations[1].name, QStringLiteral("Phase"));
    EXPECT_TRUE(back.declarations[1].isDefault);
    EXPECT_EQ(back.declarations[1].items.GetHead(), QStringLiteral("A"));
}
