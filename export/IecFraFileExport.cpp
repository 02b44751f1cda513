/*
 * Turns the selected test into an IEC 60076-18 XML document. Export passes the path to WriteFile,
 * where ExportStandardTest first gathers the test into the members inherited from CExportHelper
 * and then calls back WriteGatheredTest. That method builds the whole tree in memory, in the order
 * transformer, measurement set-up, points, and saves it in one step at the end. The gathered
 * members are the only link between the two stages, so WriteGatheredTest must not run before a
 * successful gathering. Writing the points empties m_sweepData, so a second write needs a new
 * gathering.
 */
#include "export/IecFraFileExport.h"

#include "export/StandardExportTexts.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"

namespace {

// One attribute holding the C "%g" text of the value, whatever the locale; appended with its
// text in one step, since a document holds three per point.
void AppendNumberAttributeG(const ZemiXML::XmlNode& element, const QString& name, double value)
{
    // WriteNumberG returns the end of what it wrote, so the length comes from the two pointers and
    // no terminating zero is relied on. A value of 1234567 becomes "1.23457e+06", six significant
    // digits as "%g" has them.
    char text[kNumberGChars];
    char* const end = WriteNumberG(text, value);
    ZemiXML::AppendAttribute(element, name, QString::fromLatin1(text, end - text));
}

} // namespace

bool CIecFraFileExport::Export(const QString& path, int format)
{
    // The format is tested first, so a number other than 0 ends here before any dialog is opened
    // or file touched.
    return format == 0 && WriteFile(path);
}

QString CIecFraFileExport::GetFilter(int format)
{
    // Only the display name is translated; the pattern pair is joined on afterwards, so a
    // translation cannot disturb the part between the bars.
    return format == 0 ? ZmTranslate("IEC 60076-18") + QStringLiteral("(*.xml)|*.xml|") : QString();
}

QString CIecFraFileExport::GetDefaultExtension(int format)
{
    return format == 0 ? QStringLiteral(".xml") : QString();
}

void CIecFraFileExport::AppendTextChild(const ZemiXML::XmlNode& parent, const QString& name, const QString& text)
{
    ZemiXML::SetChildText(ZemiXML::AppendChild(parent, name), text);
}

bool CIecFraFileExport::AppendOptionalChild(const ZemiXML::XmlNode& parent, const QString& name, const QString& text,
                                            bool always)
{
    // An element that is always wanted is written even when empty, which tells a reader of the
    // file that the value was not given; an optional one simply disappears.
    if (always || !text.isEmpty())
        AppendTextChild(parent, name, text);
    return true;
}

bool CIecFraFileExport::WriteFile(const QString& path)
{
    // The lambda may capture this because ExportStandardTest runs it before returning, once
    // GatherTest has succeeded.
    return ExportStandardTest(*this, path, [this](const QString& target, QString* error) {
        return WriteGatheredTest(target, error);
    });
}

bool CIecFraFileExport::WriteGatheredTest(const QString& path, QString* error)
{
    // Needs both the date and the time, since they are parsed together; a time of 14:05 becomes
    // "14h05".
    const QString time = StandardTestTime(m_strDate, m_strTime);

    ZemiXML::XmlDocument document = ZemiXML::CreateDocument();
    const ZemiXML::XmlNode root = ZemiXML::AppendChild(document, QStringLiteral("IECFraFile"));
    ZemiXML::SetChildText(ZemiXML::AppendAttribute(root, QStringLiteral("Version")), QStringLiteral("1.0"));
    // Each call appends to the root, so the order of these three calls is the order of the
    // sections in the file.
    WriteTransformer(root, time);
    WriteMeasurementSetup(root);
    WritePoints(root);

    // The path is first used here. The point list is already empty by now, even when saving fails,
    // so a retry has to start from the gathering.
    return ZemiXML::SaveDocument(document, path, error);
}

