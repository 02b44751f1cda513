/*
 * Converts property declarations between records and XML elements. declarationOf reads one element
 * and appendProperty writes the same layout, so the two have to change together. Both public
 * functions work under the element the caller passes, or else load Properties.xml into a local
 * document and work under its "Declare" element.
 */
#include "common/settings/PropertyDeclarations.h"

#include "common/settings/ZEMIAppValues.h"
#include "platform/LogLine.h"

using namespace ZemiXML;

namespace {

const QString kProperties = QStringLiteral("Properties");
const QString kProperty = QStringLiteral("Property");
const QString kItem = QStringLiteral("Item");
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kDefault = QStringLiteral("default");
const QString kTrue = QStringLiteral("true");

QString propertiesFile()
{
    // Built anew on each call, so it follows the folder last given to SetZmAppDataDir.
    return GetZmAppDataDir() + QStringLiteral("/Properties.xml");
}

// The "Declare" element of Properties.xml, loaded into the document; null when there is none.
XmlNode declareElement(XmlDocument& document)
{
    if (!LoadDocument(document, propertiesFile()))
        return {};
    return GetFirstChild(GetFirstChild(document, QStringLiteral("ZemicoreAppData")), QStringLiteral("Declare"));
}

tagDECLARATION_DATA declarationOf(const XmlNode& property)
{
    tagDECLARATION_DATA declaration;
    declaration.name = GetAttributeText(property, kName);
    declaration.type = GetAttributeText(property, kType);
    // Only the exact text "true" counts; "True" or "1" reads as false.
    declaration.isDefault = GetAttributeText(property, kDefault) == kTrue;
    for (XmlNode item = GetFirstChild(property, kItem); item; item = GetNextSibling(item, kItem))
        declaration.items.AddTail(GetChildText(item));
    return declaration;
}

void appendProperty(const XmlNode& properties, const tagDECLARATION_DATA& declaration)
{
    const XmlNode property = AppendChild(properties, kProperty);
    AppendAttribute(property, kName, declaration.name);
    AppendAttribute(property, kType, declaration.type);
    // Written only when set, since anything but "true" reads back as false.
    if (declaration.isDefault)
        AppendAttribute(property, kDefault, kTrue);
    POSITION position = declaration.items.GetHeadPosition();
    while (position)
        SetChildText(AppendChild(property, kItem), declaration.items.GetNext(position));
}

} // namespace

void ZEMIExtractPropertiesDeclarationsMS(QList<tagDECLARATION_DATA>& declarations, const XmlNode& node)
{
    XmlDocument document;
    const XmlNode parent = node ? node : declareElement(document);
    const XmlNode properties = GetFirstChild(parent, kProperties);
    for (XmlNode property = GetFirstChild(properties, kProperty); property;
         property = GetNextSibling(property, kProperty))
        declarations.append(declarationOf(property));
}

void ZEMIInsertPropertiesDeclarationsMS(const QList<tagDECLARATION_DATA>& declarations, bool replace,
                                        const XmlNode& node)
{
    XmlDocument document;
    const XmlNode parent = node ? node : declareElement(document);
    // Without a "Declare" element nothing is created and the file is not touched.
    if (!parent)
        return;
    XmlNode properties = GetFirstChild(parent, kProperties);
    if (!properties)
        properties = AppendChild(parent, kProperties);
    if (replace) {
        // Clears the old entries so that the new ones do not add to them; an empty list leaves an
        // empty element.
        ResetNode(properties);
        for (const tagDECLARATION_DATA& declaration : declarations)
            appendProperty(properties, declaration);
    }
    // The changes are in the caller's document. The local one was never loaded, and saving it
    // would overwrite Properties.xml with nothing useful.
    if (node)
        return;
    // A failed save is only logged; the caller gets no sign of it.
    if (!SaveDocument(document, propertiesFile())) {
        platform::writeLogLine("ZEMIInsertPropertiesDeclarationsMS: cannot save " + propertiesFile().toUtf8());
    }
}
