/*
 * Shows the bands of one statistical technique in a grid, with the options beside them, and lets
 * the user add, edit and delete bands. ShowDialog remembers the file's bytes, runs the dialog and
 * restores them unless OK was pressed. Actions follow one cycle: write to the file, then call
 * FillDialog, which drops the band records, loads them again and rebuilds the grid. m_nSelectedRow
 * ties the grid to the records, row 1 being the first band, and m_showsDefaults marks techniques
 * whose bands did not come from the load.
 */
#include "analyzer/settings/XCorrAnalyzerSettings.h"

#include "analyzer/IBaseAnalyzer.h"
#include "analyzer/settings/XCorrAnalyzerEditor.h"
#include "analyzer/stats/BandStatistics.h"

#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Files.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

#include <algorithm>

namespace {

constexpr int kSettingsRowHeight = 23;
constexpr int kSettingsButtonWidth = 72;
// Label, two band edges and three levels; FillGrid and SizeColumns both rely on this count.
constexpr int kSettingsColumnCount = 6;
constexpr unsigned kQuestionYesNo = 0x24;
constexpr int kAnswerYes = 6;

// "%g %sHz" of the frequency scaled to its prefix: 1000 reads "1 kHz", 1000000 "1 MHz".
QString frequencyText(double frequency)
{
    // ScaleFrequency returns the prefix and also scales the variable, so it must run before the
    // number is written: 1000 becomes 1 with the prefix "k".
    const QString prefix = CBandStatistics::ScaleFrequency(frequency);
    char number[kNumberGChars];
    char* end = WriteNumberG(number, frequency);
    return QString::fromLatin1(number, end - number) + QLatin1Char(' ') + prefix + QStringLiteral("Hz");
}

// Gives null for a missing item and also for a window of another class, so one test covers both.
QComboBox* settingsCombo(IBaseGuiItem* item)
{
    return item != nullptr ? qobject_cast<QComboBox*>(item->GetWnd()) : nullptr;
}

QCheckBox* settingsCheck(IBaseGuiItem* item)
{
    return item != nullptr ? qobject_cast<QCheckBox*>(item->GetWnd()) : nullptr;
}

} // namespace

CXCorrAnalyzerSettings::CXCorrAnalyzerSettings(IBaseAnalyzer* analyzer)
    : m_pAnalyzer(analyzer)
{
}

CXCorrAnalyzerSettings::~CXCorrAnalyzerSettings() = default;

void CXCorrAnalyzerSettings::ShowDialog(QWidget* parent)
{
    // The copy has to be taken before the dialog runs, because the actions inside it write the
    // file at once.
    RememberFile();
    // Both flags start afresh for each run, so an earlier OK cannot keep a later cancel from
    // restoring the file.
    m_bFileWritten = false;
    m_bAccepted = false;
    m_pDialog = ZEMISpawnGuiItem(parent, this, ZmGuiDialog);
    if (m_pDialog == nullptr)
        return;
    m_pDialog->DoModal();
    // Whatever closed the dialog without OK takes back what its actions wrote.
    if (!m_bAccepted && m_bFileWritten)
        RestoreFile();
    m_pDialog->DestroyChildren();
    m_pDialog->Destroy();
    m_pDialog = nullptr;
    m_pGrid = m_pAddButton = m_pDeleteButton = m_pEditButton = m_pOkButton = m_pCancelButton = nullptr;
    m_pStatParamCombo = m_pMagnitudeCheck = m_pLimitEdit = nullptr;
    m_nSelectedRow = -1;
}

// An empty file is remembered as an empty array, not as a missing one, so RestoreFile writes it
// back empty. The reset drops a copy left by an earlier run.
void CXCorrAnalyzerSettings::RememberFile()
{
    QFile file(GetAnalyzerSettingsPath());
    if (file.open(QIODevice::ReadOnly))
        m_originalFile = file.readAll();
    else
        m_originalFile.reset();
}

void CXCorrAnalyzerSettings::RestoreFile() const
{
    const QString path = GetAnalyzerSettingsPath();
    if (m_originalFile)
        platform::writeWholeFile(path, *m_originalFile);
    else
        QFile::remove(path);
}

CGridCtrl* CXCorrAnalyzerSettings::Grid() const
{
    return m_pGrid != nullptr ? CGridCtrl::FromWnd(m_pGrid->GetWnd()) : nullptr;
}

