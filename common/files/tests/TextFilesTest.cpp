/*
 * Pins down the exact bytes that the text file class writes and the text it reads back, then the
 * key and value parser built for such files, and last the string list. Input is mostly written as
 * raw bytes and output read as raw bytes, so that line ends, byte-order marks and code pages are
 * checked without the class under test on both sides. Written files are closed, by Close or by the
 * end of a scope, before they are read again. The parser and list tests also cover input that
 * names nothing, which must give defaults or empty results.
 */
#include "common/files/StdioFileEx.h"
#include "common/files/TxtParser.h"
#include "common/files/ZmStringList.h"
#include "common/text/ZmUnicode.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Opens without text mode, so line ends reach the disk exactly as given. A failed assertion leaves
// only this helper; the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects lines until ReadString returns false. An empty line is still a line and does not end
// the loop.
QStringList readLines(CStdioFileEx& file)
{
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines << line;
    return lines;
}

// Gives each test a folder of its own, so tests can use the same file names without meeting each
// other's data.
class TextFileTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// Exposes the lookup so that tests can see an item's type and number.
class InspectableParser : public CTxtParser
{
public:
    using CTxtParser::GetItem;
};

} // namespace

TEST_F(TextFileTest, UnicodeWriteGivesMarkAndUtf16UnitsAndReadsBackAsText)
{
    const QString name = path("unicode.txt");
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(name, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode));
        file.WriteString(QStringLiteral("a\r\n"));
    }
    // The mark FF FE comes first, then each unit with its low byte in front: 61 00, 0D 00, 0A 00.
    EXPECT_EQ(readBytes(name), QByteArray::fromHex("FFFE61000D000A00"));

    CStdioFileEx file(name, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.IsFileUnicodeText());
    // The mark is not counted: 8 bytes less 2 for the mark, at 2 bytes a unit, make 3 characters.
    // The line end counts here, although reading a line strips it.
    EXPECT_EQ(file.GetCharCount(), 3u);
    EXPECT_EQ(readLines(file), QStringList{QStringLiteral("a")});
}

TEST_F(TextFileTest, UnicodeLinesSplitOnlyAtWholeLineFeedUnits)
{
    // U+010A holds the byte 0A and U+0D00 the byte 0D; neither ends a line.
    const QString name = path("units.txt");
    const QString first = QString(QChar(0x010A)) + QChar(0x0D00) + u'x';
    {
        CStdioFileEx file(name, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode);
        file.WriteString(first + QLatin1String("\r\n"));
        // The last line has a carriage return but no line feed. It still comes back as a line,
        // without the carriage return.
        file.WriteString(QStringLiteral("second\nthird\r"));
    }
    CStdioFileEx file(name, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    EXPECT_EQ(readLines(file), (QStringList{first, QStringLiteral("second"), QStringLiteral("third")}));

    // Starting over skips the byte-order mark again.
    file.SeekToBegin();
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, first);
}

// Looking for the byte-order mark needs typeText and an open for reading that does not create.
// Otherwise the file counts as bytes, even if it begins with a mark.
TEST_F(TextFileTest, FileIsProbedOnlyWhenOpenedAsTextForReading)
{
    const QString name = path("probe.txt");
    writeBytes(name, QByteArray::fromHex("FFFE61000A00"));
    EXPECT_TRUE(CStdioFileEx::IsFileUnicode(name));

    CStdioFileEx binary(name, CStdioFileEx::modeRead);
    EXPECT_FALSE(binary.IsFileUnicodeText());
    // Without probing, each byte counts as a character: the mark's 2 bytes and 4 more.
    EXPECT_EQ(binary.GetCharCount(), 6u);

    // modeNoTruncate keeps the marked content in place, so the negative answer comes from the
    // flags and not from an emptied file.
    CStdioFileEx created(name, CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate | CStdioFileEx::modeReadWrite |
                                   CStdioFileEx::typeText);
    EXPECT_FALSE(created.IsFileUnicodeText());

    CStdioFileEx closed;
    EXPECT_EQ(closed.GetCharCount(), 0u);
}

