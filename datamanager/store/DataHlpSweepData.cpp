// Information and measured points of the transaction's current sweep.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/messages/MeasurementRecords.h"
#include "common/text/ZEMINumbers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

using namespace ZemiXML;
using datahlp::payload;

namespace {


// The system fields of a sweep and the elements of "System" that hold them, in writing order.
struct SystemField
{
    const char* element;
    QString tagSWEEPINFO_DATA::*field;
};

// One table drives both directions: OnGetSweepInfo matches child names against it and
// OnSetSweepInfo writes its rows from top to bottom. A further system field needs only its member
// and a row here.
constexpr SystemField kSystemFields[] = {
    {"Serial", &tagSWEEPINFO_DATA::serial},
    {"CalibrateDate", &tagSWEEPINFO_DATA::calibrationDate},
    {"PCSW", &tagSWEEPINFO_DATA::pcSoftware},
    {"SystemSW", &tagSWEEPINFO_DATA::systemSoftware},
    {"SystemHW", &tagSWEEPINFO_DATA::systemHardware},
    {"SystemFPGA", &tagSWEEPINFO_DATA::systemFpga},
};

// Gives 0 to 15, or -1 for any other character, which parseColor takes as the end of a part.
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
        // Traced for "#ff8000": the parts read 255, 128 and 0, which gives 255 + 128 * 256 =
        // 33023. A single digit is a whole part when no second one follows, so "#f" gives 15.
        for (; digits < 2 && at < text.size() && hexDigit(text[at]) >= 0; ++digits, ++at)
            value = value * 16 + hexDigit(text[at]);
        if (digits == 0)
            break;
        color |= static_cast<quint32>(value) << (8 * part);
    }
    return color;
}

// The reverse of parseColor: red is the lowest byte but comes first in the text, so 33023 gives
// "#ff8000". Bits above the lowest 24 are dropped.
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
    // The index moves past the sign within the comparison, for a plus as well as for a minus.
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    long long value = 0;
    // The value is held at 2147483648, one above INT_MAX, so a long row of digits cannot overflow
    // and INT_MIN can still be reached after negation. Digits of other scripts end the number,
    // because subtracting '0' would not give their value. " 12px" reads 12.
    for (; at < text.size() && text[at].isDigit() && text[at].unicode() < 128; ++at)
        value = std::min<long long>(value * 10 + (text[at].unicode() - u'0'), 1LL + INT_MAX);
    if (negative)
        value = -value;
    // Without a minus sign the held value 2147483648 is still one too large for an int and becomes
    // INT_MAX here.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Replaces the whole content of the sweep's first child of that name, appended when missing.
void writeChild(const XmlNode& sweep, const QString& name, const QString& text)
{
    SetChildText(datahlp::getOrAppendChild(sweep, name), text);
}

} // namespace

// Fills the sender's record from the current sweep. Name, date, time and the system fields keep
// the sent values when their elements are missing; color and width get fixed defaults instead.
void CZEMIDataHlpManager::OnGetSweepInfo(IZEMIDataItem* item)
{
    const auto [info, sweep] = PayloadAndCurrentSweep(item, &tagSWEEPINFO_DATA::transaction);
    if (!sweep)
        return;
    // A sweep without "Color" answers 0 and one without "Width" answers -1, the same value by
    // which OnSetSweepInfo takes an existing width away.
    info->color = 0;
    info->width = -1;
    // One walk over the sweep's children: a later element of a name replaces an earlier one, and
    // "System" is the first of that exact name.
    pugi::xml_node system;
    std::string joined;
    for (pugi::xml_node child = sweep.node().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (!system && std::strcmp(child.name(), "System") == 0)
            system = child;
        const std::string_view name = datahlp::localNameOf(child);
        // The text is fetched only once a name has matched, so the possibly long "Data" element is
        // passed over unread. The buffer can be shared because textOf copies the text before the
        // next child is looked at.
        const auto text = [&] { return datahlp::textOf(datahlp::elementText(child, joined)); };
        if (name == "Name")
            info->name = text();
        else if (name == "Date")
            info->date = text();
        else if (name == "Time")
            info->time = text();
        else if (name == "Color")
            info->color = parseColor(text());
        else if (name == "Width")
            info->width = parseWidth(text());
    }
    // The system fields are read only on request.
    if (!info->systemInfo || !system)
        return;
    // The first element of each field's name.
    bool found[std::size(kSystemFields)] = {};
    for (pugi::xml_node child = system.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        for (std::size_t i = 0; i < std::size(kSystemFields); ++i) {
            if (!found[i] && std::strcmp(child.name(), kSystemFields[i].element) == 0) {
                found[i] = true;
                info->*kSystemFields[i].field = datahlp::textOf(datahlp::elementText(child, joined));
            }
        }
    }
}