IBaseGuiItem* CXCorrAnalyzerSettings::Spawn(int code, const QString& text, int width)
{
    return SpawnGuiItemWithText(m_pDialog->GetWnd(), this, code, text, width);
}

// The group is already added to the parent when it is returned. Layout 1 is used for rows and 0
// for columns; a width or height left out is passed on as -1.
IBaseGuiItem* CXCorrAnalyzerSettings::AddGroup(IBaseGuiItem* parent, int layout, int width, int height)
{
    IBaseGuiItem* group = Spawn(ZmGuiGroup, QString(), width);
    group->SetLayout(layout);
    group->SetHeight(height);
    group->Show(false);
    parent->AddItem(group);
    return group;
}

void CXCorrAnalyzerSettings::OnCreateGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root)
{
    // The items are built just for the dialog ShowDialog holds, so m_pDialog can be used below
    // without further checks.
    if (dialog == nullptr || dialog != m_pDialog || root == nullptr)
        return;
    QWidget* window = m_pDialog->GetWnd();
    if (m_pAnalyzer != nullptr)
        m_pDialog->SetText(m_pAnalyzer->GetName());

    // Empty groups of no size around the content keep the kit's spacing from the edges.
    root->SetLayout(0);
    AddGroup(root, 0, -1, 0);
    IBaseGuiItem* middle = AddGroup(root, 1);
    AddGroup(root, 0, -1, 0);
    AddGroup(middle, 0, 0);
    IBaseGuiItem* column = AddGroup(middle, 0);
    AddGroup(middle, 0, 0);

    IBaseGuiItem* bandArea = AddGroup(column, 0);
    m_pGrid = Spawn(ZmGuiGrid);
    bandArea->AddItem(m_pGrid);
    IBaseGuiItem* buttonRow = AddGroup(bandArea, 1, -1, kSettingsRowHeight);
    m_pAddButton = Spawn(ZmGuiButton, ZmTranslate("Add..."), kSettingsButtonWidth);
    m_pDeleteButton = Spawn(ZmGuiButton, ZmTranslate("Delete"), kSettingsButtonWidth);
    m_pEditButton = Spawn(ZmGuiButton, ZmTranslate("Edit..."), kSettingsButtonWidth);
    buttonRow->AddItem(m_pAddButton);
    buttonRow->AddItem(m_pDeleteButton);
    buttonRow->AddItem(m_pEditButton);
    // Filler between the band buttons and the technique choice.
    AddGroup(buttonRow, 0);

    const QString techniqueLabel = ZmTranslate("Statistical technique:");
    const int labelWidth = GetSystemTextWidth(window, techniqueLabel);
    QStringList titles;
    GetStatParamTitles(titles);
    // The row is sized by the widest translated title, so the choice does not change the layout: a
    // label of 120 and a widest title of 150 give 120 + 150 + 40 = 310.
    int widestTitle = 0;
    for (const QString& title : titles)
        widestTitle = std::max(widestTitle, GetSystemTextWidth(window, title));
    IBaseGuiItem* techniqueRow = AddGroup(buttonRow, 1, labelWidth + widestTitle + 40, kSettingsRowHeight);
    techniqueRow->AddItem(Spawn(ZmGuiStatic, techniqueLabel, labelWidth));
    // The combo is created empty; FillStatParamCombo adds the entries on each refresh.
    m_pStatParamCombo = Spawn(ZmGuiCombo);
    techniqueRow->AddItem(m_pStatParamCombo);

    IBaseGuiItem* limitRow = AddGroup(column, 1, -1, kSettingsRowHeight);
    m_pMagnitudeCheck = Spawn(ZmGuiCheckBox, ZmTranslate("Magnitude Difference Parameter") + QStringLiteral("     "), 250);
    limitRow->AddItem(m_pMagnitudeCheck);
    limitRow->AddItem(Spawn(ZmGuiStatic, ZmTranslate("Magnitude Difference limit:")));
    m_pLimitEdit = Spawn(ZmGuiEdit, QString(), 128);
    limitRow->AddItem(m_pLimitEdit);

    IBaseGuiItem* bottomRow = AddGroup(column, 1, -1, kSettingsRowHeight);
    AddGroup(bottomRow, 0);
    m_pOkButton = Spawn(ZmGuiButton, ZmTranslate("OK"), kSettingsButtonWidth);
    m_pCancelButton = Spawn(ZmGuiButton, ZmTranslate("Cancel"), kSettingsButtonWidth);
    bottomRow->AddItem(m_pOkButton);
    bottomRow->AddItem(m_pCancelButton);

    if (window != nullptr)
        window->resize(600, 400);
}

