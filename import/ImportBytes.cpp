/*
 * Loads a file into memory and reads numbers from a byte buffer in sequence. The single-number
 * readers go through Native and so through Take, which checks the remaining length before it moves
 * the cursor. They differ only in the type and in how the bytes are brought into the host's order.
 */
#include "import/ImportBytes.h"

#include "import/ImportHandOver.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <bit>
#include <cstring>

std::optional<QByteArray> ReadWholeImportFile(const QString& path)
{
    // A folder opens on some systems; it is no file of any format.
    if (QFileInfo(path).isDir())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Checked after the read because readAll returns whatever it got before an error. An empty
    // file is no error and gives an empty array.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool CImportByteCursor::Skip(qint64 count)
{
    if (!Has(count))
        return false;
    m_position += qsizetype(count);
    return true;
}

std::optional<QByteArrayView> CImportByteCursor::Take(qint64 count)
{
    if (!Has(count))
        return std::nullopt;
    // A view into the caller's buffer, not a copy, so it is valid only as long as that buffer.
    const QByteArrayView taken = m_bytes.sliced(m_position, qsizetype(count));
    m_position += qsizetype(count);
    return taken;
}

// The bytes as they lie in the file, copied into a number of the host's order.
template <typename T>
std::optional<T> CImportByteCursor::Native()
{
    const std::optional<QByteArrayView> bytes = Take(sizeof(T));
    if (!bytes)
        return std::nullopt;
    T value;
    // Copied because the cursor may stand at an address not aligned for T.
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

std::optional<quint16> CImportByteCursor::BigU16()
{
    std::optional<quint16> value = Native<quint16>();
    // The bytes 01 02 load as 0x0201 on a little-endian host and become 0x0102, which is 258.
    if (value && std::endian::native == std::endian::little)
        SwapBytes16(*value);
    return value;
}

std::optional<double> CImportByteCursor::BigDouble()
{
    std::optional<double> value = Native<double>();
    if (value && std::endian::native == std::endian::little)
        SwapBytes64(*value);
    return value;
}

std::optional<qint16> CImportByteCursor::LittleI16()
{
    const std::optional<qint16> value = Native<qint16>();
    return value ? std::optional<qint16>(qFromLittleEndian(*value)) : std::nullopt;
}

std::optional<quint16> CImportByteCursor::LittleU16()
{
    const std::optional<quint16> value = Native<quint16>();
    return value ? std::optional<quint16>(qFromLittleEndian(*value)) : std::nullopt;
}

std::optional<qint32> CImportByteCursor::LittleI32()
{
    const std::optional<qint32> value = Native<qint32>();
    return value ? std::optional<qint32>(qFromLittleEndian(*value)) : std::nullopt;
}

std::optional<quint32> CImportByteCursor::LittleU32()
{
    const std::optional<quint32> value = Native<quint32>();
    return value ? std::optional<quint32>(qFromLittleEndian(*value)) : std::nullopt;
}

bool CImportByteCursor::LittleFloats(qint64 count, std::vector<float>& values)
{
    // Dividing what is left, rather than multiplying count, keeps a huge count from overflowing.
    // With 10 bytes left, 2 floats fit and 3 are refused.
    if (count < 0 || count > Remaining() / qint64(sizeof(float)))
        return false;
    // Take cannot fail after the test above, so its result is used unchecked.
    const QByteArrayView bytes = *Take(count * qint64(sizeof(float)));
    values.resize(std::size_t(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        quint32 bits;
        std::memcpy(&bits, bytes.data() + i * sizeof bits, sizeof bits);
        // The order is put right on the integer, before the bits are treated as a float.
        values[i] = std::bit_cast<float>(qFromLittleEndian(bits));
    }
    return true;
}
