/*
 * Loads, walks, changes and saves XML through light handles laid over pugixml. A handle pairs a
 * node or an attribute with shared ownership of its document, and each result is wrapped with the
 * document of the handle it came from, so a tree lives as long as one handle to it. Loading parses
 * into a new document and swaps it in only on success; a failure leaves an empty one and, when
 * asked, a description of the cause. Null handles pass through the calls and come out as null
 * handles, empty texts or false, so lookups can be chained without checks between them.
 */
#include "platform/xml/ZemiXml.h"

#include "platform/xml/ByteWriter.h"

#include "platform/Files.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace ZemiXML {

// A null node drops the document as well, so a failed lookup gives a wholly null handle that keeps
// no tree alive. The test reads the parameter, not the member, and so does not depend on the order
// of the members.
XmlNode::XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node)
    : m_document(node ? std::move(document) : nullptr)
    , m_node(node)
{
}

// The node stays empty in an attribute handle. Functions that work on node() therefore treat it
// like a null handle unless they look at attribute() first.
XmlNode::XmlNode(std::shared_ptr<pugi::xml_document> document, pugi::xml_attribute attribute)
    : m_document(attribute ? std::move(document) : nullptr)
    , m_attribute(attribute)
{
}

namespace {

// Comments, instructions and the declaration are kept so that a later save can write them.
// Blank-only text is kept only where it is the single child of its element: the blanks in <n>
// </n> stay, the indentation between elements goes.
constexpr unsigned kLoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
                                | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

XmlNode wrap(const XmlNode& from, pugi::xml_node node)
{
    return XmlNode(from.document(), node);
}

XmlNode wrap(const XmlNode& from, pugi::xml_attribute attribute)
{
    return XmlNode(from.document(), attribute);
}

// Takes whole code points, not UTF-16 units, because the last range lies beyond 16 bits. The gap
// between 0xD7FF and 0xF900 keeps surrogates out.
bool isNameStartChar(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Puts the parse result into the caller's handle. Other handles to the previous document keep that
// tree; only this one is redirected.
bool adoptParsed(XmlDocument& document, std::shared_ptr<pugi::xml_document> parsed, const pugi::xml_parse_result& result)
{
    if (!result) {
        // A failed parse leaves a partial tree behind: start from an empty document instead.
        document = CreateDocument();
        return false;
    }
    // The node is taken before the pointer is moved away, since the order in which the arguments
    // below are evaluated is not fixed. It stays valid because the document itself does not move.
    pugi::xml_node node = *parsed;
    document = XmlNode(std::move(parsed), node);
    return true;
}

pugi::xml_parse_result parseBuffer(XmlDocument& document, const QByteArray& data)
{
    auto parsed = std::make_shared<pugi::xml_document>();
    // This call parses a copy, so data is unchanged and can still be searched for the fault
    // afterwards.
    const pugi::xml_parse_result result = parsed->load_buffer(data.constData(), static_cast<size_t>(data.size()),
                                                              kLoadOptions, pugi::encoding_auto);
    adoptParsed(document, std::move(parsed), result);
    return result;
}

bool loadBuffer(XmlDocument& document, const QByteArray& data)
{
    return static_cast<bool>(parseBuffer(document, data));
}

// The buffer comes from pugixml's allocator; the document owns it from now on.
pugi::xml_parse_result parseOwnBuffer(XmlDocument& document, char* buffer, size_t size)
{
    auto parsed = std::make_shared<pugi::xml_document>();
    // Ownership passes with this call whether or not the parse succeeds, so the caller must not
    // free the buffer or read it again.
    const pugi::xml_parse_result result = parsed->load_buffer_inplace_own(buffer, size, kLoadOptions,
                                                                          pugi::encoding_auto);
    adoptParsed(document, std::move(parsed), result);
    return result;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Line and column (counted from 1, the column in UTF-8 characters) of a byte offset of the text.
std::pair<int, int> placeOf(const QByteArray& text, qsizetype offset)
{
    int line = 1;
    int column = 1;
    for (qsizetype at = 0; at < offset && at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character and are not counted, so a degree
            // sign of two bytes takes one column.
            ++column;
        }
    }
    return {line, column};
}

// What a text the parser refused is: blank, no XML, or XML broken at a place.
XmlLoadFailure failureOfText(const QByteArray& text, const pugi::xml_parse_result& result)
{
    XmlLoadFailure failure;
    // A UTF-8 byte order mark is stepped over, so a file with nothing else but blanks still counts
    // as empty.
    qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size()) {
        failure.kind = XmlLoadFailure::Kind::Empty;
        return failure;
    }
    if (text[start] != '<') {
        failure.kind = XmlLoadFailure::Kind::NotXml;
        return failure;
    }
    failure.kind = XmlLoadFailure::Kind::Malformed;
    // Held to the length of the text, so that the place lies within it or just at its end.
    const qsizetype offset = std::min<qsizetype>(result.offset, text.size());
    std::tie(failure.line, failure.column) = placeOf(text, offset);
    qsizetype after = offset + 1;
    while (after < text.size() && isBlank(text[after]))
        ++after;
    // True when only blanks, or nothing, follow the byte at the fault, as in a file that was cut
    // short. In a text of 6 bytes the offsets 5 and 6 both give true.
    failure.brokenOff = after >= text.size();
    return failure;
}

// Serves a failed open and a failed read alike. The cause is asked for afresh by path, and
// systemError is never 0 afterwards.
XmlLoadFailure unreadable(const QString& path)
{
    XmlLoadFailure failure;
    failure.kind = XmlLoadFailure::Kind::Unreadable;
    const int error = platform::fileReadError(path);
    // Opened now but not a moment ago: the read itself failed.
    failure.systemError = error != 0 ? error : EIO;
    return failure;
}

pugi::xml_node documentNode(const XmlDocument& document)
{
    // Gives the top of the tree whichever node the handle points to, so saving through an inner
    // element's handle writes the whole document.
    return document.document() ? static_cast<pugi::xml_node>(*document.document()) : pugi::xml_node();
}

} // namespace

