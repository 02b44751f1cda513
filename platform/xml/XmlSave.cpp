// The saved form of the system's XML files: one element per line, three blanks per level.
#include "ZemiXml.h"

#include <cstring>

namespace ZemiXML {

namespace {

constexpr const char* kIndent = "   ";

void appendEscaped(QByteArray& out, const char* text, bool inAttribute)
{
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A reload must give back the same text: parsers normalise line ends, and blanks in
        // attribute values, unless they arrive as references.
        case '\r': out += "&#13;"; break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        case '\n':
            out += inAttribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += inAttribute ? "&#9;" : "\t";
            break;
        default: out += *c;
        }
    }
}

bool isBlank(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    }
    return true;
}

bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void writeIndent(QByteArray& out, int level)
{
    for (int i = 0; i < level; ++i)
        out += kIndent;
}

void writeStartTag(QByteArray& out, pugi::xml_node element)
{
    out += '<';
    out += element.name();
    for (pugi::xml_attribute attribute : element.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        appendEscaped(out, attribute.value(), true);
        out += '"';
    }
}

void writeEndTag(QByteArray& out, pugi::xml_node element)
{
    out += "</";
    out += element.name();
    out += '>';
}

void writeText(QByteArray& out, pugi::xml_node node)
{
    if (node.type() == pugi::node_cdata) {
        out += "<![CDATA[";
        out += node.value();
        out += "]]>";
    } else {
        appendEscaped(out, node.value(), false);
    }
}

// Writes a node exactly as it stands, on the current line.
void writeInline(QByteArray& out, pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
        writeStartTag(out, node);
        if (!node.first_child()) {
            out += "/>";
            return;
        }
        out += '>';
        for (pugi::xml_node child : node.children())
            writeInline(out, child);
        writeEndTag(out, node);
        return;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        writeText(out, node);
        return;
    case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->";
        return;
    case pugi::node_pi:
        out += "<?";
        out += node.name();
        if (*node.value() != '\0') {
            out += ' ';
            out += node.value();
        }
        out += "?>";
        return;
    default:
        return;
    }
}

void writeNode(QByteArray& out, pugi::xml_node node, int level);

void writeElement(QByteArray& out, pugi::xml_node element, int level)
{
    bool hasText = false;
    bool hasOther = false;
    for (pugi::xml_node child : element.children()) {
        if (isText(child)) {
            if (child.type() == pugi::node_cdata || !isBlank(child.value()))
                hasText = true;
        } else {
            hasOther = true;
        }
    }

    writeIndent(out, level);
    if (hasText && hasOther) {
        // Mixed content stays on one line as it stands, so saving never makes it grow.
        writeInline(out, element);
        out += '\n';
        return;
    }
    writeStartTag(out, element);
    if (hasText) {
        out += '>';
        for (pugi::xml_node child : element.children())
            writeText(out, child);
        writeEndTag(out, element);
        out += '\n';
        return;
    }
    if (!hasOther) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (pugi::xml_node child : element.children()) {
        if (!isText(child))
            writeNode(out, child, level + 1);
    }
    writeIndent(out, level);
    writeEndTag(out, element);
    out += '\n';
}

void writeNode(QByteArray& out, pugi::xml_node node, int level)
{
    switch (node.type()) {
    case pugi::node_element:
        writeElement(out, node, level);
        return;
    case pugi::node_comment:
    case pugi::node_pi:
        writeIndent(out, level);
        writeInline(out, node);
        out += '\n';
        return;
    default:
        return;
    }
}

} // namespace

QByteArray SaveDocumentIndentedToText(const XmlDocument& document)
{
    QByteArray out;
    if (!document.document())
        return out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (pugi::xml_node child : document.document()->children())
        writeNode(out, child, 0);
    return out;
}

} // namespace ZemiXML
