// The Doble importer: its formats, identification and dispatch, and the reader of the
// "[FRA Data]" export text.
#include "import/DobleImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/text/NumberToken.h"
#include "common/ui/WaitCursor.h"

#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Phases are divided by this: 180 degrees become about 3.1416 radians.
constexpr float kDobleTextDegreesPerRadian = 57.2957763671875f;

// The tag may stand anywhere in the line, but its case must match.
bool DobleHasFraDataTag(const QString& line)
{
    return line.contains(QLatin1String("[FRA Data]")) || line.contains(QLatin1String("[FRA Data v2.0]"))
           || line.contains(QLatin1String("[FRA Data v3.0]"));
}

// These two versions have one more line between the version line and the column header; the reader
// has to skip it, or it would be taken for the header.
bool DobleHasConditionLine(const QString& versionLine)
{
    return versionLine.contains(QLatin1String("[FRA Data v2.0]"))
           || versionLine.contains(QLatin1String("[FRA Data v3.0]"));
}

bool OpenDobleText(CStdioFileEx& file, const QString& path)
{
    return file.Open(ImportPathOnDisk(path), CStdioFileEx::modeRead | CStdioFileEx::typeText);
}

// A field's number as the system's number reader reads it, in single precision. Fields are
// nearly always plain ASCII numbers, which are read without building a byte text.
float DobleFieldValue(QStringView field)
{
    // Up to 64 characters stay on the stack, which spares an allocation per field.
    QVarLengthArray<char, 64> bytes;
    for (const QChar character : field) {
        // One character beyond ASCII drops the bytes gathered so far and converts the whole field
        // to UTF-8 instead.
        if (character.unicode() > 0x7f)
            return static_cast<float>(ReadNumberToken(field.toUtf8().toStdString()));
        bytes.append(char(character.unicode()));
    }
    // The buffer has no terminating zero, so its length goes along in the view.
    return static_cast<float>(ReadNumberToken(std::string_view(bytes.data(), std::size_t(bytes.size()))));
}

// One column of the header line that is not a "Peaks" column.
struct DobleColumn
{
    // Stays false for a "Peaks" column, which keeps its place in the table so that column and
    // field indexes still match.
    bool present = false;
    QString title;
    // Index into the sweep lists: the number of "Phase" columns to the left of this one.
    int sweep = 0;
    // What the title holds, found once for every data line.
    bool frequency = false;
    // Set by "RMS" in the title; the values are read as decibels.
    bool magnitude = false;
    bool phase = false;
};

struct DobleColumnTable
{
    std::vector<DobleColumn> columns;
    int frequencyColumns = 0;
    int phaseColumns = 0;

    // Null for a "Peaks" column and for an index behind the header, as when a data line has more
    // fields than the header has titles.
    const DobleColumn* at(qsizetype index) const
    {
        return index < qsizetype(columns.size()) && columns[std::size_t(index)].present ? &columns[std::size_t(index)]
                                                                                          : nullptr;
    }
};

// A "Phase" column closes its sweep: the running count is stored before it is raised. For "freq,A
// RMS,A Phase,B RMS,B Phase" the sweep indexes are 0, 0, 0, 1, 1, with one frequency column and
// two phase columns. A magnitude must therefore stand left of the phase it belongs to.
DobleColumnTable ReadColumnTable(const QString& header)
{
    QStringList titles;
    SplitToArray(titles, header, QStringLiteral(","));
    DobleColumnTable table;
    table.columns.resize(std::size_t(titles.size()));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString& title = titles[i];
        if (title.contains(QLatin1String("Peaks")))
            continue;
        table.columns[std::size_t(i)] =
            DobleColumn{true, title, table.phaseColumns, title.contains(QLatin1String("freq")),
                        title.contains(QLatin1String("RMS")), title.contains(QLatin1String("Phase"))};
        if (table.columns[std::size_t(i)].phase)
            ++table.phaseColumns;
        if (table.columns[std::size_t(i)].frequency)
            ++table.frequencyColumns;
    }
    return table;
}

