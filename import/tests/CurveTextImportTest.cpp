// The ShangDong EPRI, WuGaoSho and Framit importers: line ends, head lines, the fixed frequency
// grid, the columns and the thinning of a curve, refusals that say so and leave nothing behind,
// and bad input.
#include "import/ImportHandOver.h"
#include "import/tests/TextImportFixture.h"
#include "import/tests/TextImportSamples.h"

#include "import/FramitImport.h"
#include "import/ShangDongImport.h"
#include "import/WuGaoShoImport.h"

#include <cmath>

namespace {

// The first two lines are head lines and 1000 is the first frequency, since the head ends at the
// first line that gives a number other than 0. The lines then pair up as frequency and dB value.
// The closing 3000 has no value after it and must give no point.
const QByteArrayList kShangDongLines = {"Title", "0", "1000", "-6.0206", "2000", "-20", "3000"};

// Keeps the order of the points, so a comparison with its result also checks that nothing was
// sorted or shifted.
std::vector<float> FrequenciesOf(const std::vector<tagRAWPOINT_DATA>& points)
{
    std::vector<float> frequencies;
    for (const auto& point : points)
        frequencies.push_back(point.frequency);
    return frequencies;
}

// Framit data lines at 200 per decade from 0.02 kHz to 2000 kHz.
QByteArrayList FramitDenseLines()
{
    QByteArrayList lines;
    // 1001 lines, ends included: i = 0 gives 0.02 kHz and i = 1000 gives 0.02 * 10^5 = 2000 kHz.
    // The divisor must stay 200.0, because an integer division would leave only six different
    // frequencies.
    for (int i = 0; i <= 1000; ++i)
        lines.append(QByteArray::number(0.02 * std::pow(10.0, i / 200.0), 'g', 10) + ",-20,-6");
    return lines;
}

} // namespace

// Each case is first identified and then imported, and must end as one read-only sweep named after
// the file. The same bus messages are expected even when the sweep holds no points.
TEST_F(TextImportTest, ShangDongLinesEndAtEachSingleLineEndCharacter)
{
    // The dB values become factors: 10^(-6.0206 / 20) = 0.5 and 10^(-20 / 20) = 0.1. They fill the
    // second and third magnitude, while the first stays 1 and the three phases stay 0.
    const std::vector<ExpectedTextPoint> twoPoints = {{1000, {1, 0.5, 0.5, 0, 0, 0}}, {2000, {1, 0.1, 0.1, 0, 0, 0}}};
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::vector<ExpectedTextPoint> points;
    } cases[] = {
        {"LF", ShangDongSample(kShangDongLines, "\n"), twoPoints},
        {"CR", ShangDongSample(kShangDongLines, "\r"), twoPoints},
        {"FF", ShangDongSample(kShangDongLines, "\f"), twoPoints},
        // The CR ends the first line and the LF then gives the empty line that ends the body.
        {"CR LF without head lines", ShangDongSample({"1000", "-6.0206", "2000", "-20"}, "\r\n"), {}},
        {"no line end at the end", ShangDongSample(kShangDongLines, "\n").chopped(1), twoPoints},
        {"Windows-1252 head", ShangDongSample({"\xc4\xe9\xff", "1000", "-6.0206"}), {twoPoints[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new importer for each case, so that no state left by one file can help or spoil the
        // next.
        CShangDongImport importer;
        EXPECT_EQ(identify(importer, "trace1.twd", c.bytes), 0);
        const TextImportOutcome outcome = importWith(importer, "trace1.twd", c.bytes);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.messages.isEmpty());
        EXPECT_EQ(outcome.files, QStringList{path("trace1.twd")});
        // The lines below index sweeps[0], so a wrong count has to end the test here.
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].name, "trace1");
        EXPECT_TRUE(outcome.sweeps[0].readOnly);
        ExpectTextPoints(outcome.sweeps[0].points, c.points);
        // The order counts as well as the content: the file is selected before the first read-only
        // message, the reverse of what the WuGaoSho importer sends.
        EXPECT_EQ(outcome.heard,
                  (QStringList{message::kZemiAllocateFile, message::kZemiAllocateSweep, message::kGraphSetSelectedFile,
                               message::kGraphSetReadOnly, message::kGraphSetReadOnly, message::kZemiFullCurveData,
                               message::kZemiMeasMeasured, message::kGraphRepaint}));
    }
}

