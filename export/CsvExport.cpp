/*
 * Turns sweeps or drawn curves into a delimited UTF-8 text table with one row per frequency. The
 * exporter is its own option dialog: Export runs it, OnOK copies the radios into the flags, and
 * WriteFile works from the flags alone, so it can also be called without the dialog. WriteFile
 * first settles the sweep ids, then has the lines built from stored values or from the active
 * tab's curves, and writes them last. Both builders merge their points into a map ordered by
 * frequency through RowForColumn, which needs columns to be visited in ascending order.
 */
#include "export/CsvExport.h"

#include "export/BasicExport.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/BusRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "platform/ControlIds.h"
#include "platform/Files.h"
#include "platform/Prompt.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// One output row: its text so far and the last column (sweep or curve) that filled it.
struct tagFREQ_ROW_INFO
{
    // Starts with the frequency; every cell, filled or skipped, is closed by a separator.
    QString text;
    // -1 stands for no column yet, so column 0 passes the "already filled" test and the
    // skipped-column loop starts at 0.
    int lastColumn = -1;
};

// Rows by frequency, ascending.
using CsvRowMap = std::map<double, tagFREQ_ROW_INFO>;

// The option radios: caption and the group whose radios exclude each other.
struct CsvOptionRadio
{
    const char* caption;
    int group;
};

// The index is also the Option value, the flag index and the offset from kFirstOptionId, so the
// order must match the enum. Radios of one group stay adjacent, because OnInitDialog puts a gap
// wherever the group number changes.
constexpr CsvOptionRadio kCsvOptionRadios[CCSVExport::kOptionCount] = {
    {"Semicolon between columns, comma in numbers", 0},
    {"Comma between columns, point in numbers", 0},
    {"All sweeps of the selected file", 1},
    {"The selected sweep", 1},
    {"The visible sweeps", 1},
    {"The curves as the view shows them", 2},
    {"The stored values in dB and degrees", 2},
};
// Must stay one above the highest group number in the table; a radio with a higher number would be
// added to no QButtonGroup.
constexpr int kCsvOptionGroups = 3;

// Returned by reference so that SetCsvExportDialogRunner can exchange the stored runner in place.
CsvExportDialogRunner& InstalledCsvDialogRunner()
{
    static CsvExportDialogRunner runner;
    return runner;
}

int RunCsvDialog(CCSVExport& dialog)
{
    if (const CsvExportDialogRunner& runner = InstalledCsvDialogRunner())
        return runner(dialog);
    return dialog.DoModal();
}

// The row of the frequency, made when the column is the first to fill it; the separators of the
// columns skipped since the row's last filled one come first, so every cell stays under its
// header. False for a frequency that orders no row (NaN) and for a column that filled the row
// already (a second point of one sweep at one frequency).
tagFREQ_ROW_INFO* RowForColumn(CsvRowMap& rows, double frequency, int column, const QString& frequencyText,
                               const QString& separator, int cellsPerColumn)
{
    // NaN compares false with every key, which would break the ordering the map relies on.
    if (std::isnan(frequency))
        return nullptr;
    auto [at, made] = rows.try_emplace(frequency);
    tagFREQ_ROW_INFO& row = at->second;
    if (made)
        row.text = frequencyText + separator;
    if (row.lastColumn >= column)
        return nullptr;
    // With ";" and two cells per column, a row at 100 first filled by column 1 gets "100;" and
    // then ";;" for column 0, so the values of column 1 land in the fourth and fifth cells.
    for (int skipped = row.lastColumn + 1; skipped < column; ++skipped)
        row.text += separator.repeated(cellsPerColumn);
    row.lastColumn = column;
    // Map nodes do not move, so the pointer outlives later insertions. The column already counts
    // as filled, so the caller must append exactly cellsPerColumn cells.
    return &row;
}

// The same string carries the id out and the name back, so the id itself remains when no receiver
// changes it.
QString TranslatedSweepName(const QString& sweepId)
{
    QString name = sweepId;
    ZEMISendMessage(message::kGraphGetTranslatedSweepName, &name);
    return name;
}

} // namespace

CCSVExport::CCSVExport()
    : LYTLayoutDialog(kTemplateId, nullptr, QString(), false)
{
    setWindowTitle(ZmTranslate("CSV Comma-separated values"));
    for (int i = 0; i < kOptionCount; ++i) {
        auto* radio = new QRadioButton(ZmTranslate(kCsvOptionRadios[i].caption), this);
        radio->setObjectName(platform::controlName(kFirstOptionId + i));
        m_radios[size_t(i)] = radio;
    }
    // Each group excludes within itself only; the radios take their flags once grouped.
    for (int group = 0; group < kCsvOptionGroups; ++group) {
        // Qt makes radios of one parent exclude each other by default; without these groups all
        // seven would form a single choice.
        auto* buttons = new QButtonGroup(this);
        for (int i = 0; i < kOptionCount; ++i) {
            if (kCsvOptionRadios[i].group == group)
                buttons->addButton(m_radios[size_t(i)]);
        }
    }
    // The initial flags check radios 1, 2 and 6, one in each group.
    for (int i = 0; i < kOptionCount; ++i)
        m_radios[size_t(i)]->setChecked(m_options[size_t(i)]);
    m_ok = new QPushButton(ZmTranslate("OK"), this);
    m_ok->setObjectName(platform::controlName(IDOK));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ZmTranslate("Cancel"), this);
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    connect(m_ok, &QPushButton::clicked, this, &CCSVExport::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CCSVExport::reject);
}

