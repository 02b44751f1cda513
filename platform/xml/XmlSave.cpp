// The saved form of the system's XML files: one element per line, three blanks per level.
#include "platform/xml/ZemiXml.h"

#include "platform/xml/ByteWriter.h"

#include <cstring>

namespace ZemiXML {

namespace {

constexpr const char* kIndent = "   ";

// Collects the text in a small buffer and hands it to the writer in chunks, so that a large
// document is never held twice in memory.
class Output
{
public:
    explicit Output(pugi::xml_writer& writer)
        : m_writer(writer)
    {
    }
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void append(const char* text, size_t size)
    {
        if (m_used + size > sizeof m_buffer) {
            flush();
            if (size > sizeof m_buffer) {
                m_writer.write(text, size);
                return;
            }
        }
        std::memcpy(m_buffer + m_used, text, size);
        m_used += size;
    }
    Output& operator+=(const char* text)
    {
        append(text, std::strlen(text));
        return *this;
    }
    Output& operator+=(char c)
    {
        append(&c, 1);
        return *this;
    }

private:
    void flush()
    {
        if (m_used > 0)
            m_writer.write(m_buffer, m_used);
        m_used = 0;
    }

    pugi::xml_writer& m_writer;
    char m_buffer[32768];
    size_t m_used = 0;
};


// The reference that stands for a character, or null when it is written as it is.
const char* escapeOf(char c, bool inAttribute)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    // A reload must give back the same text: parsers normalise line ends, and blanks in
    // attribute values, unless they arrive as references.
    case '\r': return "&#13;";
    case '"': return inAttribute ? "&quot;" : nullptr;
    case '\n': return inAttribute ? "&#10;" : nullptr;
    case '\t': return inAttribute ? "&#9;" : nullptr;
    default: return nullptr;
    }
}

// Copies the runs between the characters to escape in one chunk each.
void appendEscaped(Output& out, const char* text, bool inAttribute)
{
    const char* special = inAttribute ? "&<>\r\"\n\t" : "&<>\r";
    for (;;) {
        const size_t run = std::strcspn(text, special);
        out.append(text, run);
        text += run;
        if (*text == '\0')
            return;
        out += escapeOf(*text, inAttribute);
        ++text;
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

void writeIndent(Output& out, int level)
{
    for (int i = 0; i < level; ++i)
        out += kIndent;
}

void writeStartTag(Output& out, pugi::xml_node element)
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

void writeEndTag(Output& out, pugi::xml_node element)
{
    out += "</";
    out += element.name();
    out += '>';
}

void writeText(Output& out, pugi::xml_node node)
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
void writeInline(Output& out, pugi::xml_node node)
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

void writeNode(Output& out, pugi::xml_node node, int level);

void writeElement(Output& out, pugi::xml_node element, int level)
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

void writeNode(Output& out, pugi::xml_node node, int level)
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

void WriteDocumentIndented(const XmlDocument& document, pugi::xml_writer& writer)
{
    if (!document.document())
        return;
    Output out(writer);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (pugi::xml_node child : document.document()->children())
        writeNode(out, child, 0);
}

QByteArray SaveDocumentIndentedToText(const XmlDocument& document)
{
    ByteWriter writer;
    WriteDocumentIndented(document, writer);
    return writer.bytes;
}

} // namespace ZemiXML
