#pragma once

// The analyser's documents and archives as the tests and the fuzz seeds write them: one small
// document of two tests, two traces and four result points with a transformer, and switches for
// the faults the reader must refuse or survive. Archives are written with libzip.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <zip.h>

#include <cstring>

struct OmicronSample
{
    // The FormatVersion text; none at all when null.
    const char* version = "1.2";
    const char* testName = "Test A";
    const char* testIdOfA = "1";
    const char* red = "255";
    const char* green = "128";
    // The TraceID of the second trace.
    const char* secondTraceId = "20";
    // The first result point of trace 10 without its "Freq".
    bool knownPointWithoutFrequency = false;
    bool withTraces = true;
    // Inserted after the result points.
    const char* extraPoints = "";
    // Bytes that are no XML at all.
    bool garbage = false;
    // The document cut after this many bytes when positive.
    int cutAfter = 0;
};

// Tests 1 "Test A" and 2 "Test B"; traces 10 ("H1-H0", test 1, orange, width 2) and 20 ("X1-X0",
// test 2, no colour or width); points (10, 1000 Hz, 0 dB, 180°), (10, 100 Hz, -20 dB, -90°),
// (20, 50 Hz, -6.0206 dB, 0°) and one of the unknown trace 99 without a frequency; a transformer
// of type "T1", 110 kV, tested 2021-03-05. The root names a default namespace, which the reader
// takes no notice of.
inline QByteArray OmicronDocumentText(const OmicronSample& sample)
{
    if (sample.garbage)
        return QByteArray("<DsTransformersTests this is & not < xml");
    QByteArray text = "<DsTransformersTests xmlns=\"http://example.invalid/transformers\">\n";
    if (sample.version != nullptr)
        text += QByteArray("<FormatVersion>") + sample.version + "</FormatVersion>\n";
    text += QByteArray("<Tests><TestID>") + sample.testIdOfA + "</TestID><TestName>" + sample.testName
            + "</TestName></Tests>\n";
    text += "<Tests><TestID>2</TestID><TestName>Test B</TestName></Tests>\n";
    if (sample.withTraces) {
        text += QByteArray("<Traces><TraceID>10</TraceID><TestID>1</TestID><Name>H1-H0</Name><ColorR>") + sample.red
                + "</ColorR><ColorG>" + sample.green + "</ColorG><ColorB>0</ColorB><Width>2</Width></Traces>\n";
        text += QByteArray("<Traces><TraceID>") + sample.secondTraceId
                + "</TraceID><TestID>2</TestID><Name>X1-X0</Name></Traces>\n";
    }
    if (sample.knownPointWithoutFrequency)
        text += "<ResultPoints><TraceID>10</TraceID><AbsDB>0</AbsDB><ArgGrad>180</ArgGrad></ResultPoints>\n";
    else
        text += "<ResultPoints><TraceID>10</TraceID><Freq>1000</Freq><AbsDB>0</AbsDB><ArgGrad>180</ArgGrad></ResultPoints>\n";
    text += "<ResultPoints><TraceID>10</TraceID><Freq>100</Freq><AbsDB>-20</AbsDB><ArgGrad>-90</ArgGrad></ResultPoints>\n";
    text += "<ResultPoints><TraceID>20</TraceID><Freq>50</Freq><AbsDB>-6.0206</AbsDB><ArgGrad>0</ArgGrad></ResultPoints>\n";
    text += "<ResultPoints><TraceID>99</TraceID><AbsDB>1</AbsDB></ResultPoints>\n";
    text += sample.extraPoints;
    text += "<Transformers><Type>T1</Type><HighV>110</HighV><Date>2021-03-05T10:00:00</Date></Transformers>\n";
    text += "</DsTransformersTests>\n";
    return sample.cutAfter > 0 ? text.left(sample.cutAfter) : text;
}

// A zip archive of the entries in order, each stored under its name exactly as given; every
// entry encrypted with the password when one is given. False when libzip refuses.
inline bool WriteOmicronArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries,
                                const char* password = nullptr)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    for (const auto& [name, bytes] : entries) {
        // The archive reads the bytes when it is closed; the list outlives that.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (source == nullptr)
            break;
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (password != nullptr && zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password) != 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// An archive without entries: its end record alone (libzip writes no file for an empty archive).
inline bool WriteEmptyZipArchive(const QString& path)
{
    QByteArray end(22, '\0');
    std::memcpy(end.data(), "PK\x05\x06", 4);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(end) == end.size();
}
