#pragma once

#include "platform/Files.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>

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

// Streams what pugixml writes into a device, stopping at the first write the device does not
// take whole (platform::writeAll, so that the device then holds the system's reason).
class DeviceWriter : public pugi::xml_writer
{
public:
    explicit DeviceWriter(QIODevice& device)
        : m_device(device)
    {
    }
    void write(const void* data, size_t size) override
    {
        if (m_ok)
            m_ok = platform::writeAll(m_device, static_cast<const char*>(data), static_cast<qint64>(size));
    }
    bool ok() const { return m_ok; }

private:
    QIODevice& m_device;
    bool m_ok = true;
};

} // namespace ZemiXML