TEST_F(TextFileTest, MultiByteLinesAreConvertedFromTheCodePageAndReturnedWhole)
{
    const QString name = path("utf8.txt");
    // At 5003 bytes the line is long enough to need more than a small read buffer, and it ends in
    // a three-byte character that must not be torn apart. It has no line end either.
    const QByteArray longLine = QByteArray(5000, 'x') + "\xE2\x82\xAC";
    writeBytes(name, "one\r\n\r\nt\xC3\xA9o\n" + longLine);

    CStdioFileEx file(name, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    // Set before the first read, because the lines are converted as they are read.
    file.SetCodePage(65001);
    EXPECT_EQ(readLines(file),
              (QStringList{QStringLiteral("one"), QString(), QStringLiteral("t\u00E9o"), QString::fromUtf8(longLine)}));
}

// With no code page set, byte 80 stands for the euro sign in both directions. A character that the
// code page lacks is written as "#", so the Chinese character is lost and only the euro sign
// survives.
TEST_F(TextFileTest, AnsiCodePageIsWindows1252BothWays)
{
    const QString name = path("ansi.txt");
    writeBytes(name, "\x80\r\n");
    {
        CStdioFileEx file(name, CStdioFileEx::modeRead | CStdioFileEx::typeText);
        EXPECT_EQ(readLines(file), QStringList{QStringLiteral("\u20AC")});
    }
    {
        CStdioFileEx file(name, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite);
        file.WriteString(QStringLiteral("\u6F22"));
        file.WriteString(QStringLiteral("\u20AC"));
    }
    EXPECT_EQ(readBytes(name), QByteArray("#\x80"));
}

// Code page -1 selects the ANSI default, 1252. Every row is converted to bytes, and back unless a
// character was replaced on the way.
TEST(TextFileConversion, CodePages)
{
    struct Case
    {
        const char* what;
        QString text;
        int codePage;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ANSI", QStringLiteral("a\u20AC\u00E9"), -1, "a\x80\xE9"},
        {"ANSI without mapping", QStringLiteral("a\u6F22b"), -1, "a#b"},
        {"ANSI outside the basic plane", QString::fromUtf8("a\xF0\x9F\x98\x80"), -1, "a#"},
        {"UTF-8", QStringLiteral("\u6F22\u00E9"), 65001, "\xE6\xBC\xA2\xC3\xA9"},
        {"Chinese", QStringLiteral("\u6C49a"), 936, "\xBA\xBA" "a"},
        {"Chinese without mapping", QStringLiteral("\u0400"), 936, "#"},
        {"OEM", QStringLiteral("\u00C7"), 437, "\x80"},
        {"ISO 8859-2", QStringLiteral("\u0104"), 28592, "\xA1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CStdioFileEx::GetMultiByteStringFromUnicodeString(c.text, c.codePage), c.bytes);
        // The required length includes the terminating zero: "a#b" needs 4.
        EXPECT_EQ(CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(c.text, c.codePage), c.bytes.size() + 1);
        // A "#" put in for a missing character cannot be turned back, so those rows are checked in
        // one direction only. A character outside the basic plane takes two UTF-16 units but gives
        // a single "#".
        if (!c.bytes.contains('#')) {
            EXPECT_EQ(CStdioFileEx::GetUnicodeStringFromMultiByteString(c.bytes, c.codePage), c.text);
        }
    }

    // A decomposed letter is written as its precomposed character.
    EXPECT_EQ(CStdioFileEx::GetMultiByteStringFromUnicodeString(QStringLiteral("e\u0301"), -1), QByteArray("\xE9"));

    // An unknown code page gives empty results and a length of 0, not even room for a terminating
    // zero.
    EXPECT_TRUE(CStdioFileEx::GetMultiByteStringFromUnicodeString(QStringLiteral("a"), 12345).isEmpty());
    EXPECT_EQ(CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(QStringLiteral("a"), 12345), 0);
    EXPECT_TRUE(CStdioFileEx::GetUnicodeStringFromMultiByteString("a", 12345).isEmpty());
    EXPECT_EQ(CStdioFileEx::GetCurrentLocaleCodePage(), 1252u);
}

// Goes through the flags on one file with one object, which is reused after failed opens and after
// Close. Each step depends on the content the step before it left behind.
TEST_F(TextFileTest, OpenFlagsDecideCreationAndTruncation)
{
    const QString name = path("flags.txt");
    QString error;
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(name, CStdioFileEx::modeRead, &error));
    EXPECT_FALSE(error.isEmpty());
    // modeWrite alone does not create a missing file; that takes modeCreate.
    EXPECT_FALSE(file.Open(name, CStdioFileEx::modeWrite));

    writeBytes(name, "hello");
    // Without modeCreate the content stays and writing starts at the front, so only the first
    // letter of "hello" changes.
    ASSERT_TRUE(file.Open(name, CStdioFileEx::modeWrite));
    file.WriteString(QStringLiteral("J"));
    file.Close();
    EXPECT_EQ(readBytes(name), QByteArray("Jello"));

    ASSERT_TRUE(file.Open(name, CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate | CStdioFileEx::modeWrite));
    // modeNoTruncate keeps the content but does not move to its end, so appending needs the seek.
    file.Seek(0, CStdioFileEx::end);
    file.WriteString(QStringLiteral("!"));
    file.Close();
    EXPECT_EQ(readBytes(name), QByteArray("Jello!"));

    // modeCreate without modeNoTruncate empties the file on opening, before anything is written.
    ASSERT_TRUE(file.Open(name, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    file.Close();
    EXPECT_EQ(readBytes(name), QByteArray());
}

TEST(TextFileConversion, ZmUnicode)
{
    const QString text = QStringLiteral("A\u00E9\u6F22");
    const QByteArray utf8 = "A\xC3\xA9\xE6\xBC\xA2";
    EXPECT_EQ(CZmUnicode::GetUTF8(text), utf8);
    EXPECT_EQ(CZmUnicode::GetUnicode(utf8), text);
    // The overload for bytes takes them as ANSI text: 80 is the euro sign, which needs three bytes
    // in UTF-8.
    EXPECT_EQ(CZmUnicode::GetUTF8(QByteArray("\x80")), QByteArray("\xE2\x82\xAC"));
    // Whatever the name says, each unit is cut to its low byte: U+00E9 gives E9 and U+6F22 gives
    // 22, so text above U+00FF does not survive.
    EXPECT_EQ(CZmUnicode::ConvertWCHARStringToUTF8(text), QByteArray("A\xE9\x22"));
    EXPECT_TRUE(CZmUnicode::GetUTF8(QString()).isEmpty());
    EXPECT_TRUE(CZmUnicode::GetUnicode(QByteArray()).isEmpty());
}

// An older test's text file: values, a malformed line, then the note that takes every line after it.
constexpr char kOlderTestFile[] = "Company = ACME = Ltd\r\n"
                                  "  Count = 12  \r\n"
                                  "Ratio = 0,5\r\n"
                                  "Offset = -3\r\n"
                                  "Empty =\r\n"
                                  "Currency = \x80\r\n"
                                  "a line without separators\r\n"
                                  "Notes:\r\n"
                                  "  first  \r\n"
                                  "x = 1\r\n";

// Keys are found without regard to case. A line splits at its first "=", so the value "ACME = Ltd"
// keeps the second one, and blanks around key and value are dropped.
TEST_F(TextFileTest, ParserReadsValuesAndTheNote)
{
    const QString name = path("older.txt");
    writeBytes(name, kOlderTestFile);
    InspectableParser parser;
    ASSERT_TRUE(parser.LoadFile(name));
    EXPECT_EQ(parser.GetFileName(), name);

    EXPECT_EQ(parser.GetStringValue(QStringLiteral("COMPANY"), QString()), QStringLiteral("ACME = Ltd"));
    // The item keeps the spelling from the file, not that of the lookup.
    EXPECT_EQ(parser.GetItem(QStringLiteral("company"))->key, QStringLiteral("Company"));
    EXPECT_EQ(parser.GetStringValue(QStringLiteral("Currency"), QString()), QStringLiteral("\u20AC"));
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("Count"), -1), 12);
    EXPECT_FLOAT_EQ(parser.GetFloatValue(QStringLiteral("Ratio"), -1), 0.5f);
    EXPECT_FLOAT_EQ(parser.GetFloatValue(QStringLiteral("Count"), -1), 12.0f);
    // The minus sign makes this a string item, so it is read as text.
    EXPECT_EQ(parser.GetStringValue(QStringLiteral("Offset"), QString()), QStringLiteral("-3"));

    const tagPARSERITEM* empty = parser.GetItem(QStringLiteral("Empty"));
    ASSERT_NE(empty, nullptr);
    // An empty value counts as the integer 0 while its text stays empty.
    EXPECT_EQ(empty->type, tagPARSERITEM::Integer);
    EXPECT_EQ(empty->number.integer, 0);
    EXPECT_TRUE(empty->value.isEmpty());

    const tagPARSERITEM* note = parser.GetItem(QStringLiteral("notes"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->type, tagPARSERITEM::Note);
    EXPECT_EQ(note->key, QStringLiteral("Notes"));
    // The note takes each following line trimmed and ended by a line break. "x = 1" is therefore
    // part of its text and must not appear as an item of its own.
    EXPECT_EQ(note->value, QStringLiteral("first\r\nx = 1\r\n"));
    EXPECT_EQ(parser.GetItem(QStringLiteral("x")), nullptr);
    EXPECT_EQ(parser.GetItem(QStringLiteral("a line without separators")), nullptr);

    EXPECT_EQ(parser.GetStringValue(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("Missing"), 7), 7);
    EXPECT_FLOAT_EQ(parser.GetFloatValue(QStringLiteral("Missing"), 2.5f), 2.5f);
}

// Digits alone, or nothing, make an integer. One dot or comma among them makes a float, and a
// sign, an exponent or a second separator makes a string. The text is kept as given whatever the
// type. An integer that is too large is held at the upper limit: 99999999999 becomes 2147483647.
TEST(TxtParserValues, ValueTextDecidesTheType)
{
    struct Case
    {
        const char* text;
        int type;
        // A double holds each 32-bit integer exactly, so one column serves both number types.
        double number;
    };
    const Case cases[] = {
        {"12", tagPARSERITEM::Integer, 12},
        {"", tagPARSERITEM::Integer, 0},
        {"99999999999", tagPARSERITEM::Integer, std::numeric_limits<qint32>::max()},
        {"0,5", tagPARSERITEM::Float, 0.5},
        {"2.25", tagPARSERITEM::Float, 2.25},
        {".", tagPARSERITEM::Float, 0},
        {"-3", tagPARSERITEM::String, 0},
        {"+4", tagPARSERITEM::String, 0},
        {"1.2.3", tagPARSERITEM::String, 0},
        {"1,2.3", tagPARSERITEM::String, 0},
        {"1e5", tagPARSERITEM::String, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTxtParser parser;
        const tagPARSERITEM* item = parser.SetValue(QStringLiteral("Key"), QString::fromLatin1(c.text));
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->value, QString::fromLatin1(c.text));
        if (c.type == tagPARSERITEM::Integer) {
            EXPECT_EQ(item->number.integer, static_cast<qint32>(c.number));
        } else if (c.type == tagPARSERITEM::Float) {
            EXPECT_FLOAT_EQ(item->number.real, static_cast<float>(c.number));
        }
    }
}

// Setting a key that exists in another case changes the same item: the pointer and the first
// spelling stay, while the value and type are replaced.
TEST(TxtParserValues, SettersKeepTheFirstKeyAndTakeTheNewType)
{
    InspectableParser parser;
    parser.SetValue(QStringLiteral("Rated"), QStringLiteral("10"));
    const tagPARSERITEM* item = parser.SetStringValue(QStringLiteral("RATED"), QStringLiteral("ten"));
    EXPECT_EQ(item, parser.GetItem(QStringLiteral("rated")));
    EXPECT_EQ(item->key, QStringLiteral("Rated"));
    EXPECT_EQ(item->type, tagPARSERITEM::String);

    // The setter fixes the type, so a negative number is an integer here, although the same text
    // would be a string when taken from a file.
    EXPECT_EQ(parser.SetIntegerValue(QStringLiteral("Taps"), -17)->value, QStringLiteral("-17"));
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("Taps"), 0), -17);
    EXPECT_EQ(parser.SetFloatValue(QStringLiteral("Gain"), 0.1f)->value, QStringLiteral("0.1"));
    EXPECT_FLOAT_EQ(parser.GetFloatValue(QStringLiteral("Gain"), 0), 0.1f);
    // The float 0.1 is cut to 0. The default of -1 shows that the 0 comes from the item and not
    // from a failed lookup.
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("Gain"), -1), 0);
}

