// A test written by the standard writers comes back through the import manager: the sweep, its
// points in all three channels, a read-only file named after the file and the nameplate.
#include "export/tests/ExportFixture.h"
#include "export/tests/StandardTestSample.h"

#include "export/IecFraFileExport.h"
#include "export/XfraExport.h"
#include "import/ImportManager.h"
#include "import/tests/StoredNameplate.h"

#include "common/messages/ImportMessages.h"

#include <cmath>

namespace {

using NameplateEntries = QList<QPair<QString, QString>>;

// The 25 entries both readers give the sample, with its notes.
NameplateEntries RoundTripNameplate(const QString& notes)
{
    // The date comes from the sweep, as the sample's nameplate has none. "LTCPos" is empty
    // although the sample holds "9", because neither format has a field for it. The ratings travel
    // as joined texts, "110/10.5/" and "40//", so the absent parts KV3, MVA2 and MVA3 come back as
    // empty entries.
    return {{"TestDate", "2019-05-14"}, {"Manufacturer", "Maker"}, {"SerialNumber", "SN1"},
            {"LTCPos", ""},             {"Notes", notes},          {"Company", "ACME"},
            {"Object", "T1"},           {"Location", "Sub:1"},     {"Year", "1998"},
            {"WindingConfig", "YNd11"}, {"KV1", "110"},            {"KV2", "10.5"},
            {"KV3", ""},                {"MVA1", "40"},            {"MVA2", ""},
            {"MVA3", ""},               {"Impedance", "12.5"},     {"ShellCore", "core"},
            {"Cooling", "ONAN"},        {"NLTCPos", "3"},          {"AmbientTemp", "20"},
            {"RH", "50"},               {"Weather", "dry"},        {"TopOilTemp", "30"},
            {"Tester", "QA-7"}};
}

} // namespace

// Adds a working import side to the export fixture, so that a file can go out through a writer and
// come back over the bus within one test.
class StandardRoundTripTest : public ExportBusTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the importers are created before the manager is
        // attached to the bus, where it can receive import requests.
        ExportBusTest::SetUp();
        importer = std::make_unique<CImportManager>();
        ASSERT_TRUE(importer->CreateManager(nullptr));
        importer->CreateImporters();
        ASSERT_TRUE(importer->AttachToBus());
    }

    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the importer goes before the fixture it
        // was built on.
        importer.reset();
        ExportBusTest::TearDown();
    }

    // Imports the file under "All Supported Files", as a user who picks it does.
    void importFile(const QString& name)
    {
        // The choice has to be in place before the message is sent, since the message itself
        // carries no file name.
        nextChoice = FileChoice{{path(name)}, 1};
        ZEMISendMessage(message::kZemiImport, nullptr);
    }

    std::unique_ptr<CImportManager> importer;
};

TEST_F(StandardRoundTripTest, BothFormatsBringTheTestBackAsAReadOnlyFileWithItsNameplate)
{
    ASSERT_TRUE(openSample(StandardSample()));
    legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
    CIecFraFileExport iec;
    CXfraExport xfra;
    // The IEC file identifies the transformer and not the sweep, so its sweep comes back as "T1",
    // while the XFRA identifier line keeps the full sweep name. Each reader also appends the
    // instrument, terminals and tap to the notes in its own layout.
    const struct
    {
        const char* file;
        IBaseExport* writer;
        const char* sweepName;
        const char* notes;
    } cases[] = {
        {"t.xml", &iec, "T1",
         "line1\nline2\n\nTest instrument: ZEMI s/n 12345\n\nReferenceTerminal: H1\nResponseTerminal: X1\n"
         "ShortedTerminals: X2X3\nTapPosition: 5\n"},
        {"t.xfra", &xfra, "H1-X1 [short X2 X3]",
         "line1\nline2\n\n\n\n\nTest instrument: ZEMI s/n 12345\n\n\nreference terminal (input): H1\n"
         "response terminal (output): X1\nshorted terminals: X2X3\ntap position: 5"},
    };
    // Both formats store one amplitude and one phase per point, taken from the third channel of
    // the sample. That is why 0.5 is expected at 1000 Hz and not 0.9 or 0.8.
    const double frequencies[] = {20, 1000, 1e6};
    const double magnitudes[] = {1, 0.5, 0.1};
    const double phases[] = {0, -0.5, 0.5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Remembered because the import adds a file and may move the selection away from the
        // sample.
        const QString sampleFile = legend.selectedFile();
        legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
        ASSERT_TRUE(c.writer->Export(path(c.file), 0));
        importFile(c.file);

        const auto files = legend.files();
        const auto imported = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == c.file; });
        ASSERT_NE(imported, files.end());
        EXPECT_TRUE(imported->readOnly);
        const QStringList sweeps = legend.sweepIds(imported->key);
        ASSERT_EQ(sweeps.size(), 1);
        EXPECT_EQ(legend.sweepName(sweeps.front()), c.sweepName);
        EXPECT_TRUE(legend.isReadOnly(sweeps.front()));
        const std::vector<tagRAWPOINT_DATA> points = legend.pointsOf(sweeps.front());
        ASSERT_EQ(points.size(), 3u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The tolerance is relative, as the frequencies span five decades: 0.00002 Hz at 20 Hz
            // and 1 Hz at 1 MHz.
            EXPECT_NEAR(points[i].frequency, frequencies[i], 1e-6 * frequencies[i]);
            ASSERT_EQ(points[i].values.size(), 6u);
            // The single stored curve must fill all three channels, with the magnitudes at 0 to 2
            // and the phases at 3 to 5.
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(points[i].values[channel], magnitudes[i], 1e-6) << i << "/" << channel;
                EXPECT_NEAR(points[i].values[3 + channel], phases[i], 1e-6) << i << "/" << channel;
            }
        }
        EXPECT_EQ(StoredImportNameplate(imported->key), RoundTripNameplate(c.notes));
        // Back to the written test for the next writer.
        QString key = sampleFile;
        // The message takes a pointer to the key, hence the local variable.
        ZEMISendMessage(message::kGraphSetSelectedFile, &key);
    }
}

TEST_F(StandardRoundTripTest, MagnitudeZeroComesBackAsZeroFromBothFormats)
{
    // Only the third magnitude is 0, and the phase beside it is not, so a reader that dropped the
    // whole point or cleared its phase would be noticed.
    ASSERT_TRUE(openSample(StandardSample({{50, {1, 1, 0, 0, 0, 0.25}}}, StandardSampleNameplate())));
    const QString sampleFile = legend.selectedFile();
    CIecFraFileExport iec;
    CXfraExport xfra;
    for (const auto& [file, writer] : {std::pair<QString, IBaseExport*>{"z.xml", &iec}, {"z.xfra", &xfra}}) {
        SCOPED_TRACE(file.toStdString());
        QString key = sampleFile;
        ZEMISendMessage(message::kGraphSetSelectedFile, &key);
        legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
        ASSERT_TRUE(writer->Export(path(file), 0));
        importFile(file);
        const QStringList files = legend.fileIds();
        // The import just made is the last file. If it had no sweep, value(0) would give an empty
        // key instead of reading past the end of the list.
        const std::vector<tagRAWPOINT_DATA> points = legend.pointsOf(legend.sweepIds(files.last()).value(0));
        ASSERT_EQ(points.size(), 1u);
        // An exact comparison is right here: the file holds minus infinity decibels, and 10 to the
        // power of minus infinity is exactly 0.
        EXPECT_EQ(points[0].values[0], 0.0f);
        EXPECT_NEAR(points[0].values[3], 0.25, 1e-6);
    }
}
