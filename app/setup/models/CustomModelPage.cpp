// The option page of a custom model: the model's name, its constants and formulas with a check
// of each formula against a sample point, the unit, variable and function dialogs, the graph
// types and "Save...". The page works on the edit set only; SaveOptions commits it.
#include "app/setup/models/CustomModel.h"

#include "app/setup/models/FormulaLibrary.h"
#include "app/setup/models/ModelMath.h"
#include "app/setup/models/OptionPageItems.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMINumbers.h"
#include "common/ui/FileChooser.h"
#include "platform/controls/grid/GridCells.h"
#include "platform/controls/dialogs/LayoutDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QDialog>

#include <array>

namespace {

// The count includes the header row, so the constants and the formulas each have 19 rows for
// entries.
constexpr int kPageGridRows = 20;
constexpr int kNameGroupHeight = 40;
constexpr int kConstantsGroupHeight = 100;
constexpr int kStatusLineHeight = 24;
constexpr int kButtonRowHeight = 23;

// A constant's name must be a name the formulas can use: a letter, then letters, digits and "_".
// A "-" would make a constant that no formula can ever name.
const QString kConstantNamePattern = QStringLiteral("^([ ]*[a-zA-Z][0-9a-zA-Z_]*[ ]*)?$");
// The digits before the point may be missing but not those after it: ".5" and "-1.5e3" fit, "5."
// does not. The outer optional group lets an empty cell pass.
const QString kConstantValuePattern = QStringLiteral("^([ ]*[-+]?[0-9]*[\\.]?[0-9]+(e?[-+]?[0-9]+)?[ ]*)?$");
const QString kCurveTypePattern = QStringLiteral("^[ ]*[0-9]*[ ]*$");

// The values of freq, ch0 … ph2 and the two further doubles that the check evaluates with; the
// variable dialog shows the first seven.
constexpr std::array<double, 9> kSamplePoint{1000, 1, 2, 3, 4, 5, 6, 8, 7};

struct PageVariable
{
    // The name is shown as it stands because formulas use it; the description goes through
    // ZmTranslate when the dialog is filled.
    const char* name;
    const char* description;
};
// The order must follow kSamplePoint, since the variable dialog reads both with the same index:
// ph1 at index 5 is shown with the value 5. Moving an entry here alone would show a wrong value
// beside it.
constexpr std::array<PageVariable, 7> kPageVariables{{
    {"freq", "Frequency (Hz)"},
    {"ch0", "Amplitude ch0-Reference (V peak)"},
    {"ch1", "Amplitude ch1-Measure (V peak)"},
    {"ch2", "Magnitude (NOT in dB) ch1/ch0"},
    {"ph0", "Phase ch0-Reference (radians) "},
    {"ph1", "Phase ch1-Measure (radians) "},
    {"ph2", "Phase ch2 ch1/ch0 (radians) "},
}};

// These names are keys, not texts for the user: the child dialog methods compare GetName() with
// them to choose their content. They stay untranslated, while the titles are translated.
const QString kUnitsDialogName = QStringLiteral("Units");
const QString kVarsDialogName = QStringLiteral("Vars");
const QString kFuncsDialogName = QStringLiteral("Funcs");

// Passes a missing item on as a null grid, which is the case before the controls are spawned and
// after they are destroyed. The callers then leave without touching the edit set.
CGridCtrl* gridOf(IOptionGrid* item)
{
    return item != nullptr ? item->GetGrid() : nullptr;
}

// Header row 0 with the texts, translated.
void setGridHeaders(CGridCtrl& grid, std::initializer_list<const char*> headers)
{
    int column = 0;
    for (const char* header : headers)
        grid.SetItemText(0, column++, ZmTranslate(header));
}

// A grid of rows (the header row included) and one column per header.
void shapeGrid(CGridCtrl& grid, int rows, std::initializer_list<const char*> headers)
{
    // The size comes first, because the header texts need their columns to exist.
    grid.SetRowCount(rows);
    grid.SetColumnCount(static_cast<int>(headers.size()));
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    setGridHeaders(grid, headers);
}

// Makes every cell of the column below the header a checked-input cell of the pattern.
void checkColumnInput(CGridCtrl& grid, int column, const QString& pattern)
{
    // Works on the rows present at the time of the call, so the grid must have its final row count
    // before.
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        grid.SetCellType<CGridValidateInputCell>(row, column);
        if (auto* cell = dynamic_cast<CGridValidateInputCell*>(grid.GetCell(row, column)))
            cell->SetRegex(pattern);
    }
}

