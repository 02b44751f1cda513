// The sfraData writer: the document of a selected test, the number and year rules of its
// nameplate texts, the stops without a selection, and its place in the save dialog.
#include "export/tests/ExportFixture.h"

#include "export/DobleExport.h"

#include <QtCore/QFile>

#include <pugixml.hpp>

namespace {

using testing_kit::SampleMeasurementFile;

// All three magnitudes are equal, and so are the phases, so the expected texts don't depend on
// which of the three the writer takes.
testing_kit::SamplePoint sfraSamplePoint(double frequency, double magnitude, double phase)
{
    return {frequency, {magnitude, magnitude, magnitude, phase, phase, phase}};
}

// The test of one sweep with a full nameplate and a test date stored as a date entry.
SampleMeasurementFile testT()
{
    SampleMeasurementFile sample;
    sample.addSweep("H1-X1 [short X2 X3]").points = {sfraSamplePoint(20, 1, 0), sfraSamplePoint(1000, 0.5, -0.5),
                                                     sfraSamplePoint(1e6, 0.1, 0.5)};
    // There are entries for two voltages and one power only, so lv2, mva2 and mva3 in the written
    // document must fall back to "0".
    sample.nameplate = {{"Manufacturer", "Maker"}, {"SerialNumber", "SN1"},   {"Year", "1998"},
                        {"Notes", "line1\nline2"}, {"Object", "T1"},          {"KV1", "110"},
                        {"KV2", "10.5"},           {"Impedance", "12.5"},     {"MVA1", "40"},
                        {"Location", "Sub:1"},     {"Company", "ACME"},       {"Tester", "QA-7"},
                        {"LTCPos", "9"},           {"NLTCPos", "3"},          {"TestDate", "2021-03-05", "yyyy-MM-dd"}};
    return sample;
}

// A file that can't be opened reads as empty, which then fails the search for the XML declaration.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes a sample the whole way: opened as a file, selected in the legend, written, then parsed
// again, so the tests check the document by XPath and not by its layout.
class DobleExportTest : public ExportBusTest
{
protected:
    // Opens the sample, selects its first sweep and writes it; the written document.
    bool exportSample(const SampleMeasurementFile& sample, pugi::xml_document& document)
    {
        // Each step ends the helper at its first failure, so false can mean that opening, writing
        // or parsing failed.
        if (!openSample(sample))
            return false;
        // The file just opened is last in the legend. For a file without sweeps value(0) gives an
        // empty id instead of reading past the end of the list.
        legend.selectSweep(legend.sweepIds(legend.fileIds().last()).value(0));
        if (!CDobleExport().Export(written, 0))
            return false;
        // The parse result converts to true only if the whole document was read without error.
        return bool(document.load_file(written.toLocal8Bit().constData()));
    }

    static QString textAt(const pugi::xml_document& document, const char* xpath)
    {
        // A path that matches nothing gives a null node, whose text is empty. A missing element
        // therefore fails wherever a text such as "0" or "-" is expected.
        return QString::fromUtf8(document.select_node(xpath).node().child_value());
    }

    // Set while the fixture is constructed, so path must already work before SetUp runs.
    const QString written = path("out.sfra");
};

} // namespace

