/*
 * Builds a small modal form for one frequency band, checks what was typed and hands the result to
 * SaveFreqBand. Edit spawns the dialog and blocks in DoModal; the item callbacks then create the
 * fields, fill them from the band and react to typing and the buttons. OK runs CheckInput, then
 * SaveBand, then EndDialog, and a refusal leaves the form open. The item pointers are shared by
 * these steps and are valid only until Edit destroys the items.
 */
#include "analyzer/settings/XCorrAnalyzerEditor.h"

#include "analyzer/IBaseAnalyzer.h"
#include "analyzer/settings/AnalyzerSettings.h"

#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMINumbers.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <memory>

namespace {

constexpr int kEditorRowHeight = 23;
constexpr int kEditorButtonWidth = 75;
constexpr int kEditorMinLabelWidth = 75;
constexpr int kEditorThresholdWidth = 100;
constexpr int kEditorSignWidth = 25;
constexpr int kEditorValueWordWidth = 45;

// A missing item reads as an empty string, so the helpers below need no null check of their own.
QString editorItemText(IBaseGuiItem* item)
{
    return item != nullptr ? item->GetText() : QString();
}

// Spaces alone count as blank, and a blank threshold means "not set" both in CheckInput and in
// SaveBand.
bool isBlank(IBaseGuiItem* item)
{
    return editorItemText(item).trimmed().isEmpty();
}

// CheckInput and SaveBand both parse through here, so the number that was checked is the number
// that gets stored.
double editorNumber(IBaseGuiItem* item)
{
    return ZEMIParseFloatValue(editorItemText(item));
}

void setEditorNumber(IBaseGuiItem* item, double value)
{
    if (item != nullptr)
        item->SetText(FormatSettingsNumber(value));
}

} // namespace

CXCorrAnalyzerEditor::CXCorrAnalyzerEditor(IBaseAnalyzer* analyzer, int technique, tagFREQBAND* band)
    : m_pAnalyzer(analyzer)
    , m_pBand(band)
    , m_nTechnique(technique)
{
}

CXCorrAnalyzerEditor::~CXCorrAnalyzerEditor() = default;

void CXCorrAnalyzerEditor::Edit(QWidget* parent)
{
    // OnCreateGuiItems compares its dialog with m_pDialog and builds nothing on a mismatch, so
    // this assignment has to come before the items are created.
    m_pDialog = ZEMISpawnGuiItem(parent, this, ZmGuiDialog);
    if (m_pDialog == nullptr)
        return;
    m_pDialog->DoModal();
    m_pDialog->DestroyChildren();
    m_pDialog->Destroy();
    // The items are gone from here on; clearing the pointers keeps the public accessors from
    // handing out destroyed items.
    m_pDialog = nullptr;
    m_pLabelEdit = m_pMinFreqEdit = m_pMaxFreqEdit = nullptr;
    m_pLevel1Edit = m_pLevel2Edit = m_pLevel1Copy = m_pLevel2Copy = nullptr;
    m_pOkButton = m_pCancelButton = nullptr;
}

IBaseGuiItem* CXCorrAnalyzerEditor::Spawn(int code, const QString& text, int width)
{
    return SpawnGuiItemWithText(m_pDialog->GetWnd(), this, code, text, width);
}

// The row is already added to the parent when it is returned; callers append their items from left
// to right.
IBaseGuiItem* CXCorrAnalyzerEditor::AddRow(IBaseGuiItem* parent, int height)
{
    IBaseGuiItem* row = Spawn(ZmGuiGroup);
    row->SetLayout(1);
    row->SetHeight(height);
    row->Show(false);
    parent->AddItem(row);
    return row;
}