// Adds the fields of one data line to the sweeps' lists.
void AddDataLine(const QString& line, const DobleColumnTable& table, std::vector<DobleSweepLists>& sweeps)
{
    QStringList fields;
    SplitToArray(fields, line, QStringLiteral(","));
    const bool oneFrequencyColumn = table.frequencyColumns == 1;
    // With one frequency column a line whose frequency is zero adds nothing.
    if (oneFrequencyColumn && !fields.isEmpty() && DobleFieldValue(fields[0]) == 0.0f)
        return;
    // With a single frequency column the first field serves as the frequency of all sweeps in the
    // line.
    const float firstValue = fields.isEmpty() ? 0.0f : DobleFieldValue(fields[0]);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const DobleColumn* column = table.at(i);
        if (column == nullptr)
            continue;
        DobleSweepLists& sweep = sweeps[std::size_t(column->sweep)];
        const float value = DobleFieldValue(fields[i]);
        // With several frequency columns each value goes to the sweep its own column belongs to.
        if (table.frequencyColumns > 1 && column->frequency && value != 0.0f)
            sweep.frequencies.append(value);
        if (column->magnitude) {
            // Decibels to a linear ratio: -20 becomes 10^(-20/20) = 0.1, and 0 becomes 1.
            sweep.magnitudes.append(static_cast<float>(std::pow(10.0, double(value / 20.0f))));
            // The shared frequency is added once per magnitude, so the two lists of a sweep grow
            // together.
            if (oneFrequencyColumn)
                sweep.frequencies.append(firstValue);
        } else if (column->phase) {
            // Degrees to radians: -90 becomes about -1.5708.
            sweep.phases.append(value / kDobleTextDegreesPerRadian);
        }
    }
}

// The points that have all three values. Without a frequency column that list is empty and the
// count is 0, so the sweep is handed over without points.
qsizetype DoblePairedCount(const DobleSweepLists& sweep)
{
    return std::min({sweep.frequencies.size(), sweep.magnitudes.size(), sweep.phases.size()});
}

void HandOverTextSweep(CImportHandOver& handOver, const QString& fileKey, const QString& name,
                       const DobleSweepLists& sweep)
{
    // The key addresses the sweep in the calls below, so the sweep has to be allocated before
    // anything is sent for it.
    const QString sweepKey = handOver.AllocateSweep(fileKey, name);
    handOver.SetReadOnly(sweepKey);
    for (qsizetype i = 0; i < DoblePairedCount(sweep); ++i)
        handOver.SendPoint(sweepKey, sweep.frequencies[i], sweep.magnitudes[i], sweep.phases[i]);
    handOver.MarkMeasured(sweepKey);
}

// What the data part of a text file held.
struct DobleTextContent
{
    DobleColumnTable table;
    // Holds one entry more than there are "Phase" columns.
    std::vector<DobleSweepLists> sweeps;
    DobleNameplateMap nameplate;
};

// Reads the header line and the data lines up to the nameplate section; false without a header.
bool ReadTextContent(CStdioFileEx& file, DobleTextContent& content)
{
    // The file must stand behind the version line and, where there is one, the condition line.
    QString header;
    if (!file.ReadString(header))
        return false;
    content.table = ReadColumnTable(header);
    // One spare entry: a column to the right of the last "Phase" has the phase count itself as its
    // index. Two phase columns need the indexes 0 to 2, and without the spare such a column would
    // lead past the end.
    content.sweeps.resize(std::size_t(content.table.phaseColumns) + 1);
    QString line;
    while (file.ReadString(line)) {
        // Ends the data part. The nameplate reader goes on from this position in the same file,
        // and whatever follows the section is not read.
        if (line.contains(QLatin1String("[nameplate"))) {
            CDobleImport::ReadTextNameplate(file, content.nameplate);
            break;
        }
        // The line is dropped for all sweeps, even if a single field holds the text.
        if (line.contains(QLatin1String("NaN")))
            continue;
        AddDataLine(line, content.table, content.sweeps);
    }
    return true;
}

// The sweeps in header order: every column from index 1 whose title holds "RMS", named by the
// title before "RMS".
template <class PerSweep>
void ForEachTextSweep(const DobleTextContent& content, PerSweep perSweep)
{
    // Index 0 is left out, in keeping with AddDataLine, which takes the first field as the
    // frequency.
    for (std::size_t c = 1; c < content.table.columns.size(); ++c) {
        const DobleColumn& column = content.table.columns[c];
        const qsizetype rms = column.present ? column.title.indexOf(QLatin1String("RMS")) : -1;
        // The cut keeps the blank before "RMS": "A RMS" gives the name "A ".
        if (rms >= 0)
            perSweep(column.title.left(rms), content.sweeps[std::size_t(column.sweep)]);
    }
}

// The read-only route. The file key comes first, since sweeps and nameplate are attached to it;
// selection and repaint come once at the end, when the content is complete.
void HandOverTextContent(const QString& path, const DobleTextContent& content)
{
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SetReadOnly(fileKey);
    ForEachTextSweep(content, [&](const QString& name, const DobleSweepLists& sweep) {
        HandOverTextSweep(handOver, fileKey, name, sweep);
    });
    CDobleImport::HandOverNameplate(fileKey, content.nameplate);
    handOver.SelectFile(fileKey);
    handOver.Repaint();
}