void makeColumnReadOnly(CGridCtrl& grid, int column)
{
    // The flag is added to the state the cell already has, so other state bits survive.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        grid.SetItemState(row, column, grid.GetItemState(row, column) | GVIS_READONLY);
}

void emptyGridRows(CGridCtrl& grid)
{
    // Clears texts only; the header, the cell types and the read-only marks stay, so the grid can
    // be refilled without shaping it again.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            grid.SetItemText(row, column, QString());
}

// The fitted columns as wide as their texts, then the greedy one takes the width left over.
void sizeGridColumns(CGridCtrl& grid, std::initializer_list<int> fitted, int greedy)
{
    for (int column : fitted)
        grid.AutoSizeColumn(column);
    grid.ExpandColumn(greedy);
}

std::uint16_t curveTypeOfText(const QString& text)
{
    // Types are compared as 16-bit numbers and not as texts, so two spellings of one number are
    // the same curve type.
    return static_cast<std::uint16_t>(ZmLeadingInteger(text));
}

QString curveTypeText(std::uint16_t type)
{
    return QString::asprintf("%d", static_cast<int>(type));
}

bool isGridReport(const ZmOptionMessage* message)
{
    // A null message gives false, which lets HandleCommand dereference the message after this
    // test.
    return message != nullptr && message->message == ZMGUI_NOTIFY
           && (message->code == ZMGUI_GRID_ENDEDIT || message->code == ZMGUI_GRID_SELCHANGED);
}

bool isClick(const ZmOptionMessage* message)
{
    return message != nullptr && message->message == ZMGUI_COMMAND && message->code == ZMGUI_CLICKED;
}

} // namespace

// ---- building and filling ----

