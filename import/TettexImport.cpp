/*
 * Turns Tettex measurement files into sweeps in the legend, sent through a CImportHandOver.
 * Identify picks the format from the path and the content; Import runs the matching reader and
 * reports a refusal. Both readers check the file before they allocate anything, then keep one
 * order: file key, sweep key, points, measured mark, repaint. The XML path walks from the
 * measurement list down to single data elements and converts their texts with ToFrequency,
 * ToMagnitude and ToPhase, while the text path converts its three columns itself.
 */
#include "import/TettexImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"
#include "import/ImportXml.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <cmath>
#include <numbers>

namespace {

// "<HTAGDOC" must come within this many lines of an XML file's start.
constexpr int kTettexRootLines = 11;
// The text file's phases are turned into radians with this divisor, in single precision.
constexpr float kTettexCsvDegreesPerRadian = 57.29578f;

bool OpenTettexText(CStdioFileEx& file, const QString& path)
{
    return file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
}

// Text without a leading number counts as 0 instead of failing, so such a dB text ends up as the
// ratio 1 and such a phase as 0.
double TettexNumber(QStringView text)
{
    return ImportLeadingNumber(text).value_or(0.0);
}

// The attribute's value, or none when the element lacks it.
std::optional<QString> TettexAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    if (!value)
        return std::nullopt;
    return DecodeImportXmlText(value);
}

// One "Data" element as a point: the element needs an "f" attribute and a "Value" child with "M"
// and "P"; otherwise it is no point.
void SendTettexPoint(CImportHandOver& handOver, const QString& sweepKey, const tinyxml2::XMLElement& data)
{
    const tinyxml2::XMLElement* value = data.FirstChildElement("Value");
    const std::optional<QString> f = TettexAttribute(data, "f");
    // The "Value" child is dereferenced for "M" and "P" below, so this test has to come first. An
    // incomplete element is skipped without failing the import.
    if (!value || !f)
        return;
    const std::optional<QString> m = TettexAttribute(*value, "M");
    const std::optional<QString> p = TettexAttribute(*value, "P");
    if (!m || !p)
        return;
    const double magnitude = CTettexImport::ToMagnitude(*m);
    const double phase = CTettexImport::ToPhase(*p);
    // Channel 0 carries no measurement in this format: 1 and phase 0.
    handOver.SendPoint(sweepKey, static_cast<float>(CTettexImport::ToFrequency(*f)),
                       {1.0, magnitude, magnitude, 0.0, phase, phase});
}

void SendTettexMeasurement(CImportHandOver& handOver, const QString& fileKey, const tinyxml2::XMLElement& measurement)
{
    // A measurement without "Counter" is named with an empty text in its place.
    const QString name = QStringLiteral("Measurement %1").arg(TettexAttribute(measurement, "Counter").value_or(QString()));
    // The sweep is allocated before the data list is looked up, so a measurement without a list
    // still leaves an empty, read-only sweep, which is then not marked as measured.
    const QString sweepKey = handOver.AllocateSweep(fileKey, name);
    handOver.SetReadOnly(sweepKey);
    const tinyxml2::XMLElement* dataList = measurement.FirstChildElement("DataList");
    if (!dataList)
        return;
    for (const tinyxml2::XMLElement* data = dataList->FirstChildElement("Data"); data;
         data = data->NextSiblingElement("Data"))
        SendTettexPoint(handOver, sweepKey, *data);
    handOver.MarkMeasured(sweepKey);
}

} // namespace

// An unknown format returns false without a message; the message is kept for files that a reader
// refused.
bool CTettexImport::Import(const QString& path, int format)
{
    bool imported = false;
    if (format == 0)
        imported = ImportXml(path);
    else if (format == 1)
        imported = ImportCsv(path);
    else
        return false;
    if (!imported)
        ReportImportReadFailure();
    return imported;
}

QString CTettexImport::GetFilter(int format)
{
    if (format == 0)
        return ZmTranslate("Tettex Files") + QStringLiteral(" (*.xml)|*.xml|");
    if (format == 1)
        return ZmTranslate("Tettex Files") + QStringLiteral(" (*.csv)|*.csv|");
    return QString();
}

