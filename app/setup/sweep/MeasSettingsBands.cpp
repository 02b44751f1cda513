// The band table of the sweep settings dialog: the grid, the insertion rule, the entry fields and
// the checks on OK.
#include "app/setup/sweep/MeasSettingsDlg.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace {

constexpr COLORREF kShadedBandRow = RGB(235, 235, 235);
constexpr COLORREF kPlainBandRow = RGB(255, 255, 255);
// The ID column is fixed at this width. StretchBandColumns takes it off the available room before
// sharing the rest out.
constexpr int kIdColumnWidth = 20;
// The P / D limits and the minimum limit decide whether UpdateAddButton enables the Add button.
// AddBand does not apply them, so bands from a loaded list are not measured against them.
constexpr int kMinPointsPerDecade = 1;
constexpr int kMaxPointsPerDecade = 32000;
constexpr double kMaxMinimumValue = 30000.0;

// The position in this array is the column number, so the order must follow the column enumeration
// of the dialog class.
constexpr const char* kBandHeadings[CMeasSettingsDlg::ColumnCount] = {
    "ID", "Start Freq", "Stop Freq", "P / D", "Min Time", "Min Cycles", "Min Skip Time", "Min Skip Cycles", "Mode"};

// The columns whose cells keep the exact number beside their text.
constexpr int kBandValueColumns[] = {CMeasSettingsDlg::ColStart,   CMeasSettingsDlg::ColStop,
                                     CMeasSettingsDlg::ColMinTime, CMeasSettingsDlg::ColMinCycles,
                                     CMeasSettingsDlg::ColMinSkipTime, CMeasSettingsDlg::ColMinSkipCycles};

// Both ends belong to the range: 0 and 30000 pass, 30000.5 does not. A NaN fails both comparisons
// and is rejected.
bool isBandMinimumInRange(double value)
{
    return value >= 0.0 && value <= kMaxMinimumValue;
}

// A band's values with every field marked "keep" (-1) except those the caller sets.
tagSWEEPBAND_DATA keepAllBandCells()
{
    // The mode has no "keep" value. UpdateBandRow leaves it alone when its writeMode argument is
    // false, which is how this record is used.
    tagSWEEPBAND_DATA keep;
    keep.startFrequency = keep.stopFrequency = -1;
    keep.pointsPerDecade = -1;
    keep.minTime = keep.minCycles = keep.minSkipTime = keep.minSkipCycles = -1;
    return keep;
}

// Shared by AddBand and CheckFrequencies, so that a refused band and a wrong entry give the same
// message.
constexpr const char kStopAboveStartText[] = "Stop Freq must be greater than Start Freq.";

} // namespace

// --- Messages ------------------------------------------------------------------------------------

void CMeasSettingsDlg::ShowWarning(const char* text)
{
    TransMessageBox(ZmTranslate(text), unsigned{platform::prompt::Ok} | unsigned{platform::prompt::IconWarning});
}

bool CMeasSettingsDlg::AskYesNo(const char* text)
{
    // Anything but an explicit Yes counts as no, so callers must make "no" the outcome that
    // changes less.
    return TransMessageBox(ZmTranslate(text), unsigned{platform::prompt::YesNo} |
                                                  unsigned{platform::prompt::IconQuestion}) ==
           platform::prompt::AnswerYes;
}

// --- Grid ----------------------------------------------------------------------------------------

void CMeasSettingsDlg::SetupBandGrid()
{
    m_grid.SetColumnCount(ColumnCount);
    // Row 0 is the fixed heading row and the bands start at row 1. An empty table therefore has
    // one grid row.
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    m_grid.SetListMode(true);
    m_grid.SetSingleRowSelection(true);
    // The cells change only through the table's rules.
    m_grid.SetEditable(false);
    for (int column = 0; column < ColumnCount; ++column)
        m_grid.SetItemText(0, column, ZmTranslate(kBandHeadings[column]));
    m_grid.SetColumnWidth(ColId, kIdColumnWidth);
    // The grid's client area takes its new size after the dialog's resize has run, so the
    // columns follow the client area itself.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(m_grid.GetWnd()))
        view->viewport()->installEventFilter(this);
    // The event filter reacts to later resizes, so the first distribution has to be made here.
    StretchBandColumns();
}

