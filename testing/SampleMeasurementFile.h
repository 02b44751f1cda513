#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

namespace testing_kit {

// Builds measurement files for tests, written in the saved form of the file store (declaration,
// three blanks per level, LF line ends), independently of the store itself.

struct SampleBand
{
    double startFrequency = 20;
    double stopFrequency = 2e6;
    int pointsPerDecade = 200;
    double minTime = 0.1;
    double minCycles = 12;
    double minSkipTime = 0.01;
    double minSkipCycles = 1;
    bool logarithmic = true;
};

struct SamplePoint
{
    double frequency = 0;
    std::array<double, 6> values{};
};

// Elements are written only for what is set: a sweep of a name alone is "Name" only.
struct SampleSweep
{
    QString name;
    QString ident;
    // "Properties" is written when not empty, one "Property" per pair.
    QList<QPair<QString, QString>> properties;
    QString date;
    QString time;
    // Red in the low byte.
    std::optional<quint32> color;
    std::optional<int> width;
    // "BandSettings" is written when not empty.
    std::vector<SampleBand> bands;
    bool inverted = false;
    std::vector<SamplePoint> points;
    // Written as the "Data" text in place of the points when set.
    std::optional<QByteArray> dataText;
    // The instrument's serial number, written as "System"/"Serial" when not empty.
    QString systemSerial;
};

struct SampleRecord
{
    QString date = QStringLiteral("2021-03-05");
    QString time = QStringLiteral("10:00:00");
    std::vector<SampleSweep> sweeps;
};

// One entry of the file's nameplate: a text, or with a format a date-and-time entry whose text is
// the date laid out after that format.
struct SampleNameplateEntry
{
    QString name;
    QString text;
    QString format;
};

class SampleMeasurementFile
{
public:
    // The "Nameplate" element is written when the file has entries, in the order added.
    void addNameplateText(const QString& name, const QString& text);
    void addNameplateDate(const QString& name, const QString& format, const QString& text);

    SampleRecord& addRecord();
    // A sweep of the last test record (one is added first when there is none).
    SampleSweep& addSweep(const QString& name, const QString& ident = QString());
    // The mark a running recording leaves under the root: "TempDataFile" naming the recording's
    // file and the sweep it belongs to.
    void setRecordingMark(const QString& temporaryFile, const QString& sweepIdent);

    QByteArray text() const;
    // False when the file could not be written.
    bool write(const QString& path) const;

    // Valid points spaced evenly on a logarithmic frequency axis, with values that vary with
    // the index.
    static std::vector<SamplePoint> points(int count, double startFrequency = 20, double stopFrequency = 2e6);
    // The "Data" text of points: "%g,%g,%g,%g,%g,%g,%g;" per point.
    static QByteArray dataText(const std::vector<SamplePoint>& points);
    // The two bands the program's end-to-end checks measure: 20 Hz to 1 kHz and 1 kHz to 2 MHz,
    // logarithmic, 10 points per decade, the other settings as a band has them by default.
    static std::vector<SampleBand> twoMeasuringBands();

    std::vector<SampleRecord> records;
    std::vector<SampleNameplateEntry> nameplate;

private:
    std::optional<QPair<QString, QString>> m_recordingMark;
};

} // namespace testing_kit
