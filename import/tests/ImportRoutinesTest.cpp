// The routines the readers share: the import nameplate, splitting lines into fields, byte order
// and unit conversions.
#include "import/ImportHandOver.h"

#include "testing/ScriptedPrompt.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Checks the routines shared by the readers, each by its results alone, without a bus or a
// manager. KeysOf and ValueOf read back the list that BuildImportNameplate fills, one for the
// order of the items and the other for single values. The remaining tests compare inputs with
// expected results for splitting, byte order, conversions and display names, and the last one
// catches the failure message in a scripted prompt.
QStringList KeysOf(const tagNAMEPLATELIST_DATA& payload)
{
    QStringList keys;
    for (const auto& item : payload.list)
        keys.append(item->name);
    return keys;
}

// A missing key is reported as a failure of its own, because the empty text returned for it would
// otherwise pass wherever an empty value is expected.
QString ValueOf(const tagNAMEPLATELIST_DATA& payload, const QString& key)
{
    for (const auto& item : payload.list) {
        if (item->name == key)
            return item->value;
    }
    ADD_FAILURE() << "no item " << key.toStdString();
    return {};
}

} // namespace

TEST(BuildImportNameplate, GivesTwentyFiveTextItemsInTheStoresOrder)
{
    tagNAMEPLATELIST_DATA payload;
    // An item is in the list beforehand to show that the nameplate is appended and replaces
    // nothing: 1 + 25 makes 26, and mid(1) skips the earlier one.
    payload.list.AddTail(tagNAMEPLATEITEM_DATA{});
    BuildImportNameplate(payload, tagIMPORTNAMEPLATE_DATA{});
    ASSERT_EQ(payload.list.GetCount(), 26);
    EXPECT_EQ(KeysOf(payload).mid(1),
              (QStringList{"TestDate", "Manufacturer", "SerialNumber", "LTCPos", "Notes", "Company", "Object",
                           "Location", "Year", "WindingConfig", "KV1", "KV2", "KV3", "MVA1", "MVA2", "MVA3",
                           "Impedance", "ShellCore", "Cooling", "NLTCPos", "AmbientTemp", "RH", "Weather",
                           "TopOilTemp", "Tester"}));
    for (const auto& item : payload.list) {
        EXPECT_EQ(item->type, tagNAMEPLATEITEM_DATA::Text);
    }
}