void CMeasSettingsDlg::StretchBandColumns()
{
    // OnSize can arrive after the grid window exists but before SetupBandGrid has set the columns.
    // The column count test keeps that call from addressing columns that are not there.
    const auto* view = qobject_cast<const QAbstractScrollArea*>(m_grid.GetWnd());
    if (view == nullptr || m_grid.GetColumnCount() != ColumnCount)
        return;
    // The ID column keeps its width; the others share the rest, the last taking the remainder.
    const int room = std::max(0, view->viewport()->width() - kIdColumnWidth);
    // With a client width of 827 the room is 807 and the share is 807 / 8 = 100. Seven columns get
    // 100 and the Mode column gets 807 - 700 = 107, so no strip stays empty at the right.
    const int share = room / (ColumnCount - 1);
    m_grid.SetColumnWidth(ColId, kIdColumnWidth);
    for (int column = ColStart; column < ColumnCount; ++column)
        m_grid.SetColumnWidth(column, column == ColMode ? room - share * (ColumnCount - 2) : share);
}

int CMeasSettingsDlg::GetBandCount() const
{
    // The heading row is not a band. The lower bound of 0 covers a grid that has no rows yet.
    return std::max(0, m_grid.GetRowCount() - 1);
}

QString CMeasSettingsDlg::FormatCellValue(double value) const
{
    return ZEMIFormatValue(value, -1, -1, false, true, m_separator);
}

void CMeasSettingsDlg::WriteValueCell(int row, int column, double value)
{
    // Text and number are written together because ReadValueCell prefers the number. Changing the
    // text alone would leave the band's old value in force.
    m_grid.SetItemText(row, column, FormatCellValue(value));
    if (auto* cell = dynamic_cast<CBandValueCell*>(m_grid.GetCell(row, column)))
        cell->value = value;
}

void CMeasSettingsDlg::CopyCell(int sourceRow, int targetRow, int column)
{
    m_grid.SetItemText(targetRow, column, m_grid.GetItemText(sourceRow, column));
    // A source without a number clears the target's number too. Otherwise ReadValueCell would go
    // on returning the target's old value beside the newly copied text.
    const auto* source = dynamic_cast<const CBandValueCell*>(m_grid.GetCell(sourceRow, column));
    if (auto* target = dynamic_cast<CBandValueCell*>(m_grid.GetCell(targetRow, column)))
        target->value = source != nullptr ? source->value : std::nullopt;
}

double CMeasSettingsDlg::ReadValueCell(int row, int column) const
{
    // The stored number comes first because the displayed text may be rounded, while AddBand and
    // CheckBands compare limits with == and !=.
    if (const auto* cell = dynamic_cast<const CBandValueCell*>(m_grid.GetCell(row, column)); cell && cell->value)
        return *cell->value;
    // Without a stored number the text is parsed after its separator becomes a point, so "0,5" is
    // read as 0.5 where the separator is a comma.
    QString text = m_grid.GetItemText(row, column);
    text.replace(m_separator, u'.');
    return strToFloat(text);
}

bool CMeasSettingsDlg::IsLogarithmicRow(int row) const
{
    // The cell holds the translated word that UpdateBandRow wrote, so the comparison uses the
    // translation as well. Any other text, an empty cell included, counts as logarithmic.
    return m_grid.GetItemText(row, ColMode).compare(ZmTranslate("Linear"), Qt::CaseInsensitive) != 0;
}

int CMeasSettingsDlg::InsertBandRow(int position)
{
    // A position past the last band is handed to the grid as -1 for an append. Callers must go on
    // with the returned row, not with the position they passed.
    const int row = m_grid.InsertRow(QString(), position > GetBandCount() ? -1 : position);
    // The cell types have to be set before any value is written. WriteValueCell stores the exact
    // number only in a CBandValueCell and would otherwise leave nothing but text.
    for (const int column : kBandValueColumns)
        m_grid.SetCellType<CBandValueCell>(row, column);
    return row;
}