// Level 0 normal, 1 suspect, 2 obvious. The signs are the boundaries the analyzer classifies
// with: a figure equal to a threshold counts to the better level.
void CXCorrAnalyzerEditor::AddLevelRow(IBaseGuiItem* group, int labelWidth, int level)
{
    // With A = 3 and B = 1 in the non-falling case the rows read "3 <= Value", "1 <= Value < 3"
    // and "Value < 1". With A = 2 and B = 4 in the falling case they read "2 >= Value", "4 >=
    // Value > 2" and "Value > 4".
    const bool falling = IsFallingStatParam(m_nTechnique);
    const char* const risingNames[] = {"Normal:", "Suspect:", "Obvious:"};
    const char* const fallingNames[] = {"Normal:", "Slight:", "Serious:"};
    const QString firstSign = falling ? QStringLiteral(">=") : QStringLiteral("<=");
    const QString secondSign = falling ? QStringLiteral(">") : QStringLiteral("<");

    IBaseGuiItem* row = AddRow(group, kEditorRowHeight);
    row->AddItem(Spawn(ZmGuiStatic, ZmTranslate(falling ? fallingNames[level] : risingNames[level]), labelWidth));
    if (level == 0) {
        m_pLevel1Edit = Spawn(ZmGuiEdit, QString(), kEditorThresholdWidth);
        row->AddItem(m_pLevel1Edit);
    } else if (level == 1) {
        m_pLevel2Edit = Spawn(ZmGuiEdit, QString(), kEditorThresholdWidth);
        row->AddItem(m_pLevel2Edit);
    } else {
        // The worst level has no first bound; the empty text takes the width of an edit so that
        // the signs stay in line with the rows above.
        row->AddItem(Spawn(ZmGuiStatic, QString(), kEditorThresholdWidth));
    }
    row->AddItem(Spawn(ZmGuiStatic, level == 2 ? QString() : firstSign, kEditorSignWidth));
    row->AddItem(Spawn(ZmGuiStatic, ZmTranslate("Value"), kEditorValueWordWidth));
    row->AddItem(Spawn(ZmGuiStatic, level == 0 ? QString() : secondSign, kEditorSignWidth));
    if (level == 0) {
        row->AddItem(Spawn(ZmGuiStatic, QString(), kEditorThresholdWidth));
    } else {
        // A reference to the member pointer, so the assignment below fills m_pLevel1Copy or
        // m_pLevel2Copy itself.
        IBaseGuiItem*& copy = level == 1 ? m_pLevel1Copy : m_pLevel2Copy;
        copy = Spawn(ZmGuiEdit, QString(), kEditorThresholdWidth);
        // The copy repeats the threshold typed one row above. Read-only keeps the user from giving
        // two neighbouring levels different boundaries; the text changes through OnGuiItemMessage.
        if (auto* edit = qobject_cast<QLineEdit*>(copy->GetWnd()))
            edit->setReadOnly(true);
        row->AddItem(copy);
    }
    // The rest of the row stays empty.
    row->AddItem(Spawn(ZmGuiStatic));
}