TEST_F(DobleExportTest, TheSelectedTestIsWrittenWithItsNameplateAndPoints)
{
    pugi::xml_document document;
    ASSERT_TRUE(exportSample(testT(), document));
    // Looked for in the raw bytes, because pugixml drops the declaration when it loads with its
    // default options.
    EXPECT_TRUE(readWholeFile(written).split('\n').first().contains("<?xml version=\"1.0\""));

    // Some entries go to two places: Company to company and testingCompany, Tester to operator and
    // testedBy. The notes keep their line break.
    const struct
    {
        const char* xpath;
        const char* text;
    } elements[] = {
        {"/sfraData/transformerNameplate/manufacturer", "Maker"},
        {"/sfraData/transformerNameplate/serialNumber", "SN1"},
        {"/sfraData/transformerNameplate/manufactureYear", "1998"},
        {"/sfraData/transformerNameplate/notes", "line1\nline2"},
        {"/sfraData/transformerNameplate/specialId", "T1"},
        {"/sfraData/transformerNameplate/hv", "110"},
        {"/sfraData/transformerNameplate/lv1", "10.5"},
        {"/sfraData/transformerNameplate/lv2", "0"},
        {"/sfraData/transformerNameplate/impedanceHV_LV1", "12.5"},
        {"/sfraData/transformerNameplate/mva1", "40"},
        {"/sfraData/transformerNameplate/mva2", "0"},
        {"/sfraData/transformerNameplate/mva3", "0"},
        {"/sfraData/apparatusLocation/location", "Sub:1"},
        {"/sfraData/testOrganization/company", "ACME"},
        {"/sfraData/testOrganization/operator", "QA-7"},
        {"/sfraData/testSetup/testSetting/ltcPosition", "9"},
        {"/sfraData/testSetup/testSetting/detcPosition", "3"},
        {"/sfraData/testSetup/traceName", "H1-X1 [short X2 X3]"},
        {"/sfraData/testSetup/testingCompany", "ACME"},
        {"/sfraData/testSetup/testedBy", "QA-7"},
        {"/sfraData/testSetup/timeStamp", "2021-03-05"},
    };
    for (const auto& e : elements)
        EXPECT_EQ(textAt(document, e.xpath), e.text) << e.xpath;

    const struct
    {
        const char* xpath;
        const char* version;
    } versions[] = {{"/sfraData", "3"},
                    {"/sfraData/transformerNameplate", "1"},
                    {"/sfraData/apparatusLocation", "1"},
                    {"/sfraData/testOrganization", "1"},
                    {"/sfraData/testSetup", "3"},
                    {"/sfraData/testSetup/testSetting", "1"}};
    // The attribute value is a C string, so the texts have to be compared and not the pointers.
    for (const auto& v : versions)
        EXPECT_STREQ(document.select_node(v.xpath).node().attribute("version").value(), v.version) << v.xpath;

    // Gathered into one list, so the comparison also covers the number of points and their order.
    QStringList points;
    for (const pugi::xpath_node& d : document.select_nodes("/sfraData/data/d"))
        points.append(QString::fromUtf8(d.node().child_value()));
    // Each text is frequency, dB and degrees. For the second point 20·log10(0.5) is -6.0206 and
    // -0.5 radians are -28.6479 degrees; for the third a magnitude of 0.1 gives -20. Six
    // significant digits turn 1000000 into 1e+06.
    EXPECT_EQ(points, (QStringList{"20,0,0", "1000,-6.0206,-28.6479", "1e+06,-20,28.6479"}));

    // Success is reported as well, in a single message with nothing to choose.
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "The test \"H1-X1 [short X2 X3]\" has been exported to " + written);
    EXPECT_EQ(prompt->asked()[0].buttons, QStringList{"OK"});
}

TEST_F(DobleExportTest, MissingEntriesGiveTheirDefaultsAndASweepWithoutPointsAnEmptyDataElement)
{
    SampleMeasurementFile sample;
    sample.addSweep("Bare");
    // Without a format as its third part, the test date is stored as plain text. Object, Year, KV1
    // and the tap positions are left out to bring up their defaults.
    sample.nameplate = {{"Company", "ACME"}, {"TestDate", "05.03.2021"}};
    pugi::xml_document document;
    ASSERT_TRUE(exportSample(sample, document));
    // A missing Object becomes "-", while the year, voltage and tap positions become "0".
    const struct
    {
        const char* xpath;
        const char* text;
    } elements[] = {
        {"/sfraData/transformerNameplate/specialId", "-"},
        {"/sfraData/transformerNameplate/manufactureYear", "0"},
        {"/sfraData/transformerNameplate/hv", "0"},
        {"/sfraData/testSetup/testSetting/ltcPosition", "0"},
        {"/sfraData/testSetup/testSetting/detcPosition", "0"},
        {"/sfraData/testSetup/traceName", "Bare"},
        // A date kept as text is written as it stands.
        {"/sfraData/testSetup/timeStamp", "05.03.2021"},
    };
    for (const auto& e : elements)
        EXPECT_EQ(textAt(document, e.xpath), e.text) << e.xpath;
    const pugi::xml_node data = document.select_node("/sfraData/data").node();
    // Needed before the next check: a null node has no first child either, so a missing data
    // element would pass as an empty one.
    ASSERT_TRUE(data);
    EXPECT_FALSE(data.first_child());
}

// These functions work on texts alone, so a plain TEST without the bus fixture is enough.
TEST(DobleExportTexts, NumbersAreKeptUnlessTheirLeadingNumberIsZeroAndYearsTakeTheLeadingInteger)
{
    // The leading number only decides; the text is then kept whole or replaced by "0". "25MVA"
    // starts with 25 and keeps its unit, and " 7" keeps its space. In "0,5" reading stops at the
    // comma with 0, so the result is "0".
    const struct
    {
        const char* value;
        const char* written;
    } numbers[] = {{"110", "110"}, {"", "0"},       {"abc", "0"}, {"25MVA", "25MVA"},
                   {"0.0", "0"},   {" 7", " 7"},    {"0,5", "0"}, {"-3", "-3"}};
    for (const auto& c : numbers)
        EXPECT_EQ(NumberOrDefault(c.value), c.written) << c.value;

    // Here the number itself is written, not the text: "98a" loses its letter and " 2001" its
    // space. A value too large for a 32-bit int ends at its maximum, 2147483647.
    const struct
    {
        const char* value;
        const char* written;
    } years[] = {{"1998", "1998"}, {"98a", "98"}, {"", "0"}, {"abc", "0"}, {" 2001", "2001"},
                 {"99999999999999", "2147483647"}};
    for (const auto& c : years)
        EXPECT_EQ(LeadingYearText(c.value), c.written) << c.value;
}