void CXCorrAnalyzerSettings::OnInitGuiItems(IBaseGuiItem*, IBaseGuiItem*)
{
    FillDialog();
}

// FillDialog and OnGuiItemMessage ask this first, which is why the code they reach uses the grid,
// combo, check box and edit without testing them again.
bool CXCorrAnalyzerSettings::HasItemWindows() const
{
    return Grid() != nullptr && settingsCombo(m_pStatParamCombo) != nullptr
        && settingsCheck(m_pMagnitudeCheck) != nullptr && m_pLimitEdit != nullptr && m_pLimitEdit->GetWnd() != nullptr;
}

// Clears the band records and loads new ones, so a pointer from SelectedBand must not be used
// after this call. The selection also goes back to the first band.
void CXCorrAnalyzerSettings::FillDialog()
{
    if (!HasItemWindows())
        return;
    CGridCtrl* grid = Grid();
    grid->DeleteAllItems();
    for (tagSTATPARAMS& entry : m_Settings.StatParams)
        entry.pBands->clear();

    // When loading fails, the dialog starts with Rxy, the magnitude check on and a limit of 0.25.
    if (!LoadAnalyzerSettings(m_Settings)) {
        m_Settings.nCurrentStatParam = kStatParamRxy;
        m_Settings.bMagnitudeDifference = true;
        m_Settings.dMagnitudeDifferenceLimit = 0.25;
    }
    for (int technique = 0; technique < kStatParamCount; ++technique) {
        tagSTATPARAMS& entry = m_Settings.StatParams[technique];
        // The flag is taken before the defaults are added, as afterwards the list no longer tells
        // where its bands came from. Every technique is treated, not just the shown one, because
        // SaveDialogSettings passes all of m_Settings on.
        m_showsDefaults[technique] = entry.pBands->empty();
        if (m_showsDefaults[technique]) {
            AddDefaultBands(*entry.pBands, technique);
            entry.nStatParam = technique;
        }
    }

    const int technique = m_Settings.nCurrentStatParam;
    FillGrid(technique);
    m_pLimitEdit->SetText(FormatSettingsNumber(m_Settings.dMagnitudeDifferenceLimit));
    settingsCheck(m_pMagnitudeCheck)->setChecked(m_Settings.bMagnitudeDifference);
    FillStatParamCombo(technique);

    // Row 0 is the header, so a count of 1 means there is no band to select.
    if (grid->GetRowCount() <= 1) {
        m_nSelectedRow = -1;
        EnableBandButtons(false);
    } else {
        grid->SelectRow(1);
        m_nSelectedRow = 1;
        EnableBandButtons(true);
    }
    settingsCombo(m_pStatParamCombo)->setMaxVisibleItems(10);
    // Comes last because it measures the cell texts and asks the combo for the technique; both
    // must be filled by now.
    SizeColumns();
}

// The technique chooses the wording, while the bands come from ShownBands, which goes by
// m_Settings.nCurrentStatParam; the caller must pass that same value.
void CXCorrAnalyzerSettings::FillGrid(int technique)
{
    CGridCtrl* grid = Grid();
    const bool falling = IsFallingStatParam(technique);
    const FreqBandArray& bands = ShownBands();
    grid->SetColumnCount(kSettingsColumnCount);
    // One header row plus one row per band, so three bands give four rows and row r shows band r -
    // 1.
    grid->SetRowCount(1 + static_cast<int>(bands.size()));
    grid->SetFixedRowCount(1);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetEditable(false);
    // The levels run from worst to best, the order in which the captions are written to columns 3,
    // 4 and 5 below.
    const char* const headers[] = {"Text",
                                   "Min freq",
                                   "Max freq",
                                   falling ? "Serious" : "Obvious",
                                   falling ? "Slight" : "Suspect",
                                   "Normal"};
    for (int column = 0; column < kSettingsColumnCount; ++column)
        grid->SetItemText(0, column, ZmTranslate(headers[column]));
    int row = 1;
    for (const auto& band : bands) {
        grid->SetItemText(row, 0, band->strLabel);
        grid->SetItemText(row, 1, frequencyText(band->dMinFreq));
        grid->SetItemText(row, 2, frequencyText(band->dMaxFreq));
        const std::array<QString, 3> levels = GetBandLevelCaptions(*band, technique);
        for (int level = 0; level < 3; ++level)
            grid->SetItemText(row, 3 + level, levels[level]);
        ++row;
    }
}

