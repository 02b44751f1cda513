#pragma once

// Shared by the file store's handlers: payload access and the element steps every family of
// DATA_ messages takes.

#include "common/bus/IZEMIDataItem.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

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

// The sweep's "Ident" text; a sweep without "Ident" first gets one with a new id.
QString ensureIdent(const ZemiXML::XmlNode& sweep);

// The current local date as "%04d-%02d-%02d" and time as "%02d:%02d:%02d".
QString currentDateText();
QString currentTimeText();

// The C "%g" text of a value, independent of the locale, appended to the bytes.
void appendNumber(QByteArray& out, double value);
QString numberText(double value);

// Replaces an element's children by one text node of UTF-8 bytes (none for empty bytes).
void setElementBytes(const ZemiXML::XmlNode& element, const QByteArray& bytes);

} // namespace datahlp
