#pragma once

// Small files of the binary and fixed-layout instrument formats, written from their layouts,
// shared by the importers' tests, the fuzz program's seed inputs and the benchmark.

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace binary_samples {

inline void AppendBig16(QByteArray& bytes, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&big), sizeof big);
}

inline void AppendBigDouble(QByteArray& bytes, double value)
{
    const quint64 big = qToBigEndian(std::bit_cast<quint64>(value));
    bytes.append(reinterpret_cast<const char*>(&big), sizeof big);
}

template <typename T>
void AppendLittle(QByteArray& bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

inline void AppendLittleFloat(QByteArray& bytes, float value)
{
    AppendLittle<quint32>(bytes, std::bit_cast<quint32>(value));
}

} // namespace binary_samples

// An HP8751A ".all" file: 2828 bytes not read, then the two blocks (count, four unused bytes,
// the points as big-endian (re, im) doubles, four unused bytes).
struct Hp8751aSample
{
    std::vector<std::pair<double, double>> first;
    std::vector<std::pair<double, double>> second;
    // A count written in place of the first block's size.
    std::optional<quint16> firstCount;
};

inline QByteArray Hp8751aSampleFile(const Hp8751aSample& sample)
{
    QByteArray bytes(2828, '\0');
    const auto appendBlock = [&bytes](const std::vector<std::pair<double, double>>& points, quint16 count) {
        binary_samples::AppendBig16(bytes, count);
        bytes.append(4, '\0');
        for (const auto& [re, im] : points) {
            binary_samples::AppendBigDouble(bytes, re);
            binary_samples::AppendBigDouble(bytes, im);
        }
        bytes.append(4, '\0');
    };
    appendBlock(sample.first, sample.firstCount.value_or(quint16(sample.first.size())));
    appendBlock(sample.second, quint16(sample.second.size()));
    return bytes;
}

// One trace of an ULVO data file: its code and values; the count written in its slot is the
// number of values unless given.
struct UlvoSampleTrace
{
    qint32 code = 0;
    std::vector<float> values;
    std::optional<qint32> count;
};

// An ULVO data file: magic, trace count, 500 code and 500 count slots, the skipped int32, the
// trailer count, 50 header blocks (the given ones first, then blocks of type 0), the trailer
// entries and the values of the traces in order.
struct UlvoSample
{
    std::vector<UlvoSampleTrace> traces;
    // Written in place of the number of traces.
    std::optional<qint32> traceCount;
    // (type, n) of the first header blocks; a block of type 1 carries max(n, 1) items of 4 bytes.
    std::vector<std::pair<quint16, quint16>> headerBlocks;
    quint32 trailerEntries = 0;
    // Written in place of the trailer count; the entries written stay trailerEntries.
    std::optional<quint32> trailerCount;
    QByteArray magic = QByteArray("FRA   3.0", 10);
};

inline QByteArray UlvoSampleFile(const UlvoSample& sample)
{
    using namespace binary_samples;
    QByteArray bytes = sample.magic;
    AppendLittle<qint32>(bytes, sample.traceCount.value_or(qint32(sample.traces.size())));
    for (std::size_t i = 0; i < 500; ++i)
        AppendLittle<qint32>(bytes, i < sample.traces.size() ? sample.traces[i].code : 0);
    for (std::size_t i = 0; i < 500; ++i) {
        const UlvoSampleTrace* trace = i < sample.traces.size() ? &sample.traces[i] : nullptr;
        AppendLittle<qint32>(bytes, trace ? trace->count.value_or(qint32(trace->values.size())) : 0);
    }
    AppendLittle<qint32>(bytes, 0);
    AppendLittle<quint32>(bytes, sample.trailerCount.value_or(sample.trailerEntries));
    for (std::size_t block = 0; block < 50; ++block) {
        const auto [type, n] = block < sample.headerBlocks.size() ? sample.headerBlocks[block] : std::pair<quint16, quint16>{};
        AppendLittle<quint16>(bytes, type);
        AppendLittle<quint16>(bytes, n);
        if (type == 1)
            bytes.append(4 * std::max<int>(n, 1), '\x11');
    }
    bytes.append(qsizetype(10) * sample.trailerEntries, '\x22');
    for (const UlvoSampleTrace& trace : sample.traces) {
        for (float value : trace.values)
            AppendLittleFloat(bytes, value);
    }
    return bytes;
}

// count values of one value.
inline std::vector<float> UlvoSampleValues(float value, int count = 400)
{
    return std::vector<float>(std::size_t(count), value);
}

// A TDT 4 file: 64 header bytes, 301 little-endian int16 values (the given ones, then zeros) and
// the 21 name bytes (the given ones, then NULs), one byte not read.
inline QByteArray Tdt4SampleFile(const std::vector<qint16>& values, const QByteArray& name)
{
    QByteArray bytes(64, 'H');
    for (std::size_t k = 0; k < 301; ++k)
        binary_samples::AppendLittle<qint16>(bytes, k < values.size() ? values[k] : 0);
    bytes += name.left(21);
    bytes.append(21 - std::min<qsizetype>(name.size(), 21), '\0');
    bytes.append('X');
    return bytes;
}

// A TDT 5 file of the data lines given, each ended by CR LF.
inline QByteArray Tdt5SampleFile(std::initializer_list<const char*> lines)
{
    QByteArray text = "TDT5 export\r\nTDT5_1_DATA\r\n";
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// A TDT 6 file with the column header on line 1 and the data lines given.
inline QByteArray Tdt6SampleFile(std::initializer_list<const char*> lines)
{
    QByteArray text = "\"Frequency(kHz)\",\"dB\",\"1.0\",\"999.001\",\"1000\"\r\nunits\r\n";
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}
