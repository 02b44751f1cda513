#pragma once

// Shared by the file store's handlers: payload access and the element steps every family of
// DATA_ messages takes.

#include "common/bus/IZEMIDataItem.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QString>

#include <string>
#include <string_view>

namespace datahlp {

// The item's record, or null.
template <class T>
T* payload(IZEMIDataItem* item)
{
    return item != nullptr ? static_cast<T*>(item->GetData()) : nullptr;
}

// The item's record with its outcome flag reset to false, so that every early way out answers
// "not found"; null when the item carries none.
template <class T>
T* resetPayload(IZEMIDataItem* item, bool T::*outcome)
{
    T* data = payload<T>(item);
    if (data != nullptr)
        data->*outcome = false;
    return data;
}

inline const QString kRootName = QStringLiteral("Zemicore");

// The first child element of that name, appended as the last child when there is none; null
// when it cannot be appended (a document that has another root, a name that is not an XML name).
ZemiXML::XmlNode getOrAppendChild(const ZemiXML::XmlNode& parent, const QString& name);

// The document's root element, whatever its name; null when it has none.
ZemiXML::XmlNode documentElement(const ZemiXML::XmlNode& document);

// An element's name without its prefix.
QString localName(const ZemiXML::XmlNode& element);
std::string_view localNameOf(pugi::xml_node element);

// The sweep's "Ident" text; a sweep without "Ident" first gets one with a new id.
QString ensureIdent(const ZemiXML::XmlNode& sweep);

// The current local date as "%04d-%02d-%02d" and time as "%02d:%02d:%02d".
QString currentDateText();
QString currentTimeText();

// An element's text (its text children joined), read where it lies when it is one text node,
// otherwise joined into `joined`.
std::string_view elementText(pugi::xml_node element, std::string& joined);
// UTF-8 text as a QString; the null QString for an empty text, as GetChildText answers.
QString textOf(std::string_view text);

// Replaces an element's children by one text node of the UTF-8 text (none for an empty text).
void setElementText(pugi::xml_node element, std::string_view text);
// The same with the C "%g" text of the value, or the decimal text of a whole number.
void setElementNumber(pugi::xml_node element, double value);
void setElementNumber(pugi::xml_node element, int value);

} // namespace datahlp