// Converting a float outside the range of int is undefined in C++, so the parser has to limit the
// value first. 3000000000.5 lies above 2147483647 and gives that limit.
TEST_F(TextFileTest, FloatsBeyondTheRangeOfIntReadAsItsEnds)
{
    const QString name = path("power.txt");
    writeBytes(name, "MVA_KVA = 3000000000.5\r\nKV1 = 2147483520,0\r\n");
    CTxtParser parser;
    ASSERT_TRUE(parser.LoadFile(name));
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("MVA_KVA"), 0), std::numeric_limits<int>::max());
    // The largest float below 2^31 still fits.
    EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("KV1"), 0), 2147483520);

    // A sign makes the file's text a string, so the negative end is reached through the setter.
    const struct
    {
        float value;
        int expected;
    } cases[] = {
        {-3000000000.5f, std::numeric_limits<int>::min()},
        {3e38f, std::numeric_limits<int>::max()},
        {-2.5f, -2},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        parser.SetFloatValue(QStringLiteral("MVA_KVA"), c.value);
        EXPECT_EQ(parser.GetIntegerValue(QStringLiteral("MVA_KVA"), 0), c.expected) << c.value;
    }
}

TEST_F(TextFileTest, ParserSavesInTextModeAndLoadsTheSameItems)
{
    const QString source = path("older.txt");
    const QString saved = path("saved.txt");
    writeBytes(source, kOlderTestFile);
    InspectableParser original;
    ASSERT_TRUE(original.LoadFile(source));
    // Added after loading, yet it must be saved ahead of the note: a line behind "Notes:" would be
    // read back as part of the note.
    original.SetFloatValue(QStringLiteral("Gain"), 0.25f);
    ASSERT_TRUE(original.SaveFile(saved));
    EXPECT_EQ(original.GetFileName(), saved);

    // Blanks around the values and the malformed line are gone. Text mode writes each line feed as
    // carriage return and line feed, so the note's own "\r\n" becomes "\r\r\n".
    EXPECT_EQ(readBytes(saved), QByteArray("Company = ACME = Ltd\r\n"
                                           "Count = 12\r\n"
                                           "Ratio = 0,5\r\n"
                                           "Offset = -3\r\n"
                                           "Empty = \r\n"
                                           "Currency = \x80\r\n"
                                           "Gain = 0.25\r\n"
                                           "Notes:\r\n"
                                           "first\r\r\n"
                                           "x = 1\r\r\n"));

    // Trimming each line on loading drops the extra carriage return, so the note comes back equal
    // to the one saved.
    InspectableParser reloaded;
    ASSERT_TRUE(reloaded.LoadFile(saved));
    for (const char* key : {"Company", "Count", "Ratio", "Offset", "Empty", "Currency", "Gain", "Notes"}) {
        SCOPED_TRACE(key);
        const tagPARSERITEM* before = original.GetItem(QString::fromLatin1(key));
        const tagPARSERITEM* after = reloaded.GetItem(QString::fromLatin1(key));
        // Asserted so that a missing item ends the test here and is not dereferenced below.
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->key, before->key);
        EXPECT_EQ(after->type, before->type);
        EXPECT_EQ(after->value, before->value);
        EXPECT_EQ(after->number.integer, before->number.integer);
    }
}