void CMeasSettingsDlg::UpdateBandRow(int row, const tagSWEEPBAND_DATA& values, bool writeMode)
{
    // Pairs each numeric column with its value. P / D is handled separately because its cell is
    // plain text without a stored number.
    const struct
    {
        int column;
        double value;
    } cells[] = {{ColStart, values.startFrequency}, {ColStop, values.stopFrequency},
                 {ColMinTime, values.minTime},      {ColMinCycles, values.minCycles},
                 {ColMinSkipTime, values.minSkipTime}, {ColMinSkipCycles, values.minSkipCycles}};
    for (const auto& cell : cells) {
        // -1 leaves the cell as it is. A trim that sets only startFrequency to 200 rewrites the
        // start cell and keeps the stop, the minimums and P / D.
        if (cell.value != -1)
            WriteValueCell(row, cell.column, cell.value);
    }
    if (values.pointsPerDecade != -1)
        m_grid.SetItemText(row, ColPD, QString::number(values.pointsPerDecade));
    if (writeMode)
        m_grid.SetItemText(row, ColMode, ZmTranslate(values.bandMode ? "Logarithmic" : "Linear"));
}

void CMeasSettingsDlg::CopyBandRow(int source, int target, const tagSWEEPBAND_DATA& values, bool writeMode)
{
    // The ID is left out because RenumberBands assigns it from the row position. P / D lies inside
    // this range and is copied as text.
    for (int column = ColStart; column <= ColMinSkipCycles; ++column)
        CopyCell(source, target, column);
    m_grid.SetItemText(target, ColMode, m_grid.GetItemText(source, ColMode));
    // The overrides go on after the copy, so a field set in values replaces the copied one and a
    // field marked -1 keeps it.
    UpdateBandRow(target, values, writeMode);
}

void CMeasSettingsDlg::RenumberBands()
{
    // IDs count from 0, so the band in grid row 1 shows ID 0. Every insertion or deletion shifts
    // the rows below it, so IDs and stripes are redone for the whole table.
    for (int row = 1; row <= GetBandCount(); ++row) {
        m_grid.SetItemText(row, ColId, QString::number(row - 1));
        const COLORREF colour = (row % 2 == 1) ? kShadedBandRow : kPlainBandRow;
        for (int column = ColStart; column < ColumnCount; ++column)
            m_grid.SetItemBkColour(row, column, colour);
    }
}

int CMeasSettingsDlg::RefuseForMaximum()
{
    // A long list loaded at once reports the limit once, not once for every band beyond it.
    if (!(m_loadingBands && m_maximumShownInLoad))
        ShowWarning("You have reached the maximum amount of bands!");
    if (m_loadingBands)
        m_maximumShownInLoad = true;
    // The same value with which AddBand reports a refusal, so AddBand can return this call
    // directly.
    return -1;
}

// --- The insertion rule --------------------------------------------------------------------------

