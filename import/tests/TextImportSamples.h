#pragma once

// Small files of the instruments' text formats, written from their layouts, shared by the
// importers' tests, the writer of the fuzz program's seed inputs and the benchmark.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringConverter>

// The lines, each ended by the given line end.
inline QByteArray TextSampleLines(const QByteArrayList& lines, const QByteArray& lineEnd = "\r\n")
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + lineEnd;
    return text;
}

// The same text as UTF-16 little-endian behind its byte-order mark.
inline QByteArray TextSampleAsUtf16(const QByteArray& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromLatin1(text));
}

// A North China EPRI file: the six header lines with the marker on the second, then the lines.
inline QByteArray NorthChinaSample(const QByteArrayList& dataLines)
{
    QByteArrayList lines = {"NORTH CHINA EPRI FRA", "POWER COMPANY NAME AND SUBSTATION NAME: X", "TEST 1", "HV-LV",
                            "2021-01-01", "No,Freq,Mag,Phase"};
    lines += dataLines;
    return TextSampleLines(lines);
}

// A Tettex XML document holding the given measurements inside its list.
inline QByteArray TettexXmlSample(const QByteArray& measurements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HTAGDOC>\n<MeasurementList>\n" + measurements +
           "</MeasurementList>\n</HTAGDOC>\n";
}

// A Tettex text file: the mark, a free line, then the data lines.
inline QByteArray TettexCsvSample(const QByteArrayList& dataLines)
{
    QByteArrayList lines = {"--- MEASUREMENT ---", "f,M,P"};
    lines += dataLines;
    return TextSampleLines(lines);
}

// A WuGaoSho file: header lines 2-4 "HV", "-", "LV" and 7 "T1" in double quotes, then the
// given number of value lines, value k holding k/100 dB.
inline QByteArray WuGaoShoSample(int values)
{
    QByteArrayList lines = {"\"WuGaoSho SFRA\"", "\"HV\"", "\"-\"", "\"LV\"", "\"x\"", "\"y\"", "\"T1\"", "\"z\""};
    for (int k = 0; k < values; ++k)
        lines.append(QByteArray::number(k / 100.0));
    return TextSampleLines(lines);
}

// A Framit export: the heading and the data lines.
inline QByteArray FramitSample(const QByteArray& heading, const QByteArrayList& dataLines)
{
    QByteArrayList lines = {heading};
    lines += dataLines;
    return TextSampleLines(lines);
}

// A ShangDong file: the lines ended by the given line end.
inline QByteArray ShangDongSample(const QByteArrayList& lines, const QByteArray& lineEnd = "\n")
{
    return TextSampleLines(lines, lineEnd);
}
