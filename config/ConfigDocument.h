#pragma once

#include "platform/xml/ZemiXml.h"

#include <QtCore/QString>

// The entries of a configuration document:
// <ZemicoreAppData><ConfigStrings><Section><Config name="...">text</Config>...
// Entries are found by walking the elements, never by an XPath text, so a name holding quotes
// needs no escaping and a section that is no element name simply finds nothing.

// The first entry of that section and name in document order, or null.
ZemiXML::XmlNode FindConfigEntry(const ZemiXML::XmlDocument& document, const QString& section, const QString& name);

// Appends an empty entry, creating its parents when missing; null when the document's root is
// some other element or the section is no element name.
ZemiXML::XmlNode AppendConfigEntry(const ZemiXML::XmlDocument& document, const QString& section, const QString& name);