XmlDocument CreateDocument()
{
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node node = *document;
    return XmlNode(std::move(document), node);
}

bool LoadDocument(XmlDocument& document, const QString& path)
{
    XmlLoadFailure failure;
    return LoadDocument(document, path, failure);
}

bool LoadDocument(XmlDocument& document, const QString& path, XmlLoadFailure& failure)
{
    // Cleared first, so a successful load does not leave an earlier failure standing.
    failure = XmlLoadFailure();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        document = CreateDocument();
        failure = unreadable(path);
        return false;
    }
    const qint64 size = file.size();
    // Pipes have no usable size, and some system files report 0 although they have content. These
    // are read to the end instead of by size.
    if (file.isSequential() || size <= 0) {
        const QByteArray data = file.readAll();
        const pugi::xml_parse_result result = parseBuffer(document, data);
        if (!result)
            failure = failureOfText(data, result);
        return static_cast<bool>(result);
    }
    // Read straight into a buffer the document takes over and parses in place: no second copy of
    // the file.
    auto* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(static_cast<size_t>(size)));
    // A failed allocation takes the same way out as a failed read. The memory has to come from
    // pugixml's allocator because the document later frees it with the matching function.
    const qint64 read = buffer != nullptr ? file.read(buffer, size) : -1;
    if (read < 0) {
        // The document has not taken the buffer over yet, so it is freed here.
        pugi::get_memory_deallocation_function()(buffer);
        document = CreateDocument();
        failure = unreadable(path);
        return false;
    }
    // The count really read is passed on, not the size asked for: the file may have become shorter
    // in between.
    const pugi::xml_parse_result result = parseOwnBuffer(document, buffer, static_cast<size_t>(read));
    if (!result) {
        // The parse in place changed the buffer: the place of the fault is found in the file's
        // own bytes, read again only now that it failed.
        file.seek(0);
        failure = failureOfText(file.read(read), result);
    }
    return static_cast<bool>(result);
}

bool LoadDocumentFromText(XmlDocument& document, const QString& text)
{
    return loadBuffer(document, utf8(text));
}

// Keeps the document's own declaration and adds a plain one only where the first node is not a
// declaration. A null document returns false and leaves error untouched.
bool SaveDocument(const XmlDocument& document, const QString& path, QString* error)
{
    const pugi::xml_node root = documentNode(document);
    if (!root)
        return false;
    // Printed straight into the file: a document of many points is never held twice in memory.
    return platform::writeWholeFileWith(path, [&root](QIODevice& file) {
        DeviceWriter writer(file);
        if (!root.first_child() || root.first_child().type() != pugi::node_declaration) {
            static constexpr char kDeclaration[] = "<?xml version=\"1.0\"?>\n";
            // One less than the array, so that the terminating zero stays out of the file.
            writer.write(kDeclaration, sizeof kDeclaration - 1);
        }
        root.print(writer, "   ", pugi::format_indent, pugi::encoding_utf8);
        return writer.ok();
    }, error);
}

bool SaveDocumentIndented(const XmlDocument& document, const QString& path)
{
    // Without this check a null document would give an empty text and replace the file with
    // nothing.
    if (!documentNode(document))
        return false;
    return platform::writeWholeFile(path, SaveDocumentIndentedToText(document));
}

