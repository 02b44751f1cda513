// The HP8751A importer: the two blocks of a ".all" file as two read-only sweeps on the fixed
// grid, the phase in every quadrant, and files that end before their blocks refused before
// anything is sent.
#include "import/tests/BinaryImportFixture.h"

#include "import/DobleImport.h"
#include "import/HP8751AImport.h"
#include "import/OmicronImport.h"
#include "import/TDTImport.h"
#include "import/ULVOImport.h"
#include "import/XfraImport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The label, the pattern and the closing bar must match the importer's entry character for
// character: filterOf searches the dialog entries for the whole string, and the last test but one
// compares GetFilter(0) with it.
const QString kHpEntry = QStringLiteral("HP8751A Binary Files (*.all)|*.all|");

// Real and imaginary parts, one pair per point. The first block covers quadrants one, two and
// three, the second the negative real axis and zero. The lengths differ, 3 and 2, so swapped
// blocks would show, and the byte offsets computed further down rest on both lengths.
const Hp8751aSample kHpQuadrants{
    .first = {{1, 1}, {-1, 1}, {-1, -1}},
    .second = {{-1, 0}, {0, 0}},
};

} // namespace

class HP8751AImportTest : public BinaryImportTest
{
protected:
    // Looked up on each call, because the index moves when importers are added before this one. An
    // entry that is not found fails the expectation in filterOf and yields 0.
    int hpFilter() const { return filterOf(kHpEntry); }
};

TEST_F(HP8751AImportTest, TwoBlocksBecomeTwoReadOnlySweepsInTheOrderOfAnImportWithoutNameplate)
{
    const BinaryImportOutcome outcome = importAs("t.all", Hp8751aSampleFile(kHpQuadrants), hpFilter());
    EXPECT_TRUE(outcome.messages.isEmpty());
    // The whole sequence is compared, so an extra, missing or moved message fails. The file is
    // allocated, selected and locked before its first sweep, each sweep is locked before it is
    // marked as measured, and the one repaint comes after both sweeps.
    EXPECT_EQ(outcome.steps(),
              StepsOf({message::kZemiAllocateFile, message::kGraphSetSelectedFile,
                       message::kGraphSetReadOnly, message::kZemiAllocateSweep,
                       message::kGraphSetReadOnly, message::kZemiMeasMeasured,
                       message::kZemiAllocateSweep, message::kGraphSetReadOnly,
                       message::kZemiMeasMeasured, message::kGraphRepaint}));
    EXPECT_FALSE(outcome.anyDataMessage());
    EXPECT_EQ(outcome.keyOf(message::kZemiAllocateFile), path("t.all"));
    ASSERT_EQ(outcome.files.size(), 1);
    EXPECT_TRUE(outcome.files[0].readOnly);

    // Point k lies at 5 + 2500 * k, and the second sweep starts again at 5. The value (-1, 1)
    // gives the magnitude sqrt(2) = 1.4142135 and the phase 3 * pi / 4 = 2.3561945, in radians.
    const struct
    {
        float frequency;
        float magnitude;
        float phase;
    } expected[2][3] = {
        {{5, 1.4142135f, 0.7853982f}, {2505, 1.4142135f, 2.3561945f}, {5005, 1.4142135f, -2.3561945f}},
        {{5, 1, 3.1415927f}, {2505, 0, 0}},
    };
    // The second row above fills two of its three slots; the count keeps the loop off the zeroed
    // third one.
    const int counts[2] = {3, 2};
    ASSERT_EQ(outcome.sweeps.size(), 2);
    for (int s = 0; s < 2; ++s) {
        const auto& sweep = outcome.sweeps[s];
        SCOPED_TRACE(sweep.name.toStdString());
        EXPECT_EQ(legend.sweepName(sweep.key), QStringLiteral("Sweep %1").arg(s + 1));
        EXPECT_TRUE(sweep.readOnly);
        EXPECT_TRUE(legend.isMeasured(sweep.key));
        // An assertion, not an expectation: the loop below indexes the curve up to this count and
        // must not run on a shorter one.
        ASSERT_EQ(int(sweep.curve.size()), counts[s]);
        for (int k = 0; k < counts[s]; ++k) {
            const tagRAWPOINT_DATA& point = sweep.curve[std::size_t(k)];
            EXPECT_FLOAT_EQ(point.frequency, expected[s][k].frequency);
            ASSERT_EQ(point.valueCount(), 6);
            // A block holds one complex value per point, and all three channels carry it: the
            // magnitude at indexes 0 to 2, the phase at 3 to 5.
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_FLOAT_EQ(point.values[std::size_t(channel)], expected[s][k].magnitude) << k;
                EXPECT_FLOAT_EQ(point.values[std::size_t(channel + 3)], expected[s][k].phase) << k;
            }
        }
    }
}