// Each entry carries its position as data, and GetSelectedStatParam reads that as the technique. A
// technique out of range selects entry 0, the same fallback ShownBands uses.
void CXCorrAnalyzerSettings::FillStatParamCombo(int technique)
{
    QComboBox* combo = settingsCombo(m_pStatParamCombo);
    combo->clear();
    QStringList titles;
    GetStatParamTitles(titles);
    for (int index = 0; index < titles.size(); ++index)
        combo->addItem(titles[index], index);
    combo->setCurrentIndex(technique >= 0 && technique < kStatParamCount ? technique : 0);
}

// A technique number out of range, such as 7, falls back to the bands of technique 0 instead of
// indexing past the array.
FreqBandArray& CXCorrAnalyzerSettings::ShownBands()
{
    const int technique = m_Settings.nCurrentStatParam;
    return *m_Settings.StatParams[technique >= 0 && technique < kStatParamCount ? technique : 0].pBands;
}

// Row 2 gives the band at index 1. No selection (-1), the header (0) and a row past the last band
// give null. The record stays owned by the list and goes with the next FillDialog.
tagFREQBAND* CXCorrAnalyzerSettings::SelectedBand()
{
    FreqBandArray& bands = ShownBands();
    if (m_nSelectedRow < 1 || m_nSelectedRow > static_cast<int>(bands.size()))
        return nullptr;
    return bands[static_cast<std::size_t>(m_nSelectedRow - 1)].get();
}

void CXCorrAnalyzerSettings::SizeColumns()
{
    CGridCtrl* grid = Grid();
    if (grid == nullptr)
        return;
    for (int column = 0; column < kSettingsColumnCount; ++column)
        grid->AutoSizeColumn(column);
    const int technique = GetSelectedStatParam();
    // These two techniques get equal number columns: widths of 60, 70, 90, 80 and 50 all become
    // 90. Otherwise each column keeps its own fitted width.
    if (technique == kStatParamRxy || technique == kStatParamNcepri) {
        int widest = 0;
        for (int column = 1; column < kSettingsColumnCount; ++column)
            widest = std::max(widest, grid->GetColumnWidth(column));
        for (int column = 1; column < kSettingsColumnCount; ++column)
            grid->SetColumnWidth(column, widest);
    }
    // The label column is expanded last, once the widths of the others are final.
    grid->ExpandColumn(0);
}

int CXCorrAnalyzerSettings::GetSelectedStatParam() const
{
    QComboBox* combo = settingsCombo(m_pStatParamCombo);
    if (combo == nullptr || combo->currentIndex() < 0)
        return kStatParamCrossCorrelation;
    const int technique = combo->currentData().toInt();
    return technique == kStatParamRxy || technique == kStatParamNcepri ? technique : kStatParamCrossCorrelation;
}

// The position of a title is its technique number, so reordering the list would change what a
// selected entry means.
void CXCorrAnalyzerSettings::GetStatParamTitles(QStringList& titles)
{
    titles.clear();
    titles << ZmTranslate("Cross-correlation") << ZmTranslate("DL/T 911 (Rxy)") << ZmTranslate("NCEPRI");
}

// Covers Delete and Edit, which need a selected band; Add works without one and is left alone.
void CXCorrAnalyzerSettings::EnableBandButtons(bool enable)
{
    for (IBaseGuiItem* button : {m_pDeleteButton, m_pEditButton}) {
        if (button != nullptr && button->GetWnd() != nullptr)
            button->GetWnd()->setEnabled(enable);
    }
}

// Accepts a decimal comma: "0,25" is read as 0.25.
double CXCorrAnalyzerSettings::LimitFromEdit() const
{
    QString text = m_pLimitEdit->GetText();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return strToFloat(text);
}

void CXCorrAnalyzerSettings::SaveDialogSettings()
{
    if (settingsCombo(m_pStatParamCombo) == nullptr || settingsCheck(m_pMagnitudeCheck) == nullptr
        || m_pLimitEdit == nullptr || m_pLimitEdit->GetWnd() == nullptr)
        return;
    m_Settings.nCurrentStatParam = GetSelectedStatParam();
    m_Settings.bMagnitudeDifference = settingsCheck(m_pMagnitudeCheck)->isChecked();
    m_Settings.dMagnitudeDifferenceLimit = LimitFromEdit();
    // Set before the write, so a cancel restores the file even if the write fails halfway.
    m_bFileWritten = true;
    SaveAnalyzerSettings(m_Settings);
}

