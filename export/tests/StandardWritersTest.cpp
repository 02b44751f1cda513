// The IEC 60076-18 and CIGRE TB342 writers: what each writes of the selected test, the forms of
// the time and the rated values, the magnitude 0, the characters beyond one byte and a file that
// cannot be replaced.
#include "export/tests/ExportFixture.h"
#include "export/tests/StandardTestSample.h"

#include "export/IecFraFileExport.h"
#include "export/XfraExport.h"

#include "platform/xml/ZemiXml.h"
#include "testing/FileSizeLimit.h"

#include <QtCore/QFile>

namespace {

using NamedTexts = QList<QPair<QString, QString>>;

// The child elements of the element with their texts, in order.
NamedTexts ChildrenOf(const ZemiXML::XmlNode& element)
{
    // Goes one level deep only. An element that holds just other elements appears with an empty
    // text, as the three sections of the IEC root do. The result is a list, so comparing it also
    // checks the order and finds surplus elements.
    NamedTexts children;
    for (ZemiXML::XmlNode child = ZemiXML::GetFirstChild(element); child; child = ZemiXML::GetNextSibling(child))
        children.append({ZemiXML::GetNodeName(child), ZemiXML::GetChildText(child)});
    return children;
}

// The attributes of every "Point", names and texts in order.
QList<NamedTexts> PointsOf(const ZemiXML::XmlNode& result)
{
    QList<NamedTexts> points;
    // Only elements named "Point" are visited. Their attributes are read through the pugi node, in
    // the order in which they stand in the file.
    for (ZemiXML::XmlNode point = ZemiXML::GetFirstChild(result, "Point"); point; point = ZemiXML::GetNextSibling(point, "Point")) {
        NamedTexts attributes;
        for (pugi::xml_attribute a = point.node().first_attribute(); a; a = a.next_attribute())
            attributes.append({QString::fromUtf8(a.name()), QString::fromUtf8(a.value())});
        points.append(attributes);
    }
    return points;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with bytes that are not empty.
QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines joined with CR LF after each.
QByteArray CrLfLines(const QStringList& lines)
{
    // Each line gets its own line end, the last one too, and its characters go out as one byte
    // each.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// The eleven lines that begin the file whatever the nameplate holds. The terminals are read out of
// the sweep name: "H1-X1 [short X2 X3]" gives H1, X1 and the joined "X2X3". The time loses its
// seconds, and a line without a value keeps the space after its colon.
const QStringList kXfraHeadOfTheSample = {
    "identifier: H1-X1 [short X2 X3]",
    "date: 2019-05-14",
    "time: 10h23",
    "transformer manufacturer: Maker",
    "transformer serial number: SN1",
    "test instrument: ZEMI s/n 12345",
    "reference terminal (input): H1",
    "response terminal (output): X1",
    "shorted terminals: X2X3",
    "grounded terminals: ",
    "tap position: 5",
};

} // namespace

// Each helper leaves or expects one selected sweep, as the writers export the current selection.
// openTest therefore has to run before writeIec or writeXfra.
class StandardWriterTest : public ExportBusTest
{
protected:
    // Opens the sample and selects its sweep.
    void openTest(const testing_kit::SampleMeasurementFile& sample)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // run on without a selected sweep.
        ASSERT_TRUE(openSample(sample));
        legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
    }

    // The IEC file of the selected test, written and loaded back; its root or null.
    ZemiXML::XmlNode writeIec(const QString& name = "t.xml")
    {
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        // A file that fails to load shows up as a null root, which a caller can test.
        CIecFraFileExport writer;
        EXPECT_TRUE(writer.Export(path(name), 0));
        ZemiXML::XmlDocument document;
        EXPECT_TRUE(ZemiXML::LoadDocument(document, path(name)));
        return ZemiXML::GetFirstChild(document, "IECFraFile");
    }

    QByteArray writeXfra(const QString& name = "t.xfra")
    {
        // Returns the raw bytes and not text, so that line ends and single-byte characters can be
        // compared exactly.
        CXfraExport writer;
        EXPECT_TRUE(writer.Export(path(name), 0));
        return BytesOf(path(name));
    }
};

TEST_F(StandardWriterTest, IecFileHoldsTheTransformerTheSetupAndThePointsInOrder)
{
    openTest(StandardSample());
    const ZemiXML::XmlNode root = writeIec();
    ASSERT_TRUE(root);
    EXPECT_EQ(ZemiXML::GetAttributeText(root, "Version"), "1.0");
    // The sections are expected in this order, and their texts are empty because they hold only
    // child elements.
    EXPECT_EQ(ChildrenOf(root), (NamedTexts{{"Transformer", ""}, {"MeasurementSetup", ""}, {"MeasurementResult", ""}}));

    const ZemiXML::XmlNode transformer = ZemiXML::GetFirstChild(root, "Transformer");
    EXPECT_EQ(ZemiXML::GetAttributeText(transformer, "identifier"), "T1");
    // The ratings join three nameplate entries with slashes, and an absent one leaves its place
    // empty: KV1 "110" and KV2 "10.5" without KV3 give "110/10.5/", and MVA1 alone gives "40//".
    // The sample's "LTCPos" has no element here.
    EXPECT_EQ(ChildrenOf(transformer), (NamedTexts{
                                           {"Date", "2019-05-14"},
                                           {"Time", "10h23"},
                                           {"Manufacturer", "Maker"},
                                           {"SerialNumber", "SN1"},
                                           {"TestInstrument", "ZEMI s/n 12345"},
                                           {"Company", "ACME"},
                                           {"Designation", "T1"},
                                           {"Substation", "Sub:1"},
                                           {"Year", "1998"},
                                           {"VectorGroup", "YNd11"},
                                           {"kV", "110/10.5/"},
                                           {"MVA", "40//"},
                                           {"Impedance", "12.5"},
                                           {"Type", "core"},
                                           {"Cooling", "ONAN"},
                                           {"DetcPosition", "3"},
                                           {"AirTemperature", "20"},
                                           {"RelativeHumidity", "50"},
                                           {"Weather", "dry"},
                                           {"TopOilTemperature", "30"},
                                           {"TestedBy", "QA-7"},
                                       }));
    // The sweep name has no grounded terminals, and the element for them is left out, whereas the
    // XFRA header keeps an empty line for them. The tap comes from the sweep's "Tap" property and
    // the comments from the nameplate's notes.
    EXPECT_EQ(ChildrenOf(ZemiXML::GetFirstChild(root, "MeasurementSetup")), (NamedTexts{
                                                                        {"ReferenceTerminal", "H1"},
                                                                        {"ResponseTerminal", "X1"},
                                                                        {"ShortedTerminals", "X2X3"},
                                                                        {"TapPosition", "5"},
                                                                        {"Comments", "line1\nline2"},
                                                                    }));
    // Amplitudes are decibels of the third magnitude: 20 * log10(0.5) = -6.0206. Phases are turned
    // from radians into degrees: -0.5 gives -28.6479. Numbers have six significant digits, which
    // is why 1000000 appears as "1e+06".
    EXPECT_EQ(PointsOf(ZemiXML::GetFirstChild(root, "MeasurementResult")),
              (QList<NamedTexts>{
                  {{"frequency", "20"}, {"amplitude", "0"}, {"phase", "0"}},
                  {{"frequency", "1000"}, {"amplitude", "-6.0206"}, {"phase", "-28.6479"}},
                  {{"frequency", "1e+06"}, {"amplitude", "-20"}, {"phase", "28.6479"}},
              }));

    const QByteArray bytes = BytesOf(path("t.xml"));
    // The declaration has to be the very first bytes, so a byte order mark ahead of it would fail
    // here.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"")) << bytes.left(60).toStdString();
    // A successful export tells the user exactly once, naming the sweep and the full target path.
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().text, "The test \"H1-X1 [short X2 X3]\" has been exported to " + path("t.xml"));
}

