#include "export/DobleExport.h"

#include "export/ExportFailures.h"
#include "export/SelectedTest.h"

#include "common/messages/MeasurementRecords.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "common/text/ZmFormat.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QByteArray>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

constexpr double kDegreesPerRadianOfSfra = 57.29577951308232;

// The leading number as the C library's wide-text reader takes it: blanks skipped, the longest
// number under the "C" conventions (a comma ends it), 0 when there is none.
double SfraLeadingNumber(const QString& text)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = text.toUtf8();
    return strtod_l(bytes.constData(), nullptr, cLocale);
}

// The text of the last nameplate entry of that name: a date entry formatted after its pattern,
// a text entry as it is; empty for no entry and for an entry of any other kind.
QString SfraNameplateText(const CNameplateList& nameplate, const QString& name)
{
    const tagNAMEPLATEITEM_DATA* found = LastNameplateEntry(nameplate, name);
    if (found == nullptr)
        return QString();
    if (found->type == tagNAMEPLATEITEM_DATA::DateTime)
        return NameplateDateTimeText(*found);
    if (found->type == tagNAMEPLATEITEM_DATA::Text)
        return found->value;
    return QString();
}

QString SfraValueOr(const QString& value, const QString& whenEmpty)
{
    return value.isEmpty() ? whenEmpty : value;
}

ZemiXML::XmlNode AppendSfraText(const ZemiXML::XmlNode& parent, const char* name, const QString& text)
{
    return ZemiXML::SetChildText(ZemiXML::AppendChild(parent, QString::fromLatin1(name)), text);
}

ZemiXML::XmlNode AppendSfraVersioned(const ZemiXML::XmlNode& parent, const char* name, const char* version)
{
    const ZemiXML::XmlNode element = ZemiXML::AppendChild(parent, QString::fromLatin1(name));
    ZemiXML::SetChildText(ZemiXML::AppendAttribute(element, QStringLiteral("version")), QString::fromLatin1(version));
    return element;
}

// "frequency,dB,degrees" of a stored point's third magnitude and phase channels.
QString SfraPointText(const tagSWEEPDATA_DATA& point)
{
    return QString::asprintf("%g,%g,%g", point.frequency, 20.0 * std::log10(point.values[2]),
                             point.values[5] * kDegreesPerRadianOfSfra);
}

void AppendSfraNameplate(const ZemiXML::XmlNode& root, const CNameplateList& nameplate)
{
    const auto value = [&nameplate](const char* name) { return NameplateValue(nameplate, QString::fromLatin1(name)); };
    const ZemiXML::XmlNode transformer = AppendSfraVersioned(root, "transformerNameplate", "1");
    AppendSfraText(transformer, "manufacturer", value("Manufacturer"));
    AppendSfraText(transformer, "serialNumber", value("SerialNumber"));
    AppendSfraText(transformer, "manufactureYear", LeadingYearText(value("Year")));
    AppendSfraText(transformer, "notes", value("Notes"));
    AppendSfraText(transformer, "specialId", SfraValueOr(value("Object"), QStringLiteral("-")));
    const std::pair<const char*, const char*> numbers[] = {{"hv", "KV1"},   {"lv1", "KV2"},  {"lv2", "KV3"},
                                                           {"impedanceHV_LV1", "Impedance"},
                                                           {"mva1", "MVA1"}, {"mva2", "MVA2"}, {"mva3", "MVA3"}};
    for (const auto& [element, key] : numbers)
        AppendSfraText(transformer, element, NumberOrDefault(value(key)));

    AppendSfraText(AppendSfraVersioned(root, "apparatusLocation", "1"), "location", value("Location"));

    const ZemiXML::XmlNode organization = AppendSfraVersioned(root, "testOrganization", "1");
    AppendSfraText(organization, "company", value("Company"));
    AppendSfraText(organization, "operator", value("Tester"));
}

void AppendSfraTestSetup(const ZemiXML::XmlNode& root, const CNameplateList& nameplate, const QString& traceName)
{
    const auto value = [&nameplate](const char* name) { return NameplateValue(nameplate, QString::fromLatin1(name)); };
    const ZemiXML::XmlNode setup = AppendSfraVersioned(root, "testSetup", "3");
    const ZemiXML::XmlNode setting = AppendSfraVersioned(setup, "testSetting", "1");
    AppendSfraText(setting, "ltcPosition", SfraValueOr(value("LTCPos"), QStringLiteral("0")));
    AppendSfraText(setting, "detcPosition", SfraValueOr(value("NLTCPos"), QStringLiteral("0")));
    AppendSfraText(setup, "traceName", traceName);
    AppendSfraText(setup, "testingCompany", value("Company"));
    AppendSfraText(setup, "testedBy", value("Tester"));
    AppendSfraText(setup, "timeStamp", SfraNameplateText(nameplate, QStringLiteral("TestDate")));
}

// The whole document of a test; the points are taken out of the list as they are written.
ZemiXML::XmlDocument BuildSfraDocument(SelectedTest& test)
{
    const ZemiXML::XmlDocument document = ZemiXML::CreateDocument();
    // The reader of these files looks for the declaration on the first line.
    ZemiXML::SetDeclaration(document, QStringLiteral("utf-8"));
    const ZemiXML::XmlNode root = ZemiXML::AppendChild(document, QStringLiteral("sfraData"));
    ZemiXML::SetChildText(ZemiXML::AppendAttribute(root, QStringLiteral("version")), QStringLiteral("3"));
    AppendSfraNameplate(root, test.nameplate.list);
    AppendSfraTestSetup(root, test.nameplate.list, test.shownName);
    const ZemiXML::XmlNode data = ZemiXML::AppendChild(root, QStringLiteral("data"));
    for (const tagSWEEPDATA_DATA& point : test.points)
        AppendSfraText(data, "d", SfraPointText(point));
    test.points = CSweepDataList();
    return document;
}

} // namespace

QString NumberOrDefault(const QString& value, const QString& defaultValue)
{
    if (value.isEmpty() || SfraLeadingNumber(value) == 0.0)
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
    ReportSelectedTestStop(test, path);
    if (test.stop != SelectedTestStop::Complete)
        return false;

    // The trace is named as the legend shows it, "$(property)" references filled in, in the file
    // and in the message alike.
    const QString shownName = test.shownName;
    QString error;
    if (!ZemiXML::SaveDocument(BuildSfraDocument(test), path, &error)) {
        ReportExportFailure(path, export_failure::kTargetNotWritten, {error});
        return false;
    }
    TransMessageBox(ZmFormatTexts(ZmTranslate("The test \"%s\" has been exported to %s"), {shownName, path}),
                    platform::prompt::Ok);
    return true;
}
