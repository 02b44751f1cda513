#include "datamanager/store/DataHlpNodes.h"

#include "common/text/ZEMIGuid.h"

#include <QtCore/QDateTime>

#include <charconv>

using namespace ZemiXML;

namespace datahlp {

XmlNode getOrAppendChild(const XmlNode& parent, const QString& name)
{
    if (XmlNode child = GetFirstChild(parent, name))
        return child;
    return AppendChild(parent, name);
}

XmlNode documentElement(const XmlNode& document)
{
    for (XmlNode child = GetFirstChild(document); child; child = GetNextSibling(child)) {
        if (child.isElement())
            return child;
    }
    return {};
}

QString localName(const XmlNode& element)
{
    const QString name = GetNodeName(element);
    return name.mid(name.indexOf(u':') + 1);
}

QString ensureIdent(const XmlNode& sweep)
{
    if (const XmlNode ident = GetFirstChild(sweep, QStringLiteral("Ident")))
        return GetChildText(ident);
    const QString text = ZEMIGenerateGUID();
    SetChildText(AppendChild(sweep, QStringLiteral("Ident")), text);
    return text;
}

QString currentDateText()
{
    const QDate today = QDate::currentDate();
    return QString::asprintf("%04d-%02d-%02d", today.year(), today.month(), today.day());
}

QString currentTimeText()
{
    const QTime now = QTime::currentTime();
    return QString::asprintf("%02d:%02d:%02d", now.hour(), now.minute(), now.second());
}

void appendNumber(QByteArray& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr - buffer);
}

QString numberText(double value)
{
    QByteArray text;
    appendNumber(text, value);
    return QString::fromLatin1(text);
}

void setElementBytes(const XmlNode& element, const QByteArray& bytes)
{
    pugi::xml_node node = element.node();
    if (node.type() != pugi::node_element)
        return;
    node.remove_children();
    if (!bytes.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(bytes.constData());
}

} // namespace datahlp