void CIecFraFileExport::WriteTransformer(const ZemiXML::XmlNode& root, const QString& time) const
{
    const ZemiXML::XmlNode transformer = ZemiXML::AppendChild(root, QStringLiteral("Transformer"));
    // The same text as the Designation child below. The attribute is appended whatever the text,
    // while the child is left out when it is empty.
    ZemiXML::SetChildText(ZemiXML::AppendAttribute(transformer, QStringLiteral("identifier")), m_strObject);
    AppendOptionalChild(transformer, QStringLiteral("Date"), m_strDate, true);
    AppendOptionalChild(transformer, QStringLiteral("Time"), time, false);
    // The table holds references to the gathered members, not copies, and lives only for this
    // call. Its row order is the element order in the file.
    const struct
    {
        const char16_t* name;
        const QString& text;
        bool always;
    } children[] = {
        {u"Manufacturer", m_strTransformerManufacturer, true},
        {u"SerialNumber", m_strTransformerSerialNumber, true},
        {u"TestInstrument", m_strTestInstrument, false},
        {u"Company", m_strCompany, false},
        {u"Designation", m_strObject, false},
        {u"Substation", m_strLocation, false},
        {u"Year", m_strYear, false},
        {u"VectorGroup", m_strWindingConfig, false},
    };
    for (const auto& child : children)
        AppendOptionalChild(transformer, QString::fromUtf16(child.name), child.text, child.always);
    // The joined ratings are never empty, so both are always written.
    AppendOptionalChild(transformer, QStringLiteral("kV"), JoinRatedValues(m_strKV1, m_strKV2, m_strKV3), false);
    // Ratings of 40, 20 and an empty third value give "40/20/"; the slashes keep each value in its
    // place.
    AppendOptionalChild(transformer, QStringLiteral("MVA"), JoinRatedValues(m_strMVA1, m_strMVA2, m_strMVA3), false);
    // No flag is needed in this second table, as each of its elements is left out when empty. It
    // is separate because kV and MVA come between the two groups.
    const struct
    {
        const char16_t* name;
        const QString& text;
    } later[] = {
        {u"Impedance", m_strImpedance},
        {u"Type", m_strShellCore},
        {u"Cooling", m_strCooling},
        {u"DetcPosition", m_strNLTCPos},
        {u"AirTemperature", m_strAmbientTemp},
        {u"RelativeHumidity", m_strRH},
        {u"Weather", m_strWeather},
        {u"TopOilTemperature", m_strTopOilTemp},
        {u"TestedBy", m_strTester},
    };
    for (const auto& child : later)
        AppendOptionalChild(transformer, QString::fromUtf16(child.name), child.text, false);
}

void CIecFraFileExport::WriteMeasurementSetup(const ZemiXML::XmlNode& root) const
{
    const ZemiXML::XmlNode setup = ZemiXML::AppendChild(root, QStringLiteral("MeasurementSetup"));
    AppendOptionalChild(setup, QStringLiteral("ReferenceTerminal"), m_strReferenceTerminal, false);
    AppendOptionalChild(setup, QStringLiteral("ResponseTerminal"), m_strResponseTerminal, false);
    AppendOptionalChild(setup, QStringLiteral("ShortedTerminals"), m_strShortedTerminals, false);
    AppendOptionalChild(setup, QStringLiteral("EarthedTerminals"), m_strGroundedTerminals, false);
    AppendOptionalChild(setup, QStringLiteral("TapPosition"), m_strTapPosition, false);
    // Written even when empty, so the set-up element has at least this one child.
    AppendOptionalChild(setup, QStringLiteral("Comments"), m_strComments, true);
}

// Not const, unlike the two methods before it, because it empties the point list when it is done.
void CIecFraFileExport::WritePoints(const ZemiXML::XmlNode& root)
{
    const ZemiXML::XmlNode result = ZemiXML::AppendChild(root, QStringLiteral("MeasurementResult"));
    // The names are made once before the loop and shared by all points, as a sweep can hold many
    // of them.
    const QString pointName = QStringLiteral("Point");
    const QString frequencyName = QStringLiteral("frequency");
    const QString amplitudeName = QStringLiteral("amplitude");
    const QString phaseName = QStringLiteral("phase");
    for (const tagSWEEPDATA_DATA& point : m_sweepData) {
        // Converts the stored magnitude and radians to dB and degrees; a magnitude of 0.1 becomes
        // an amplitude of -20.
        const StandardPointValues values = StandardPointOf(point);
        const ZemiXML::XmlNode element = ZemiXML::AppendChild(result, pointName);
        AppendNumberAttributeG(element, frequencyName, values.frequency);
        AppendNumberAttributeG(element, amplitudeName, values.amplitudeDb);
        AppendNumberAttributeG(element, phaseName, values.phaseDegrees);
    }
    // The points are written: the list is emptied as the writers leave it.
    m_sweepData = CSweepDataList();
}
