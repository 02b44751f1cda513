#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <vector>

// Binary foreign files are read whole into memory and then walked with a cursor that checks every
// count against the bytes that are left, so that a damaged file can never make a reader look past
// its end. Numbers are assembled from their bytes in the order the layout gives, never through a
// cast of the buffer.

// The whole file; none when it does not open as a plain file or cannot be read to its end.
std::optional<QByteArray> ReadWholeImportFile(const QString& path);

// Reads forwards through a byte buffer the caller keeps alive. A read that needs more bytes than
// are left gives none and leaves the cursor where it was.
class CImportByteCursor
{
public:
    explicit CImportByteCursor(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return m_bytes.size() - m_position; }
    // True when at least count bytes are left; a negative count never fits.
    bool Has(qint64 count) const { return count >= 0 && count <= Remaining(); }
    // Moves on by count bytes; false (and no move) when fewer are left.
    bool Skip(qint64 count);
    // The next count bytes, moved over; none when fewer are left.
    std::optional<QByteArrayView> Take(qint64 count);

    std::optional<quint16> BigU16();
    std::optional<double> BigDouble();
    std::optional<qint16> LittleI16();
    std::optional<quint16> LittleU16();
    std::optional<qint32> LittleI32();
    std::optional<quint32> LittleU32();
    // count little-endian floats into values (replacing what it held); false, with values and
    // the cursor untouched, when fewer bytes are left.
    bool LittleFloats(qint64 count, std::vector<float>& values);

private:
    template <typename T>
    std::optional<T> Native();

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};