void CXCorrAnalyzerEditor::OnCreateGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root)
{
    if (dialog == nullptr || dialog != m_pDialog || root == nullptr)
        return;
    if (m_pAnalyzer != nullptr)
        m_pDialog->SetText(m_pAnalyzer->GetName());

    // The labels are measured in the wording AddLevelRow will use, so one width fits the frequency
    // rows and the level rows and their fields start at the same place.
    const bool falling = IsFallingStatParam(m_nTechnique);
    const char* const labels[] = {"Label:", "Min Freq:", "Max Freq:", "Normal:",
                                  falling ? "Slight:" : "Suspect:", falling ? "Serious:" : "Obvious:"};
    int labelWidth = kEditorMinLabelWidth;
    for (const char* label : labels)
        labelWidth = std::max(labelWidth, GetSystemTextWidth(m_pDialog->GetWnd(), ZmTranslate(label)));

    root->SetLayout(0);
    IBaseGuiItem* labelRow = AddRow(root, kEditorRowHeight);
    labelRow->AddItem(Spawn(ZmGuiStatic, ZmTranslate("Label:"), labelWidth));
    m_pLabelEdit = Spawn(ZmGuiEdit, ZmTranslate("Text"));
    labelRow->AddItem(m_pLabelEdit);
    IBaseGuiItem* minRow = AddRow(root, kEditorRowHeight);
    minRow->AddItem(Spawn(ZmGuiStatic, ZmTranslate("Min Freq:"), labelWidth));
    m_pMinFreqEdit = Spawn(ZmGuiEdit);
    minRow->AddItem(m_pMinFreqEdit);
    IBaseGuiItem* maxRow = AddRow(root, kEditorRowHeight);
    maxRow->AddItem(Spawn(ZmGuiStatic, ZmTranslate("Max Freq:"), labelWidth));
    m_pMaxFreqEdit = Spawn(ZmGuiEdit);
    maxRow->AddItem(m_pMaxFreqEdit);

    IBaseGuiItem* settings = Spawn(ZmGuiGroup, ZmTranslate("Settings"));
    settings->SetLayout(0);
    root->AddItem(settings);
    // Level 0 creates the edit for A, level 1 the edit for B and the copy of A, level 2 the copy
    // of B.
    for (int level = 0; level < 3; ++level)
        AddLevelRow(settings, labelWidth, level);

    IBaseGuiItem* buttonRow = AddRow(root, kEditorRowHeight);
    IBaseGuiItem* room = Spawn(ZmGuiGroup);
    room->Show(false);
    buttonRow->AddItem(room);
    m_pOkButton = Spawn(ZmGuiButton, ZmTranslate("OK"), kEditorButtonWidth);
    m_pCancelButton = Spawn(ZmGuiButton, ZmTranslate("Cancel"), kEditorButtonWidth);
    buttonRow->AddItem(m_pOkButton);
    buttonRow->AddItem(m_pCancelButton);

    if (QWidget* window = m_pDialog->GetWnd())
        window->resize(520, 260);
}

void CXCorrAnalyzerEditor::OnInitGuiItems(IBaseGuiItem*, IBaseGuiItem*)
{
    // For a new band nothing is filled in: the label keeps the "Text" it was created with and the
    // other fields stay blank.
    if (m_pBand == nullptr || m_pLabelEdit == nullptr)
        return;
    m_pLabelEdit->SetText(m_pBand->strLabel);
    setEditorNumber(m_pMinFreqEdit, m_pBand->dMinFreq);
    setEditorNumber(m_pMaxFreqEdit, m_pBand->dMaxFreq);
    // A threshold that is not set leaves its field blank instead of showing a number, and SaveBand
    // turns the blank back into "not set".
    if (m_pBand->bNormalSet)
        setEditorNumber(m_pLevel1Edit, m_pBand->dNormalStart);
    if (m_pBand->bSuspectSet) {
        setEditorNumber(m_pLevel2Edit, m_pBand->dSuspectStart);
        setEditorNumber(m_pLevel1Copy, m_pBand->dSuspectEnd);
    }
    if (m_pBand->bObviousSet)
        setEditorNumber(m_pLevel2Copy, m_pBand->dObviousEnd);
}

void CXCorrAnalyzerEditor::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage*)
{
    if (item == nullptr)
        return;
    // The raw text is mirrored, not the parsed number, so the copy matches the edit even while a
    // number is half typed.
    if (item == m_pLevel1Edit && m_pLevel1Copy != nullptr) {
        m_pLevel1Copy->SetText(item->GetText());
    } else if (item == m_pLevel2Edit && m_pLevel2Copy != nullptr) {
        m_pLevel2Copy->SetText(item->GetText());
    } else if (item == m_pCancelButton) {
        EndDialog(QDialog::Rejected);
    } else if (item == m_pOkButton) {
        if (const char* refusal = CheckInput()) {
            TransMessageBox(ZmTranslate(refusal), 0);
            return;
        }
        // Saving reads the fields, so it comes before the dialog is ended and Edit destroys them.
        SaveBand();
        EndDialog(QDialog::Accepted);
    }
}