int CMeasSettingsDlg::AddBand(double start, double stop, int pointsPerDecade, double minTime, double minCycles,
                              double minSkipTime, double minSkipCycles, bool logarithmic)
{
    // The rule below needs a band of positive width, whether it was typed, stored in a file or
    // kept as a preset; anything else would corrupt the neighbouring bands.
    if (!(start < stop)) {
        // The test is written as a negation so that a NaN limit, for which every comparison is
        // false, is refused here too.
        ShowWarning(kStopAboveStartText);
        return -1;
    }
    const tagSWEEPBAND_DATA band{start, stop, pointsPerDecade, minTime, minCycles, minSkipTime, minSkipCycles,
                                 logarithmic};
    const int count = GetBandCount();
    // Taken before any row changes. Each branch below decides on it before it trims or deletes, so
    // a refused band leaves the table as it was.
    const bool full = count >= kMaxBands;

    // r1: the first band ending above the new start; r2: the last band starting below the new stop.
    int r1 = 0;
    // The rows are in ascending order and do not overlap, and the rest of the rule relies on that.
    // The comparison is strict, so a band that merely touches the new one is not affected: for
    // bands 1-10 and 10-100 and a new start of 10, r1 is row 2.
    for (int row = 1; row <= count && r1 == 0; ++row) {
        if (BandStop(row) > start)
            r1 = row;
    }
    int r2 = 0;
    // r2 stays 0 when the new band ends at or below the start of the first one. For bands 1-10,
    // 10-100 and 100-1000 and a new band 20-200, r1 is 2 and r2 is 3.
    for (int row = count; row >= 1 && r2 == 0; --row) {
        if (BandStart(row) < stop)
            r2 = row;
    }

    int row = -1;
    if (r1 == 0) {
        if (full)
            return RefuseForMaximum();
        // No band reaches above the new start, or the table is empty, so the new band goes to the
        // end.
        row = InsertBandRow(count + 1);
    } else if (r1 == r2) {
        // The new band overlaps exactly one existing band. The cases below differ in which part of
        // that band survives.
        const double bandStart = BandStart(r1);
        const double bandStop = BandStop(r1);
        if (bandStart == start && bandStop == stop) {
            // Equal limits replace the band in place. Its other values are overwritten at the end,
            // no row is added, and so the maximum does not matter.
            row = r1;
        } else if (bandStart >= start) {
            if (full)
                return RefuseForMaximum();
            if (bandStop <= stop) {
                // The existing band is covered completely. It is removed and the rule runs again
                // on the shorter table: for a lone band 10-100 and a new band 5-200 the second
                // pass finds no overlap and appends.
                m_grid.DeleteRow(r1);
                return AddBand(start, stop, pointsPerDecade, minTime, minCycles, minSkipTime, minSkipCycles,
                               logarithmic);
            }
            // The new band covers the lower end, so the existing one keeps its upper part. From
            // 100-1000 and a new 50-200 come 50-200 in row r1 and 200-1000 below it.
            tagSWEEPBAND_DATA trim = keepAllBandCells();
            trim.startFrequency = stop;
            UpdateBandRow(r1, trim, false);
            row = InsertBandRow(r1);
        } else if (stop >= bandStop) {
            if (full)
                return RefuseForMaximum();
            // The new band covers the upper end, so the existing one keeps its lower part. From
            // 10-100 and a new 50-200 come 10-50 in row r1 and 50-200 below it.
            tagSWEEPBAND_DATA trim = keepAllBandCells();
            trim.stopFrequency = start;
            UpdateBandRow(r1, trim, false);
            row = InsertBandRow(r1 + 1);
        } else {
            // A split needs two more rows.
            if (count + 2 > kMaxBands)
                return RefuseForMaximum();
            // The new band lies strictly inside the existing one. Both rows go in at or just below
            // r1, which pushes the original down to r1 + 2. From 10-1000 and a new 50-200 come
            // 10-50, 50-200 and 200-1000.
            const int lower = InsertBandRow(r1);
            row = InsertBandRow(r1 + 1);
            const int upper = r1 + 2;
            tagSWEEPBAND_DATA lowerRemainder = keepAllBandCells();
            lowerRemainder.stopFrequency = start;
            // The lower part must be copied before the upper part is trimmed, because it takes its
            // start frequency from the original row.
            CopyBandRow(upper, lower, lowerRemainder, false);
            tagSWEEPBAND_DATA upperRemainder = keepAllBandCells();
            upperRemainder.startFrequency = stop;
            UpdateBandRow(upper, upperRemainder, false);
        }
    } else {
        // Here the new band either spans several bands (r1 < r2) or falls into a gap or before the
        // first band (r2 < r1). In a gap neither band contains a new limit, so both flags are
        // false and nothing is trimmed.
        const bool keepFirst = BandStart(r1) < start && start < BandStop(r1);
        const bool keepLast = r2 != 0 && BandStart(r2) < stop && stop < BandStop(r2);
        const int firstDeleted = keepFirst ? r1 + 1 : r1;
        const int lastDeleted = keepLast ? r2 - 1 : r2;
        // For 1-10, 10-100, 100-1000 and 1000-10000 and a new 20-2000, r1 is 2 and r2 is 4. Both
        // outer bands are kept and only row 3 goes. Two adjacent kept bands, or a gap, give 0.
        const int deletions = std::max(0, lastDeleted - firstDeleted + 1);
        // Even a full table can take the new band when at least one covered band is deleted,
        // because that frees its row.
        if (deletions == 0 && full)
            return RefuseForMaximum();
        if (keepFirst) {
            tagSWEEPBAND_DATA trim = keepAllBandCells();
            trim.stopFrequency = start;
            UpdateBandRow(r1, trim, false);
        }
        // This trim has to come before the deletions, because r2 is a row number that stops being
        // right once rows above it are gone.
        if (keepLast) {
            tagSWEEPBAND_DATA trim = keepAllBandCells();
            trim.startFrequency = stop;
            UpdateBandRow(r2, trim, false);
        }
        // The rows below move up after each deletion, so the same row number is deleted
        // repeatedly.
        for (int removed = 0; removed < deletions; ++removed)
            m_grid.DeleteRow(firstDeleted);
        // This position lies directly below a kept first band and directly above a kept last one,
        // which preserves the ascending order.
        row = InsertBandRow(firstDeleted);
    }

    UpdateBandRow(row, band, true);
    // Insertions and deletions have shifted rows, so IDs and stripes are renewed before the new
    // row is selected.
    RenumberBands();
    m_grid.SelectRow(row);
    if (QWidget* view = m_grid.GetWnd())
        view->update();
    // No band is current after an insertion. OnDeleteBand does nothing until OnBandSelChanged sets
    // a row again.
    m_currentRow = -1;
    return row;
}