TEST_F(TextImportTest, ShangDongHeadNameAndRefusal)
{
    CShangDongImport importer;
    // A head line that begins with a number other than 0 is the first frequency.
    const TextImportOutcome dated = importWith(importer, "d.twd", ShangDongSample({"2021-01-01", "0", "5", "-20"}));
    ASSERT_EQ(dated.sweeps.size(), 1);
    // "2021-01-01" is read as 2021 and ends the head, so the "0" after it is no longer skipped but
    // is the value of 2021. The pair 5, -20 follows. The points stay in file order, although 2021
    // is the higher frequency.
    EXPECT_EQ(FrequenciesOf(dated.sweeps[0].points), (std::vector<float>{2021, 5}));

    // The name lies between the last slash or backslash and the last dot of the file name. A file
    // name without a dot gives an empty name, and the dot in the folder "a.b" does not count,
    // while "t.2.twd" loses only its last part.
    const struct
    {
        const char* path;
        const char* name;
    } names[] = {{"/x/trace1.twd", "trace1"}, {"/x/a.b/trace", ""}, {"trace", ""}, {"C:\\x\\t.2.twd", "t.2"}, {"/x/.twd", ""}};
    for (const auto& n : names)
        EXPECT_EQ(CShangDongImport::SweepNameOf(QString::fromLatin1(n.path)), n.name) << n.path;

    // In these files the head never reaches a number other than 0. With CR LF, the CR ends "Title"
    // and the LF then makes an empty line, which ends the search before 1000 is seen. CR LF is
    // therefore accepted only when the first line is already a frequency.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } refusals[] = {
        {"an empty line before any number", ShangDongSample({"Title", "", "1000", "-6"})},
        {"zeros only", ShangDongSample({"0", "0.0", "x"})},
        {"empty file", QByteArray()},
        {"CR LF with head lines", ShangDongSample(kShangDongLines, "\r\n")},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identify(importer, "r.twd", c.bytes), -1);
        // The import is tried although identification has already said no, since it must refuse
        // such a file by itself.
        const TextImportOutcome outcome = importWith(importer, "r.twd", c.bytes);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
        // An empty journal shows that the refusal came before a file or sweep was allocated, so
        // there is nothing to take back.
        EXPECT_TRUE(outcome.heard.isEmpty());
    }
    // The content is one that is accepted as .twd, so only the extension can be the reason for the
    // -1.
    EXPECT_EQ(identify(importer, "r.dat", ShangDongSample(kShangDongLines)), -1);
    EXPECT_EQ(importer.GetFilter(0), "ShangDong EPRI (*.twd)|*.twd|");
}

TEST_F(TextImportTest, ShangDongReadLineConsumesOneLineEndPerLine)
{
    const QByteArray bytes = "a\r\nb\fc\n\nd";
    // The view only points into bytes, which must outlive it. ReadLine moves its start past the
    // line and that line's end.
    QByteArrayView rest(bytes);
    QByteArrayList lines;
    // The loop ends on the rest being empty, not on an empty line, because empty lines are valid
    // results. It finishes only because each call takes at least one character from a rest that is
    // not empty.
    while (!rest.isEmpty())
        lines.append(CShangDongImport::ReadLine(rest).toByteArray());
    // The CR ends "a" and the LF behind it gives the first empty line. The second LF after "c"
    // gives the other one, and "d" is returned although no line end follows it.
    EXPECT_EQ(lines, (QByteArrayList{"a", "", "b", "c", "", "d"}));
    EXPECT_TRUE(CShangDongImport::ReadLine(rest).isEmpty());
}