// Writes just the parts the sender marks: name and ident when not empty, color, width and system
// fields by their flags, date and time by their text.
void CZEMIDataHlpManager::OnSetSweepInfo(IZEMIDataItem* item)
{
    const auto [info, sweep] = PayloadAndCurrentSweep(item, &tagSWEEPINFO_DATA::transaction);
    if (!sweep)
        return;
    if (!info->name.isEmpty())
        writeChild(sweep, QStringLiteral("Name"), info->name);
    if (!info->ident.isEmpty())
        writeChild(sweep, QStringLiteral("Ident"), info->ident);
    // Three cases: "-" leaves the stored date alone, an empty text stands for today, and any other
    // text is stored as given. Today's date is also put into the record, so the sender learns what
    // was written. The time below follows the same rule.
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
        // A width of -1 means no width of its own, so an existing element is removed rather than
        // overwritten.
        if (info->width == -1 && width)
            sweep.node().remove_child(width.node());
        else
            datahlp::setElementNumber(datahlp::getOrAppendChild(sweep, QStringLiteral("Width")).node(),
                                      info->width);
    }
    if (info->systemInfo) {
        const XmlNode system = datahlp::getOrAppendChild(sweep, QStringLiteral("System"));
        // The element is emptied first and gets only the fields that are not empty. A system field
        // the sender leaves empty is thereby dropped from the sweep.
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
    // The list's name carries the transaction id. Without a current sweep the node is null, and so
    // is its child, so the one check below covers both cases and the list stays as it was sent.
    const pugi::xml_node data = SweepCursor(list->name).node().child("Data");
    if (!data)
        return;
    std::string joined;
    // The flag is only ever raised here; text that parses well does not reset it.
    if (!ParseSweepDataText(*list, datahlp::elementText(data, joined), true))
        list->damaged = true;
}

// Replaces all points of the sweep by those of the list. An empty list leaves "Data" in place
// without text.
void CZEMIDataHlpManager::OnSetSweepData(IZEMIDataItem* item)
{
    const auto [list, sweep] = PayloadAndCurrentSweep(item, &CSweepDataList::name);
    if (!sweep)
        return;
    // The buffer is a member shared with OnAddSweepData and still holds the text of the last
    // write, so it has to be emptied before groups are added.
    m_pointsText.resize(0);
    for (const auto& point : *list)
        AppendSweepDataGroup(m_pointsText, point.frequency, point.values);
    SetPointsText(datahlp::getOrAppendChild(sweep, QStringLiteral("Data")));
}

// Appends one point by copying the stored text, adding a group and writing everything back. The
// cost grows with what is stored: 1000 single adds to an empty sweep copy 0 + 1 + ... + 999 =
// 499500 groups. OnSetSweepData writes a whole list in one go.
void CZEMIDataHlpManager::OnAddSweepData(IZEMIDataItem* item)
{
    const auto [point, sweep] = PayloadAndCurrentSweep(item, &tagSWEEPDATA_DATA::text);
    if (!sweep)
        return;
    const XmlNode data = datahlp::getOrAppendChild(sweep, QStringLiteral("Data"));
    std::string joined;
    const std::string_view stored = datahlp::elementText(data.node(), joined);
    m_pointsText.resize(0);
    // The stored text has to be copied before SetPointsText, which removes the very node that the
    // view may point into.
    m_pointsText.append(stored.data(), static_cast<qsizetype>(stored.size()));
    AppendSweepDataGroup(m_pointsText, point->frequency, point->values);
    SetPointsText(data);
}

void CZEMIDataHlpManager::SetPointsText(const XmlNode& data)
{
    datahlp::setElementText(data.node(), std::string_view(m_pointsText.constData(), size_t(m_pointsText.size())));
}