void CCustomModel::SpawnOptionControls()
{
    // The pointers are cleared before the early return below, so a page that cannot be built
    // leaves null items instead of those of an earlier page.
    m_pNameEdit = nullptr;
    m_pConstantsGrid = nullptr;
    m_pFormulaGrid = nullptr;
    m_pStatusLine = nullptr;
    m_pUnitsButton = m_pVarsButton = m_pFuncsButton = m_pGraphTypesButton = m_pSaveButton = nullptr;
    if (m_pOptionGroup == nullptr || m_pOptionFactory == nullptr)
        return;
    IOptionFactory* factory = m_pOptionFactory;
    m_pOptionGroup->SetFrame(false);
    m_pOptionGroup->SetOrientation(0);

    const auto newGroup = [factory](const char* text, int height) {
        auto* group = static_cast<IOptionGroup*>(factory->CreateItem(OptionKindGroup));
        group->SetText(ZmTranslate(text));
        group->SetOrientation(0);
        group->SetHeight(height);
        return group;
    };

    IOptionGroup* nameGroup = newGroup("Model Name", kNameGroupHeight);
    m_pNameEdit = ZmNewOptionItem(factory, OptionKindEdit, m_editRawName);
    nameGroup->AddItem(m_pNameEdit);

    IOptionGroup* constantsGroup = newGroup("Constants / Parameters", kConstantsGroupHeight);
    m_pConstantsGrid = static_cast<IOptionGrid*>(factory->CreateItem(OptionKindGrid));
    CGridCtrl& constants = *m_pConstantsGrid->GetGrid();
    shapeGrid(constants, kPageGridRows, {"Name:", "Value:"});
    constants.SetListMode(true);
    // The input cells are set up after shapeGrid because they are made row by row for the rows
    // that exist.
    checkColumnInput(constants, 0, kConstantNamePattern);
    checkColumnInput(constants, 1, kConstantValuePattern);
    constantsGroup->AddItem(m_pConstantsGrid);

    IOptionGroup* formulasGroup = newGroup("Formulas", 0);
    m_pFormulaGrid = static_cast<IOptionGrid*>(factory->CreateItem(OptionKindGrid));
    CGridCtrl& formulas = *m_pFormulaGrid->GetGrid();
    shapeGrid(formulas, kPageGridRows, {"Type:", "Formula:", "Result:"});
    formulas.SetListMode(true);
    checkColumnInput(formulas, 0, kCurveTypePattern);
    // Any formula text is taken; the check reports what the formula library refuses.
    checkColumnInput(formulas, 1, QString());
    // The result cells belong to CheckFormulas, which writes them; the user can edit the type and
    // the formula only.
    makeColumnReadOnly(formulas, 2);
    m_pStatusLine = ZmNewOptionItem(factory, OptionKindStatic, QString());
    m_pStatusLine->SetHeight(kStatusLineHeight);
    formulasGroup->AddItem(m_pFormulaGrid);
    formulasGroup->AddItem(m_pStatusLine);

    IOptionGroup* buttons = ZmNewOptionRow(factory, kButtonRowHeight);
    // Each pair holds the address of a member pointer, so the loop stores the new button in the
    // member that HandleCommand later compares with the reporting item.
    for (auto [button, text] : {std::pair{&m_pUnitsButton, "Units..."}, std::pair{&m_pVarsButton, "Vars..."},
                                std::pair{&m_pFuncsButton, "Func..."}, std::pair{&m_pGraphTypesButton, "Graph Types..."},
                                std::pair{&m_pSaveButton, "Save..."}}) {
        *button = ZmNewOptionItem(factory, OptionKindButton, ZmTranslate(text));
        buttons->AddItem(*button);
    }

    m_pOptionGroup->AddGroup(nameGroup);
    m_pOptionGroup->AddGroup(constantsGroup);
    m_pOptionGroup->AddGroup(formulasGroup);
    m_pOptionGroup->AddGroup(buttons);
}

bool CCustomModel::InitializeOptionItems()
{
    // The check that the filling runs puts the sample point into the slots.
    FillConstantsGrid();
    // This must follow the filling of the constants: it ends in RebuildCurvesFromGrid, which reads
    // the constants back from their grid. With that grid still empty, the constants of the edit
    // set would be lost.
    FillFormulaGrid();
    ZmSetOptionItemText(m_pNameEdit, m_editRawName);
    return true;
}

void CCustomModel::FillConstantsGrid()
{
    CGridCtrl* grid = gridOf(m_pConstantsGrid);
    if (grid == nullptr)
        return;
    setGridHeaders(*grid, {"Name:", "Value:"});
    emptyGridRows(*grid);
    // The shortest of the two lists and the free rows sets the limit, so a name without a matching
    // value is never read past the end of the list.
    const qsizetype count = std::min({m_edit.constantNames.size(), m_edit.constantValues.size(),
                                      static_cast<qsizetype>(grid->GetRowCount() - 1)});
    for (qsizetype i = 0; i < count; ++i) {
        const int row = static_cast<int>(i) + 1;
        grid->SetItemText(row, 0, m_edit.constantNames.at(i));
        grid->SetItemText(row, 1, m_edit.constantValues.at(i));
    }
    sizeGridColumns(*grid, {1}, 0);
}