void CMeasSettingsDlg::LoadBands(const CSweepBandList* bands)
{
    // Without a list both the table and the inverted box stay as they are.
    if (bands == nullptr)
        return;
    m_invertedCheck->setChecked(bands->inverted);
    m_loadingBands = true;
    m_maximumShownInLoad = false;
    for (const auto& band : *bands) {
        // Stored bands go through the same insertion rule as typed ones, so a later band cuts an
        // earlier one: 10-100 followed by 50-200 loads as 10-50 and 50-200. A refused band is left
        // out and loading continues.
        AddBand(band->startFrequency, band->stopFrequency, band->pointsPerDecade, band->minTime, band->minCycles,
                band->minSkipTime, band->minSkipCycles, band->bandMode);
    }
    m_loadingBands = false;
}

std::unique_ptr<CSweepBandList> CMeasSettingsDlg::BuildBandList() const
{
    auto list = std::make_unique<CSweepBandList>();
    // Taken from the value OnOK saved, not from the check box, so OnOK must have run before this
    // is called.
    list->inverted = m_invertedAtOk;
    for (int row = 1; row <= GetBandCount(); ++row) {
        tagSWEEPBAND_DATA band;
        band.startFrequency = BandStart(row);
        band.stopFrequency = BandStop(row);
        // P / D has only text to read from. The saturating cast keeps a number too large for int
        // at the limit.
        band.pointsPerDecade = ZEMISaturatedCast<int>(strToFloat(m_grid.GetItemText(row, ColPD)));
        band.minTime = ReadValueCell(row, ColMinTime);
        band.minCycles = ReadValueCell(row, ColMinCycles);
        band.minSkipTime = ReadValueCell(row, ColMinSkipTime);
        band.minSkipCycles = ReadValueCell(row, ColMinSkipCycles);
        band.bandMode = IsLogarithmicRow(row);
        list->AddTail(band);
    }
    return list;
}

bool CMeasSettingsDlg::CheckBands()
{
    // Compares each band with the one above it. Exact comparison works because trimming writes the
    // very number of the new band's limit into its neighbour.
    for (int row = 2; row <= GetBandCount(); ++row) {
        if (BandStart(row) != BandStop(row - 1)) {
            // Asked for the first gap only, however many there are. A refusal keeps the dialog
            // open, since OnOK then returns early.
            if (!AskYesNo("You have a gap in your band configuration.\nContinue anyway?"))
                return false;
            break;
        }
    }
    if (GetBandCount() == 0) {
        ShowWarning("You must specify one or more bands");
        return false;
    }
    return true;
}