CCSVExport::~CCSVExport() = default;

CCSVExport* CCSVExport::CreateNew()
{
    return new CCSVExport();
}

bool CCSVExport::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    CPane root = CreateRoot(lyt::VERTICAL, 10, 4);
    for (int i = 0; i < kOptionCount; ++i) {
        // With the present table the gaps fall before radios 2 and 5.
        if (i > 0 && kCsvOptionRadios[i].group != kCsvOptionRadios[i - 1].group)
            root << itemFixed(lyt::VERTICAL, 8);
        QRadioButton* radio = m_radios[size_t(i)];
        root << item(radio, lyt::FIXED_HEIGHT, radio->sizeHint().width(), radio->sizeHint().height());
    }
    root << itemGrowing(lyt::VERTICAL)
         << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL)
                                                            << item(m_ok, lyt::NORESIZE, 88, m_ok->sizeHint().height())
                                                            << item(m_cancel, lyt::NORESIZE, 88, m_cancel->sizeHint().height()));
    UpdateLayout();
    return true;
}

// The flags are taken over before the base class handles OK; a cancelled dialog does not pass
// through here and keeps the earlier flags.
void CCSVExport::OnOK()
{
    for (int i = 0; i < kOptionCount; ++i) {
        if (m_radios[size_t(i)])
            m_options[size_t(i)] = m_radios[size_t(i)]->isChecked();
    }
    LYTLayoutDialog::OnOK();
}

// Changes this one flag only. Checking the radio unchecks its neighbours on screen, but their
// flags stay until OnOK reads the radios, so a caller going straight to WriteFile clears them
// itself.
void CCSVExport::SetOption(Option option, bool on)
{
    m_options[size_t(option)] = on;
    if (QRadioButton* radio = m_radios[size_t(option)])
        radio->setChecked(on);
}

bool CCSVExport::Export(const QString& path, int format)
{
    if (format != 0)
        return false;
    if (RunCsvDialog(*this) != IDOK)
        return false;
    return WriteFile(path);
}

// When several flags of the group are set, visible sweeps win over the file and the file over the
// single sweep. True with an empty list means there was nothing to gather, which WriteFile answers
// with its question.
bool CCSVExport::GatherSweepIds(QStringList& sweepIds) const
{
    sweepIds.clear();
    if (GetOption(VisibleSweeps)) {
        ZEMISendMessage(message::kGraphGetVisibleSweeps, &sweepIds);
    } else if (GetOption(SelectedFile)) {
        tagIDLIST_DATA file;
        ZEMISendMessage(message::kGraphGetSelectedFile, &file.id);
        if (!file.id.isEmpty())
            ZEMISendMessage(message::kGraphGetFileSweepList, &file);
        sweepIds = file.list;
    } else if (GetOption(SelectedSweep)) {
        QString sweepId;
        ZEMISendMessage(message::kGraphGetSelectedSweep, &sweepId);
        // Returning false here, not an empty list, keeps WriteFile from asking about the first
        // file after this message.
        if (sweepId.isEmpty()) {
            TransMessageBox(ZmTranslate("No sweep has been selected in the legend.\nOperation aborted!"),
                            unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
            return false;
        }
        sweepIds.append(sweepId);
    }
    return true;
}

bool CCSVExport::WriteFile(const QString& path)
{
    QStringList sweepIds;
    if (!GatherSweepIds(sweepIds))
        return false;
    if (sweepIds.isEmpty()) {
        int files = 0;
        // The count bounds the questions: two files without sweeps ask at most twice, and a count
        // of 0 asks nothing and ends the export.
        ZEMISendRequest(message::kGraphReqFileCount, &files);
        // Each file of the legend is offered once: a legend whose files hold no sweep ends the
        // export instead of asking for ever.
        for (int moves = 0; sweepIds.isEmpty() && moves < files; ++moves) {
            const int answer = TransMessageBox(ZmTranslate("No file selected in the legend. Would you like to select the first file?"),
                                               unsigned{platform::prompt::YesNoCancel} | platform::prompt::IconQuestion);
            if (answer != platform::prompt::AnswerYes)
                return false;
            ZEMISendMessage(message::kGraphMoveNextFile, nullptr);
            if (!GatherSweepIds(sweepIds))
                return false;
        }
        if (sweepIds.isEmpty())
            return false;
    }

    QStringList lines;
    // Stored values win when both flags are set. ShownCurveLines takes its curves from the active
    // tab, not from the sweep ids.
    if (GetOption(StoredValues))
        lines = StoredValueLines(sweepIds);
    else if (!GetOption(CurvesShown) || !ShownCurveLines(lines))
        return false;

    // The target is touched only after all lines exist, so an export that ends earlier leaves an
    // existing file as it was.
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1StringView("\r\n");
    }
    return platform::writeWholeFile(path, text.toUtf8());
}

