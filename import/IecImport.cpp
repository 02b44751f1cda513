/*
 * Turns an XML measurement document into a nameplate and three parallel lists of sweep values.
 * Import passes ReadIecDocument to the shared nameplate import, which runs it on fresh structures
 * and hands them over only when it returns true. Identify and the reading both go through
 * LoadIecRoot, so one test of root and version decides what is recognised and what is read. Child
 * elements without a field of their own are collected as text lines in the nameplate's extra text.
 */
#include "import/IecImport.h"

#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"

#include <algorithm>

namespace {

// The children of "Transformer" that fill a field of their own, by exact name.
struct IecTransformerField
{
    // Compared exactly, so case counts: an element "year" does not match "Year" and ends up in the
    // extra text.
    const char16_t* name;
    // A pointer to member, so that one lookup can choose which text of the nameplate is written.
    QString tagIMPORTNAMEPLATE_DATA::*field;
};

// Another element gets its own field by adding a row here; the reading loop needs no change.
constexpr IecTransformerField kIecTransformerFields[] = {
    {u"Date", &tagIMPORTNAMEPLATE_DATA::date},
    {u"Time", &tagIMPORTNAMEPLATE_DATA::time},
    {u"Manufacturer", &tagIMPORTNAMEPLATE_DATA::manufacturer},
    {u"SerialNumber", &tagIMPORTNAMEPLATE_DATA::serialNumber},
    {u"TestInstrument", &tagIMPORTNAMEPLATE_DATA::testInstrument},
    {u"Company", &tagIMPORTNAMEPLATE_DATA::company},
    {u"Designation", &tagIMPORTNAMEPLATE_DATA::designation},
    {u"Substation", &tagIMPORTNAMEPLATE_DATA::substation},
    {u"Year", &tagIMPORTNAMEPLATE_DATA::year},
    {u"VectorGroup", &tagIMPORTNAMEPLATE_DATA::vectorGroup},
    {u"kV", &tagIMPORTNAMEPLATE_DATA::kV},
    {u"MVA", &tagIMPORTNAMEPLATE_DATA::mva},
    {u"Impedance", &tagIMPORTNAMEPLATE_DATA::impedance},
    {u"Type", &tagIMPORTNAMEPLATE_DATA::type},
    {u"Cooling", &tagIMPORTNAMEPLATE_DATA::cooling},
    {u"DetcPosition", &tagIMPORTNAMEPLATE_DATA::detcPosition},
    {u"AirTemperature", &tagIMPORTNAMEPLATE_DATA::airTemperature},
    {u"RelativeHumidity", &tagIMPORTNAMEPLATE_DATA::relativeHumidity},
    {u"Weather", &tagIMPORTNAMEPLATE_DATA::weather},
    {u"TopOilTemperature", &tagIMPORTNAMEPLATE_DATA::topOilTemperature},
    {u"TestedBy", &tagIMPORTNAMEPLATE_DATA::testedBy},
};

// Appends one line and keeps what is there: name "Tap" with text "5" adds "Tap: 5" and a line
// break.
void AppendIecExtra(tagIMPORTNAMEPLATE_DATA& nameplate, const QString& name, const QString& text)
{
    nameplate.extra += name + QStringLiteral(": ") + text + QLatin1Char('\n');
}

// Mapped children overwrite and unmapped ones accumulate: two "Year" elements, 1990 then 1995,
// leave 1995, while two unknown elements of one name leave two lines.
void ReadIecTransformer(const ZemiXML::XmlNode& transformer, tagIMPORTNAMEPLATE_DATA& nameplate)
{
    // The identifier is an attribute, not a child element; HandOverWithNameplate later uses it as
    // the name of the sweep.
    if (const ZemiXML::XmlNode identifier = ZemiXML::GetAttribute(transformer, QStringLiteral("identifier")))
        nameplate.identifier = ZemiXML::GetChildText(identifier);
    for (ZemiXML::XmlNode child = ZemiXML::GetFirstChild(transformer); child; child = ZemiXML::GetNextSibling(child)) {
        const QString name = ZemiXML::GetNodeName(child);
        const QString text = ZemiXML::GetChildText(child);
        const auto* const end = std::end(kIecTransformerFields);
        const auto* const mapped = std::find_if(std::begin(kIecTransformerFields), end,
                                                [&name](const IecTransformerField& f) { return name == f.name; });
        // The arrow binds tighter than the member pointer operator, so the row's field is fetched
        // first and then applied to the nameplate.
        if (mapped != end)
            nameplate.*mapped->field = text;
        else
            AppendIecExtra(nameplate, name, text);
    }
}

// Works like ReadIecTransformer with a single field of its own. It appends to the same extra text,
// so its lines follow those of the transformer.
void ReadIecSetup(const ZemiXML::XmlNode& setup, tagIMPORTNAMEPLATE_DATA& nameplate)
{
    for (ZemiXML::XmlNode child = ZemiXML::GetFirstChild(setup); child; child = ZemiXML::GetNextSibling(child)) {
        const QString name = ZemiXML::GetNodeName(child);
        if (name == u"Comments")
            nameplate.comments = ZemiXML::GetChildText(child);
        else
            AppendIecExtra(nameplate, name, ZemiXML::GetChildText(child));
    }
}

// The leading number of an attribute text, 0 when it has none.
double IecNumberOf(std::string_view text)
{
    // A text without a number still yields a value, so its point is kept: an amplitude read as 0
    // dB becomes the ratio 1.
    return ImportLeadingNumber(text).value_or(0.0);
}

// Hertz of a frequency text: its leading number, times 1000 for "kHz", else a million for "MHz".
double IecFrequencyOf(std::string_view text)
{
    const double number = IecNumberOf(text);
    // The unit is searched for anywhere in the text and case counts: "2.5 kHz" gives 2500.
    if (text.find("kHz") != std::string_view::npos)
        return number * 1000.0;
    // "0.5 MHz" gives 500000.
    if (text.find("MHz") != std::string_view::npos)
        return number * 1000000.0;
    // Neither unit was found, so the number is taken as hertz already; a bare "50" stays 50.
    return number;
}

// The points are read from the document's own text: a file holds a hundred thousand of them,
// and a text of its own for each attribute cost more than the numbers did.
void ReadIecPoints(const ZemiXML::XmlNode& result, ImportSweepLists& sweep)
{
    for (ZemiXML::XmlNode point = ZemiXML::GetFirstChild(result, "Point"); point;
         point = ZemiXML::GetNextSibling(point, "Point")) {
        const std::optional<std::string_view> frequency = ZemiXML::GetAttributeUtf8(point, "frequency");
        const std::optional<std::string_view> amplitude = ZemiXML::GetAttributeUtf8(point, "amplitude");
        const std::optional<std::string_view> phase = ZemiXML::GetAttributeUtf8(point, "phase");
        // A point lacking an attribute is dropped whole. Appending only part of it would shift the
        // lists, where equal indexes must mean the same point.
        if (!frequency || !amplitude || !phase)
            continue;
        sweep.frequencies.append(IecFrequencyOf(*frequency));
        // The file gives decibels and degrees, the lists hold a plain ratio and radians.
        sweep.magnitudes.append(DecibelToRatio(static_cast<float>(IecNumberOf(*amplitude))));
        sweep.phases.append(DegreesToRadians(IecNumberOf(*phase)));
    }
}

} // namespace