void CCustomModel::FillFormulaGrid()
{
    CGridCtrl* grid = gridOf(m_pFormulaGrid);
    if (grid == nullptr)
        return;
    setGridHeaders(*grid, {"Type:", "Formula:", "Result:"});
    emptyGridRows(*grid);
    int row = 1;
    QSet<std::uint16_t> listed;
    // Types without a formula text and repeated types are passed over, and the row advances only
    // when one is written, so no gaps arise. With types 3, 5, 3 and a text for 3 alone, row 1
    // shows 3 and nothing else is listed.
    for (std::uint16_t type : std::as_const(m_editCalculation.types)) {
        if (row >= grid->GetRowCount())
            break;
        const auto formula = m_edit.texts.constFind(type);
        if (formula == m_edit.texts.cend() || listed.contains(type))
            continue;
        listed.insert(type);
        grid->SetItemText(row, 0, curveTypeText(type));
        grid->SetItemText(row, 1, *formula);
        ++row;
    }
    // The rebuild brings the edit set in line with the rows just written and makes the formula
    // objects anew. The check looks those objects up by type, so it has to come second.
    RebuildCurvesFromGrid();
    CheckFormulas();
    // Sizing waits until the texts are final, as the fitted column takes its width from them.
    sizeGridColumns(*grid, {0}, 1);
}

// ---- the edit set from the grids ----

void CCustomModel::RebuildCurvesFromGrid()
{
    // The grid is the source here: types, descriptions, formula objects and texts are dropped and
    // built again from the rows. Units are the exception; they have no column in this grid and are
    // carried over by position.
    CGridCtrl* grid = gridOf(m_pFormulaGrid);
    if (grid == nullptr)
        return;
    // The old types are copied before the list is cleared, because the unit of a position is kept
    // only if its type is still the same.
    const QList<std::uint16_t> before = m_editCalculation.types;
    m_editCalculation.types.clear();
    m_editCalculation.descriptions.clear();
    DeleteFormulaObjects(m_edit.objects);
    m_edit.texts.clear();

    QList<std::pair<std::uint16_t, QString>> formulas;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const QString typeText = grid->GetItemText(row, 0);
        const QString formula = grid->GetItemText(row, 1);
        // A row with just a type or just a formula still counts as a curve. The formula is not
        // trimmed, so one made of spaces counts as filled.
        if (typeText.trimmed().isEmpty() && formula.isEmpty())
            continue;
        const std::uint16_t type = curveTypeOfText(typeText);
        // This is the index of the curve, not of the row: with rows 1 and 3 filled and row 2
        // empty, the positions are 0 and 1.
        const qsizetype position = m_editCalculation.types.size();
        m_editCalculation.types.append(type);
        m_editCalculation.descriptions.append(QString());
        // The number as understood is written back, so the cell shows the type that the edit set
        // holds.
        grid->SetItemText(row, 0, curveTypeText(type));
        // A curve whose type changed, or a new one, has no unit yet.
        if (position >= before.size() || before.at(position) != type) {
            // Removing a curve shifts the later ones: with types 1, 2, 3 before and 1, 3 now,
            // position 1 changes from 2 to 3 and becomes unassigned, and the resize below cuts the
            // third unit.
            if (position < m_editCalculation.units.size())
                m_editCalculation.units[position] = ZmTranslate("Unassigned");
            else
                m_editCalculation.units.append(ZmTranslate("Unassigned"));
        }
        if (!formula.isEmpty())
            formulas.append({type, formula});
    }
    // One unit per curve: the units of rows that are gone go with them.
    m_editCalculation.units.resize(std::min(m_editCalculation.units.size(), m_editCalculation.types.size()));
    m_editCalculation.curves = static_cast<int>(m_editCalculation.types.size());

    for (const auto& [type, formula] : formulas)
        SetFormula(type, formula, m_edit.objects, m_edit.texts);
    // The constants come after the formulas because the objects have just been made anew and need
    // the constants set on them.
    ReadConstantsGrid();
    m_bNeedReapply = true;
}

