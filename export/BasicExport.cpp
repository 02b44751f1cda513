#include "export/BasicExport.h"

#include "export/ExportFailures.h"
#include "export/ExportFormatDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/BusRecords.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ViewTabInterface.h"
#include "platform/Files.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Room for the C "%f" text of every double: 309 integer digits, the point, six decimals, a sign.
constexpr int kTableNumberRoom = 330;

// The C "%f" text of the value (six decimals, "." as the point, "nan", "inf" and "-inf" as C
// writes them), independent of the process's locale; answers its length.
int TableNumberText(double value, char* out)
{
    return int(std::to_chars(out, out + kTableNumberRoom, value, std::chars_format::fixed, 6).ptr - out);
}

// Whether the two values have the same "%f" text; equal bits need no text.
bool SameTableNumberText(double a, double b)
{
    if (std::memcmp(&a, &b, sizeof a) == 0)
        return true;
    char first[kTableNumberRoom];
    char second[kTableNumberRoom];
    const int firstLength = TableNumberText(a, first);
    const int secondLength = TableNumberText(b, second);
    return firstLength == secondLength && std::memcmp(first, second, size_t(firstLength)) == 0;
}

// Appends the "%f" text of the value with its "." replaced by the decimal character.
void AppendTableNumber(QString& line, double value, QChar decimal)
{
    char text[kTableNumberRoom];
    const int length = TableNumberText(value, text);
    char* const point = static_cast<char*>(std::memchr(text, '.', size_t(length)));
    if (point == nullptr || decimal.unicode() < 0x100) {
        if (point != nullptr)
            *point = char(decimal.unicode());
        line.append(QLatin1StringView(text, length));
        return;
    }
    const int before = int(point - text);
    line.append(QLatin1StringView(text, before));
    line.append(decimal);
    line.append(QLatin1StringView(point + 1, length - before - 1));
}

// The points of an entry that can be read: its own count, never beyond either of its arrays.
int ReadableCurvePoints(const tagCURVE_DATA& entry)
{
    const size_t arrays = std::min(entry.x.size(), entry.y.size());
    return int(std::clamp<size_t>(size_t(std::max(entry.count, 0)), 0, arrays));
}

// The entries of the record that can be read: its count, never beyond its array.
int ReadableCurveEntries(const tagCURVEDATA_LIST& curves)
{
    return int(std::clamp<size_t>(size_t(std::max(curves.count, 0)), 0, curves.items.size()));
}

// The frequency of each row when the entries share their frequencies row by row, walked in
// entry order: two neighbouring entries that both have a point at a row must give the same
// text; an entry without a point there breaks the comparison, and the row's frequency is that of
// the last entry that follows an entry without a point (the first entry follows none). Empty
// when the frequencies are not shared.
bool SharedRowFrequencies(const tagCURVEDATA_LIST& curves, int entries, const std::vector<int>& points, int rows,
                          std::vector<double>& rowFrequencies)
{
    rowFrequencies.clear();
    rowFrequencies.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const double* previous = nullptr;
        const double* rowFrequency = nullptr;
        for (int k = 0; k < entries; ++k) {
            const double* frequency = row < points[size_t(k)] ? &curves.items[size_t(k)].x[size_t(row)] : nullptr;
            if (frequency != nullptr && previous != nullptr && !SameTableNumberText(*frequency, *previous))
                return false;
            if (frequency != nullptr && previous == nullptr)
                rowFrequency = frequency;
            previous = frequency;
        }
        rowFrequencies.push_back(rowFrequency != nullptr ? *rowFrequency : 0.0);
    }
    return true;
}

void AppendQuotedTableName(QString& line, const QString& text)
{
    line.append(u'"');
    line.append(text);
    line.append(u'"');
}

QString TableHeaderLine(const tagCURVEDATA_LIST& curves, int entries, bool shared, const QString& column)
{
    QString line;
    for (int k = 0; k < entries; ++k) {
        const tagCURVE_DATA& entry = curves.items[size_t(k)];
        if (!shared || k == 0) {
            AppendQuotedTableName(line, QStringLiteral("Frequency"));
            line.append(column);
        }
        AppendQuotedTableName(line, entry.name);
        line.append(QLatin1StringView(" ("));
        line.append(entry.thirdText);
        line.append(u')');
        line.append(column);
    }
    line.chop(column.size());
    return line;
}

ExportFormatDialogRunner& InstalledFormatDialogRunner()
{
    static ExportFormatDialogRunner runner;
    return runner;
}

int RunFormatDialog(CExportFormatDlg& dialog)
{
    if (const ExportFormatDialogRunner& runner = InstalledFormatDialogRunner())
        return runner(dialog);
    return dialog.DoModal();
}

const char kShownDataFilterName[] = "Data shown in SW";

} // namespace