// --- Entry fields --------------------------------------------------------------------------------

void CMeasSettingsDlg::UpdateAddButton()
{
    const double start = m_startEdit->GetDouble();
    const double stop = m_stopEdit->GetDouble();
    const int pointsPerDecade = m_pdEdit->GetInt();
    // The frequency limits themselves are allowed, but the width must be greater than zero. One
    // failing field is enough to disable the button.
    const bool valid = stop - start > 0 && start >= m_minFreq && stop <= m_maxFreq &&
                       pointsPerDecade >= kMinPointsPerDecade && pointsPerDecade <= kMaxPointsPerDecade &&
                       isBandMinimumInRange(m_minTimeEdit->GetDouble()) && isBandMinimumInRange(m_minCyclesEdit->GetDouble()) &&
                       isBandMinimumInRange(m_minSkipTimeEdit->GetDouble()) &&
                       isBandMinimumInRange(m_minSkipCyclesEdit->GetDouble());
    m_addButton->setEnabled(valid);
}

void CMeasSettingsDlg::CheckFrequencies()
{
    // The button is brought up to date even while the guard suppresses the message below.
    UpdateAddButton();
    if (m_updateGuard)
        return;
    const double start = m_startEdit->GetDouble();
    const double stop = m_stopEdit->GetDouble();
    const char* problem = nullptr;
    CVLDNumericEdit* field = nullptr;
    // One problem is reported at a time, the width first. With a lower limit of 0.1, an entry of
    // 0.05 to 10 passes the width test and is then reported as too low.
    if (stop - start <= 0) {
        problem = kStopAboveStartText;
        field = m_startEdit;
    } else if (start < m_minFreq) {
        problem = "Start Freq is too low.";
        field = m_startEdit;
    } else if (stop > m_maxFreq) {
        problem = "Stop Freq is too high.";
        field = m_stopEdit;
    }
    if (problem == nullptr)
        return;
    // The message and the focus move cause focus changes of their own, which must not check again.
    m_updateGuard = true;
    ShowWarning(problem);
    field->setFocus();
    field->selectAll();
    m_updateGuard = false;
}

void CMeasSettingsDlg::OnStartFreqChange()
{
    // The start decides the validity of the band as much as the stop does.
    UpdateAddButton();
    // m_changed marks entries that have not reached the table yet. It leads to the discard
    // question on a new selection and on OK.
    if (!m_updateGuard)
        m_changed = true;
}

void CMeasSettingsDlg::OnStopFreqChange()
{
    UpdateAddButton();
    if (!m_updateGuard)
        m_changed = true;
}

void CMeasSettingsDlg::OnBandFieldChange()
{
    if (m_updateGuard)
        return;
    UpdateAddButton();
    m_changed = true;
}

void CMeasSettingsDlg::OnAddBand()
{
    const double start = m_startEdit->GetDouble();
    const double stop = m_stopEdit->GetDouble();
    // Index 1 is "Logarithmic" by the order in which FillFieldDefaults adds the entries.
    const bool logarithmic = m_modeCombo->currentIndex() == 1;
    if (AddBand(start, stop, m_pdEdit->GetInt(), m_minTimeEdit->GetDouble(), m_minCyclesEdit->GetDouble(),
                m_minSkipTimeEdit->GetDouble(), m_minSkipCyclesEdit->GetDouble(), logarithmic) == -1)
        return;
    // Proposes the adjoining band of the same width: after 20-200 the fields show 200-380. A
    // refused band returns above and leaves the entries to be corrected.
    m_startEdit->SetDouble(stop, true);
    m_stopEdit->SetDouble(stop + (stop - start), true);
    m_stopEdit->setFocus();
    m_deleteButton->setEnabled(false);
    // Cleared last, because setting the two fields above can run the change handlers, which set
    // it.
    m_changed = false;
}