void CCustomModel::ReadConstantsGrid()
{
    CGridCtrl* grid = gridOf(m_pConstantsGrid);
    if (grid == nullptr)
        return;
    // Both lists are emptied and filled in step, so that a name and its value share an index. A
    // value without a name stays in the grid but is not taken over.
    m_edit.constantNames.clear();
    m_edit.constantValues.clear();
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const QString name = grid->GetItemText(row, 0).trimmed();
        QString value = grid->GetItemText(row, 1).trimmed();
        // A named constant without a value counts as zero, and the "0" is written back to the cell
        // so that the user sees what is used.
        if (!name.isEmpty() && value.isEmpty())
            value = QStringLiteral("0");
        grid->SetItemText(row, 0, name);
        grid->SetItemText(row, 1, value);
        if (!name.isEmpty()) {
            m_edit.constantNames.append(name);
            m_edit.constantValues.append(value);
        }
    }
    ApplyEditConstants();
}

void CCustomModel::ApplyEditConstants()
{
    const qsizetype count = std::min(m_edit.constantNames.size(), m_edit.constantValues.size());
    for (std::uint16_t type : std::as_const(m_editCalculation.types)) {
        // Old constants are removed before the current ones are set; otherwise a constant that was
        // renamed from k to g would still answer to k in the formulas.
        if (zemi_math::IMathObject* object = m_edit.objects.value(type, nullptr))
            object->RemoveAllConstants();
        // The edit set keeps the values as typed text; they become numbers here, on their way into
        // the formula object.
        for (qsizetype i = 0; i < count; ++i)
            SetConstant(m_edit.objects, type, m_edit.constantNames.at(i), strToFloat(m_edit.constantValues.at(i)));
    }
}

void CCustomModel::CheckFormulas()
{
    CGridCtrl* grid = gridOf(m_pFormulaGrid);
    if (grid == nullptr)
        return;
    // The error type goes with the status text: 0 for none, 1 for a syntax error, 2 for a type
    // used twice and 3 for a type without an object. Types 2 and 3 overwrite an earlier message,
    // while a syntax error is reported only if there is none yet. The result cells still show each
    // row's own outcome.
    m_strErrorString.clear();
    m_nErrorType = 0;
    const auto hasFormula = [grid](int row) { return !grid->GetItemText(row, 1).isEmpty(); };
    const auto typeOfRow = [grid](int row) { return curveTypeOfText(grid->GetItemText(row, 0)); };
    {
        // The sample point stands in the slots for the whole check, which no calculation on
        // another thread may change meanwhile.
        std::lock_guard lock(m_calculationLock);
        // Nine doubles are copied without a bounds check, so m_pointSlots must have room for all
        // entries of kSamplePoint.
        std::copy(kSamplePoint.cbegin(), kSamplePoint.cend(), std::begin(m_pointSlots));
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (!hasFormula(row)) {
                // Takes away the result of a formula that has since been deleted.
                grid->SetItemText(row, 2, QString());
                continue;
            }
            const std::uint16_t type = typeOfRow(row);
            zemi_math::IMathObject* object = m_edit.objects.value(type, nullptr);
            if (object == nullptr) {
                m_strErrorString = ZmTranslate("Error: Invalid Type");
                m_nErrorType = 3;
                grid->SetItemText(row, 2, ZmTranslate("Invalid Type"));
                continue;
            }
            // Rows that have a type but no formula do not count as duplicates. The finding is a
            // warning, so the row is still evaluated below.
            for (int other = 1; other < grid->GetRowCount(); ++other) {
                if (other != row && hasFormula(other) && typeOfRow(other) == type) {
                    m_strErrorString = ZmTranslate("Warning: Two or more formulas are specified for the same type.");
                    m_nErrorType = 2;
                    break;
                }
            }
            // Rows of the same type share one object, so the formula is set again for each row.
            // Each row shows its own result, and the object is left with the formula of the last
            // such row.
            if (object->SetFormula(grid->GetItemText(row, 1))) {
                object->ResetEvaluation();
                object->SetEvaluationMode(0);
                object->Evaluate();
                grid->SetItemText(row, 2, ZEMIFormatValue(object->GetResult(), -1, -1, false, true, QLatin1Char('.')));
            } else {
                grid->SetItemText(row, 2, ZmTranslate("Syntax Error"));
                if (m_strErrorString.isEmpty()) {
                    // The library's text is inserted by replacement and not by formatting, so a
                    // percent sign in it does no harm.
                    m_strErrorString = ZmTranslate("Syntax Error: %s").replace(QLatin1String("%s"), object->GetErrorText());
                    m_nErrorType = 1;
                }
            }
        }
    }
    // With no error the text is empty, which clears the message of the previous check.
    ZmSetOptionItemText(m_pStatusLine, m_strErrorString);
    if (QWidget* window = grid->GetWnd())
        window->update();
}