TEST_F(HP8751AImportTest, PhaseIsTheAngleOfTheValueInEveryQuadrant)
{
    const double pi = std::numbers::pi;
    // The axes matter as much as the quadrants: a quotient im / re has no finite value at re = 0
    // and is undefined at (0, 0), where 0 is expected. (-1, 0) must give +pi, not -pi, and the
    // tiny imaginary part of the last case must not pull the angle away from pi.
    const struct
    {
        double re;
        double im;
        float phase;
    } cases[] = {
        {1, 0, 0.0f},           {1, 1, float(pi / 4)},       {0, 1, float(pi / 2)},   {-1, 1, float(3 * pi / 4)},
        {-1, 0, float(pi)},     {-1, -1, float(-3 * pi / 4)}, {0, -1, float(-pi / 2)}, {1, -1, float(-pi / 4)},
        {0, 0, 0.0f},           {-2, 1e-300, float(pi)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.re << " + " << c.im << "i");
        const float phase = CHP8751AImport::Phase({c.re, c.im});
        EXPECT_FALSE(std::isnan(phase));
        EXPECT_FLOAT_EQ(phase, c.phase);
        EXPECT_FLOAT_EQ(CHP8751AImport::Magnitude({c.re, c.im}), float(std::hypot(c.re, c.im)));
    }
}

TEST_F(HP8751AImportTest, CountsAreUnsignedAndTheGridIsSummedInSinglePrecision)
{
    Hp8751aSample full;
    // 65535 is the largest count that fits in two bytes; read as a signed number it would be -1.
    full.first.assign(65535, {0.5, 0});
    const BinaryImportOutcome outcome = importAs("full.all", Hp8751aSampleFile(full), hpFilter());
    ASSERT_EQ(outcome.sweeps.size(), 2);
    const auto& curve = outcome.sweeps[0].curve;
    ASSERT_EQ(curve.size(), 65535u);
    // A count of zero is valid: the second sweep is still made, with no points.
    EXPECT_TRUE(outcome.sweeps[1].curve.empty());
    float frequency = 5.0f;
    // One addition fewer than there are points, since the first point is the start value itself.
    // Above 2^27 neighbouring floats are 16 apart, so adding 2500 moves the sum by only 2496;
    // computing 5 + 2500 * k directly would end at another value.
    for (int k = 0; k < 65534; ++k)
        frequency += 2500.0f;
    // Compared exactly, because the rounding gathered over the additions is what is being checked.
    EXPECT_EQ(curve.back().frequency, frequency);
    EXPECT_FLOAT_EQ(curve.back().values[0], 0.5f);
}

TEST_F(HP8751AImportTest, FilesThatEndBeforeTheirBlocksAreRefusedBeforeAnythingIsSent)
{
    const QByteArray whole = Hp8751aSampleFile(kHpQuadrants);
    // The offset of the second count: the first count at 2828, its two bytes, a gap of 4, three
    // points of 16 bytes and 4 more bytes give 2886.
    const qsizetype secondCount = 2828 + 2 + 4 + 3 * 16 + 4;
    // The cuts move forward through the layout: before the first count, inside it, inside its gap,
    // then inside the first block, before the second count and inside the second block. The count
    // FFFF asks for 65535 * 16 = 1048560 bytes where 100 follow.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"2828 bytes", QByteArray(2828, '\0')},
        {"2829 bytes", QByteArray(2829, '\0')},
        {"count without its gap", QByteArray(2830, '\0')},
        {"N1 = FFFF with 100 bytes", Hp8751aSampleFile({.first = {}, .second = {}, .firstCount = 0xFFFF}).left(2834)
                                          + QByteArray(100, '\x3f')},
        {"first block one byte short", whole.left(2834 + 3 * 16 - 1)},
        {"no second count", whole.left(secondCount)},
        {"second block one byte short", whole.left(secondCount + 6 + 2 * 16 - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(importAs("short.all", c.bytes, hpFilter()));
        // Asked directly as well, so that the refusal is tied to the length of the bytes. A
        // complete first block is not handed on alone when the second is cut.
        EXPECT_FALSE(CHP8751AImport::ReadBlocks(c.bytes).has_value());
    }
    // The unused bytes behind the last block are not needed, and bytes after it are not read.
    for (const QByteArray& bytes : {whole.left(whole.size() - 4), whole + QByteArray(1000, '\xff')}) {
        // The shorter file ends with the last value, at 2886 + 6 + 32 = 2924 bytes; one byte less
        // is the last refused case above.
        const BinaryImportOutcome outcome = importAs("end.all", bytes, hpFilter());
        EXPECT_TRUE(outcome.messages.isEmpty());
        ASSERT_EQ(outcome.sweeps.size(), 2);
        EXPECT_EQ(outcome.sweeps[1].curve.size(), 2u);
    }
}

TEST_F(HP8751AImportTest, UndefinedValuesAreLeftOutAndTheRestIsImported)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Points 1 and 5 are the ones to survive. Point 4 has finite parts, but its magnitude of about
    // 1.4e300 does not fit in a float.
    const Hp8751aSample sample{.first = {{nan, 0}, {1, 0}, {0, inf}, {-inf, 1}, {1e300, 1e300}, {0, 2}}, .second = {}};
    const BinaryImportOutcome outcome = importAs("odd.all", Hp8751aSampleFile(sample), hpFilter());
    ASSERT_EQ(outcome.sweeps.size(), 2);
    const auto& curve = outcome.sweeps[0].curve;
    ASSERT_EQ(curve.size(), 2u);
    // A point left out keeps its place on the grid: the survivors stay at 5 + 1 * 2500 and 5 + 5 *
    // 2500 instead of moving together.
    EXPECT_FLOAT_EQ(curve[0].frequency, 2505);
    EXPECT_FLOAT_EQ(curve[1].frequency, 12505);
    EXPECT_FLOAT_EQ(curve[1].values[0], 2);
}