TEST_F(TextImportTest, ShangDongLargeInputs)
{
    QByteArrayList pairs = {"Title"};
    for (int i = 1; i <= 500000; ++i)
        pairs += {QByteArray::number(i), "-20"};
    CShangDongImport importer;
    const TextImportOutcome many = importWith(importer, "many.twd", ShangDongSample(pairs));
    ASSERT_EQ(many.sweeps.size(), 1);
    // One point for each pair: this importer does not thin its curves as the Framit importer does.
    EXPECT_EQ(many.sweeps[0].points.size(), 500000u);

    // A number of 5000 digits is infinite as a 32-bit frequency: that point is left out.
    const TextImportOutcome longNumber =
        importWith(importer, "long.twd", ShangDongSample({QByteArray(5000, '9'), "-20", "10", "0"}));
    ASSERT_EQ(longNumber.sweeps.size(), 1);
    // The -20 is dropped together with its infinite frequency, so the pairing does not slip and 10
    // is still read as a frequency.
    EXPECT_EQ(FrequenciesOf(longNumber.sweeps[0].points), std::vector<float>{10});
}

TEST_F(TextImportTest, WuGaoShoPlacesItsValuesOnTheFixedGrid)
{
    CWuGaoShoImport importer;
    // 2000 values make a file of 2008 lines, the least that is accepted. Only 1959 of the values
    // find a place on the grid.
    const TextImportOutcome outcome = importWith(importer, "w.dat", WuGaoShoSample(2000));
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_EQ(outcome.files, QStringList{path("w.dat")});
    ASSERT_EQ(outcome.sweeps.size(), 1);
    EXPECT_EQ(outcome.sweeps[0].name, "T1, HV-LV");
    const auto& points = outcome.sweeps[0].points;
    // The segments hold 500, 460, 500 and 499 points, which makes 1959. This guards the fixed
    // indexes used below.
    ASSERT_EQ(points.size(), 1959u);
    // The first point of the first, second and last grid point of the last segment.
    ExpectTextPoints({points[0], points[500], points[1958]}, {{500, {1, 1, 1, 0, 0, 0}},
                                                              {10150, {1, 0.5591135, 0.5591135, 0, 0, 0}},
                                                              {998000, {1, 0.1001152, 0.1001152, 0, 0, 0}}});
    // Segment starts: 500, 10150, 100000 and 500000 Hz.
    EXPECT_EQ(FrequenciesOf({points[499], points[959], points[960], points[1459], points[1460]}),
              (std::vector<float>{9981, 99655, 100000, 499200, 500000}));
    EXPECT_EQ(outcome.heard,
              (QStringList{message::kZemiAllocateFile, message::kZemiAllocateSweep, message::kGraphSetReadOnly,
                           message::kGraphSetSelectedFile, message::kZemiFullCurveData, message::kGraphSetReadOnly,
                           message::kZemiMeasMeasured, message::kGraphRepaint}));
}

TEST_F(TextImportTest, WuGaoShoRefusalsAndOddValues)
{
    // One importer serves all the cases, so the accepted files also show that an earlier refusal
    // leaves it usable.
    CWuGaoShoImport importer;
    const struct
    {
        const char* name;
        QByteArray bytes;
        // 0: refused.
        std::size_t points;
    } cases[] = {
        {"2007 lines", WuGaoShoSample(1999), 0},
        {"cut off in the header", WuGaoShoSample(0).left(20), 0},
        {"no double quote first", "x" + WuGaoShoSample(2000), 0},
        {"lines after 2008 are not read", WuGaoShoSample(2000) + TextSampleLines({"nan", "x"}), 1959},
        // A value that is no number counts as 0 dB; "nan" leaves its grid point out.
        {"nan and text values", WuGaoShoSample(2000).replace("\r\n0.01\r\n", "\r\nnan\r\n").replace("\r\n0.02\r\n", "\r\nx\xe9\r\n"), 1958},
        {"a line of 1 MB", WuGaoShoSample(2000).replace("\"z\"", QByteArray(1 << 20, 'z')), 1959},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextImportOutcome outcome = importWith(importer, "w.dat", c.bytes);
        // A count of 0 can stand for a refusal because each accepted case here expects points.
        if (c.points == 0) {
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
            EXPECT_TRUE(outcome.heard.isEmpty());
            continue;
        }
        EXPECT_TRUE(outcome.result);
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].points.size(), c.points);
    }
    // The text value gets an import of its own without a "nan", so no left-out grid point can
    // shift the index used below.
    const TextImportOutcome text = importWith(importer, "w.dat", WuGaoShoSample(2000).replace("\r\n0.02\r\n", "\r\nx\r\n"));
    ASSERT_EQ(text.sweeps.size(), 1);
    // 0 dB is the factor 10^0 = 1. The second magnitude is checked because the first is 1 in this
    // format whatever the file holds, and would prove nothing.
    EXPECT_EQ(text.sweeps[0].points[2].values[1], 1.0f);
}

