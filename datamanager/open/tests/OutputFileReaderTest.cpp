#include "datamanager/open/OutputFileReader.h"

#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"
#include "testing/TestFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class OutputFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        SetSession(QStringLiteral("ZEMI"));
    }

    void TearDown() override { SetSession(QString()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString write(const QByteArray& text, const QString& name = QStringLiteral("out.txt")) const
    {
        testing_kit::writeFile(path(name), text);
        return path(name);
    }

    // A reader opened on a file of that text.
    std::unique_ptr<COutputFileReader> readerOf(const QByteArray& text)
    {
        auto reader = std::make_unique<COutputFileReader>();
        EXPECT_TRUE(reader->Open(write(text), false));
        return reader;
    }

    std::vector<tagSWEEPDATA_DATA> pointsOf(const QByteArray& text)
    {
        CSweepDataList list;
        readerOf(text)->GetSweepData(&list);
        return std::vector<tagSWEEPDATA_DATA>(list.begin(), list.end());
    }

    std::vector<tagSWEEPBAND_DATA> bandsOf(const QByteArray& text)
    {
        CSweepBandList list;
        readerOf(text)->GetSweepBands(&list);
        std::vector<tagSWEEPBAND_DATA> bands;
        for (const auto& band : list)
            bands.push_back(*band);
        return bands;
    }

    // Serial, calibration date, PC, system software, hardware, FPGA.
    std::array<QString, 6> systemInfoOf(const QByteArray& text)
    {
        std::array<QString, 6> info;
        readerOf(text)->GetSystemInfo(info[0], info[1], info[2], info[3], info[4], info[5]);
        return info;
    }

    testing_kit::TempAppData m_appData;
    QTemporaryDir m_dir;
};

bool isFloat(double value)
{
    return static_cast<double>(static_cast<float>(value)) == value;
}

const QByteArray kDataHeader = "## Data ##\nFreq,Ch0,Ch1,Ch2,Ph0,Ph1,Ph2\n";

TEST_F(OutputFileReaderTest, DataLineBecomesRatiosAndRadiansAtFloatPrecision)
{
    const auto points = pointsOf(kDataHeader + "1000.0,-6.0206,0.0,20.0,90.0,-45.0,0.0\n");
    ASSERT_EQ(points.size(), 1u);
    const tagSWEEPDATA_DATA& point = points[0];
    EXPECT_TRUE(point.text.isEmpty());
    EXPECT_EQ(point.frequency, 1000.0);
    const std::array<double, 6> expected{0.5, 1.0, 10.0, 1.5708, -0.7854, 0.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(point.values[i], expected[i], 1e-4) << "value " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isFloat(point.values[i])) << "magnitude " << i;
}

TEST_F(OutputFileReaderTest, FieldsTheLineDoesNotGiveStayZero)
{
    struct Case
    {
        const char* line;
        double frequency;
        std::array<double, 6> values;
    };
    const double ninety = 1.5707963267948966;
    const std::vector<Case> cases{
        // Two fields: the other magnitudes are not 0 dB (a ratio of 1) but absent.
        {"1000.0,-6.0206", 1000, {0.5, 0, 0, 0, 0, 0}},
        // A number without a decimal point shortens the count: the last phase is not read.
        {"1000,0.0,0.0,0.0,90.0,90.0,90.0", 1000, {1, 1, 1, ninety, ninety, 0}},
        // Fields beyond the seventh are ignored.
        {"50.0,0.0,0.0,0.0,0.0,0.0,90.0,7.5", 50, {1, 1, 1, 0, 0, ninety}},
        // A line without any decimal point gives a point of zeros.
        {"1000,1,2,3,4,5,6", 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto points = pointsOf(kDataHeader + c.line + "\n");
        ASSERT_EQ(points.size(), 1u) << c.line;
        EXPECT_EQ(points[0].frequency, c.frequency) << c.line;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(points[0].values[i], c.values[i], 1e-4) << c.line << " value " << i;
    }
}

TEST_F(OutputFileReaderTest, SectionsAreFoundByTheirExactHeaderInAnyCase)
{
    const QByteArray point = "1000.0,0.0,0.0,0.0,0.0,0.0,0.0\n";
    struct Case
    {
        QByteArray text;
        size_t points;
    };
    const std::vector<Case> cases{
        {"## data ##\nheader\n" + point, 1},
        {"## Data ## \nheader\n" + point, 0},
        {" ## Data ##\nheader\n" + point, 0},
        // Only the header line: no points.
        {"## Data ##\nheader\n", 0},
        // Lines before the header are not part of it; an empty line ends it.
        {point + "## Data ##\nheader\n" + point + "\n" + point, 1},
        // A line of blanks does not end the section: it is a point of zeros.
        {"## Data ##\nheader\n" + point + "   \n" + point, 3},
        // Another section's header after the data is a line of the data as well.
        {"## Data ##\nheader\n" + point + "## System Information ##\n", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointsOf(c.text).size(), c.points) << c.text.constData();
}

TEST_F(OutputFileReaderTest, SystemInformationFillsTheSixFields)
{
    struct Case
    {
        QByteArray lines;
        std::array<const char*, 6> expected;
    };
    const std::vector<Case> cases{
        {"Serial=12345;PC-SW=2.7", {"12345", "", "2.7", "", "", ""}},
        {"serial=12345", {"12345", "", "", "", "", ""}},
        {"Calibrated=2020-01-02; SYSTEM-SW=1.1;  System-HW=B;SYSTEM-FPGA=7;Other=x",
         {"", "2020-01-02", "", "1.1", "B", "7"}},
        // A later pair wins; a pair without "=" is skipped; a blank line does not end the section.
        {"Serial=1;junk;Serial=2\n   \nPC-SW=3.0;", {"2", "", "3.0", "", "", ""}},
    };
    for (const Case& c : cases) {
        const auto info = systemInfoOf("## System Information ##\n" + c.lines + "\n");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(info[i], QLatin1String(c.expected[i])) << c.lines.constData() << " field " << i;
    }
    for (const QString& field : systemInfoOf("## Meas Information ##\nSerial=1\n"))
        EXPECT_TRUE(field.isEmpty());
}

TEST_F(OutputFileReaderTest, MeasurementLinesCloseBandsWithWhatIsPending)
{
    const auto bands = bandsOf("## Meas Information ##\n"
                               "SweepName=Test\n"
                               "StartFreq=20.0;StopFreq=2000000.0;MeasPerDecade=200;\n"
                               "AllocType=LIN;StartFreq=5.0;StopFreq=10.0\n"
                               "MinTime=0.1;MinCycles=12.0;MinSkipTime=0.01;MinSkipCycles=1.5\n"
                               "allocType=lin;Band=3;MeasPerDecade=150x\n"
                               "StopFreq=99.0\n");
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].startFrequency, 20);
    EXPECT_EQ(bands[0].stopFrequency, 2e6);
    EXPECT_EQ(bands[0].pointsPerDecade, 200);
    EXPECT_TRUE(bands[0].bandMode);

    EXPECT_FALSE(bands[1].bandMode);
    EXPECT_EQ(bands[1].startFrequency, 5);
    EXPECT_EQ(bands[1].stopFrequency, 10);
    // Keys the file does not give are 0.
    EXPECT_EQ(bands[1].pointsPerDecade, 0);
    EXPECT_EQ(bands[1].minTime, 0);

    // The values of a line that closes no band go into the next one, at float precision.
    EXPECT_EQ(bands[2].startFrequency, 0);
    EXPECT_EQ(bands[2].minTime, static_cast<double>(0.1f));
    EXPECT_EQ(bands[2].minCycles, 12);
    EXPECT_EQ(bands[2].minSkipTime, static_cast<double>(0.01f));
    EXPECT_EQ(bands[2].minSkipCycles, 1.5);
    EXPECT_EQ(bands[2].pointsPerDecade, 150);
    EXPECT_FALSE(bands[2].bandMode);
}

TEST_F(OutputFileReaderTest, WithoutMeasurementBandsTheDefaultsAreGiven)
{
    ASSERT_EQ(SetConfigString(QStringLiteral("MeasSettingsDlg"), QStringLiteral("Bands"), QStringLiteral("1")), 1);
    ASSERT_EQ(SetConfigString(QStringLiteral("MeasSettingsDlg"), QStringLiteral("Band0_StartFreq"),
                              QStringLiteral("7")),
              1);
    for (const QByteArray& text : {QByteArray("## Data ##\nheader\n"), QByteArray("## Meas Information ##\nStopFreq=9.0\n")}) {
        const auto bands = bandsOf(text);
        ASSERT_EQ(bands.size(), 1u) << text.constData();
        EXPECT_EQ(bands[0].startFrequency, 7) << text.constData();
    }

    // A list that holds bands already gets no defaults.
    CSweepBandList list;
    list.AddTail(tagSWEEPBAND_DATA{});
    readerOf("")->GetSweepBands(&list);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(OutputFileReaderTest, OpenRefusesWhatItCannotReadAndCreatesOnlyWhenAsked)
{
    COutputFileReader reader;
    const QString missing = path(QStringLiteral("missing.txt"));
    EXPECT_FALSE(reader.Open(missing, false));
    EXPECT_FALSE(QFileInfo::exists(missing));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(reader.Open(path(QStringLiteral("folder")), false));

    // A file without sections opens and yields nothing.
    EXPECT_TRUE(reader.Open(write("no sections here\n"), false));
    CSweepDataList points;
    reader.GetSweepData(&points);
    EXPECT_TRUE(points.IsEmpty());

    const QString created = path(QStringLiteral("created.txt"));
    EXPECT_TRUE(reader.Open(created, true));
    EXPECT_TRUE(QFileInfo::exists(created));
    EXPECT_EQ(QFileInfo(created).size(), 0);
}

} // namespace
