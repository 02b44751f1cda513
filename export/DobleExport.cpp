#include "export/DobleExport.h"

#include "export/SelectedTest.h"

#include "common/messages/MeasurementRecords.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIDateTime.h"
#include "common/text/ZEMINumbers.h"
#include "common/text/ZmFormat.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QByteArray>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

using namespace ZemiXML;

constexpr double kDegreesPerRadianOfSfra = 57.29577951308232;

// The leading number as the C library's wide-text reader takes it: blanks skipped, the longest
// number under the "C" conventions (a comma ends it), 0 when there is none.
double LeadingNumberAsWcstod(const QString& text)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = text.toUtf8();
    return strtod_l(bytes.constData(), nullptr, cLocale);
}

// The text of the last nameplate entry of that name: a date entry formatted after its pattern,
// a text entry as it is; empty for no entry and for an entry of any other kind.
QString NameplateDisplayText(const CNameplateList& nameplate, const QString& name)
{
    const tagNAMEPLATEITEM_DATA* found = nullptr;
    for (const auto& entry : nameplate) {
        if (entry->name == name)
            found = entry.get();
    }
    if (found == nullptr)
        return QString();
    if (found->type == tagNAMEPLATEITEM_DATA::DateTime)
        return ZEMIFormatDateTime(found->value, found->year, found->month, found->day, found->hour, found->minute,
                                  found->second);
    if (found->type == tagNAMEPLATEITEM_DATA::Text)
        return found->value;
    return QString();
}

QString ValueOr(const QString& value, const QString& whenEmpty)
{
    return value.isEmpty() ? whenEmpty : value;
}

XmlNode AppendTextChild(const XmlNode& parent, const char* name, const QString& text)
{
    return SetChildText(AppendChild(parent, QString::fromLatin1(name)), text);
}

XmlNode AppendVersioned(const XmlNode& parent, const char* name, const char* version)
{
    const XmlNode element = AppendChild(parent, QString::fromLatin1(name));
    SetChildText(AppendAttribute(element, QStringLiteral("version")), QString::fromLatin1(version));
    return element;
}

// "frequency,dB,degrees" of a stored point's third magnitude and phase channels.
QString PointText(const tagSWEEPDATA_DATA& point)
{
    return QString::asprintf("%g,%g,%g", point.frequency, 20.0 * std::log10(point.values[2]),
                             point.values[5] * kDegreesPerRadianOfSfra);
}

void AppendNameplateElements(const XmlNode& root, const CNameplateList& nameplate)
{
    const auto value = [&nameplate](const char* name) { return NameplateValue(nameplate, QString::fromLatin1(name)); };
    const XmlNode transformer = AppendVersioned(root, "transformerNameplate", "1");
    AppendTextChild(transformer, "manufacturer", value("Manufacturer"));
    AppendTextChild(transformer, "serialNumber", value("SerialNumber"));
    AppendTextChild(transformer, "manufactureYear", LeadingYearText(value("Year")));
    AppendTextChild(transformer, "notes", value("Notes"));
    AppendTextChild(transformer, "specialId", ValueOr(value("Object"), QStringLiteral("-")));
    const std::pair<const char*, const char*> numbers[] = {{"hv", "KV1"},   {"lv1", "KV2"},  {"lv2", "KV3"},
                                                           {"impedanceHV_LV1", "Impedance"},
                                                           {"mva1", "MVA1"}, {"mva2", "MVA2"}, {"mva3", "MVA3"}};
    for (const auto& [element, key] : numbers)
        AppendTextChild(transformer, element, NumberOrDefault(value(key)));

    AppendTextChild(AppendVersioned(root, "apparatusLocation", "1"), "location", value("Location"));

    const XmlNode organization = AppendVersioned(root, "testOrganization", "1");
    AppendTextChild(organization, "company", value("Company"));
    AppendTextChild(organization, "operator", value("Tester"));
}