// The file name is remembered even when loading fails. A folder cannot be loaded as a file, and
// saving does not create missing folders.
TEST_F(TextFileTest, ParserReportsFilesItCannotOpen)
{
    CTxtParser parser;
    EXPECT_FALSE(parser.LoadFile(path("missing.txt")));
    EXPECT_EQ(parser.GetFileName(), path("missing.txt"));
    EXPECT_FALSE(parser.LoadFile(m_dir.path()));
    EXPECT_FALSE(parser.SaveFile(path("no/such/folder/saved.txt")));
}

// A null position means the outer end: before it is the head, after it is the tail. Lists added at
// the head keep their own order, so "0", "1" stand in front as given.
TEST(ZmStringList, AddsInsertsAndWalksBothWays)
{
    CZmStringList list(2);
    list.AddTail(QStringLiteral("b"));
    list.AddHead(QStringLiteral("a"));
    const POSITION c = list.AddTail(QStringLiteral("c"));
    list.InsertBefore(c, QStringLiteral("b2"));
    list.InsertAfter(c, QStringLiteral("d"));
    list.InsertBefore(nullptr, QStringLiteral("head"));
    list.InsertAfter(nullptr, QStringLiteral("tail"));
    list.AddTail(QStringList{QStringLiteral("x"), QStringLiteral("y")});
    list.AddHead(QStringList{QStringLiteral("0"), QStringLiteral("1")});

    const QStringList expected = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("head"),
                                  QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b2"),
                                  QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("tail"),
                                  QStringLiteral("x"), QStringLiteral("y")};
    QStringList forward;
    // GetNext returns the element and moves the position on, which becomes null after the last one
    // and ends the loop. GetPrev does the same toward the head.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward << list.GetNext(pos);
    EXPECT_EQ(forward, expected);
    QStringList backward;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.prepend(list.GetPrev(pos));
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(list.GetCount(), expected.size());
    EXPECT_EQ(list.GetHead(), QStringLiteral("0"));
    EXPECT_EQ(list.GetTail(), QStringLiteral("y"));
    // Six elements stand before "c" by now, two of them added after it was. Its position still
    // names the same element, so positions survive insertions around them.
    EXPECT_EQ(list.FindStringIndex(6), QStringLiteral("c"));
    EXPECT_EQ(list.FindIndex(6), c);
}