void CMeasSettingsDlg::OnDeleteBand()
{
    // The current row is 0 or -1 when no band is chosen, and the range check below rejects both.
    const int row = m_currentRow;
    const int count = GetBandCount();
    if (row < 1 || row > count)
        return;
    // Removing the first or the last band leaves no gap between others, so only an inner band
    // leads to the question. Deleting 50-200 from 10-50, 50-200 and 200-1000 gives 10-200 and
    // 200-1000 on Yes. Any other answer still deletes the band but leaves the gap.
    if (row != 1 && row != count &&
        AskYesNo("Deleting this band will create a gap in your band configuration.\nWould you like to cover this "
                     "gap using your existing bands?"))
        CopyCell(row, row - 1, ColStop);
    m_grid.DeleteRow(row);
    if (QWidget* view = m_grid.GetWnd())
        view->update();
    RenumberBands();
    m_currentRow = 0;
    m_deleteButton->setEnabled(false);
}

void CMeasSettingsDlg::OnBandSelChanged(int row)
{
    // When the user keeps the edits, the highlight goes back to the former row, or is removed if
    // there was none. The fields and m_currentRow stay untouched.
    if (m_changed && !AskYesNo("Discard your changes?")) {
        if (m_currentRow >= 1)
            m_grid.SelectRow(m_currentRow);
        else
            m_grid.ResetSelectedRange();
        if (QWidget* view = m_grid.GetWnd())
            view->update();
        return;
    }
    // The heading row and rows past the last band are ignored.
    if (row < 1 || row > GetBandCount())
        return;
    m_currentRow = row;
    LoadBandIntoFields(row);
    // Asked on every selection, so that picking a band of a measured sweep does not turn its
    // buttons back on.
    const bool editable = !IsSweepMeasured();
    m_deleteButton->setEnabled(editable);
    // Must follow LoadBandIntoFields, because filling the fields runs UpdateAddButton, which could
    // enable the button for a measured sweep.
    m_addButton->setEnabled(editable);
}

void CMeasSettingsDlg::LoadBandIntoFields(int row)
{
    const struct
    {
        CVLDNumericEdit* field;
        int column;
    } fields[] = {{m_startEdit, ColStart},         {m_stopEdit, ColStop},
                  {m_pdEdit, ColPD},               {m_minTimeEdit, ColMinTime},
                  {m_minCyclesEdit, ColMinCycles}, {m_minSkipTimeEdit, ColMinSkipTime},
                  {m_minSkipCyclesEdit, ColMinSkipCycles}};
    for (const auto& entry : fields) {
        // The cell's exact number where it has one, so that the field holds what the band holds.
        if (entry.column == ColPD)
            entry.field->SetText(m_grid.GetItemText(row, ColPD));
        else
            entry.field->SetDouble(ReadValueCell(row, entry.column), true);
    }
    m_modeCombo->setCurrentIndex(IsLogarithmicRow(row) ? 1 : 0);
    // Filling the fields has run the change handlers, so the mark is cleared after the last field.
    // What is shown now equals the band.
    m_changed = false;
}

bool CMeasSettingsDlg::event(QEvent* event)
{
    if (const GridNotification* note = GridNotification::match(event)) {
        if (note->id == m_grid.GetDlgCtrlID() && note->code == GRID_SELCHANGED)
            OnBandSelChanged(note->row);
        // Grid notifications end here even when the control or the code is a different one. Other
        // events go on to the base class.
        return true;
    }
    return LYTLayoutDialog::event(event);
}

bool CMeasSettingsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const auto* view = qobject_cast<const QAbstractScrollArea*>(m_grid.GetWnd());
        if (view != nullptr && watched == view->viewport())
            StretchBandColumns();
    }
    // The frequencies are checked on entering one of the fields that follow them. The start and
    // stop fields are not in this list, so the user can move between those two while the pair is
    // still inconsistent.
    if (event->type() == QEvent::FocusIn &&
        (watched == m_pdEdit || watched == m_minTimeEdit || watched == m_minCyclesEdit ||
         watched == m_minSkipTimeEdit || watched == m_minSkipCyclesEdit))
        CheckFrequencies();
    // The events are only observed. The base class still gets each one and decides whether it is
    // consumed.
    return LYTLayoutDialog::eventFilter(watched, event);
}