TEST_F(StandardWriterTest, XfraFileIsTheHeaderTheColumnLineAndThePointsByteForByte)
{
    openTest(StandardSample());
    // Only the first line of the notes carries the "comments: " key; the second follows as a line
    // of its own. The empty line then separates the header from the tab-separated columns. Points
    // are in scientific form with six decimals, so the phase -0.5 reads "-2.864789E+01", one digit
    // more than in the IEC file.
    const QByteArray expected = CrLfLines(kXfraHeadOfTheSample + QStringList{
                                              "company: ACME",
                                              "designation: T1",
                                              "substation: Sub:1",
                                              "year of mfr: 1998",
                                              "vector group: YNd11",
                                              "kV: 110/10.5/",
                                              "MVA: 40//",
                                              "impedance: 12.5",
                                              "type: core",
                                              "cooling: ONAN",
                                              "detc position: 3",
                                              "air temperature: 20",
                                              "relative humidity: 50",
                                              "weather: dry",
                                              "top oil temperature: 30",
                                              "tested by: QA-7",
                                              "comments: line1",
                                              "line2",
                                              "",
                                              "frequency (Hz)\tamplitude (dB)\tphase(degree)",
                                              "2.000000E+01\t0.000000E+00\t0.000000E+00",
                                              "1.000000E+03\t-6.020600E+00\t-2.864789E+01",
                                              "1.000000E+06\t-2.000000E+01\t2.864789E+01",
                                          });
    EXPECT_EQ(writeXfra(), expected);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().text, "The test \"H1-X1 [short X2 X3]\" has been exported to " + path("t.xfra"));
}