TEST_F(TextImportTest, WuGaoShoIdentification)
{
    CWuGaoShoImport importer;
    // Identification needs the extension .dat in either case and a double quote as the very first
    // byte; a blank before it is too much. It looks no further, so a lone quote is enough here
    // although an import needs 2008 lines.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"a.dat", "\"x", 0},
        {"b.DAT", "\"", 0},
        {"c.dat", " \"x", -1},
        {"d.dat", QByteArray(), -1},
        {"e.txt", "\"x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identify(importer, c.name, c.bytes), c.format);
    }
    EXPECT_EQ(importer.GetFilter(0), "WuGaoSho SFRA (*.dat)|*.dat|");
}

TEST_F(TextImportTest, FramitColumnsBecomeSweepsNamedByTheirHeadings)
{
    // Frequencies are in kHz and come out in Hz, so 2.5 becomes 2500. -20 dB gives 0.1 and -6 dB
    // gives 10^(-0.3) = 0.5011872, here in all three magnitudes, unlike the two formats above,
    // whose first magnitude stays 1.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList sweeps;
        // Points expected in the first and second sweep. An empty list still expects the sweep
        // itself: in the 1e999 case H1 loses both its points but stays beside H2.
        std::vector<ExpectedTextPoint> first;
        std::vector<ExpectedTextPoint> second;
    } cases[] = {
        {"two curves", FramitSample("Frequency (kHz),H1-X1,H2-X2", {"2.5,-20,-6"}), {"H1-X1", "H2-X2"},
         {{2500, {0.1, 0.1, 0.1, 0, 0, 0}}}, {{2500, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
        // A second frequency column makes no sweep and adds nothing to the first curve.
        {"two frequency columns", FramitSample("Frequency (kHz),H1,Frequency (kHz),H2", {"1,-20,1,-6"}), {"H1", "H2"},
         {{1000, {0.1, 0.1, 0.1, 0, 0, 0}}}, {{1000, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
        {"a trailing extra field", FramitSample("Frequency (kHz),H1,H2", {"2.5,-20,-6,0"}), {"H1", "H2"},
         {{2500, {0.1, 0.1, 0.1, 0, 0, 0}}}, {{2500, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
        // Field 0 is the frequency whatever its heading says, and never a sweep.
        {"frequency heading elsewhere", FramitSample("No,Frequency (kHz),H1,H2", {"3,7,-20,-6"}), {"H1", "H2"},
         {{3000, {0.1, 0.1, 0.1, 0, 0, 0}}}, {{3000, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
        {"a line of only commas", FramitSample("Frequency (kHz),H1,H2", {",,", "1,-20,-6"}), {"H1", "H2"},
         {{0, {1, 1, 1, 0, 0, 0}}, {1000, {0.1, 0.1, 0.1, 0, 0, 0}}}, {{1000, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
        // An infinite frequency or magnitude is no point and does not hold the thinning back.
        {"fields 1e999", FramitSample("Frequency (kHz),H1,H2", {"1e999,-20,-6", "1,1e999,-6"}), {"H1", "H2"},
         {}, {{1000, {0.5011872, 0.5011872, 0.5011872, 0, 0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFramitImport importer;
        const TextImportOutcome outcome = importWith(importer, "f.txt", c.bytes);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.messages.isEmpty());
        EXPECT_EQ(outcome.files, QStringList{path("f.txt")});
        QStringList names;
        for (const auto& sweep : outcome.sweeps) {
            names.append(sweep.name);
            EXPECT_TRUE(sweep.readOnly);
        }
        // Compared before the count is asserted, so that a failure shows which headings became
        // sweeps.
        EXPECT_EQ(names, c.sweeps);
        ASSERT_EQ(outcome.sweeps.size(), 2);
        ExpectTextPoints(outcome.sweeps[0].points, c.first);
        ExpectTextPoints(outcome.sweeps[1].points, c.second);
        EXPECT_EQ(outcome.measuredMarks, 2);
    }
}

TEST_F(TextImportTest, FramitThinsEachCurveToFiftyPointsPerDecade)
{
    CFramitImport importer;
    const QByteArrayList lines = FramitDenseLines();
    const TextImportOutcome outcome = importWith(importer, "dense.txt", FramitSample("Frequency (kHz),H1,H2", lines));
    ASSERT_EQ(outcome.sweeps.size(), 2);
    for (const auto& sweep : outcome.sweeps) {
        SCOPED_TRACE(sweep.name.toStdString());
        // 222 points come from the first 222 lines. The other 779 lines lie at 200 per decade, so
        // a limit of 50 keeps about one in four, which is 195 more: 222 + 195 = 417.
        ASSERT_EQ(sweep.points.size(), 417u);
        // The first 222 lines are all sent, the 223rd is not.
        for (int i = 0; i < 222; ++i)
            ASSERT_EQ(sweep.points[std::size_t(i)].frequency, float(lines[i].split(',')[0].toFloat() * 1000.0f)) << i;
        EXPECT_NE(sweep.points[222].frequency, float(lines[222].split(',')[0].toFloat() * 1000.0f));
    }
}

TEST_F(TextImportTest, FramitRefusalsSayTheyFailedAndSendNothing)
{
    // Ten thousand possible sweeps but no data line: the refusal must come before any of them is
    // allocated.
    QByteArray manyHeadings = "Frequency (kHz)";
    for (int i = 0; i < 10000; ++i)
        manyHeadings += ",H" + QByteArray::number(i);
    // An import needs the frequency heading, at least one heading that is not a frequency, and a
    // data line of two or more fields. "Frequency (Hz)" counts as a frequency too, so it makes no
    // sweep.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"headings only", FramitSample("Frequency (kHz),H1,H2", {})},
        {"every heading a frequency", FramitSample("Frequency (kHz),Frequency (Hz)", {"1,2"})},
        {"one heading", FramitSample("Frequency (kHz)", {"1,-20"})},
        {"no frequency heading", FramitSample("Freq,H1", {"1,-20"})},
        {"lines of one field", FramitSample("Frequency (kHz),H1", {"1", "2"})},
        {"10,000 headings without data", FramitSample(manyHeadings, {})},
        {"empty file", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFramitImport importer;
        const TextImportOutcome outcome = importWith(importer, "f.txt", c.bytes);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
        EXPECT_TRUE(outcome.heard.isEmpty());
    }
}

TEST_F(TextImportTest, FramitIdentification)
{
    CFramitImport importer;
    // The heading must stand in the first line with exactly this spelling and case, but anywhere
    // in it, even after a semicolon. The extension must be .txt.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"a.txt", "Frequency (kHz),H1", 0},
        {"b.txt", "x;Frequency (kHz)", 0},
        {"c.txt", "frequency (khz),H1", -1},
        {"d.txt", "x\r\nFrequency (kHz),H1", -1},
        {"e.csv", "Frequency (kHz),H1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identify(importer, c.name, c.bytes), c.format);
    }
    EXPECT_EQ(importer.GetFilter(0), "Framit Export Files (*.txt)|*.txt|");
    // An index outside the formats gives an empty filter.
    EXPECT_EQ(importer.GetFilter(-1), "");
}
