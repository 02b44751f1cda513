/*
 * Turns a measurement described in memory into the XML text of a measurement file and saves it. A
 * test fills the public records and nameplate, directly or through the add methods, and nothing is
 * formatted until text() walks them in order. text() drives one Writer, which holds the bytes so
 * far and the nesting level, and passes each sweep to writeSweep; write() stores the result. The
 * static helpers make bands, points and their text without touching an object.
 */
#include "testing/SampleMeasurementFile.h"

#include <QtCore/QFile>

#include <charconv>
#include <cmath>

namespace testing_kit {

namespace {

// Six significant digits as "%g" gives them, but with a decimal point whatever the locale: 1000
// becomes "1000" and 2e6 becomes "2e+06".
void appendNumber(QByteArray& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating null, so the length comes from the end pointer.
    out.append(buffer, result.ptr - buffer);
}

// As the saved form escapes: the quote only in attribute values.
QByteArray escaped(const QString& text, bool inAttribute = false)
{
    // Going byte by byte is enough: in UTF-8 every byte of a multi-byte character is 0x80 or above
    // and cannot match a case below.
    QByteArray out;
    for (char c : text.toUtf8()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += inAttribute ? "&quot;" : "\""; break;
        // A raw carriage return would reach a reader as a line end of its own.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// Each open() needs a close() of the same name, since nothing here checks the pairing. Attributes
// are pasted directly after the element name, so they must bring their own leading blank and be
// escaped already.
class Writer
{
public:
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

    void open(const char* name, const QByteArray& attributes = {})
    {
        indent();
        out += '<' + QByteArray(name) + attributes + ">\n";
        ++m_level;
    }
    void close(const char* name)
    {
        // The level drops before the indent, so that the end tag lines up with its start tag.
        --m_level;
        indent();
        out += "</" + QByteArray(name) + ">\n";
    }
    // The bytes go out as given, so the caller escapes them; the QString overload does that
    // itself. Empty text gives the short form, such as "<Name/>".
    void leaf(const char* name, const QByteArray& text, const QByteArray& attributes = {})
    {
        indent();
        out += '<' + QByteArray(name) + attributes;
        if (text.isEmpty())
            out += "/>\n";
        else
            out += '>' + text + "</" + name + ">\n";
    }
    void leaf(const char* name, const QString& text) { leaf(name, escaped(text)); }
    void number(const char* name, double value)
    {
        QByteArray text;
        appendNumber(text, value);
        leaf(name, text);
    }

private:
    void indent() { out += QByteArray(3 * m_level, ' '); }
    int m_level = 0;
};

void writeSweep(Writer& writer, const SampleSweep& sweep)
{
    writer.open("Sweep");
    // A null name leaves the element out, while an empty but non-null one still writes "<Name/>";
    // the other texts are left out in both cases.
    if (!sweep.name.isNull())
        writer.leaf("Name", sweep.name);
    if (!sweep.ident.isEmpty())
        writer.leaf("Ident", sweep.ident);
    if (!sweep.properties.isEmpty()) {
        writer.open("Properties");
        for (const auto& [name, value] : sweep.properties)
            writer.leaf("Property", escaped(value), " name=\"" + escaped(name, true) + '"');
        writer.close("Properties");
    }
    if (!sweep.date.isEmpty())
        writer.leaf("Date", sweep.date);
    if (!sweep.time.isEmpty())
        writer.leaf("Time", sweep.time);
    if (sweep.color) {
        // Red sits in the low byte and is printed first: 0x00332211 becomes "#112233".
        const quint32 color = *sweep.color;
        writer.leaf("Color", QString::asprintf("#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    }
    if (sweep.width)
        writer.leaf("Width", QByteArray::number(*sweep.width));
    if (!sweep.bands.empty()) {
        writer.open("BandSettings", sweep.inverted ? " inverted=\"true\"" : " inverted=\"false\"");
        for (const SampleBand& band : sweep.bands) {
            writer.open("Band");
            writer.number("StartFreq", band.startFrequency);
            writer.number("StopFreq", band.stopFrequency);
            writer.number("PointsDecade", band.pointsPerDecade);
            writer.number("MinTime", band.minTime);
            writer.number("MinCycles", band.minCycles);
            writer.number("MinSkipTime", band.minSkipTime);
            writer.number("MinSkipCycles", band.minSkipCycles);
            writer.leaf("Mode", QByteArray(band.logarithmic ? "Log" : "Lin"));
            writer.close("Band");
        }
        writer.close("BandSettings");
    }
    if (!sweep.systemSerial.isEmpty()) {
        writer.open("System");
        writer.leaf("Serial", sweep.systemSerial);
        writer.close("System");
    }
    // A set dataText wins even when it is empty, and is written unescaped, so it must already be
    // valid element content.
    if (sweep.dataText)
        writer.leaf("Data", *sweep.dataText);
    else if (!sweep.points.empty())
        writer.leaf("Data", SampleMeasurementFile::dataText(sweep.points));
    writer.close("Sweep");
}

} // namespace

// The reference lasts until the next record is added, which may move the vector's elements.
SampleRecord& SampleMeasurementFile::addRecord()
{
    return records.emplace_back();
}

// The reference lasts until another sweep is added to the same record, so finish filling one sweep
// before asking for the next.
SampleSweep& SampleMeasurementFile::addSweep(const QString& name, const QString& ident)
{
    if (records.empty())
        addRecord();
    SampleSweep& sweep = records.back().sweeps.emplace_back();
    sweep.name = name;
    sweep.ident = ident;
    return sweep;
}

// A second call replaces the first mark.
void SampleMeasurementFile::setRecordingMark(const QString& temporaryFile, const QString& sweepIdent)
{
    m_recordingMark = qMakePair(temporaryFile, sweepIdent);
}

void SampleMeasurementFile::addNameplateText(const QString& name, const QString& text)
{
    nameplate.push_back({name, text, QString()});
}

// The text is stored as given and not checked against the format. An empty format would turn the
// entry into a plain string one.
void SampleMeasurementFile::addNameplateDate(const QString& name, const QString& format, const QString& text)
{
    nameplate.push_back({name, text, format});
}

// Starts a fresh Writer on each call and changes no member, so it can be called again after
// further additions.
QByteArray SampleMeasurementFile::text() const
{
    Writer writer;
    writer.open("Zemicore");
    if (!nameplate.empty()) {
        writer.open("Nameplate", " version=\"1\"");
        for (const SampleNameplateEntry& entry : nameplate) {
            // The entry's name becomes the element name unescaped, so it must be a valid XML name.
            const QByteArray name = entry.name.toUtf8();
            const QByteArray attributes = entry.format.isEmpty()
                ? QByteArray(" type=\"string\"")
                : " format=\"" + escaped(entry.format, true) + "\" type=\"datetime\"";
            writer.leaf(name.constData(), escaped(entry.text), attributes);
        }
        writer.close("Nameplate");
    }
    if (!records.empty()) {
        writer.open("Zemi");
        for (const SampleRecord& record : records) {
            writer.open("TestRecord");
            if (!record.date.isEmpty())
                writer.leaf("Date", record.date);
            if (!record.time.isEmpty())
                writer.leaf("Time", record.time);
            for (const SampleSweep& sweep : record.sweeps)
                writeSweep(writer, sweep);
            writer.close("TestRecord");
        }
        writer.close("Zemi");
    }
    if (m_recordingMark)
        writer.leaf("TempDataFile", escaped(m_recordingMark->first),
                    " sweep=\"" + escaped(m_recordingMark->second, true) + '"');
    writer.close("Zemicore");
    return writer.out;
}

bool SampleMeasurementFile::write(const QString& path) const
{
    QFile file(path);
    const QByteArray bytes = text();
    // Without the Text flag the line ends stay LF. A failed open skips the write, and a short
    // write also counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

std::vector<SampleBand> SampleMeasurementFile::twoMeasuringBands()
{
    SampleBand low;
    low.startFrequency = 20;
    low.stopFrequency = 1000;
    low.pointsPerDecade = 10;
    // Copied after the density is set, so both bands have 10 points per decade; they meet at 1000
    // Hz.
    SampleBand high = low;
    high.startFrequency = 1000;
    high.stopFrequency = 2e6;
    return {low, high};
}

// The count must not be negative and both frequencies must be above zero; a count of 0 gives an
// empty list.
std::vector<SamplePoint> SampleMeasurementFile::points(int count, double startFrequency, double stopFrequency)
{
    std::vector<SamplePoint> result(static_cast<size_t>(count));
    // The step is in decades: 6 points from 20 to 2e6 span 5 decades, so the step is 1 and the
    // points are 20, 200 and so on. A single point takes step 0, which avoids dividing by zero,
    // and lies at the start frequency.
    const double step = count > 1 ? std::log10(stopFrequency / startFrequency) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        SamplePoint& point = result[static_cast<size_t>(i)];
        point.frequency = startFrequency * std::pow(10.0, step * i);
        // At index 100 this is 0.1, so the second value is 0.6 and the fourth is -0.1.
        const double phase = 0.001 * i;
        point.values = {1.0 / (1 + phase), 0.5 + phase, 0.25 * (1 + phase), -phase, phase / 2, 3.14159 - phase};
    }
    return result;
}

// The semicolon ends each point, the last one included. The first point from points() reads
// "20,1,0.5,0.25,-0,0,3.14159;".
QByteArray SampleMeasurementFile::dataText(const std::vector<SamplePoint>& points)
{
    QByteArray text;
    for (const SamplePoint& point : points) {
        appendNumber(text, point.frequency);
        for (double value : point.values) {
            text += ',';
            appendNumber(text, value);
        }
        text += ';';
    }
    return text;
}

} // namespace testing_kit