// ---- reports ----

int CCustomModel::HandleCommand(IOptionItem* item, const ZmOptionMessage* message)
{
    // The null test has to come first: the member pointers are null once the items are destroyed,
    // so a null item would match the first of them.
    if (item == nullptr)
        return 1;
    if (item == m_pFormulaGrid) {
        if (isGridReport(message))
            OnFormulaGridReport(*message);
    } else if (item == m_pConstantsGrid) {
        if (isGridReport(message))
            OnConstantsGridReport(*message);
    } else if (item == m_pNameEdit) {
        // The text is taken on every report of the name field, whatever its code, so the edit set
        // follows the field without waiting for an end of editing.
        m_editRawName = m_pNameEdit->GetText();
        m_editName = m_editRawName;
    } else if (isClick(message)) {
        if (item == m_pUnitsButton)
            OnUnitsButton();
        else if (item == m_pVarsButton)
            RunChildDialog(ZmTranslate("Available variables"), kVarsDialogName, QSize(520, 280));
        else if (item == m_pFuncsButton)
            RunChildDialog(ZmTranslate("Available functions"), kFuncsDialogName, QSize(640, 420));
        else if (item == m_pGraphTypesButton)
            OnGraphTypesButton();
        else if (item == m_pSaveButton)
            OnSaveButton();
    }
    return 1;
}

void CCustomModel::OnFormulaGridReport(const ZmOptionMessage& message)
{
    // An edited type or formula changes the curves; anything else is looked at again only.
    if (message.code == ZMGUI_GRID_ENDEDIT && (message.column == 0 || message.column == 1))
        RebuildCurvesFromGrid();
    // Runs for selection changes too, so results and status line are renewed when the user merely
    // moves through the grid.
    CheckFormulas();
}

void CCustomModel::OnConstantsGridReport(const ZmOptionMessage& message)
{
    // A changed constant leaves the curves and formula objects alone; the constants are read and
    // applied to the existing objects, and the check then shows the new results.
    if (message.code == ZMGUI_GRID_ENDEDIT && (message.column == 0 || message.column == 1))
        ReadConstantsGrid();
    CheckFormulas();
}

QWidget* CCustomModel::PageParent() const
{
    // The widget around the option group serves as parent for the child dialogs and the file
    // chooser, and OnSaveButton ends it if it is a dialog.
    QWidget* group = m_pOptionGroup != nullptr ? m_pOptionGroup->GetWnd() : nullptr;
    return group != nullptr ? group->parentWidget() : nullptr;
}

int CCustomModel::RunChildDialog(const QString& title, const QString& name, const QSize& size)
{
    // Each way out before DoModal yields IDCANCEL, so a dialog that could not be made looks to the
    // caller like one the user cancelled.
    if (m_pOptionFactory == nullptr)
        return LYTLayoutDialog::IDCANCEL;
    auto* dialog = static_cast<IOptionDialog*>(m_pOptionFactory->CreateItem(OptionKindDialog));
    if (dialog == nullptr)
        return LYTLayoutDialog::IDCANCEL;
    dialog->SetText(title);
    // The name is set before the dialog is created, since this model's child methods choose the
    // grid and its content by it.
    dialog->SetName(name);
    dialog->SetModel(this);
    int result = LYTLayoutDialog::IDCANCEL;
    if (dialog->Create(PageParent())) {
        const QRect area(QPoint(0, 0), size);
        dialog->Move(&area);
        result = dialog->DoModal();
    }
    // The dialog is released even if Create failed; the result has been read by then.
    dialog->Release();
    return result;
}