// The checks run in a fixed order and the first failure wins: 200 to 100 gives "Max < Min", 0 to
// 100 gives "Min freq <= 0", and 100 to 100 passes.
const char* CXCorrAnalyzerEditor::CheckInput() const
{
    const double minFreq = editorNumber(m_pMinFreqEdit);
    const double maxFreq = editorNumber(m_pMaxFreqEdit);
    if (minFreq > maxFreq)
        return "Max < Min";
    // Written as a negation so that a NaN is refused as well. The upper edge needs no such check,
    // being already held to at least the lower one.
    if (!(minFreq > 0))
        return "Min freq <= 0";
    const bool hasNormal = !isBlank(m_pLevel1Edit);
    const bool hasSuspect = !isBlank(m_pLevel2Edit);
    const double normal = editorNumber(m_pLevel1Edit);
    const double suspect = editorNumber(m_pLevel2Edit);
    if (hasNormal && !(normal > 0))
        return "Normal Value must be > 0";
    // Here larger figures are worse, so B must lie above A: normal 2 with slight 4 passes, normal
    // 2 with slight 2 is refused.
    if (IsFallingStatParam(m_nTechnique)) {
        if (hasNormal && hasSuspect && !(suspect > normal))
            return "Slight value must be > Normal value";
        return nullptr;
    }
    // The message names the range from 0 to the normal value, so both ends are held to it.
    if (hasSuspect && !(suspect > 0))
        return "Suspect must be between 0 and Normal value";
    // Smaller figures are worse here: normal 3 with suspect 1 passes, suspect 3 is refused because
    // the suspect range would be empty.
    if (hasNormal && hasSuspect && !(suspect < normal))
        return "Suspect must be between 0 and Normal value";
    return nullptr;
}

// Reads the fields without checking them, so CheckInput must have passed first. A new band lives
// in newBand just for this call; the caller sees it by reading the file again.
void CXCorrAnalyzerEditor::SaveBand()
{
    std::unique_ptr<tagFREQBAND> newBand;
    tagFREQBAND* band = m_pBand;
    double previousMin = 0.0;
    double previousMax = 0.0;
    if (band == nullptr) {
        newBand = std::make_unique<tagFREQBAND>();
        band = newBand.get();
    } else {
        // The old edges are taken before the record is overwritten in place, since SaveFreqBand
        // gets them beside the new ones. A new band passes 0 and 0, edges that CheckInput lets no
        // band have.
        previousMin = band->dMinFreq;
        previousMax = band->dMaxFreq;
    }
    band->strLabel = editorItemText(m_pLabelEdit);
    band->dMinFreq = editorNumber(m_pMinFreqEdit);
    band->dMaxFreq = editorNumber(m_pMaxFreqEdit);
    band->bNormalSet = !isBlank(m_pLevel1Edit);
    band->dNormalStart = editorNumber(m_pLevel1Edit);
    band->bSuspectSet = !isBlank(m_pLevel2Edit);
    band->dSuspectStart = editorNumber(m_pLevel2Edit);
    // The ends come from the copies: A = 3 and B = 1 store a normal start of 3, a suspect start of
    // 1, a suspect end of 3 and an obvious end of 1.
    band->dSuspectEnd = editorNumber(m_pLevel1Copy);
    // The worst level has no field of its own; its one boundary is B, so it is set exactly when B
    // is.
    band->bObviousSet = band->bSuspectSet;
    band->dObviousEnd = editorNumber(m_pLevel2Copy);
    // A failed write reports itself; the dialog still closes.
    SaveFreqBand(band, previousMin, previousMax);
}

// Ends the modal loop that Edit waits in; the items are destroyed there, not here. Without a
// dialog window it does nothing.
void CXCorrAnalyzerEditor::EndDialog(int result)
{
    if (auto* dialog = qobject_cast<QDialog*>(m_pDialog != nullptr ? m_pDialog->GetWnd() : nullptr))
        dialog->done(result);
}