XmlNode SelectSingleNode(const XmlNode& context, const QString& xpath)
{
    if (!context.node())
        return {};
    try {
        const pugi::xpath_query query(utf8(xpath).constData());
        // Both a malformed expression and one that yields no nodes, such as count(x), throw and
        // end as a null handle below.
        const pugi::xpath_node found = query.evaluate_node(context.node());
        // An attribute hit has to be asked for first, because node() of such a result is empty.
        if (found.attribute())
            return wrap(context, found.attribute());
        return wrap(context, found.node());
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

XmlNode GetFirstChild(const XmlNode& node)
{
    // pugixml answers calls on an empty node with another empty node, so a null handle needs no
    // check here or in the lookups below.
    return wrap(node, node.node().first_child());
}

XmlNode GetFirstChild(const XmlNode& node, const QString& name)
{
    return wrap(node, node.node().child(utf8(name).constData()));
}

XmlNode GetNextSibling(const XmlNode& node)
{
    return wrap(node, node.node().next_sibling());
}

XmlNode GetNextSibling(const XmlNode& node, const QString& name)
{
    return wrap(node, node.node().next_sibling(utf8(name).constData()));
}

// Saves the conversion from QString; the name must already be UTF-8.
XmlNode GetFirstChild(const XmlNode& node, const char* name)
{
    return wrap(node, node.node().child(name));
}

XmlNode GetNextSibling(const XmlNode& node, const char* name)
{
    return wrap(node, node.node().next_sibling(name));
}

QString GetNodeName(const XmlNode& node)
{
    if (node.attribute())
        return fromUtf8(node.attribute().name());
    switch (node.node().type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration:
        return fromUtf8(node.node().name());
    // pugixml has no names for texts, comments and the document itself, so fixed ones are given. A
    // null handle falls to the default and gives an empty string.
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    case pugi::node_document: return QStringLiteral("#document");
    default: return QString();
    }
}

XmlNode GetAttribute(const XmlNode& node, const QString& name)
{
    return wrap(node, node.node().attribute(utf8(name).constData()));
}

// Tells a missing attribute (no value) from an empty one (an empty view), which GetAttributeText
// cannot. The view points into the document, so it must not outlive the tree or a change to the
// attribute.
std::optional<std::string_view> GetAttributeUtf8(const XmlNode& element, const char* name)
{
    if (element.attribute())
        return std::nullopt;
    const pugi::xml_attribute attribute = element.node().attribute(name);
    if (!attribute)
        return std::nullopt;
    return std::string_view(attribute.value());
}

QString GetAttributeText(const XmlNode& node, const QString& name)
{
    return GetChildText(GetAttribute(node, name));
}

QString GetChildText(const XmlNode& node)
{
    if (node.attribute())
        return fromUtf8(node.attribute().value());
    const pugi::xml_node element = node.node();
    switch (element.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return fromUtf8(element.value());
    case pugi::node_element: {
        // Joins the texts directly below the element and skips those of nested elements: for
        // <a>x<b>y</b>z</a> the result is xz.
        QByteArray text;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text += child.value();
        }
        return QString::fromUtf8(text);
    }
    default:
        return QString();
    }
}

// Returns the handle it was given, or a null handle for kinds that take no text here, such as a
// comment or the document.
XmlNode SetChildText(const XmlNode& node, const QString& text)
{
    if (node.attribute()) {
        node.attribute().set_value(utf8(text).constData());
        return node;
    }
    pugi::xml_node element = node.node();
    switch (element.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
        element.set_value(utf8(text).constData());
        return node;
    case pugi::node_element:
        // Child elements go as well, not just the old text. Handles to them point to freed nodes
        // from here on and must not be used.
        element.remove_children();
        // An empty text adds no text node, so the element is saved as an empty one.
        if (!text.isEmpty())
            element.append_child(pugi::node_pcdata).set_value(utf8(text).constData());
        return node;
    default:
        return {};
    }
}

XmlNode SetChildTextB(const XmlNode& node, bool value)
{
    return SetChildText(node, value ? QStringLiteral("true") : QStringLiteral("false"));
}

XmlNode AppendChild(const XmlNode& node, const QString& name)
{
    // pugixml does not check names itself, and a bad one would only show when the saved file fails
    // to load.
    if (!IsXmlName(name))
        return {};
    pugi::xml_node parent = node.node();
    // A document takes one root element; comments and instructions beside it do not count.
    if (parent.type() == pugi::node_document && parent.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
        return {};
    if (parent.type() != pugi::node_document && parent.type() != pugi::node_element)
        return {};
    return wrap(node, parent.append_child(utf8(name).constData()));
}

XmlNode AppendAttribute(const XmlNode& node, const QString& name)
{
    return AppendAttribute(node, name, QString());
}

XmlNode AppendAttribute(const XmlNode& node, const QString& name, const QString& text)
{
    pugi::xml_node element = node.node();
    if (element.type() != pugi::node_element || !IsXmlName(name))
        return {};
    const QByteArray key = utf8(name);
    // A second attribute of one name would make the file unreadable: the new one replaces it.
    pugi::xml_attribute attribute = element.attribute(key.constData());
    if (!attribute)
        attribute = element.append_attribute(key.constData());
    attribute.set_value(utf8(text).constData());
    return wrap(node, attribute);
}

XmlNode AppendAttribute(const XmlNode& node, const QString& name, double number)
{
    // The shortest form of a double needs at most 24 characters, so 32 always suffice. The result
    // has no terminating zero, hence the length taken from result.ptr, and it uses a point
    // whatever the locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return AppendAttribute(node, name, QString::fromLatin1(buffer, result.ptr - buffer));
}

XmlNode SetDeclaration(const XmlDocument& document, const QString& encoding)
{
    pugi::xml_node top = documentNode(document);
    if (!top)
        return {};
    for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration) {
            top.remove_child(child);
            // The removed child is gone, so the loop must not ask it for its next sibling.
            break;
        }
    }
    // Put at the very front, because a declaration is only valid as the first thing in a file.
    pugi::xml_node declaration = top.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value(utf8(encoding).constData());
    return document;
}