// Separator and Number both go by SemicolonAndComma alone and must agree: a decimal comma between
// comma columns would split 1.5 into two cells.
QString CCSVExport::Separator() const
{
    return GetOption(SemicolonAndComma) ? QStringLiteral(";") : QStringLiteral(",");
}

QString CCSVExport::Number(double value) const
{
    char text[kNumberGChars];
    const char* end = WriteNumberG(text, value);
    QString number = QString::fromLatin1(text, end - text);
    if (GetOption(SemicolonAndComma))
        number.replace(u'.', u',');
    return number;
}

QStringList CCSVExport::StoredValueLines(const QStringList& sweepIds) const
{
    const QString separator = Separator();
    QString header = QStringLiteral("Frequency (Hz)") + separator;
    CsvRowMap rows;
    for (int column = 0; column < sweepIds.size(); ++column) {
        const QString name = TranslatedSweepName(sweepIds[column]);
        header += name + QStringLiteral(" (dB)") + separator + name + QStringLiteral(" (Degrees)") + separator;
        // Fetched anew for each sweep and dropped at the end of the pass, so the raw points of one
        // sweep at a time are held here.
        tagRAWVALUES_DATA raw;
        raw.sweepId = sweepIds[column];
        ZEMISendMessage(message::kGraphAcquireRawData, &raw);
        for (const tagRAWPOINT_DATA& point : raw.points) {
            // The third magnitude and the third phase; a point without them has nothing to give.
            if (point.values.size() < 6)
                continue;
            const double frequency = double(point.frequency);
            tagFREQ_ROW_INFO* row = RowForColumn(rows, frequency, column, Number(frequency), separator, 2);
            if (row == nullptr)
                continue;
            // A magnitude of 0.1 gives 20 * log10(0.1) = -20 dB.
            const double decibels = 20.0 * std::log10(double(point.values[2]));
            // Two cells, each closed by a separator, matching the 2 passed to RowForColumn and the
            // two header cells of the sweep.
            row->text += Number(decibels) + separator + Number(RadToDeg(double(point.values[5]))) + separator;
        }
    }
    QStringList lines{header};
    for (const auto& [frequency, row] : rows)
        lines.append(row.text);
    return lines;
}

// When it returns false, lines is left untouched. An active tab without curves gives the header
// line alone and true.
bool CCSVExport::ShownCurveLines(QStringList& lines) const
{
    tagGETCUSTOMTAB_DATA request;
    ZEMISendMessage(message::kZemiGetCustomTab, &request);
    if (request.tab == nullptr)
        return false;
    const tagCURVEDATA_LIST curves = CBasicExport::GatherTabCurves(*request.tab);
    const QString separator = Separator();
    QString header = QStringLiteral("Frequency (Hz)") + separator;
    CsvRowMap rows;
    for (int column = 0; column < int(curves.items.size()); ++column) {
        const tagCURVE_DATA& curve = curves.items[size_t(column)];
        header += TranslatedSweepName(curve.secondText) + QStringLiteral(" (") + curve.thirdText + QStringLiteral(")")
                + separator;
        // A negative count is read as 0, and the shorter array limits the rest: a count of 5 with
        // four x and three y values reads three points.
        const size_t points = std::min({size_t(std::max(curve.count, 0)), curve.x.size(), curve.y.size()});
        for (size_t i = 0; i < points; ++i) {
            // One cell per curve here, so a skipped curve adds a single separator.
            tagFREQ_ROW_INFO* row = RowForColumn(rows, curve.x[i], column, Number(curve.x[i]), separator, 1);
            if (row != nullptr)
                row->text += Number(curve.y[i]) + separator;
        }
    }
    lines = QStringList{header};
    // The map hands the rows out by ascending frequency, whatever order the curves brought them
    // in.
    for (const auto& [frequency, row] : rows)
        lines.append(row.text);
    return true;
}

QString CCSVExport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("CSV Comma-separated values") + QStringLiteral(" (*.csv)|*.csv|") : QString();
}

QString CCSVExport::GetDefaultExtension(int format)
{
    return format == 0 ? QStringLiteral(".csv") : QString();
}

int CCSVExport::GetFormatCount()
{
    return 1;
}

IBaseExport* CCSVExport::CreateInstance()
{
    return CreateNew();
}

// Fits because the constructor is private and CreateNew allocates with new; the pointer must not
// be used afterwards.
void CCSVExport::Release()
{
    delete this;
}

// Hands back the previous runner so a caller can restore it; an empty one makes RunCsvDialog use
// DoModal again.
CsvExportDialogRunner SetCsvExportDialogRunner(CsvExportDialogRunner runner)
{
    return std::exchange(InstalledCsvDialogRunner(), std::move(runner));
}
