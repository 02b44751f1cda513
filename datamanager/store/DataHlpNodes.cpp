/*
 * Small steps for finding, creating, reading and writing elements of a measurement document.
 * Reading runs through elementText, which hands out a view of the text, and textOf, which turns a
 * view into a QString. Writing ends in setElementText, which the number versions call after
 * formatting into a local buffer. Nothing is remembered between calls; a caller lends the buffer
 * for joined text.
 */
#include "datamanager/store/DataHlpNodes.h"

#include "common/text/ZEMINumbers.h"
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
    const std::string_view name = localNameOf(element.node());
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString ensureIdent(const XmlNode& sweep)
{
    // An existing "Ident" is answered even when its text is empty; only a missing element brings a
    // new id. A lookup that comes through here can therefore change the document.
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

std::string_view localNameOf(pugi::xml_node element)
{
    const std::string_view name = element.name();
    // The name is cut after the first colon, so "a:Name" gives "Name". The view points into the
    // node's own name and must not outlive it.
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The result points either into the document or into joined. It must be used or copied before the
// element changes or joined is filled again.
std::string_view elementText(pugi::xml_node element, std::string& joined)
{
    const auto isText = [](pugi::xml_node node) {
        return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
    };
    const pugi::xml_node first = element.first_child();
    if (first && !first.next_sibling() && isText(first))
        return first.value();
    joined.clear();
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        if (isText(child))
            joined += child.value();
    }
    return joined;
}

QString textOf(std::string_view text)
{
    return text.empty() ? QString() : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void setElementText(pugi::xml_node element, std::string_view text)
{
    // A null node has another type than node_element, so a failed lookup or append upstream ends
    // here without effect.
    if (element.type() != pugi::node_element)
        return;
    // The old children go before the new text is stored, so text must not be a view into this same
    // element.
    element.remove_children();
    if (!text.empty())
        element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

void setElementNumber(pugi::xml_node element, double value)
{
    char buffer[kNumberGChars];
    const char* const end = WriteNumberG(buffer, value);
    setElementText(element, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void setElementNumber(pugi::xml_node element, int value)
{
    // The longest int text, "-2147483648", has 11 characters, so the conversion always fits and
    // its error code needs no check.
    char buffer[16];
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    setElementText(element, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

} // namespace datahlp