// Another format number gives false before the file is touched, and without the failure message.
bool CIecImport::Import(const QString& path, int format)
{
    return format == 0 && ImportWithNameplate(path, &CIecImport::ReadIecDocument);
}

// Only the name goes through translation; the pattern part must keep its exact form because the
// filter list is built from it.
QString CIecImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("IEC 60076-18") + QStringLiteral(" (*.xml)|*.xml|") : QString();
}

// The name is tested first because it costs nothing, while the content test loads the whole
// document.
int CIecImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".xml")))
        return -1;
    // The path is given in lower case, so it goes through ImportPathOnDisk before the file is
    // opened.
    return LoadIecRoot(ImportPathOnDisk(path)) ? 0 : -1;
}

ZemiXML::XmlNode CIecImport::LoadIecRoot(const QString& path)
{
    ZemiXML::XmlDocument document;
    if (!ZemiXML::LoadDocument(document, path))
        return {};
    const ZemiXML::XmlNode root = ZemiXML::GetFirstChild(document, QStringLiteral("IECFraFile"));
    ZemiXML::XmlNode version = ZemiXML::GetAttribute(root, QStringLiteral("Version"));
    // The second spelling counts only when the first is absent: "Version" 2.0 beside "version" 1.0
    // is refused.
    if (!version)
        version = ZemiXML::GetAttribute(root, QStringLiteral("version"));
    // The whole text must match, so "1.00" is refused.
    if (!version || ZemiXML::GetChildText(version).compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0)
        return {};
    return root;
}

// The outputs may be partly filled when this gives false, so a caller must discard them then.
bool CIecImport::ReadIecDocument(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep)
{
    const ZemiXML::XmlNode root = LoadIecRoot(path);
    if (!root)
        return false;
    // The transformer and the set-up are optional; without them their nameplate fields stay as
    // they came in.
    if (const ZemiXML::XmlNode transformer = ZemiXML::GetFirstChild(root, QStringLiteral("Transformer")))
        ReadIecTransformer(transformer, nameplate);
    if (const ZemiXML::XmlNode setup = ZemiXML::GetFirstChild(root, QStringLiteral("MeasurementSetup")))
        ReadIecSetup(setup, nameplate);
    const ZemiXML::XmlNode result = ZemiXML::GetFirstChild(root, QStringLiteral("MeasurementResult"));
    if (!result)
        return false;
    // A result without usable points still counts as read and leaves the lists empty.
    ReadIecPoints(result, sweep);
    return true;
}
