#pragma once

#include <QtCore/QByteArray>

#include <pugixml.hpp>

namespace ZemiXML {

// Collects what pugixml or the saved-form writer writes.
class ByteWriter : public pugi::xml_writer
{
public:
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

} // namespace ZemiXML