// The nameplate's absent entries and the time's forms, in both writers.
TEST_F(StandardWriterTest, EmptyNameplateAndTheTimesFormsInBothWriters)
{
    // The date, the manufacturer, the serial number, the instrument and both ratings are written
    // even without a nameplate; the other nameplate elements vanish. A time that cannot be read
    // passes through unchanged, as "late" does. An empty time drops the IEC element but keeps the
    // XFRA line "time: ".
    const struct
    {
        const char* name;
        QList<testing_kit::SampleNameplateEntry> nameplate;
        const char* time;
        NamedTexts iecTransformer;
        QStringList xfraHeader;
    } cases[] = {
        {"empty nameplate",
         {},
         "10:23:45",
         {{"Date", "2019-05-14"}, {"Time", "10h23"}, {"Manufacturer", ""}, {"SerialNumber", ""},
          {"TestInstrument", "ZEMI s/n 12345"}, {"kV", "//"}, {"MVA", "//"}},
         {"time: 10h23", "transformer manufacturer: ", "transformer serial number: ", "kV: //", "MVA: //"}},
        {"unreadable time",
         {},
         "late",
         {{"Date", "2019-05-14"}, {"Time", "late"}, {"Manufacturer", ""}, {"SerialNumber", ""},
          {"TestInstrument", "ZEMI s/n 12345"}, {"kV", "//"}, {"MVA", "//"}},
         {"time: late", "transformer manufacturer: ", "transformer serial number: ", "kV: //", "MVA: //"}},
        {"empty time",
         {},
         "",
         {{"Date", "2019-05-14"}, {"Manufacturer", ""}, {"SerialNumber", ""}, {"TestInstrument", "ZEMI s/n 12345"},
          {"kV", "//"}, {"MVA", "//"}},
         {"time: ", "transformer manufacturer: ", "transformer serial number: ", "kV: //", "MVA: //"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a sweep of the same name, so the previous sample has to be closed for
        // keyOf to find the new one.
        legend.closeAllFiles();
        openTest(StandardSample(StandardSamplePoints(), c.nameplate, c.time));
        // Numbered names give each case its own pair of files, so no case can pass on the output
        // of an earlier one.
        const QString name = QString::number(index++);
        const ZemiXML::XmlNode root = writeIec(name + ".xml");
        EXPECT_EQ(ChildrenOf(ZemiXML::GetFirstChild(root, "Transformer")), c.iecTransformer);
        // The comments element closes the setup section and is present even when there are no
        // notes.
        EXPECT_EQ(ChildrenOf(ZemiXML::GetFirstChild(root, "MeasurementSetup")).last(), (QPair<QString, QString>{"Comments", ""}));

        // Splitting at CR LF turns each line's position into an index that the checks below can
        // use.
        const QStringList lines = QString::fromLatin1(writeXfra(name + ".xfra")).split("\r\n");
        for (const QString& line : c.xfraHeader)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        // The eleven lines always written, the two ratings, the empty line and the column line.
        EXPECT_EQ(lines.indexOf("frequency (Hz)\tamplitude (dB)\tphase(degree)"), 14);
        // With the head at 0 to 10, kV at 11 and MVA at 12, the empty line stands at 13. This also
        // proves that the XFRA header has no comments line when there are no notes.
        EXPECT_EQ(lines.value(13), "");
    }
}

TEST_F(StandardWriterTest, MagnitudeZeroIsWrittenAsMinusInfinity)
{
    // The logarithm of 0 is minus infinity. The two formats spell it differently, "-inf" in the
    // IEC file and "-INF" in the XFRA file, and both keep the point with its frequency and phase.
    openTest(StandardSample({{50, {1, 1, 0, 0, 0, 0}}}, StandardSampleNameplate()));
    EXPECT_EQ(PointsOf(ZemiXML::GetFirstChild(writeIec(), "MeasurementResult")),
              (QList<NamedTexts>{{{"frequency", "50"}, {"amplitude", "-inf"}, {"phase", "0"}}}));
    EXPECT_TRUE(writeXfra().endsWith("\r\n5.000000E+01\t-INF\t0.000000E+00\r\n"));
}

TEST_F(StandardWriterTest, SweepWithoutPointsEndsAfterTheColumnLineAndHasAnEmptyResult)
{
    openTest(StandardSample({}, StandardSampleNameplate()));
    const ZemiXML::XmlNode result = ZemiXML::GetFirstChild(writeIec(), "MeasurementResult");
    // The section itself must exist although it is empty; without this check a missing section
    // would also pass the next line.
    ASSERT_TRUE(result);
    EXPECT_FALSE(ZemiXML::GetFirstChild(result));
    EXPECT_TRUE(writeXfra().endsWith("comments: line1\r\nline2\r\n\r\nfrequency (Hz)\tamplitude (dB)\tphase(degree)\r\n"));
}

TEST_F(StandardWriterTest, XfraCharactersBeyondOneByteBecomeWindows1252OrAQuestionMark)
{
    QList<testing_kit::SampleNameplateEntry> nameplate = StandardSampleNameplate();
    // The sample already has a "Company" entry, and the text expected below is that of the one
    // appended here, so the later entry counts.
    nameplate.append({"Company", QString::fromUtf8("Müller € \u0100 \u4E2D \U0001F600 \u0085")});
    openTest(StandardSample(StandardSamplePoints(), nameplate));
    // The umlaut and the euro sign have the Windows-1252 bytes FC and 80. The other four
    // characters have none and become one question mark each, even the emoji, which takes two
    // UTF-16 units. U+0085 is among them although its code fits into one byte, because byte 85
    // means another character in Windows-1252.
    EXPECT_TRUE(writeXfra().contains("company: M\xFCller \x80 ? ? ? ?\r\n"));
}

TEST_F(StandardWriterTest, AFileThatCannotBeReplacedKeepsItsBytes)
{
    openTest(StandardSample());
    CXfraExport xfra;
    CIecFraFileExport iec;
    const struct
    {
        const char* name;
        IBaseExport* writer;
    } cases[] = {{"t.xfra", &xfra}, {"t.xml", &iec}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        {
            // The inner block closes the file, so the old bytes are on disk before the export
            // tries to replace them.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old bytes");
        }
        // Both cases share the prompt's list, so each compares with the count it started from.
        const qsizetype asked = prompt->asked().size();
        {
            // 100 bytes are less than either writer needs for this sample, so the write must fail
            // partway. The limit object lives only for the export and is gone before the file is
            // read again.
            testing_kit::FileSizeLimit limit(100);
            ASSERT_TRUE(limit.lowered());
            EXPECT_FALSE(c.writer->Export(target, 0));
        }
        // Bytes written before the failure must not reach the target, so the new content may
        // replace the old only once it is complete.
        EXPECT_EQ(BytesOf(target), "old bytes");
        // The system's reason of the write that the limit refused, the target named.
        ASSERT_EQ(prompt->asked().size(), asked + 1);
        EXPECT_EQ(prompt->asked().last().text, "Export to " + target + " failed:\nThe file cannot be written: File too large");
    }
    // The folder holds just the two targets and the opened sample, so a failed export leaves no
    // partial or temporary file behind. The list is sorted by name.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), (QStringList{"t.xfra", "t.xml", "t.zemi"}));
}

TEST_F(StandardWriterTest, FiltersExtensionsAndOnlyFormatZero)
{
    CIecFraFileExport iec;
    CXfraExport xfra;
    // A filter is a caption and a pattern, each closed by a bar, the form in which the manager's
    // filter list carries it too.
    EXPECT_EQ(iec.GetFilter(0), "IEC 60076-18(*.xml)|*.xml|");
    EXPECT_EQ(xfra.GetFilter(0), "CIGRE TB342 (*.xfra)|*.xfra|");
    EXPECT_EQ(iec.GetDefaultExtension(0), ".xml");
    EXPECT_EQ(xfra.GetDefaultExtension(0), ".xfra");
    // The casts give both pointers the same type, which the braced list needs to be deduced.
    for (IBaseExport* writer : {static_cast<IBaseExport*>(&iec), static_cast<IBaseExport*>(&xfra)}) {
        EXPECT_EQ(writer->GetFormatCount(), 1);
        EXPECT_EQ(writer->GetFilter(1), "");
        EXPECT_EQ(writer->GetDefaultExtension(1), "");
        // With a format count of 1 the only valid index is 0. Index 1 gives empty texts and a
        // refused export, and the checks after the loop show that neither a file nor a dialog came
        // of it.
        EXPECT_FALSE(writer->Export(path("never"), 1));
    }
    EXPECT_FALSE(QFile::exists(path("never")));
    EXPECT_EQ(dialogRuns, 0);
}

TEST_F(StandardWriterTest, ManagerListsIecFirstAndCigreSecond)
{
    manager = std::make_unique<CExportManager>();
    manager->CreateExporters();
    const ExportFilterList filters = BuildExportFilterList(manager->GetExporters());
    // At least two, as further exporters may follow; only the first two places are fixed here.
    ASSERT_GE(filters.entries.size(), 2);
    // The order of the entries is the order in which the exporters were created, so moving one in
    // CreateExporters would show here.
    EXPECT_EQ(filters.entries.mid(0, 2), (QStringList{"IEC 60076-18(*.xml)|*.xml|", "CIGRE TB342 (*.xfra)|*.xfra|"}));
}
