// Information and measured points of the transaction's current sweep.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/text/ZEMINumbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <climits>
#include <string>

using namespace ZemiXML;
using datahlp::payload;

namespace {


// The system fields of a sweep and the elements of "System" that hold them, in writing order.
struct SystemField
{
    const char* element;
    QString tagSWEEPINFO_DATA::*field;
};

constexpr SystemField kSystemFields[] = {
    {"Serial", &tagSWEEPINFO_DATA::serial},
    {"CalibrateDate", &tagSWEEPINFO_DATA::calibrationDate},
    {"PCSW", &tagSWEEPINFO_DATA::pcSoftware},
    {"SystemSW", &tagSWEEPINFO_DATA::systemSoftware},
    {"SystemHW", &tagSWEEPINFO_DATA::systemHardware},
    {"SystemFPGA", &tagSWEEPINFO_DATA::systemFpga},
};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "#rrggbb" as red + 256 green + 65536 blue. Each part is up to two hex digits after optional
// blanks; a part that cannot be read, and every part after it, reads 0.
quint32 parseColor(const QString& text)
{
    if (!text.startsWith(u'#'))
        return 0;
    quint32 color = 0;
    qsizetype at = 1;
    for (int part = 0; part < 3; ++part) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        int value = 0;
        int digits = 0;
        for (; digits < 2 && at < text.size() && hexDigit(text[at]) >= 0; ++digits, ++at)
            value = value * 16 + hexDigit(text[at]);
        if (digits == 0)
            break;
        color |= static_cast<quint32>(value) << (8 * part);
    }
    return color;
}

QString colorText(quint32 color)
{
    return QString::asprintf("#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Leading blanks, an optional sign, then digits; 0 without digits.
int parseWidth(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    long long value = 0;
    for (; at < text.size() && text[at].isDigit() && text[at].unicode() < 128; ++at)
        value = std::min<long long>(value * 10 + (text[at].unicode() - u'0'), 1LL + INT_MAX);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Replaces the whole content of the sweep's first child of that name, appended when missing.
void writeChild(const XmlNode& sweep, const QString& name, const QString& text)
{
    SetChildText(datahlp::getOrAppendChild(sweep, name), text);
}

void appendPointText(QByteArray& out, double frequency, const std::array<double, 6>& values)
{
    datahlp::appendNumber(out, frequency);
    for (double value : values) {
        out += ',';
        datahlp::appendNumber(out, value);
    }
    out += ';';
}

} // namespace

void CZEMIDataHlpManager::OnGetSweepInfo(IZEMIDataItem* item)
{
    auto* info = payload<tagSWEEPINFO_DATA>(item);
    if (info == nullptr)
        return;
    const XmlNode sweep = SweepCursor(info->transaction);
    if (!sweep)
        return;
    info->color = 0;
    info->width = -1;
    for (XmlNode child = GetFirstChild(sweep); child; child = GetNextSibling(child)) {
        if (!child.isElement())
            continue;
        const QString name = datahlp::localName(child);
        if (name == QLatin1String("Name"))
            info->name = GetChildText(child);
        else if (name == QLatin1String("Date"))
            info->date = GetChildText(child);
        else if (name == QLatin1String("Time"))
            info->time = GetChildText(child);
        else if (name == QLatin1String("Color"))
            info->color = parseColor(GetChildText(child));
        else if (name == QLatin1String("Width"))
            info->width = parseWidth(GetChildText(child));
    }
    if (!info->systemInfo)
        return;
    const XmlNode system = GetFirstChild(sweep, QStringLiteral("System"));
    if (!system)
        return;
    for (const SystemField& field : kSystemFields) {
        if (const XmlNode element = GetFirstChild(system, QLatin1String(field.element)))
            info->*field.field = GetChildText(element);
    }
}

void CZEMIDataHlpManager::OnSetSweepInfo(IZEMIDataItem* item)
{
    auto* info = payload<tagSWEEPINFO_DATA>(item);
    if (info == nullptr)
        return;
    const XmlNode sweep = SweepCursor(info->transaction);
    if (!sweep)
        return;
    if (!info->name.isEmpty())
        writeChild(sweep, QStringLiteral("Name"), info->name);
    if (!info->ident.isEmpty())
        writeChild(sweep, QStringLiteral("Ident"), info->ident);
    if (info->date != QLatin1String("-")) {
        if (info->date.isEmpty())
            info->date = datahlp::currentDateText();
        writeChild(sweep, QStringLiteral("Date"), info->date);
    }
    if (info->time != QLatin1String("-")) {
        if (info->time.isEmpty())
            info->time = datahlp::currentTimeText();
        writeChild(sweep, QStringLiteral("Time"), info->time);
    }
    if (info->writeColor)
        writeChild(sweep, QStringLiteral("Color"), colorText(info->color));
    if (info->writeWidth) {
        const XmlNode width = GetFirstChild(sweep, QStringLiteral("Width"));
        if (info->width == -1 && width)
            sweep.node().remove_child(width.node());
        else
            writeChild(sweep, QStringLiteral("Width"), QString::number(info->width));
    }
    if (info->systemInfo) {
        const XmlNode system = datahlp::getOrAppendChild(sweep, QStringLiteral("System"));
        ResetNode(system);
        for (const SystemField& field : kSystemFields) {
            if (!(info->*field.field).isEmpty())
                SetChildText(AppendChild(system, QLatin1String(field.element)), info->*field.field);
        }
    }
}

void CZEMIDataHlpManager::OnGetSweepData(IZEMIDataItem* item)
{
    auto* list = payload<CSweepDataList>(item);
    if (list == nullptr)
        return;
    const pugi::xml_node data = SweepCursor(list->name).node().child("Data");
    if (!data)
        return;
    // The text read where it lies when it is one node, as the system writes it.
    const pugi::xml_node first = data.first_child();
    bool intact = true;
    if (first && !first.next_sibling() && first.type() == pugi::node_pcdata) {
        const char* text = first.value();
        intact = ParseSweepDataText(*list, std::string_view(text), true);
    } else {
        std::string text;
        for (pugi::xml_node child = first; child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += child.value();
        }
        intact = ParseSweepDataText(*list, text, true);
    }
    if (!intact)
        list->damaged = true;
}

void CZEMIDataHlpManager::OnSetSweepData(IZEMIDataItem* item)
{
    const auto* list = payload<CSweepDataList>(item);
    if (list == nullptr)
        return;
    const XmlNode sweep = SweepCursor(list->name);
    if (!sweep)
        return;
    QByteArray text;
    text.reserve(list->GetCount() * 64);
    for (const auto& point : *list)
        appendPointText(text, point->frequency, point->values);
    datahlp::setElementBytes(datahlp::getOrAppendChild(sweep, QStringLiteral("Data")), text);
}

void CZEMIDataHlpManager::OnAddSweepData(IZEMIDataItem* item)
{
    const auto* point = payload<tagSWEEPDATA_DATA>(item);
    if (point == nullptr)
        return;
    const XmlNode sweep = SweepCursor(point->text);
    if (!sweep)
        return;
    const XmlNode data = datahlp::getOrAppendChild(sweep, QStringLiteral("Data"));
    QByteArray text;
    if (data.node().first_child())
        text = GetChildText(data).toUtf8();
    appendPointText(text, point->frequency, point->values);
    datahlp::setElementBytes(data, text);
}