void RemoveChild(const XmlNode& node, const QString& name)
{
    pugi::xml_node parent = node.node();
    const QByteArray key = utf8(name);
    // Looks the name up afresh after each removal, until no child of that name is left.
    while (pugi::xml_node child = parent.child(key.constData()))
        parent.remove_child(child);
}

void ResetNode(const XmlNode& node)
{
    node.node().remove_children();
}

namespace {

// Limits the moves below to reordering: without it pugixml would also take a node from elsewhere
// in the same tree. Only direct children count.
bool isChildOf(const XmlNode& parent, const XmlNode& child)
{
    return parent.node() && child.node() && child.node().parent() == parent.node();
}

} // namespace

bool MoveChildAfter(const XmlNode& parent, const XmlNode& anchor, const XmlNode& child)
{
    if (!isChildOf(parent, child) || !isChildOf(parent, anchor) || anchor == child)
        return false;
    // pugixml wants the moved node first and the anchor second, the reverse of this function's own
    // order.
    return static_cast<bool>(parent.node().insert_move_after(child.node(), anchor.node()));
}

bool MoveChildBefore(const XmlNode& parent, const XmlNode& anchor, const XmlNode& child)
{
    if (!isChildOf(parent, child) || !isChildOf(parent, anchor) || anchor == child)
        return false;
    return static_cast<bool>(parent.node().insert_move_before(child.node(), anchor.node()));
}

bool MoveChildHead(const XmlNode& parent, const XmlNode& child)
{
    if (!isChildOf(parent, child))
        return false;
    return static_cast<bool>(parent.node().prepend_move(child.node()));
}

bool MoveChildTail(const XmlNode& parent, const XmlNode& child)
{
    if (!isChildOf(parent, child))
        return false;
    return static_cast<bool>(parent.node().append_move(child.node()));
}

// Looks from the given element forward, so same-named siblings before it are not considered.
// Callers should pass the first one.
XmlNode FindBestElementMS(const XmlNode& element, int version)
{
    const pugi::xml_node first = element.node();
    if (first.type() != pugi::node_element)
        return {};
    pugi::xml_node best;
    long bestVersion = 0;
    for (pugi::xml_node candidate = first; candidate; candidate = candidate.next_sibling(first.name())) {
        // A missing or non-numeric version reads as 0.
        const long candidateVersion = std::strtol(candidate.attribute("version").value(), nullptr, 10);
        if (candidateVersion > version)
            continue;
        // The first acceptable candidate is taken whatever its version; later ones must be
        // strictly higher, so the earlier of two equals stays. With versions none, 2, 1, 3 and 2
        // asked for, best goes from the first to the 2, the 1 is lower and the 3 is skipped.
        if (!best || candidateVersion > bestVersion) {
            best = candidate;
            bestVersion = candidateVersion;
        }
    }
    return wrap(element, best);
}

bool IsXmlName(const QString& name)
{
    // Walked in place: every element and attribute a document gets is checked, and a copy of each
    // name would cost more than the check. A lone surrogate reads as U+FFFD, as toUcs4 gives it.
    if (name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            // The low half was used up with the high one and must not be checked as a character of
            // its own.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        // The first character has the stricter rule: a-1 passes, 1-a does not.
        if (!(first ? isNameStartChar(c) : isNameChar(c)))
            return false;
        first = false;
    }
    return true;
}

} // namespace ZemiXML