TEST_F(HP8751AImportTest, IdentificationFormatsAndMissingFiles)
{
    CHP8751AImport importer;
    // The extension is searched in the whole path, folders included and in either case, but its
    // dot is required. None of these files is written, so the text of the path is enough.
    const struct
    {
        const char* path;
        int format;
    } cases[] = {
        {"/any/x.all", 0}, {"/any/data.all/x.txt", 0}, {"/any/x.ALL", 0}, {"/any/x.al", -1}, {"/any/xall", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importer.Identify(QString::fromLatin1(c.path)), c.format) << c.path;
    EXPECT_EQ(importer.GetFormatCount(), 1);
    EXPECT_EQ(importer.GetFilter(0), kHpEntry);
    EXPECT_EQ(importer.GetFilter(1), "");

    // The file is valid and present, so the failure of the next call comes from the format number
    // 1, which lies past the only format, 0.
    writeFile("t.all", Hp8751aSampleFile(kHpQuadrants));
    EXPECT_FALSE(importer.Import(path("t.all"), 1));
    EXPECT_TRUE(prompt->asked().isEmpty());
    ExpectRefused(importExisting("missing.all", hpFilter()));
    // Under "All Supported Files" the path alone decides.
    EXPECT_EQ(importExisting("t.all", kAllSupportedFiles).sweeps.size(), 2);
}

TEST_F(BinaryImportTest, BinaryImportersTakeTheirPlacesInTheList)
{
    // The list decides which importer reads a file that several claim: the HP8751A importer
    // follows Omicron's, the TDT importer Doble's, and the ULVO importer comes after TDT's and
    // before the CIGRE one. Importers of other formats may stand between them.
    const QList<IBaseImport*> importers = manager->GetImporters();
    // Gives -1 for a class that is not in the list. The comparisons below then fail too, as each
    // expects an index of at least 0 or one above its predecessor's.
    const auto indexOf = [&importers](auto isOfClass) {
        const auto found = std::find_if(importers.begin(), importers.end(), isOfClass);
        return found == importers.end() ? -1 : int(found - importers.begin());
    };
    const int omicron = indexOf([](IBaseImport* i) { return dynamic_cast<COmicronImport*>(i) != nullptr; });
    const int hp = indexOf([](IBaseImport* i) { return dynamic_cast<CHP8751AImport*>(i) != nullptr; });
    const int doble = indexOf([](IBaseImport* i) { return dynamic_cast<CDobleImport*>(i) != nullptr; });
    const int tdt = indexOf([](IBaseImport* i) { return dynamic_cast<CTDTImport*>(i) != nullptr; });
    const int ulvo = indexOf([](IBaseImport* i) { return dynamic_cast<CULVOImport*>(i) != nullptr; });
    const int xfra = indexOf([](IBaseImport* i) { return dynamic_cast<CXfraImport*>(i) != nullptr; });
    // The first three positions are fixed exactly, the later ones only in relation to each other.
    EXPECT_EQ(omicron, 0);
    EXPECT_EQ(hp, 1);
    EXPECT_EQ(doble, 2);
    EXPECT_GT(tdt, doble);
    EXPECT_GT(ulvo, tdt);
    EXPECT_GT(xfra, ulvo);

    // Under "All Supported Files" each file goes to the importer its content fits.
    writeFile("u.dat", UlvoSampleFile({.traces = {{1050110, UlvoSampleValues(0)}}}));
    // This file and the next share the extension .dat, so the path cannot tell them apart. The
    // three properties here and the sweep name "T" there show which importer did the reading.
    const BinaryImportOutcome ulvoFile = importExisting("u.dat", kAllSupportedFiles);
    ASSERT_EQ(ulvoFile.sweeps.size(), 1);
    EXPECT_EQ(ulvoFile.sweeps[0].properties.size(), 3);
    writeFile("t.dat", Tdt4SampleFile({}, "T"));
    const BinaryImportOutcome tdtFile = importExisting("t.dat", kAllSupportedFiles);
    ASSERT_EQ(tdtFile.sweeps.size(), 1);
    EXPECT_EQ(tdtFile.sweeps[0].name, "T");
}