void AppendTestSetup(const XmlNode& root, const CNameplateList& nameplate, const QString& traceName)
{
    const auto value = [&nameplate](const char* name) { return NameplateValue(nameplate, QString::fromLatin1(name)); };
    const XmlNode setup = AppendVersioned(root, "testSetup", "3");
    const XmlNode setting = AppendVersioned(setup, "testSetting", "1");
    AppendTextChild(setting, "ltcPosition", ValueOr(value("LTCPos"), QStringLiteral("0")));
    AppendTextChild(setting, "detcPosition", ValueOr(value("NLTCPos"), QStringLiteral("0")));
    AppendTextChild(setup, "traceName", traceName);
    AppendTextChild(setup, "testingCompany", value("Company"));
    AppendTextChild(setup, "testedBy", value("Tester"));
    AppendTextChild(setup, "timeStamp", NameplateDisplayText(nameplate, QStringLiteral("TestDate")));
}

// The whole document of a test; the points are taken out of the list as they are written.
XmlDocument BuildSfraDocument(SelectedTest& test)
{
    const XmlDocument document = CreateDocument();
    // The reader of these files looks for the declaration on the first line.
    SetDeclaration(document, QStringLiteral("utf-8"));
    const XmlNode root = AppendChild(document, QStringLiteral("sfraData"));
    SetChildText(AppendAttribute(root, QStringLiteral("version")), QStringLiteral("3"));
    AppendNameplateElements(root, test.nameplate.list);
    AppendTestSetup(root, test.nameplate.list, test.info.name);
    const XmlNode data = AppendChild(root, QStringLiteral("data"));
    for (const tagSWEEPDATA_DATA& point : test.points)
        AppendTextChild(data, "d", PointText(point));
    test.points = CSweepDataList();
    return document;
}

} // namespace

QString NumberOrDefault(const QString& value, const QString& defaultValue)
{
    if (value.isEmpty() || LeadingNumberAsWcstod(value) == 0.0)
        return defaultValue;
    return value;
}

QString LeadingYearText(const QString& value)
{
    qsizetype at = 0;
    while (at < value.size() && value[at].isSpace())
        ++at;
    const qsizetype start = at;
    if (at < value.size() && (value[at] == u'-' || value[at] == u'+'))
        ++at;
    while (at < value.size() && value[at] >= u'0' && value[at] <= u'9')
        ++at;
    // Held at the range of an int, as a number far beyond it cannot be written as one.
    const int year = ZEMISaturatedCast<int>(value.mid(start, at - start).toDouble());
    return QString::number(year);
}

bool CDobleExport::Export(const QString& path, int format)
{
    return format == 0 && WriteFile(path);
}

QString CDobleExport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("Doble") + QStringLiteral(" (*.sfra)|*.sfra|") : QString();
}

QString CDobleExport::GetDefaultExtension(int format)
{
    return format == 0 ? QStringLiteral(".sfra") : QString();
}

int CDobleExport::GetFormatCount()
{
    return 1;
}

IBaseExport* CDobleExport::CreateInstance()
{
    return new CDobleExport();
}

void CDobleExport::Release()
{
    delete this;
}

bool CDobleExport::WriteFile(const QString& path)
{
    SelectedTestRequest request;
    request.points = true;
    request.info = true;
    request.nameplate = true;
    SelectedTest test = ReadSelectedTest(request);
    if (test.stop == SelectedTestStop::NoFile || test.stop == SelectedTestStop::NoSweep)
        TransMessageBox(ZmTranslate("Select a test to export"), platform::prompt::Ok);
    if (test.stop != SelectedTestStop::Complete)
        return false;

    const QString traceName = test.info.name;
    if (!SaveDocument(BuildSfraDocument(test), path))
        return false;
    TransMessageBox(ZmFormatTexts(ZmTranslate("The test \"%s\" has been exported to %s"), {traceName, path}),
                    platform::prompt::Ok);
    return true;
}
