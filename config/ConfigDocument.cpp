/*
 * Finds or creates one Config element by section and name in the XML tree. Both public functions
 * follow the same element names down from the document: the lookup tries every branch, while the
 * append goes through the first element of each name. Neither saves, so the caller decides when a
 * change reaches the disk.
 */
#include "config/ConfigDocument.h"

#include <array>
#include <span>

using namespace ZemiXML;

namespace {

const QString kRootName = QStringLiteral("ZemicoreAppData");
const QString kStringsName = QStringLiteral("ConfigStrings");
const QString kEntryName = QStringLiteral("Config");
const QString kNameAttribute = QStringLiteral("name");

bool hasName(const XmlNode& entry, const QString& name)
{
    const XmlNode attribute = GetAttribute(entry, kNameAttribute);
    return attribute && GetChildText(attribute) == name;
}

XmlNode findEntryBelow(const XmlNode& node, std::span<const QString> steps, const QString& name)
{
    // With the steps used up, node is itself the candidate, and only its name attribute remains to
    // be compared.
    if (steps.empty())
        return hasName(node, name) ? node : XmlNode();
    for (XmlNode child = GetFirstChild(node, steps.front()); child; child = GetNextSibling(child, steps.front())) {
        if (XmlNode entry = findEntryBelow(child, steps.subspan(1), name))
            return entry;
    }
    return {};
}

XmlNode firstOrAppendChild(const XmlNode& parent, const QString& name)
{
    if (XmlNode child = GetFirstChild(parent, name))
        return child;
    return AppendChild(parent, name);
}

} // namespace

XmlNode FindConfigEntry(const XmlDocument& document, const QString& section, const QString& name)
{
    const std::array<QString, 4> steps{kRootName, kStringsName, section, kEntryName};
    return findEntryBelow(document, steps, name);
}

// Does not look for an existing entry. Callers search first, or a duplicate lands behind the entry
// that FindConfigEntry keeps returning.
XmlNode AppendConfigEntry(const XmlDocument& document, const QString& section, const QString& name)
{
    const XmlNode strings = firstOrAppendChild(firstOrAppendChild(document, kRootName), kStringsName);
    const XmlNode entry = AppendChild(firstOrAppendChild(strings, section), kEntryName);
    AppendAttribute(entry, kNameAttribute, name);
    return entry;
}