// Start supplies the transaction the sweeps are written through, and Finish ends it and closes the
// document, so no sweep can be added afterwards.
void ConvertTextContent(CDobleConversion& conversion, const DobleTextContent& content)
{
    conversion.Start();
    ForEachTextSweep(content,
                     [&](const QString& name, const DobleSweepLists& sweep) { conversion.AddSweep(name, sweep); });
    conversion.Finish(content.nameplate);
}

} // namespace

bool CDobleImport::Import(const QString& path, int format)
{
    ReadResult result = ReadResult::Failed;
    switch (format) {
    case 0:
        result = ReadSfraFile(path) ? ReadResult::Read : ReadResult::Failed;
        break;
    case 1:
        result = ReadFraDataText(path);
        break;
    case 2:
        result = ReadSfrxFile(path) ? ReadResult::Read : ReadResult::Failed;
        break;
    default:
        // An unknown format returns at once and shows no message.
        return false;
    }
    // A cancelled save dialog is the user's choice, not a fault of the file: no message then.
    if (result == ReadResult::Failed)
        ReportImportReadFailure();
    return result == ReadResult::Read;
}

QString CDobleImport::GetFilter(int format)
{
    switch (format) {
    case 0:
        return ZmTranslate("Doble Files") + QStringLiteral(" (*.sfra)|*.sfra|");
    case 1:
        return ZmTranslate("Doble Export Files") + QStringLiteral(" (*.csv, *.dat, *.txt)|*.csv;*.dat;*.txt|");
    case 2:
        return ZmTranslate("Doble SFRX") + QStringLiteral(" (*.sfrx)|*.sfrx|");
    default:
        return QString();
    }
}

int CDobleImport::GetFormatCount()
{
    // Must agree with the cases 0 to 2 in Import and GetFilter and with the numbers Identify
    // returns.
    return 3;
}

int CDobleImport::Identify(const QString& path)
{
    // The extensions are searched anywhere in the path; a failed content test falls through.
    const QString lower = path.toLower();
    // The lower-case copy serves the search alone; the file is opened by the path as given.
    if (lower.contains(QLatin1String(".sfra")) && IsSfraData(path))
        return 0;
    for (const char* extension : {".csv", ".dat", ".txt"}) {
        // A name such as "x.sfra.txt" is tried as sfraData first and gets here when that test
        // fails.
        if (lower.contains(QLatin1String(extension)) && IsFraDataText(path))
            return 1;
    }
    if (lower.contains(QLatin1String(".sfrx")) && IsSfrxData(path))
        return 2;
    return -1;
}

IBaseImport* CDobleImport::CreateInstance()
{
    return new CDobleImport();
}

// The object must come from new, as CreateInstance makes it, and must not be used after this call.
void CDobleImport::Release()
{
    delete this;
}

bool CDobleImport::IsFraDataText(const QString& path)
{
    CStdioFileEx file;
    QString firstLine;
    // An empty file fails at ReadString. The file is closed when the local object goes out of
    // scope, so the reader opens it again.
    return OpenDobleText(file, path) && file.ReadString(firstLine) && DobleHasFraDataTag(firstLine);
}

// Checks the tag, skips the lines before the column header, asks about the conversion, then reads
// everything into memory and passes it to one of the two routes. The target document is chosen
// before the data is read, so a later failure has to drop it again.
CDobleImport::ReadResult CDobleImport::ReadFraDataText(const QString& path)
{
    if (!IsFraDataText(path))
        return ReadResult::Failed;
    CStdioFileEx file;
    QString versionLine;
    if (!OpenDobleText(file, path) || !file.ReadString(versionLine))
        return ReadResult::Failed;
    QString conditionLine;
    // The line is read just to move past it; its content is not used.
    if (DobleHasConditionLine(versionLine) && !file.ReadString(conditionLine))
        return ReadResult::Failed;

    // Empty means read-only display; a value means that the new document is open and has to be
    // finished or abandoned.
    std::optional<CDobleConversion> conversion;
    if (CDobleConversion::AskToConvert(path)) {
        conversion.emplace();
        const ReadResult opened = conversion->OpenNewFile(path);
        // Passes Cancelled on unchanged, so that Import can tell it from Failed and stay silent.
        if (opened != ReadResult::Read)
            return opened;
    }

    // Set after the dialogs, so that it covers just the reading and the hand-over.
    const CWaitCursor waitCursor;
    DobleTextContent content;
    const bool read = ReadTextContent(file, content);
    // Everything needed is in memory now, so the source is closed before the store gets its
    // messages.
    file.Close();
    if (!read) {
        // The new document is dropped again: nothing is written for a file without columns.
        if (conversion)
            conversion->Abandon();
        return ReadResult::Failed;
    }
    if (conversion)
        ConvertTextContent(*conversion, content);
    else
        HandOverTextContent(path, content);
    return ReadResult::Read;
}