TEST(BuildImportNameplate, RatedValuesAreTheFirstThreeNonEmptyPartsBetweenSlashes)
{
    // Empty parts are skipped and do not hold a place, so "110//10" gives 110 and 10 as the first
    // two values, and "/400/" gives 400 as the first. Values without a part stay empty, and parts
    // after the third are dropped.
    const struct
    {
        QString text;
        QStringList parts;
    } cases[] = {
        {QStringLiteral("110/10.5"), {"110", "10.5", ""}},
        {QStringLiteral("110//10"), {"110", "10", ""}},
        {QStringLiteral("a/b/c/d"), {"a", "b", "c"}},
        {QString(), {"", "", ""}},
        {QStringLiteral("////"), {"", "", ""}},
        {QStringLiteral("1/2/3/4/5/6/7/8/9/10"), {"1", "2", "3"}},
        {QStringLiteral("/400/"), {"400", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        tagIMPORTNAMEPLATE_DATA nameplate;
        // Both fields get the same text, since voltages and powers must be split by the same rule.
        nameplate.kV = c.text;
        nameplate.mva = c.text;
        tagNAMEPLATELIST_DATA payload;
        BuildImportNameplate(payload, nameplate);
        EXPECT_EQ((QStringList{ValueOf(payload, "KV1"), ValueOf(payload, "KV2"), ValueOf(payload, "KV3")}), c.parts);
        EXPECT_EQ((QStringList{ValueOf(payload, "MVA1"), ValueOf(payload, "MVA2"), ValueOf(payload, "MVA3")}), c.parts);
    }
}

TEST(BuildImportNameplate, TheNotesCarryTheInstrumentAndExtraItemsOnlyWhenAnInstrumentIsNamed)
{
    tagIMPORTNAMEPLATE_DATA nameplate;
    nameplate.comments = QStringLiteral("c");
    nameplate.extra = QStringLiteral("x");
    tagNAMEPLATELIST_DATA withoutInstrument;
    BuildImportNameplate(withoutInstrument, nameplate);
    // The extra text "x" is set but must not show up, since it depends on the instrument and not
    // on being filled itself.
    EXPECT_EQ(ValueOf(withoutInstrument, "Notes"), QStringLiteral("c"));

    nameplate.testInstrument = QStringLiteral("I");
    tagNAMEPLATELIST_DATA withInstrument;
    BuildImportNameplate(withInstrument, nameplate);
    // The order is comments, instrument, extra, with a blank line between each two.
    EXPECT_EQ(ValueOf(withInstrument, "Notes"), QStringLiteral("c\n\nTest instrument: I\n\nx"));
}

TEST(SplitToArray, EverySeparatorClosesAFieldAndAnEmptyRestIsNoField)
{
    // In "a,,b," the last comma closes "b" and nothing follows, so there are three fields and not
    // four; ",,," likewise gives three empty ones. Each character of the separators counts on its
    // own, and with no separators the whole text is one field.
    const struct
    {
        QString text;
        QString separators;
        QStringList fields;
    } cases[] = {
        {QStringLiteral("a,,b,"), QStringLiteral(","), {"a", "", "b"}},
        {QString(), QStringLiteral(","), {}},
        {QStringLiteral(",a"), QStringLiteral(","), {"", "a"}},
        {QStringLiteral("a;b,c"), QStringLiteral(",;"), {"a", "b", "c"}},
        {QStringLiteral(",,,"), QStringLiteral(","), {"", "", ""}},
        {QStringLiteral("abc"), QString(), {"abc"}},
        {QStringLiteral("a\tb c"), QStringLiteral("\t "), {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both functions have the same signature and must give the same result for every row, so
        // they run through one table.
        for (const auto split : {&SplitToArray, &SplitToList}) {
            // The earlier entry must survive, as fields are appended, and the result counts the
            // new fields only.
            QStringList out{QStringLiteral("earlier")};
            EXPECT_EQ(split(out, c.text, c.separators), c.fields.size());
            EXPECT_EQ(out, QStringList{QStringLiteral("earlier")} + c.fields);
        }
    }
}

TEST(SplitToArray, AMegabyteLineSplitsWhole)
{
    // Four characters repeated 262144 times make 1048576. The line ends with a comma, so the
    // number of fields equals the number of repeats, with no empty field at the end.
    const QString line = QStringLiteral("1.5,").repeated(256 * 1024);
    QStringList fields;
    EXPECT_EQ(SplitToArray(fields, line, QStringLiteral(",")), 256 * 1024);
    EXPECT_EQ(fields.last(), QStringLiteral("1.5"));
}

TEST(SwapBytes, ReverseTheBytesOfBigEndianValues)
{
    quint16 word = 0x1234;
    SwapBytes16(word);
    EXPECT_EQ(word, 0x3412);

    // 1.5 as a file of another byte order holds it.
    const double bigEndian = std::bit_cast<double>(qToBigEndian(std::bit_cast<quint64>(1.5)));
    double value = bigEndian;
    // The value is swapped in place. On a little-endian machine qToBigEndian has reversed the
    // eight bytes of 1.5, and a second reversal brings them back.
    SwapBytes64(value);
    EXPECT_EQ(value, 1.5);
    quint64 bits = 0x0102030405060708ull;
    SwapBytes64(bits);
    EXPECT_EQ(bits, 0x0807060504030201ull);
}

TEST(ImportConversions, DecibelsBecomeRatiosAndDegreesRadians)
{
    EXPECT_FLOAT_EQ(DecibelToRatio(20.0f), 10.0f);
    EXPECT_FLOAT_EQ(DecibelToRatio(-40.0f), 0.01f);
    // The second argument divides the decibels before the power of ten is taken: 10 / 10 gives 10
    // to the power 1. Without it the divisor is 20, so -40 gives 10 to the power -2.
    EXPECT_FLOAT_EQ(DecibelToRatio(10.0f, 10.0f), 10.0f);
    EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), std::numbers::pi);
    // The second argument is the number of degrees that make one unit of the result, so 90 degrees
    // at 90 per unit give 1.
    EXPECT_DOUBLE_EQ(DegreesToRadians(90.0, 90.0), 1.0);
}

TEST(ImportDisplayName, IsTheTextAfterTheLastSlashOfEitherKind)
{
    EXPECT_EQ(ImportDisplayName(QStringLiteral("/data/dir/Test 1.xml")), QStringLiteral("Test 1.xml"));
    EXPECT_EQ(ImportDisplayName(QStringLiteral("C:\\old\\x.xml")), QStringLiteral("x.xml"));
    EXPECT_EQ(ImportDisplayName(QStringLiteral("mixed\\dir/y")), QStringLiteral("y"));
    EXPECT_EQ(ImportDisplayName(QStringLiteral("plain")), QStringLiteral("plain"));
    // A path that ends in a slash has no text after it, so the name is empty and the folder's name
    // is not used instead.
    EXPECT_EQ(ImportDisplayName(QStringLiteral("ends/")), QString());
}

TEST(ReportImportReadFailure, ShowsTheUntranslatedReadErrorWithTheErrorIcon)
{
    // The scripted prompt has to be in place before the report is made, as it records the question
    // that is checked below.
    const auto prompt = testing_kit::ScriptedPrompt::install();
    ReportImportReadFailure();
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text,
              ImportReadFailureText());
    EXPECT_EQ(prompt->asked()[0].type, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
}