TEST_F(DobleExportTest, WithoutASelectionNothingIsWrittenAndTheUserIsTold)
{
    // No file has been opened yet, so the legend has nothing selected.
    EXPECT_FALSE(CDobleExport().Export(written, 0));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "Select a test to export");
    EXPECT_FALSE(QFile::exists(written));

    // A file of one test record without sweeps: nothing to select, the same message.
    SampleMeasurementFile empty;
    empty.addRecord();
    ASSERT_TRUE(openSample(empty, "empty.zemi"));
    // Now a file is selected but it has no sweep, which must stop the export in the same way.
    selectFile(legend.fileIds().last());
    EXPECT_FALSE(CDobleExport().Export(written, 0));
    EXPECT_EQ(prompt->asked().size(), 2);

    // A file without a test record holds no test to select either.
    ASSERT_TRUE(openSample(SampleMeasurementFile(), "bare.zemi"));
    selectFile(legend.fileIds().last());
    EXPECT_FALSE(CDobleExport().Export(written, 0));
    // The messages add up over the three attempts, one for each. This must hold before the third
    // is read below.
    ASSERT_EQ(prompt->asked().size(), 3);
    EXPECT_EQ(prompt->asked()[2].text, "Select a test to export");
    // An early stop that left a data transaction open would make these counts differ.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));
    EXPECT_FALSE(QFile::exists(written));
}

TEST_F(DobleExportTest, OnlyFormatZeroIsOffered)
{
    CDobleExport exporter;
    EXPECT_EQ(exporter.GetFormatCount(), 1);
    EXPECT_EQ(exporter.GetFilter(0), "Doble (*.sfra)|*.sfra|");
    EXPECT_EQ(exporter.GetDefaultExtension(0), ".sfra");
    // The neighbours on both sides of the one valid index.
    for (int format : {-1, 1}) {
        EXPECT_EQ(exporter.GetFilter(format), "");
        EXPECT_EQ(exporter.GetDefaultExtension(format), "");
    }
    // A sweep is open and selected, so only the format can be the reason for the refusal below.
    ASSERT_TRUE(openSample(testT()));
    legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
    EXPECT_FALSE(exporter.Export(written, 1));
    EXPECT_FALSE(QFile::exists(written));
    // A wrong format is refused silently, unlike a missing selection.
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(DobleExportTest, TheSaveDialogListsTheWritersInTheirOrderWithDobleThird)
{
    makeManager({});
    manager->CreateExporters();
    // Every writer's entries in the dialog's order; a writer not in this build takes no index.
    const QList<QStringList> expected{{"IEC 60076-18(*.xml)|*.xml|"},
                                      {"CIGRE TB342 (*.xfra)|*.xfra|"},
                                      {"Doble (*.sfra)|*.sfra|"},
                                      {"Data shown in SW (*.csv)|*.csv|", "Data shown in SW (*.txt)|*.txt|"}};
    const QList<IBaseExport*>& exporters = manager->GetExporters();
    // Checked first, because the positions in both lists are used side by side below.
    ASSERT_EQ(exporters.size(), expected.size());
    ASSERT_NE(dynamic_cast<CDobleExport*>(exporters[2]), nullptr);
    QStringList entries;
    for (qsizetype i = 0; i < exporters.size(); ++i) {
        // An empty position adds no entries, yet the writers after it keep their places in the
        // list.
        if (exporters[i] != nullptr)
            entries += expected[i];
    }
    QMap<int, int> formats;
    EXPECT_EQ(manager->BuildFilter(formats), entries);
    // Holds the same entries as one joined text, with maps from a dialog index to its writer and
    // format.
    const ExportFilterList list = BuildExportFilterList(exporters);
    EXPECT_EQ(list.text, entries.join(QString()));
    // With every writer built, the whole text and its indices 1 to 5.
    EXPECT_EQ(list.text, QStringLiteral("IEC 60076-18(*.xml)|*.xml|CIGRE TB342 (*.xfra)|*.xfra|Doble (*.sfra)|*.sfra|"
                                        "Data shown in SW (*.csv)|*.csv|Data shown in SW (*.txt)|*.txt|"));
    // Dialog indices start at 1. Indices 1 to 3 lead to writers 0 to 2, while 4 and 5 both lead to
    // writer 3 with its two formats.
    for (int index = 1; index <= 5; ++index)
        EXPECT_EQ(list.exporters.value(index), exporters[index <= 3 ? index - 1 : 3]) << index;
    // indexOf counts from 0 and the dialog from 1, so the entry at position 2 has index 3.
    const qsizetype dobleIndex = entries.indexOf("Doble (*.sfra)|*.sfra|") + 1;
    EXPECT_EQ(list.exporters.value(int(dobleIndex)), exporters[2]);
    // The fallback of -1 keeps a missing index from passing as format 0.
    EXPECT_EQ(list.formats.value(int(dobleIndex), -1), 0);
}