// Takes elements from the middle and from both ends until none is left, then fills the list again
// to show that it still links correctly after being emptied.
TEST(ZmStringList, RemovingReleasesAndReusesNodes)
{
    CZmStringList list(2);
    for (const char* text : {"a", "b", "c", "d", "e"})
        list.AddTail(QString::fromLatin1(text));
    // Index 2 is "c"; with the head "a" and the tail "e" gone as well, "b" and "d" remain.
    list.RemoveAt(list.FindIndex(2));
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(list.RemoveHead(), QStringLiteral("b"));
    EXPECT_EQ(list.RemoveTail(), QStringLiteral("d"));
    EXPECT_TRUE(list.IsEmpty());
    // Both ends must be reset when the last element goes, or the next AddTail would link to a
    // removed one.
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);

    list.AddTail(QStringLiteral("again"));
    list.AddTail(QStringLiteral("more"));
    list.AddTail(QStringLiteral("still"));
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetHead(), QStringLiteral("again"));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

// Reading outside the list gives an empty text in place of a failure, whether the index is too
// large, negative or the position null.
TEST(ZmStringList, PositionsAndIndexesNamingNoElementGiveTheEmptyText)
{
    CZmStringList list;
    list.AddTail(QStringLiteral("only"));
    EXPECT_TRUE(list.FindStringIndex(list.GetCount()).isEmpty());
    EXPECT_TRUE(list.FindStringIndex(-1).isEmpty());
    EXPECT_EQ(list.FindIndex(1), nullptr);

    // A caller that writes into the empty text does not change what the next caller gets.
    list.FindStringIndex(5) = QStringLiteral("scribbled");
    POSITION none = nullptr;
    EXPECT_TRUE(list.GetNext(none).isEmpty());
    EXPECT_TRUE(list.GetPrev(none).isEmpty());
    EXPECT_TRUE(list.GetAt(nullptr).isEmpty());

    // Writing to a null position is ignored; it neither changes the element nor adds one.
    list.SetAt(nullptr, QStringLiteral("ignored"));
    list.SetAt(list.GetHeadPosition(), QStringLiteral("changed"));
    EXPECT_EQ(list.GetHead(), QStringLiteral("changed"));
    EXPECT_EQ(list.GetCount(), 1);

    const CZmStringList empty;
    EXPECT_TRUE(empty.GetHead().isEmpty());
    EXPECT_TRUE(empty.FindStringIndex(0).isEmpty());
}

