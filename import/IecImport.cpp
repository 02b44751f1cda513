#include "import/IecImport.h"

#include "import/ImportPathCase.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "common/ui/WaitCursor.h"

#include <algorithm>

using namespace ZemiXML;

namespace {

// The children of "Transformer" that fill a field of their own, by exact name.
struct IecTransformerField
{
    const char16_t* name;
    QString tagIMPORTNAMEPLATE_DATA::*field;
};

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

void AppendIecExtra(tagIMPORTNAMEPLATE_DATA& nameplate, const QString& name, const QString& text)
{
    nameplate.extra += name + QStringLiteral(": ") + text + QLatin1Char('\n');
}

void ReadIecTransformer(const XmlNode& transformer, tagIMPORTNAMEPLATE_DATA& nameplate)
{
    if (const XmlNode identifier = GetAttribute(transformer, QStringLiteral("identifier")))
        nameplate.identifier = GetChildText(identifier);
    for (XmlNode child = GetFirstChild(transformer); child; child = GetNextSibling(child)) {
        const QString name = GetNodeName(child);
        const QString text = GetChildText(child);
        const auto* const end = std::end(kIecTransformerFields);
        const auto* const mapped = std::find_if(std::begin(kIecTransformerFields), end,
                                                [&name](const IecTransformerField& f) { return name == f.name; });
        if (mapped != end)
            nameplate.*mapped->field = text;
        else
            AppendIecExtra(nameplate, name, text);
    }
}

void ReadIecSetup(const XmlNode& setup, tagIMPORTNAMEPLATE_DATA& nameplate)
{
    for (XmlNode child = GetFirstChild(setup); child; child = GetNextSibling(child)) {
        const QString name = GetNodeName(child);
        if (name == u"Comments")
            nameplate.comments = GetChildText(child);
        else
            AppendIecExtra(nameplate, name, GetChildText(child));
    }
}

// Hertz of a frequency text: its leading number, times 1000 for "kHz", else a million for "MHz".
double IecFrequencyOf(const QString& text)
{
    const double number = strToFloat(text);
    if (text.contains(QLatin1String("kHz")))
        return number * 1000.0;
    if (text.contains(QLatin1String("MHz")))
        return number * 1000000.0;
    return number;
}

void ReadIecPoints(const XmlNode& result, ImportSweepLists& sweep)
{
    const QString pointName = QStringLiteral("Point");
    const QString frequencyName = QStringLiteral("frequency");
    const QString amplitudeName = QStringLiteral("amplitude");
    const QString phaseName = QStringLiteral("phase");
    for (XmlNode point = GetFirstChild(result, pointName); point; point = GetNextSibling(point, pointName)) {
        const XmlNode frequency = GetAttribute(point, frequencyName);
        const XmlNode amplitude = GetAttribute(point, amplitudeName);
        const XmlNode phase = GetAttribute(point, phaseName);
        if (!frequency || !amplitude || !phase)
            continue;
        sweep.frequencies.append(IecFrequencyOf(GetChildText(frequency)));
        sweep.magnitudes.append(DecibelToRatio(static_cast<float>(strToFloat(GetChildText(amplitude)))));
        sweep.phases.append(DegreesToRadians(strToFloat(GetChildText(phase))));
    }
}

} // namespace

bool CIecImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    // A file chosen under this format never ends without a word.
    if (!ReadFile(path)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

QString CIecImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("IEC 60076-18") + QStringLiteral(" (*.xml)|*.xml|") : QString();
}

int CIecImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".xml")))
        return -1;
    return LoadIecRoot(ImportPathOnDisk(path)) ? 0 : -1;
}

XmlNode CIecImport::LoadIecRoot(const QString& path)
{
    XmlDocument document;
    if (!LoadDocument(document, path))
        return {};
    const XmlNode root = GetFirstChild(document, QStringLiteral("IECFraFile"));
    XmlNode version = GetAttribute(root, QStringLiteral("Version"));
    if (!version)
        version = GetAttribute(root, QStringLiteral("version"));
    if (!version || GetChildText(version).compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0)
        return {};
    return root;
}

bool CIecImport::ReadIecDocument(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep)
{
    const XmlNode root = LoadIecRoot(path);
    if (!root)
        return false;
    if (const XmlNode transformer = GetFirstChild(root, QStringLiteral("Transformer")))
        ReadIecTransformer(transformer, nameplate);
    if (const XmlNode setup = GetFirstChild(root, QStringLiteral("MeasurementSetup")))
        ReadIecSetup(setup, nameplate);
    const XmlNode result = GetFirstChild(root, QStringLiteral("MeasurementResult"));
    if (!result)
        return false;
    ReadIecPoints(result, sweep);
    return true;
}

bool CIecImport::ReadFile(const QString& path)
{
    CWaitCursor wait;
    tagIMPORTNAMEPLATE_DATA nameplate;
    ImportSweepLists sweep;
    // The whole file is read and checked before anything is sent.
    if (!ReadIecDocument(path, nameplate, sweep))
        return false;
    return HandOverWithNameplate(path, nameplate, sweep);
}