// Does nothing when the shown bands were loaded from the file. Otherwise the save stores the
// defaults, so that the editor then adds to or changes a list the file holds.
void CXCorrAnalyzerSettings::StoreShownDefaults()
{
    const int technique = m_Settings.nCurrentStatParam;
    if (technique >= 0 && technique < kStatParamCount && m_showsDefaults[technique])
        SaveDialogSettings();
}

void CXCorrAnalyzerSettings::EditBand(tagFREQBAND* band)
{
    StoreShownDefaults();
    // The editor writes the file by itself, so the flag is set here for it; without it a cancel of
    // this dialog would keep the edited band.
    m_bFileWritten = true;
    CXCorrAnalyzerEditor editor(m_pAnalyzer, GetSelectedStatParam(), band);
    editor.Edit(m_pDialog->GetWnd());
}

// The whole list is saved afterwards, so deleting one of three default bands stores the other two
// as the technique's own.
void CXCorrAnalyzerSettings::DeleteSelectedBand()
{
    tagFREQBAND* band = SelectedBand();
    if (band == nullptr)
        return;
    QString question = ZmTranslate("Delete %s?");
    question.replace(QLatin1String("%s"), band->strLabel);
    if (TransMessageBox(question, kQuestionYesNo) != kAnswerYes)
        return;
    FreqBandArray& bands = ShownBands();
    // The erase releases the record, so band must not be used from here on; its label was needed
    // for the question above.
    bands.erase(bands.begin() + (m_nSelectedRow - 1));
    SaveDialogSettings();
    FillDialog();
}

// Passes the three options but no bands, so switching the technique does not store defaults that
// are merely shown. FillDialog then loads the new technique into m_Settings.
void CXCorrAnalyzerSettings::OnStatParamChange()
{
    m_bFileWritten = true;
    WriteXCorrSettings(GetSelectedStatParam(), settingsCheck(m_pMagnitudeCheck)->isChecked(), LimitFromEdit());
    FillDialog();
}

void CXCorrAnalyzerSettings::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    if (item == nullptr || !HasItemWindows())
        return;
    if (item == m_pOkButton) {
        SaveDialogSettings();
        // Keeps ShowDialog from restoring the old file; the Cancel branch leaves the flag false.
        m_bAccepted = true;
        EndDialog(QDialog::Accepted);
    } else if (item == m_pCancelButton) {
        EndDialog(QDialog::Rejected);
    } else if (item == m_pAddButton) {
        // A null band asks the editor for a new one. The refresh follows even if the editor was
        // cancelled, since the defaults may have been stored by then.
        EditBand(nullptr);
        FillDialog();
    } else if (item == m_pEditButton) {
        if (SelectedBand() == nullptr)
            return;
        // FillDialog selects row 1 again, so the row is kept here: after editing row 3 the
        // selection returns to row 3, provided the grid still has it.
        const int row = m_nSelectedRow;
        // The band the editor changes must be the one stored, so the defaults are stored first;
        // storing them keeps the band records, so the pointer stays valid.
        EditBand(SelectedBand());
        FillDialog();
        if (CGridCtrl* grid = Grid(); grid != nullptr && row < grid->GetRowCount()) {
            grid->SelectRow(row);
            m_nSelectedRow = row;
        }
    } else if (item == m_pDeleteButton) {
        DeleteSelectedBand();
    } else if (item == m_pGrid) {
        if (message != nullptr && message->message == ZMGUI_NOTIFY) {
            // A row of -1 leaves the buttons as they are; Edit and Delete then do nothing, because
            // SelectedBand returns null.
            m_nSelectedRow = message->row;
            if (m_nSelectedRow != -1)
                EnableBandButtons(true);
        }
    } else if (item == m_pStatParamCombo) {
        OnStatParamChange();
    }
}

// Ends the modal loop in ShowDialog, which then decides about restoring the file and destroys the
// items.
void CXCorrAnalyzerSettings::EndDialog(int result)
{
    if (auto* dialog = qobject_cast<QDialog*>(m_pDialog != nullptr ? m_pDialog->GetWnd() : nullptr))
        dialog->done(result);
}