// The search begins behind the given position, so passing the last hit finds the next one and does
// not return the same element again. Find respects case and therefore passes over "X", which
// FindNoCase accepts.
TEST(ZmStringList, FindStartsAfterTheGivenPosition)
{
    CZmStringList list;
    const POSITION first = list.AddTail(QStringLiteral("x"));
    list.AddTail(QStringLiteral("y"));
    const POSITION last = list.AddTail(QStringLiteral("X"));

    EXPECT_EQ(list.Find(QStringLiteral("x")), first);
    EXPECT_EQ(list.Find(QStringLiteral("x"), first), nullptr);
    EXPECT_EQ(list.FindNoCase(QStringLiteral("x")), first);
    EXPECT_EQ(list.FindNoCase(QStringLiteral("x"), first), last);
    EXPECT_EQ(list.FindNoCase(QStringLiteral("x"), last), nullptr);
}

TEST(ZmStringList, CopiesAreIndependentAndListsAddKeepingOrder)
{
    CZmStringList list(3);
    list.AddTail(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    CZmStringList copy(list);
    // Changing the copy must leave the source alone, which shows that the elements themselves are
    // copied.
    copy.SetAt(copy.GetHeadPosition(), QStringLiteral("changed"));
    EXPECT_EQ(list.GetHead(), QStringLiteral("a"));

    CZmStringList assigned;
    assigned.AddTail(QStringLiteral("old"));
    // Assignment replaces the content: "old" does not appear in the result below.
    assigned = list;
    assigned.AddHead(copy);
    // A list appended to itself has to stop at its original end, or it would keep following the
    // elements it is adding. Four elements become eight.
    assigned.AddTail(assigned);

    QStringList texts;
    for (POSITION pos = assigned.GetHeadPosition(); pos;)
        texts << assigned.GetNext(pos);
    const QStringList once = {QStringLiteral("changed"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(texts, once + once);
}