// The lower-case copy serves the extension tests only; the file is opened by the path as given,
// passed through ImportPathOnDisk. A path that holds both extensions but lacks the XML root text
// still gets the text check.
int CTettexImport::Identify(const QString& path)
{
    const QString lower = path.toLower();
    if (lower.contains(QLatin1String(".xml")) && IsXmlFile(ImportPathOnDisk(path)))
        return 0;
    if (lower.contains(QLatin1String(".csv")) && IsCsvFile(ImportPathOnDisk(path)))
        return 1;
    return -1;
}

// Searches the raw lines without parsing them, so an XML declaration or comments may stand before
// the root. A shorter file just ends the search early.
bool CTettexImport::IsXmlFile(const QString& path)
{
    CStdioFileEx file;
    if (!OpenTettexText(file, path))
        return false;
    QString line;
    for (int i = 0; i < kTettexRootLines && file.ReadString(line); ++i) {
        if (line.contains(QLatin1String("<HTAGDOC")))
            return true;
    }
    return false;
}

bool CTettexImport::IsCsvFile(const QString& path)
{
    CStdioFileEx file;
    if (!OpenTettexText(file, path))
        return false;
    QString line;
    return file.ReadString(line) && line.contains(QLatin1String("--- MEASUREMENT ---"));
}

double CTettexImport::ToFrequency(const QString& text)
{
    const double number = TettexNumber(text);
    if (text.contains(QLatin1String("kHz")))
        return number * 1000.0;
    if (text.contains(QLatin1String("MHz")))
        return number * 1000000.0;
    return number;
}

// Amplitude ratio, 20 dB per decade: "-40" gives 10^(-40 / 20) = 0.01, and "0" gives 1.
float CTettexImport::ToMagnitude(const QString& text)
{
    return static_cast<float>(std::pow(10.0, static_cast<float>(TettexNumber(text)) / 20.0f));
}

double CTettexImport::ToPhase(const QString& text)
{
    return TettexNumber(text) / (180.0 / std::numbers::pi);
}

bool CTettexImport::ImportXml(const QString& path)
{
    const CWaitCursor wait;
    tinyxml2::XMLDocument document;
    if (!LoadImportXmlDocument(document, path))
        return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement("HTAGDOC");
    // A document without its measurement list is refused before anything reaches the legend.
    const tinyxml2::XMLElement* list = root ? root->FirstChildElement("MeasurementList") : nullptr;
    if (!list)
        return false;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    // A list without measurements still counts as imported and leaves a file with no sweeps.
    for (const tinyxml2::XMLElement* measurement = list->FirstChildElement("Measurement"); measurement;
         measurement = measurement->NextSiblingElement("Measurement"))
        SendTettexMeasurement(handOver, fileKey, *measurement);
    handOver.Repaint();
    return true;
}

bool CTettexImport::ImportCsv(const QString& path)
{
    const CWaitCursor wait;
    CStdioFileEx file;
    // IsCsvFile reads through a file object of its own, so the file opened here starts at its
    // first line again.
    if (!IsCsvFile(path) || !OpenTettexText(file, path))
        return false;
    QString line;
    file.ReadString(line);
    file.ReadString(line);
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    const QString sweepKey = handOver.AllocateSweep(fileKey, QStringLiteral("Sweep"));
    handOver.SetReadOnly(sweepKey);
    // The fields are views into the line buffer, so they must be used up before the next
    // ReadString changes it.
    QList<QStringView> fields;
    while (file.ReadString(line)) {
        fields.clear();
        // The first line that does not split into exactly three fields ends the data. Later lines
        // are ignored, and the points already sent stay.
        if (SplitToViews(fields, line, u",") != 3)
            break;
        // The columns are frequency, dB and degrees. The frequency is taken as it stands, without
        // the unit handling of ToFrequency; a phase of 90 becomes 90 / 57.29578 = 1.5708.
        const float frequency = static_cast<float>(TettexNumber(fields[0]));
        const float magnitude = DecibelToRatio(static_cast<float>(TettexNumber(fields[1])));
        const float phase = static_cast<float>(TettexNumber(fields[2])) / kTettexCsvDegreesPerRadian;
        handOver.SendPoint(sweepKey, frequency, magnitude, phase);
    }
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