void CCustomModel::OnUnitsButton()
{
    // The dialog edits this copy, indexed like the curves. OK puts it in place of the real units,
    // and a cancel simply drops it.
    m_unitWorkList = m_editCalculation.units;
    if (RunChildDialog(ZmTranslate("Unit settings"), kUnitsDialogName, QSize(320, 300)) == LYTLayoutDialog::IDOK)
        m_editCalculation.units = m_unitWorkList;
    m_unitWorkList.clear();
}

void CCustomModel::OnGraphTypesButton()
{
    // The main window lists the registered graph types for reference; its answer is not used.
    int everyType = -1;
    ZEMISendMessage(message::kGraphSelectGraphType, &everyType);
}

void CCustomModel::OnSaveButton()
{
    if (!IsValid())
        return;
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.title = ZmTranslate("Save Custom Model");
    request.nameFilters = {QStringLiteral("Model (*.model)")};
    request.proposedPath = GetZmAppDataDir() + QStringLiteral("/CustomModels");
    request.defaultSuffix = QStringLiteral("model");
    const FileChoice choice = ChooseFiles(request, PageParent());
    if (choice.cancelled())
        return;
    // The commit waits until a file is chosen, so cancelling the chooser leaves the edit set
    // uncommitted. It precedes the writing, so the options stay committed even if the file cannot
    // be written.
    SaveOptions();
    // A file that could not be written keeps the page open, so that the user can save elsewhere;
    // the writer has told why.
    if (!WriteModelFile(choice.paths.first()))
        return;
    // The page's window ends once this report is handled: ending it here would take down the
    // button that is still reporting.
    if (auto* window = qobject_cast<QDialog*>(PageParent())) {
        // The guard becomes null if the dialog is destroyed before the queued call has its turn.
        QPointer<QDialog> guarded(window);
        QMetaObject::invokeMethod(
            window, [guarded] {
                if (guarded)
                    guarded->done(LYTLayoutDialog::IDOK);
            },
            Qt::QueuedConnection);
    }
}

bool CCustomModel::DestroyOptionItems()
{
    // With the pointers cleared first, a report that arrives while the base class tears the items
    // down matches none of them and is ignored.
    m_pNameEdit = nullptr;
    m_pConstantsGrid = nullptr;
    m_pFormulaGrid = nullptr;
    m_pStatusLine = nullptr;
    m_pUnitsButton = m_pVarsButton = m_pFuncsButton = m_pGraphTypesButton = m_pSaveButton = nullptr;
    return CModel::DestroyOptionItems();
}

// ---- child dialogs ----

void CCustomModel::SpawnClientControls(IOptionDialog* dialog)
{
    // One member serves all three child dialogs, which works because each runs modally from
    // RunChildDialog.
    m_pChildGrid = nullptr;
    if (dialog == nullptr || m_pOptionFactory == nullptr)
        return;
    auto* item = static_cast<IOptionGrid*>(m_pOptionFactory->CreateItem(OptionKindGrid));
    if (item == nullptr)
        return;
    CGridCtrl& grid = *item->GetGrid();
    const QString name = dialog->GetName();
    if (name == kUnitsDialogName) {
        shapeGrid(grid, static_cast<int>(m_editCalculation.types.size()) + 1, {"Type:", "Unit:"});
        grid.SetListMode(true);
        makeColumnReadOnly(grid, 0);
    } else if (name == kVarsDialogName) {
        shapeGrid(grid, static_cast<int>(kPageVariables.size()) + 1, {"Name:", "Description:", "Syntax Check value:"});
    } else if (name == kFuncsDialogName) {
        // Only the header for now: the number of functions is known once InitializeChildItems has
        // asked the library.
        shapeGrid(grid, 1, {"Name:", "Syntax:", "Description:"});
    }
    dialog->AddItem(item);
    m_pChildGrid = item;
}

