#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <vector>

// What every importer uses to hand a file it read to the legend and the file store, and the small
// routines the readers share.

// The transformer data of one imported file, as texts, all empty at the start.
struct tagIMPORTNAMEPLATE_DATA
{
    QString identifier; // test or file identifier, used as the sweep name
    QString date;
    QString time; // read, not passed on
    QString manufacturer;
    QString serialNumber;
    QString testInstrument;
    QString ltcPosition;
    QString comments;
    QString company;
    QString designation;
    QString substation;
    QString year; // of manufacture
    QString vectorGroup;
    QString kV; // rated voltages joined by "/"
    QString mva; // rated powers joined by "/"
    QString impedance;
    QString type;
    QString cooling;
    QString detcPosition;
    QString airTemperature;
    QString relativeHumidity;
    QString weather;
    QString topOilTemperature;
    QString testedBy;
    QString extra; // items no other field takes, one per line
};

// Appends the 25 nameplate items of the record to the payload's list, in the store's order. The
// caller sets the payload's transaction id.
void BuildImportNameplate(tagNAMEPLATELIST_DATA& payload, const tagIMPORTNAMEPLATE_DATA& nameplate);
// Appends one text item.
void AddNameplateText(tagNAMEPLATELIST_DATA& payload, const QString& key, const QString& value);

// Appends the fields of the text, split at any of the separator characters, and returns how many
// were appended: every separator closes a field (also an empty one), and the rest after the last
// separator is a field when it is not empty. Fields already in the output stay.
int SplitToArray(QStringList& out, const QString& text, const QString& separators);
// The same fields as views into the text, for readers of many lines that keep no field.
int SplitToViews(QList<QStringView>& out, QStringView text, QStringView separators);
int SplitToList(QStringList& out, const QString& text, const QString& separators);

// Reverse the bytes in place (a big-endian value becomes a little-endian one).
void SwapBytes16(quint16& value);
void SwapBytes64(quint64& value);
void SwapBytes64(double& value);

// dB to a linear ratio, 10 ^ (dB / divisor), computed in single precision.
float DecibelToRatio(float dB, float divisor = 20.0f);
// Degrees to radians by division; a reader whose format uses another constant passes it.
inline constexpr double kDegreesPerRadian = 57.29577951308232;
double DegreesToRadians(double degrees, double degreesPerRadian = kDegreesPerRadian);

// The name the legend shows for an imported file: the path's text after its last "/" or "\\".
QString ImportDisplayName(const QString& path);

// The message of an importer that refuses a file of a format it has: "An error occured when
// trying to read the file.\nThe import operation failed." with the error icon, untranslated.
void ReportImportReadFailure();
// The text of that message, untranslated.
QString ImportReadFailureText();

// The sends of one import, made through the bus's plain and text-request sends. No send checks
// an answer: with no legend on the bus the keys are empty and later sends name an empty key.
class CImportHandOver
{
public:
    // "ZEMI_AllocateFile" with the display name; the legend's file key.
    QString AllocateFile(const QString& displayName);
    // "ZEMI_AllocateSweep"; the legend's sweep key.
    QString AllocateSweep(const QString& fileKey, const QString& sweepName);
    // "GRAPH_SetReadOnly" (key, true).
    void SetReadOnly(const QString& key);
    // One "ZEMI_NewCurveData": three magnitude channels (linear ratios), then three phase channels
    // (radians). A point whose frequency or any value is not a finite 32-bit number is not sent,
    // since no undefined value may reach the legend; false then.
    bool SendPoint(const QString& sweepKey, double frequency, const std::array<double, 6>& values);
    // The same point with one magnitude and one phase in all three channels each.
    bool SendPoint(const QString& sweepKey, double frequency, double magnitude, double phase);
    // One "ZEMI_FullCurveData" with the points that are finite throughout, in order; with the
    // hand-over flag the legend takes them, most often the array itself. Returns the number of
    // points sent. The array is left empty, with whatever room no receiver took.
    int SendCurve(const QString& sweepKey, std::vector<tagCURVEPOINT_DATA>& points, bool handOver);
    int SendCurve(const QString& sweepKey, std::vector<tagCURVEPOINT_DATA>&& points, bool handOver);
    // "GRAPH_SetSweepProperty" (key, name, value).
    void SetSweepProperty(const QString& sweepKey, const QString& name, const QString& value);
    // "GRAPH_SetSelectedFile".
    void SelectFile(const QString& fileKey);
    // "ZEMI_MeasMeasured".
    void MarkMeasured(const QString& sweepKey);
    // "GRAPH_Repaint".
    void Repaint();
    // The nameplate document of the file key in the store: "DATA_CreateFile" (empty path),
    // "DATA_BeginTransaction" and "DATA_SetAllNameplateData". The transaction stays open and the
    // document is not committed: it stays in the store under the file key.
    void WriteNameplate(const QString& fileKey, const tagIMPORTNAMEPLATE_DATA& nameplate);
    // The same steps with a nameplate list the reader built itself; the payload's transaction id
    // is filled here.
    void WriteNameplate(const QString& fileKey, tagNAMEPLATELIST_DATA& payload);
    // "ZEMI_CloseFile" with each key.
    void CloseFiles(const QStringList& fileKeys);

private:
    tagMEASVALUES_DATA m_point;
};

// The points of one sweep as an importer read them, already as linear ratios and radians; the
// three lists are walked together and end with the shortest.
struct ImportSweepLists
{
    QList<double> frequencies;
    QList<double> magnitudes;
    QList<double> phases;
};

// The whole hand-over of a file with a nameplate: the display name from the path, one read-only
// file with one read-only sweep named by the nameplate's identifier, its points, the nameplate
// document in the store, then selection, measured mark and repaint. The wait cursor shows
// throughout. The caller has read and checked the whole file before.
bool HandOverWithNameplate(const QString& path, const tagIMPORTNAMEPLATE_DATA& nameplate, const ImportSweepLists& sweep);
// A reader of a whole file of one sweep with a nameplate; false when it refuses the file.
using NameplateSweepReader = bool (*)(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep);
// The import of such a file: the reader reads and checks the whole file under the wait cursor before
// anything is sent, then the file is handed over with its nameplate. A file chosen under the format
// never ends without a word: a refused one gets the read-failure message and leaves nothing in the
// legend or the store.
bool ImportWithNameplate(const QString& path, NameplateSweepReader read);
// The hand-over without a nameplate: the file under the given name, selected before it is marked
// read-only, one read-only sweep and its points, measured mark and repaint; nothing to the store.
bool HandOverWithoutNameplate(const QString& fileName, const QString& sweepName, const ImportSweepLists& sweep);