QStringList CBasicExport::FormatLines(const tagCURVEDATA_LIST& curves, const QString& decimalSeparator,
                                      const QString& columnSeparator)
{
    const QChar decimal = decimalSeparator.isEmpty() ? QChar(u'.') : decimalSeparator.front();
    const QString column = columnSeparator.isEmpty() ? QStringLiteral("\t") : columnSeparator;

    const int entries = ReadableCurveEntries(curves);
    std::vector<int> points(size_t(entries), 0);
    int rows = 0;
    for (int k = 0; k < entries; ++k) {
        points[size_t(k)] = ReadableCurvePoints(curves.items[size_t(k)]);
        rows = std::max(rows, points[size_t(k)]);
    }
    std::vector<double> rowFrequencies;
    const bool shared = SharedRowFrequencies(curves, entries, points, rows, rowFrequencies);

    QStringList lines;
    lines.reserve(rows + 1);
    lines.append(TableHeaderLine(curves, entries, shared, column));
    // A number takes at most a few more characters than "-1234567.123456" in practice; the
    // line grows when one does not fit.
    const qsizetype expectedLength = qsizetype(entries) * 2 * (16 + column.size());
    for (int row = 0; row < rows; ++row) {
        QString line;
        line.reserve(expectedLength);
        for (int k = 0; k < entries; ++k) {
            const tagCURVE_DATA& entry = curves.items[size_t(k)];
            const bool has = row < points[size_t(k)];
            if (shared) {
                if (k == 0) {
                    AppendTableNumber(line, rowFrequencies[size_t(row)], decimal);
                    line.append(column);
                }
            } else {
                if (has)
                    AppendTableNumber(line, entry.x[size_t(row)], decimal);
                line.append(column);
            }
            if (has)
                AppendTableNumber(line, entry.y[size_t(row)], decimal);
            line.append(column);
        }
        line.chop(column.size());
        lines.append(std::move(line));
    }
    return lines;
}

QByteArray CBasicExport::FileBytes(const QStringList& lines)
{
    QString text;
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size() + 2;
    text.reserve(length);
    for (const QString& line : lines) {
        text.append(line);
        text.append(QLatin1StringView("\r\n"));
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

tagCURVEDATA_LIST CBasicExport::GatherTabCurves(IBaseTab& tab)
{
    tagCURVEDATA_LIST merged;
    const int graphs = tab.GetGraphCount();
    for (int index = 0; index < graphs; ++index) {
        IKGraphCtrl* graph = tab.GetGraph(index);
        if (graph == nullptr)
            continue;
        // The value axis's label names the unit of every curve of the graph.
        tagAXISLABEL_DATA label;
        label.type = quint16(tab.GetGraphType(index));
        ZEMISendMessage(message::kGraphGetAxisLabel, &label);
        QWidget* window = graph->GetHwnd();
        if (window == nullptr)
            continue;
        tagCURVEDATA_LIST shown;
        ZEMISendSingleRequest(window, message::kGraphReqCurveData, &shown);
        const int entries = ReadableCurveEntries(shown);
        for (int k = 0; k < entries; ++k) {
            tagCURVE_DATA& entry = shown.items[size_t(k)];
            entry.thirdText = label.y;
            merged.items.push_back(std::move(entry));
        }
    }
    merged.count = int(merged.items.size());
    return merged;
}

bool CBasicExport::Export(const QString& path, int format)
{
    if (format != 0 && format != 1)
        return false;
    {
        CExportFormatDlg dialog(*this, qobject_cast<QWidget*>(ZEMIGetMainWnd()));
        // Backing out of the dialog backs out of the export: nothing is written or stored.
        if (RunFormatDialog(dialog) != LYTLayoutDialog::IDOK) {
            NoteExportCalledOff();
            return false;
        }
    }
    // The view and its curves are gathered before the file is touched, so an export without a
    // view leaves an existing file as it was.
    tagGETCUSTOMTAB_DATA request;
    ZEMISendMessage(message::kZemiGetCustomTab, &request);
    if (request.tab == nullptr)
        return false;
    const tagCURVEDATA_LIST curves = GatherTabCurves(*request.tab);
    // A view without curves (no model on, no test shown) would give a table without data.
    if (curves.items.empty()) {
        ReportExportFailure(path, export_failure::kNoCurveShown);
        return false;
    }
    const QStringList lines = FormatLines(curves, m_strDecimalSeparator, m_strColumnSeparator);
    QString error;
    if (!platform::writeWholeFile(path, FileBytes(lines), &error)) {
        ReportExportFailure(path, export_failure::kTargetNotWritten, {error});
        return false;
    }
    return true;
}

QString CBasicExport::GetFilter(int format)
{
    if (format == 0)
        return ZmTranslate(kShownDataFilterName) + QStringLiteral(" (*.csv)|*.csv|");
    if (format == 1)
        return ZmTranslate(kShownDataFilterName) + QStringLiteral(" (*.txt)|*.txt|");
    return QString();
}

QString CBasicExport::GetDefaultExtension(int format)
{
    if (format == 0)
        return QStringLiteral(".csv");
    if (format == 1)
        return QStringLiteral(".txt");
    return QString();
}

int CBasicExport::GetFormatCount()
{
    return 2;
}

IBaseExport* CBasicExport::CreateInstance()
{
    return new CBasicExport();
}

void CBasicExport::Release()
{
    delete this;
}

ExportFormatDialogRunner SetExportFormatDialogRunner(ExportFormatDialogRunner runner)
{
    return std::exchange(InstalledFormatDialogRunner(), std::move(runner));
}
