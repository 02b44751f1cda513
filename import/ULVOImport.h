#pragma once

#include "import/IBaseImport.h"

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QByteArrayView>

#include <optional>
#include <vector>

class CImportHandOver;

// One trace of an ULVO data file: the connection and range its code names, and its values.
struct tagTRACE_DATA
{
    int winding = 0;
    int tap = 0; // negative when the trace code is
    int phase = 0;
    int range = 0;
    int kind = 0; // 2: a phase trace in degrees; any other value: a magnitude trace in dB
    int count = 0;
    bool used = false; // set once the trace went into a sweep
    std::vector<float> values;
};

// The importer of the files of HP4395-based measuring systems: a data file of up to 500 traces in
// a fixed little-endian layout ("*.dat", format 1), and a text test file whose fifth line names
// such a data file ("*.tst", format 0). One read-only file per data file, one sweep per
// connection (winding, tap, phase) with its ranges joined and its magnitude and phase traces
// merged, and the sweep properties "Phase", "Tap" and "Winding".
class CULVOImport : public IBaseImport
{
public:
    // Nothing is sent until the whole data file has been read and checked; a file that is
    // refused gets the read-failure message.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 2; }
    // 0 for a path holding ".tst" that names a data file, else 1 for a path holding ".dat" that
    // is one, else -1.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CULVOImport(); }
    void Release() override { delete this; }

    // The file starts with "FRA   3.0" and a NUL.
    static bool IsDataFile(const QString& path);
    // The fifth line names a data file and a sixth line exists.
    static bool IsTestFile(const QString& path);
    bool ImportTestFile(const QString& path);
    bool ImportDataFile(const QString& path);

    // The frequency in Hz of point index (0 to 399) of a trace of the range; 0 for a range
    // outside 1 to 5.
    static float PointFrequency(int range, int index);
    // (stop - start) / count of the range's whole span; 0 for a range outside 1 to 5 or a count
    // that is not positive.
    static float RangeStep(int range, int count);
    // The first trace not yet used whose fields are these; -1 when there is none.
    int FindTrace(int winding, int tap, int phase, int range, int kind) const;
    static QString WindingName(int code);
    static QString PhaseName(int code);

    // The traces of a data file's bytes; none when the bytes are no data file or end before what
    // their counts announce, or a count is out of its bounds.
    static std::optional<std::vector<tagTRACE_DATA>> ReadTraces(QByteArrayView bytes);
    // The fields of a trace code, taken by character position of its decimal text.
    static tagTRACE_DATA SplitTraceCode(qint32 code);

    // The traces of the import under way; empty between imports.
    const std::vector<tagTRACE_DATA>& Traces() const { return m_traces; }

private:
    // "ZEMI_FullCurveData" with the points, handed over to the legend, which keeps the array as
    // the sweep's points; the array is left empty.
    void SendFullCurve(std::vector<tagCURVEPOINT_DATA>& points, const QString& sweepId);
    void BuildSweeps(CImportHandOver& handOver, const QString& fileKey);
    // Appends the points of one magnitude trace, merged with its phase partner, from the previous
    // range's end frequency on.
    void AppendRangePoints(int trace, float previousEnd, std::vector<tagCURVEPOINT_DATA>& points);

    std::vector<tagTRACE_DATA> m_traces;
};
