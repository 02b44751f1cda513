#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

// The XML document functions the system's code calls, over pugixml. A node handle keeps its
// document alive (the document is reference-counted), and every function is safe with a null
// handle: it returns null, an empty text or false and changes nothing.
namespace ZemiXML {

class XmlNode
{
public:
    XmlNode() = default;
    XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node);
    XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_attribute attribute);

    bool isNull() const { return !m_node && !m_attribute; }
    explicit operator bool() const { return !isNull(); }
    bool isDocument() const { return m_node.type() == pugi::node_document; }
    bool isElement() const { return m_node.type() == pugi::node_element; }
    bool isAttribute() const { return static_cast<bool>(m_attribute); }

    bool operator==(const XmlNode& other) const
    {
        return m_node == other.m_node && m_attribute == other.m_attribute;
    }

    // For the layer's own use.
    pugi::xml_node node() const { return m_node; }
    pugi::xml_attribute attribute() const { return m_attribute; }
    const std::shared_ptr<pugi::xml_document>& document() const { return m_document; }

private:
    std::shared_ptr<pugi::xml_document> m_document;
    pugi::xml_node m_node;
    pugi::xml_attribute m_attribute;
};

// A document is the node that holds the root element.
using XmlDocument = XmlNode;

XmlDocument CreateDocument();

// Why a file did not become a document.
struct XmlLoadFailure
{
    enum class Kind
    {
        None,
        // The file could not be read: systemError holds the system's error number.
        Unreadable,
        // Nothing but blanks in it.
        Empty,
        // Its first sign is no "<": it is no XML at all.
        NotXml,
        // XML the parser stopped in, at line and column (counted from 1, the column in characters).
        Malformed,
    };
    Kind kind = Kind::None;
    int systemError = 0;
    int line = 0;
    int column = 0;
    // Malformed: only blanks follow the place where the parser stopped, so the text breaks off
    // before it is complete (a file cut short).
    bool brokenOff = false;
};

// Reads and parses a file into a new document: comments, processing instructions, the
// declaration and the blank text that is an element's only content are kept. When the file
// cannot be read or parsed the document is new and empty and the result false.
bool LoadDocument(XmlDocument& document, const QString& path);
// The same, saying why it failed.
bool LoadDocument(XmlDocument& document, const QString& path, XmlLoadFailure& failure);
// The same from a text.
bool LoadDocumentFromText(XmlDocument& document, const QString& text);

// Writes the document whole (UTF-8, indented three blanks) to a temporary file that replaces the
// target only once it is complete. When it fails, `error` (when given) holds the system's reason.
bool SaveDocument(const XmlDocument& document, const QString& path, QString* error = nullptr);
// Writes the system's saved form of a measurement file: the declaration with its encoding,
// three blanks per level, an element with only text on one line, blank-only text dropped.
bool SaveDocumentIndented(const XmlDocument& document, const QString& path);
// The saved form as text.
QByteArray SaveDocumentIndentedToText(const XmlDocument& document);
// The saved form handed to the writer in chunks, in order; nothing for a null document.
void WriteDocumentIndented(const XmlDocument& document, pugi::xml_writer& writer);

// The first node the XPath selects (element or attribute), or null; null too when the XPath does
// not compile.
XmlNode SelectSingleNode(const XmlNode& context, const QString& xpath);

// Any child node, or the first child element of exactly that name (on a document: the root).
XmlNode GetFirstChild(const XmlNode& node);
XmlNode GetFirstChild(const XmlNode& node, const QString& name);
XmlNode GetNextSibling(const XmlNode& node);
XmlNode GetNextSibling(const XmlNode& node, const QString& name);
// The same with a name in UTF-8, for a reader that walks many elements of one name.
XmlNode GetFirstChild(const XmlNode& node, const char* name);
XmlNode GetNextSibling(const XmlNode& node, const char* name);

// An element's or attribute's name; "#text", "#comment", "#document" for the other kinds.
QString GetNodeName(const XmlNode& node);

XmlNode GetAttribute(const XmlNode& node, const QString& name);
QString GetAttributeText(const XmlNode& node, const QString& name);
// An element's attribute value as the document holds it (UTF-8), valid while the document
// lives; none when the element has no attribute of that name. For readers of many values, which
// need no text of their own for each.
std::optional<std::string_view> GetAttributeUtf8(const XmlNode& element, const char* name);

// An element's text (its text children joined) or an attribute's value.
QString GetChildText(const XmlNode& node);
// Replaces an element's children by the text, or sets an attribute's value; returns the node.
XmlNode SetChildText(const XmlNode& node, const QString& text);
// Writes "true" or "false".
XmlNode SetChildTextB(const XmlNode& node, bool value);

// Appends an element (to a document: the root). Null when the name is not an XML name, or when
// a document already has its root.
XmlNode AppendChild(const XmlNode& node, const QString& name);
// Appends an attribute to an element: empty, with a text, or with a number written in the
// shortest form that reads back the same. Null for a name that is not an XML name.
XmlNode AppendAttribute(const XmlNode& node, const QString& name);
XmlNode AppendAttribute(const XmlNode& node, const QString& name, const QString& text);
XmlNode AppendAttribute(const XmlNode& node, const QString& name, double number);

// Puts the declaration <?xml version="1.0" encoding="..."?> at the head of the document,
// replacing one it had; returns the document.
XmlNode SetDeclaration(const XmlDocument& document, const QString& encoding);

// Removes every child element of that name.
void RemoveChild(const XmlNode& node, const QString& name);
// Removes every child node; attributes stay.
void ResetNode(const XmlNode& node);

bool MoveChildAfter(const XmlNode& parent, const XmlNode& anchor, const XmlNode& child);
bool MoveChildBefore(const XmlNode& parent, const XmlNode& anchor, const XmlNode& child);
bool MoveChildHead(const XmlNode& parent, const XmlNode& child);
bool MoveChildTail(const XmlNode& parent, const XmlNode& child);

// Among the element and its later siblings of the same name: the one with the highest
// "version" (a leading integer; absent reads 0) that is not above the version asked, the first
// of equals; null when all are newer.
XmlNode FindBestElementMS(const XmlNode& element, int version);

// True when the text is an XML name (an element or attribute name that a parser accepts).
bool IsXmlName(const QString& name);

} // namespace ZemiXML