bool CCustomModel::InitializeChildItems(IOptionDialog* dialog)
{
    CGridCtrl* grid = gridOf(m_pChildGrid);
    if (dialog == nullptr || grid == nullptr)
        return true;
    const QString name = dialog->GetName();
    if (name == kUnitsDialogName) {
        FillUnitsGrid(*grid);
        sizeGridColumns(*grid, {0}, 1);
    } else if (name == kVarsDialogName) {
        for (size_t i = 0; i < kPageVariables.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            grid->SetItemText(row, 0, QString::fromLatin1(kPageVariables[i].name));
            grid->SetItemText(row, 1, ZmTranslate(kPageVariables[i].description));
            grid->SetItemText(row, 2, QString::asprintf("%g", kSamplePoint[i]));
        }
        sizeGridColumns(*grid, {1, 2}, 0);
    } else if (name == kFuncsDialogName) {
        QList<zemi_math::MathFunctionInfo> functions;
        // The object lives just long enough to be asked for its functions. Without the library
        // there is none, and the dialog shows an empty list under the header.
        if (zemi_math::IMathObject* object = formula_library::createObject()) {
            functions = object->GetFunctionList();
            object->Delete();
        }
        grid->SetRowCount(static_cast<int>(functions.size()) + 1);
        for (qsizetype i = 0; i < functions.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            grid->SetItemText(row, 0, functions.at(i).name);
            grid->SetItemText(row, 1, functions.at(i).syntax);
            grid->SetItemText(row, 2, functions.at(i).description);
        }
        sizeGridColumns(*grid, {0, 1}, 2);
    }
    return true;
}

void CCustomModel::FillUnitsGrid(CGridCtrl& grid)
{
    // The last curve first.
    const int curves = static_cast<int>(m_editCalculation.types.size());
    for (int row = 1; row <= curves && row < grid.GetRowCount(); ++row) {
        // With three curves, row 1 shows index 2 and row 3 shows index 0. OnUnitsGridEdit turns a
        // row back into an index with the same subtraction, so both must change together.
        const int curve = curves - row;
        grid.SetItemText(row, 0, curveTypeText(m_editCalculation.types.at(curve)));
        // A curve that has no entry in the work list gets an empty cell, as value() returns an
        // empty string out of range.
        grid.SetItemText(row, 1, m_unitWorkList.value(curve));
    }
}

int CCustomModel::HandleChildCommand(IOptionDialog* dialog, IOptionItem* item, const ZmOptionMessage* message)
{
    CGridCtrl* grid = gridOf(m_pChildGrid);
    if (dialog == nullptr || grid == nullptr || item != m_pChildGrid || dialog->GetName() != kUnitsDialogName)
        return 1;
    if (message != nullptr && message->message == ZMGUI_NOTIFY && message->code == ZMGUI_GRID_ENDEDIT)
        OnUnitsGridEdit(*grid, message->row, message->column);
    return 1;
}

void CCustomModel::OnUnitsGridEdit(CGridCtrl& grid, int row, int column)
{
    // The header row gives an index equal to the number of curves, which the range test below
    // turns away when there is one unit per curve.
    const int curve = static_cast<int>(m_editCalculation.types.size()) - row;
    if (column != 1 || curve < 0 || curve >= m_unitWorkList.size())
        return;
    const QString unit = grid.GetItemText(row, 1);
    // An empty unit is not accepted: the cell gets its former text back and the work list stays as
    // it was.
    if (unit.isEmpty())
        grid.SetItemText(row, 1, m_unitWorkList.at(curve));
    else
        m_unitWorkList[curve] = unit;
}

bool CCustomModel::DestroyChildItems(IOptionDialog* dialog)
{
    m_pChildGrid = nullptr;
    return CModel::DestroyChildItems(dialog);
}
