// The custom model's option page inside the model options dialog: its layout, the constants and
// formulas typed into its grids with their check, the unit, variable and function dialogs, the
// graph types and saving the model as a file.
#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "app/setup/models/CustomModel.h"
#include "app/setup/models/FormulaLibrary.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/FileChooser.h"
#include "graph/options/OptionHelperDialog.h"
#include "platform/controls/grid/GridCtrl.h"
#include "testing/BusRig.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"
#include "testing/TestFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Lets PageModelPtr hold a CCustomModel, for its edit and committed sets, and still end it through
// IBaseModel::Delete().
struct PageModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using PageModelPtr = std::unique_ptr<CCustomModel, PageModelDeleter>;

// Hears "GRAPH_SelectGraphType" as the main window would and keeps the type it asked for.
class GraphTypeListener : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(GraphTypeListener)

public:
    // One entry per message in the order heard, so a test sees both the value and how often it was
    // sent.
    QList<int> asked;

private:
    void OnSelectGraphType(IZEMIDataItem* item) { asked.append(*static_cast<int*>(item->GetData())); }
};

} // namespace

ZEMI_BEGIN_SUBMAP(GraphTypeListener)
    ZEMI_ON_MESSAGE(message::kGraphSelectGraphType, 0, OnSelectGraphType)
ZEMI_END_SUBMAP()

namespace {

// The arguments are XML fragments put in as they stand, without escaping, so a formula containing
// < or & has to be passed already escaped. The ident is the same for every file made here.
QByteArray pageModelFile(const QByteArray& formulas, const QByteArray& units, const QByteArray& constants = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZemicoreModel version=\"1\">"
           "<Ident>11111111-2222-3333-4444-555555555555</Ident><Name>Page Model</Name><Description>Mine</Description>"
           "<Constants>" + constants + "</Constants><Calculations>" + formulas + "</Calculations><Units>" + units
           + "</Units></ZemicoreModel>";
}

// The open editor of a grid's window.
QLineEdit* gridEditor(const CGridCtrl& grid)
{
    // Only a visible line edit counts as open; the result is null while no cell is being edited.
    for (QLineEdit* editor : grid.GetWnd()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Types the text into the cell as the user does: edit, type, Enter.
void typeIntoCell(CGridCtrl& grid, int row, int column, const QString& text)
{
    // The asserts leave only this helper, so after a failure the caller goes on with the cell
    // unchanged. setText replaces the whole content, so former text needs no clearing, and Return
    // ends the edit. Events are processed before returning so that work queued by the edit is done
    // when the caller reads the result.
    ASSERT_TRUE(grid.EditCell(row, column));
    QLineEdit* editor = gridEditor(grid);
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The page's grids are told apart by their first header.
CGridCtrl* pageGrid(const QWidget& window, const QString& firstHeader)
{
    // The page's controls share the object name ctl23000, so the header in cell (0, 0) has to
    // decide: "Name:" for constants, "Type:" for formulas. The search goes through all
    // descendants, and the grids of the unit and variable dialogs use the same headers, so look up
    // the page's grids before such a dialog is open.
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>(QStringLiteral("ctl23000"))) {
        CGridCtrl* grid = CGridCtrl::FromWnd(view);
        if (grid != nullptr && grid->GetItemText(0, 0) == firstHeader)
            return grid;
    }
    return nullptr;
}

QPushButton* pageButton(const QWidget& window, const QString& text)
{
    // Buttons share that object name too and are told apart by their exact caption, including the
    // dots in "Save...".
    for (QPushButton* button : window.findChildren<QPushButton*>(QStringLiteral("ctl23000"))) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList columnTexts(const CGridCtrl& grid, int column)
{
    // Row 0 is the header, so the first text is the column title and a list of n entries comes
    // back as n + 1 texts.
    QStringList texts;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        texts.append(grid.GetItemText(row, column));
    return texts;
}

// A custom model on its page in the model options dialog, with a configuration and application
// data folder of its own, a scripted prompt and file chooser, and the bus with a listener.
class CustomModelPage : public ::testing::Test
{
protected:
    CustomModelPage()
    {
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(config.folder());
        // Stands in for the file dialog: it records each request and answers from chosenPath. An
        // empty path is answered without any file, as if the user had cancelled. The lambda
        // captures the fixture, so the previous chooser has to be put back before the fixture
        // ends.
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            requests.append(request);
            FileChoice choice;
            if (!chosenPath.isEmpty())
                choice.paths = QStringList{chosenPath};
            choice.filterIndex = chosenPath.isEmpty() ? 0 : 1;
            return choice;
        });
        rig.attach(listener);
    }
    ~CustomModelPage() override
    {
        // The dialog goes before the model because it was given only a plain pointer to it. A test
        // may already have ended either one, hence the null check and the resets, which do nothing
        // the second time.
        if (dialog != nullptr)
            dialog->DestroyWindow();
        dialog.reset();
        model.reset();
        SetFileChooser(m_previousChooser);
        SetZmAppDataDir(m_previousAppData);
        rig.tearDown();
    }

    // The model read from the file text, or the template without one.
    void makeModel(const QByteArray& fileText = {})
    {
        // Replacing the model deletes the former one, so a dialog that still points to it must be
        // gone before this is called again.
        model.reset(new CCustomModel());
        if (!fileText.isEmpty()) {
            const QString path = QDir(config.folder()).filePath(QStringLiteral("source.model"));
            testing_kit::writeFile(path, fileText);
            ASSERT_TRUE(model->ReadModelFile(path));
        }
    }

    void makeDialog()
    {
        // Only prepares the dialog. Its window is made later by Create() in showPage or by
        // DoModal() in the tests that need a result code.
        dialog = std::make_unique<CModelOptionsDlg>();
        dialog->SetModel(model.get());
        dialog->resize(600, 560);
    }

    // The page shown by a dialog that is not run modally.
    void showPage(const QByteArray& fileText = {})
    {
        makeModel(fileText);
        makeDialog();
        ASSERT_TRUE(dialog->Create());
        dialog->show();
        QCoreApplication::processEvents();
        // The grids exist only once the dialog has been created, so they are looked up here and
        // not in makeDialog.
        constants = pageGrid(*dialog, QStringLiteral("Name:"));
        formulas = pageGrid(*dialog, QStringLiteral("Type:"));
        ASSERT_NE(constants, nullptr);
        ASSERT_NE(formulas, nullptr);
    }

    QString statusText() const
    {
        for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("ctl23000"))) {
            // The status line has no name of its own and is recognised by its height of 24. If
            // that height changes, the text returned below makes a missing line distinguishable
            // from an empty one.
            if (label->height() == 24)
                return label->text();
        }
        return QStringLiteral("<no status line>");
    }

    void click(const char* button)
    {
        QPushButton* found = pageButton(*dialog, QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        // Runs the button's handler before returning; if the handler opens a modal dialog, this
        // returns only after that dialog has closed.
        found->click();
    }

    // Clicks the button and, once its child dialog runs, does what the script says inside it.
    void clickIntoChildDialog(const char* button, const std::function<void(CHelperDialog&, CGridCtrl&)>& script)
    {
        bool ran = false;
        // Queued before the click, because the click blocks in the child's event loop; the timer
        // fires inside that loop. The script has to close the child itself, or the click would not
        // return.
        QTimer::singleShot(0, dialog.get(), [&] {
            auto* child = dialog->findChild<CHelperDialog*>();
            CGridCtrl* grid = nullptr;
            if (child != nullptr) {
                if (QAbstractItemView* view = child->findChild<QAbstractItemView*>(QStringLiteral("ctl23000")))
                    grid = CGridCtrl::FromWnd(view);
            }
            // Without a grid the script cannot run, so the child is rejected here to keep the test
            // from hanging in it.
            if (child == nullptr || grid == nullptr) {
                ADD_FAILURE() << "no child dialog with a grid";
                if (child != nullptr)
                    child->reject();
                return;
            }
            ran = true;
            script(*child, *grid);
        });
        click(button);
        // Catches a button that opened no dialog, in which case the script's own checks would have
        // been skipped silently.
        EXPECT_TRUE(ran);
    }

    QString customModelsFolder() const { return QDir(config.folder()).filePath(QStringLiteral("CustomModels")); }

    testing_kit::ScopedConfig config;
    testing_kit::BusRig rig;
    GraphTypeListener listener;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    QList<FileChoiceRequest> requests;
    // Empty means that the file chooser is cancelled; set it before clicking "Save..." to let a
    // save go ahead.
    QString chosenPath;
    PageModelPtr model;
    // Declared after `model`, so plain member destruction would also end the dialog first.
    std::unique_ptr<CModelOptionsDlg> dialog;
    // Borrowed from the dialog and dangling once it is destroyed; showPage sets both grid pointers
    // anew.
    CGridCtrl* constants = nullptr;
    CGridCtrl* formulas = nullptr;

private:
    QString m_previousAppData;
    FileChooser m_previousChooser;
};

TEST_F(CustomModelPage, GroupsGridsAndButtonsStandAsLaidOut)
{
    showPage(pageModelFile("<Formula type=\"4\">ch1/ch0</Formula>", "<Unit type=\"4\">Ohm</Unit>",
                           "<Const name=\"k\" value=\"0.5\"/>"));
    QList<QGroupBox*> groups;
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>(QStringLiteral("ctl23000")))
        if (box->isVisible())
            groups.append(box);
    // Sorted by position, because findChildren does not return the boxes in their order from top
    // to bottom.
    std::sort(groups.begin(), groups.end(), [](const QGroupBox* a, const QGroupBox* b) { return a->y() < b->y(); });
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0]->title(), QStringLiteral("Model Name"));
    EXPECT_EQ(groups[0]->height(), 40);
    EXPECT_EQ(groups[1]->title(), QStringLiteral("Constants / Parameters"));
    EXPECT_EQ(groups[1]->height(), 100);
    EXPECT_EQ(groups[2]->title(), QStringLiteral("Formulas"));
    // The group heights of 40 and 100 plus a gap of 5 give the steps of 45 and 105.
    EXPECT_EQ(groups[1]->y(), groups[0]->y() + 45);
    EXPECT_EQ(groups[2]->y(), groups[1]->y() + 105);

    const char* texts[] = {"Units...", "Vars...", "Func...", "Graph Types...", "Save..."};
    int left = -1;
    for (const char* text : texts) {
        QPushButton* button = pageButton(*dialog, QString::fromLatin1(text));
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->height(), 23) << text;
        EXPECT_EQ(button->y(), groups[2]->y() + groups[2]->height() + 5) << text;
        // `left` starts at -1 and follows each button, so the row has to run from left to right in
        // the order of `texts`.
        EXPECT_GT(button->x(), left) << text;
        left = button->x();
    }

    // The count includes the header in row 0, which leaves 19 rows for entries.
    EXPECT_EQ(constants->GetRowCount(), 20);
    EXPECT_EQ(constants->GetColumnCount(), 2);
    EXPECT_EQ(constants->GetItemText(0, 1), QStringLiteral("Value:"));
    EXPECT_EQ(formulas->GetRowCount(), 20);
    EXPECT_EQ(formulas->GetColumnCount(), 3);
    EXPECT_EQ(formulas->GetItemText(0, 1), QStringLiteral("Formula:"));
    EXPECT_EQ(formulas->GetItemText(0, 2), QStringLiteral("Result:"));
    EXPECT_TRUE(constants->GetListMode());
    EXPECT_TRUE(formulas->GetListMode());
    for (int row = 1; row < formulas->GetRowCount(); ++row) {
        // The result column is written by the check and not by the user, so it must refuse editing
        // in every row below the header.
        EXPECT_FALSE(formulas->IsCellEditable(row, 2)) << row;
        EXPECT_TRUE(formulas->IsCellEditable(row, 1)) << row;
    }
    // Filled from the edit set: name, constant, formula with its result at the sample point.
    QLineEdit* name = nullptr;
    // Only direct children are searched, which keeps the grids' cell editors out and leaves the
    // field for the model name.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>(QStringLiteral("ctl23000"), Qt::FindDirectChildrenOnly))
        name = edit;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Page Model"));
    EXPECT_EQ(constants->GetItemText(1, 0), QStringLiteral("k"));
    EXPECT_EQ(constants->GetItemText(1, 1), QStringLiteral("0.5"));
    EXPECT_EQ(formulas->GetItemText(1, 0), QStringLiteral("4"));
    // ch1/ch0 at the sample point, where ch1 is 2 and ch0 is 1.
    EXPECT_EQ(formulas->GetItemText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(statusText(), QString());

    const QImage picture = dialog->grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(picture, QStringLiteral("custom_model_page")).isEmpty());
    // The grids stand where they were placed: their header rows are drawn in the header colour.
    const QPoint formulaHeader = formulas->GetWnd()->mapTo(dialog.get(), QPoint(5, 5));
    EXPECT_EQ(picture.pixelColor(formulaHeader), controls::toQColor(formulas->GetFixedBkColour()));

    // A new name goes into the edit set as typed.
    name->setText(QStringLiteral("Renamed"));
    // setText alone has to reach the edit set; neither Enter nor a change of focus is needed.
    EXPECT_EQ(model->EditRawName(), QStringLiteral("Renamed"));
    EXPECT_EQ(model->EditName(), QStringLiteral("Renamed"));
}

TEST_F(CustomModelPage, ConstantCellsTakeOnlyNamesAndNumbersTheFormulasCanUse)
{
    showPage();
    const struct
    {
        QString name;
        QString value;
        QString shownName;
        QString shownValue;
    } cases[] = {
        {"k", "", "k", "0"},
        {" k ", "0.5", "k", "0.5"},
        {"k_1", "-2e3", "k_1", "-2e3"},
        // Refused by the cell: a digit first, a "-" no formula could name, a comma.
        {"1k", "", "", ""},
        {"k-1", "", "", ""},
        {"k", "1,5", "k", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + "=" + c.value).toStdString());
        // Both cells are emptied directly so that each case starts from a blank row. A refused
        // entry keeps the old text, so the "k" of an earlier case would otherwise still stand
        // after "1k".
        constants->SetItemText(1, 0, QString());
        constants->SetItemText(1, 1, QString());
        typeIntoCell(*constants, 1, 0, c.name);
        typeIntoCell(*constants, 1, 1, c.value);
        EXPECT_EQ(constants->GetItemText(1, 0), c.shownName);
        EXPECT_EQ(constants->GetItemText(1, 1), c.shownValue);
        // A row without a name adds no constant at all, while a named row without a usable value
        // counts as 0, as in the cases "" and "1,5".
        EXPECT_EQ(model->EditSet().constantNames, c.shownName.isEmpty() ? QStringList() : QStringList{c.shownName});
        EXPECT_EQ(model->EditSet().constantValues, c.shownName.isEmpty() ? QStringList() : QStringList{c.shownValue});
    }

    // A constant reaches the formulas at once.
    typeIntoCell(*constants, 1, 0, QStringLiteral("k_1"));
    typeIntoCell(*constants, 1, 1, QStringLiteral("0.25"));
    typeIntoCell(*formulas, 1, 1, QStringLiteral("ch1*k_1"));
    // ch1 is 2 at the sample point, so 0.25 gives 0.5. Changing the constant to 4 must give 8
    // without touching the formula cell again.
    EXPECT_EQ(formulas->GetItemText(1, 2), QStringLiteral("0.5"));
    typeIntoCell(*constants, 1, 1, QStringLiteral("4"));
    EXPECT_EQ(formulas->GetItemText(1, 2), QStringLiteral("8"));
}

TEST_F(CustomModelPage, EachFormulaIsCheckedAtTheSamplePoint)
{
    showPage();
    const struct
    {
        QString type;
        QString formula;
        QString shownType;
        QString result;
        QString status;
        // The error type expected from the model: 0 for none and 1 for a syntax error. Other tests
        // here meet 2 for formulas sharing a type and 3 for an invalid type.
        int kind;
    } cases[] = {
        {"", "ch1/ch0", "0", "2", "", 0},
        {" 12 ", "freq+ph2", "12", "1006", "", 0},
        {"3", "1500000+ch0*0", "3", "1.5e6", "", 0},
        {"3", "ch1/", "3", "Syntax Error", "Syntax Error: Unexpected end of expression found at position 4.", 1},
        // Refused by the type cell: it keeps the type it had.
        {"x1", "ch2", "3", "3", "", 0},
    };
    // The cases run on the same row and build on each other: the refused "x1" expects the type 3
    // left by the case before it. With freq 1000 and ph2 6, freq+ph2 gives 1006, and a formula
    // without a type gets type 0. The error position 4 is the end of the four characters of
    // "ch1/".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        typeIntoCell(*formulas, 1, 0, c.type);
        typeIntoCell(*formulas, 1, 1, c.formula);
        EXPECT_EQ(formulas->GetItemText(1, 0), c.shownType);
        EXPECT_EQ(formulas->GetItemText(1, 2), c.result);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(model->GetErrorString(), c.status);
        EXPECT_EQ(model->GetErrorType(), c.kind);
        EXPECT_EQ(model->EditCalculation().types, QList<std::uint16_t>{static_cast<std::uint16_t>(c.shownType.toInt())});
        // A syntax error marks the model as changed just as a good formula does.
        EXPECT_TRUE(model->NeedReapply());
    }
}

TEST_F(CustomModelPage, TwoFormulasOfOneTypeWarnAndSavingAsksFirst)
{
    showPage();
    for (int row : {1, 2}) {
        typeIntoCell(*formulas, row, 0, QStringLiteral("4"));
        typeIntoCell(*formulas, row, 1, row == 1 ? QStringLiteral("ch1") : QStringLiteral("ch2"));
    }
    const QString warning = QStringLiteral("Warning: Two or more formulas are specified for the same type.");
    // Formula texts are kept in a map keyed by type, so only one of two formulas for type 4 can
    // survive a save.
    EXPECT_EQ(statusText(), warning);
    EXPECT_EQ(model->GetErrorType(), 2);

    // A valid target is offered on purpose: if the answer No were ignored, a file would appear and
    // the checks below would notice.
    chosenPath = QDir(customModelsFolder()).filePath(QStringLiteral("twice.model"));
    QDir().mkpath(customModelsFolder());
    prompt->answer(platform::prompt::AnswerNo);
    click("Save...");
    const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, warning + "\nAll these formulas except one will be deleted.\nReally continue?");
    // The prompt type is masked so that only its icon is compared.
    EXPECT_EQ(asked[0].type & platform::prompt::IconMask, static_cast<unsigned>(platform::prompt::IconWarning));
    // The question comes before the file chooser and before the commit, so No leaves no request,
    // no file and an empty committed set.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(QFile::exists(chosenPath));
    EXPECT_TRUE(model->CommittedSet().texts.isEmpty());
}

TEST_F(CustomModelPage, WithoutTheFormulaLibraryEveryFormulaHasAnInvalidType)
{
    // A program folder without the library, for the model this test makes.
    QTemporaryDir programFolder;
    formula_library::setFolderForTests(programFolder.path());
    struct FolderRestorer
    {
        // A destructor clears the folder override even when an ASSERT returns early, so later
        // tests are not affected.
        ~FolderRestorer() { formula_library::setFolderForTests(QString()); }
    } restorer;
    ::testing::internal::CaptureStdout();
    showPage();
    typeIntoCell(*formulas, 1, 1, QStringLiteral("ch1"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(formulas->GetItemText(1, 2), QStringLiteral("Invalid Type"));
    EXPECT_EQ(statusText(), QStringLiteral("Error: Invalid Type"));
    EXPECT_EQ(model->GetErrorType(), 3);

    chosenPath = QDir(customModelsFolder()).filePath(QStringLiteral("nothing.model"));
    prompt->answer(platform::prompt::AnswerNo);
    click("Save...");
    const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Error: Invalid Type\nFormulas containing errors will be left out when "
                                            "calculating models.\nContinue?"));
    EXPECT_TRUE(requests.isEmpty());
    // The fixture would end these only after the test body, when the folder override is already
    // cleared. Ending them here keeps the whole life of the model inside the override.
    dialog->DestroyWindow();
    dialog.reset();
    model.reset();
}

TEST_F(CustomModelPage, NewAndRetypedCurvesHaveNoUnitYet)
{
    showPage(pageModelFile("<Formula type=\"0\">ch1/ch0</Formula><Formula type=\"5\">ph2</Formula>",
                           "<Unit type=\"0\">Ohm</Unit><Unit type=\"5\">Deg</Unit>"));
    EXPECT_EQ(model->EditCalculation().units, (QStringList{"Ohm", "Deg"}));

    // A type without a formula already counts as a curve. It takes its place by row and gets the
    // unit "Unassigned".
    typeIntoCell(*formulas, 3, 0, QStringLiteral("7"));
    EXPECT_EQ(model->EditCalculation().types, (QList<std::uint16_t>{0, 5, 7}));
    EXPECT_EQ(model->EditCalculation().units, (QStringList{"Ohm", "Deg", "Unassigned"}));

    // The unit belongs to the type and not to the row: retyping 0 as 9 drops "Ohm", while the
    // other rows keep theirs. The curves stay in row order and are not sorted by type.
    typeIntoCell(*formulas, 1, 0, QStringLiteral("9"));
    EXPECT_EQ(model->EditCalculation().types, (QList<std::uint16_t>{9, 5, 7}));
    EXPECT_EQ(model->EditCalculation().units, (QStringList{"Unassigned", "Deg", "Unassigned"}));

    // An emptied row leaves the curves, and its unit with it.
    typeIntoCell(*formulas, 3, 0, QString());
    EXPECT_EQ(model->EditCalculation().types, (QList<std::uint16_t>{9, 5}));
    EXPECT_EQ(model->EditCalculation().units, (QStringList{"Unassigned", "Deg"}));
    // The committed curves are not touched by the page.
    EXPECT_EQ(model->GetCalcModels()->first()->units, (QStringList{"Ohm", "Deg"}));
}

TEST_F(CustomModelPage, UnitDialogChangesTheUnitsOnlyWithOk)
{
    const QByteArray file = pageModelFile("<Formula type=\"4\">ch1</Formula><Formula type=\"5\">ph2</Formula>",
                                          "<Unit type=\"4\">V</Unit><Unit type=\"5\">A</Unit>");
    const struct
    {
        const char* name;
        QString typed;
        bool ok;
        QString shownAfterEdit;
        QStringList units;
    } cases[] = {
        {"edited, OK", "Ohm", true, "Ohm", {"V", "Ohm"}},
        {"edited, Cancel", "Ohm", false, "Ohm", {"V", "A"}},
        {"emptied, OK", "", true, "A", {"V", "A"}},
    };
    // Each case reads the file again, so a unit stored by one case does not carry over into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showPage(file);
        QStringList types;
        QString shown;
        QString title;
        clickIntoChildDialog("Units...", [&](CHelperDialog& child, CGridCtrl& grid) {
            title = child.windowTitle();
            types = columnTexts(grid, 0);
            EXPECT_FALSE(grid.IsCellEditable(1, 0));
            // Row 1 is type 5, since the dialog lists the last curve first; the edit therefore
            // changes the second unit and leaves "V" alone.
            typeIntoCell(grid, 1, 1, c.typed);
            shown = grid.GetItemText(1, 1);
            if (c.ok)
                child.OkButton()->click();
            else
                child.CancelButton()->click();
        });
        EXPECT_EQ(title, QStringLiteral("Unit settings"));
        // The last curve first.
        EXPECT_EQ(types, (QStringList{"Type:", "5", "4"}));
        // Read while the dialog was open. With Cancel the cell showed "Ohm" although the model
        // keeps "A", and an emptied cell goes back to the former unit at once.
        EXPECT_EQ(shown, c.shownAfterEdit);
        EXPECT_EQ(model->EditCalculation().units, c.units);
        // The dialog has to be gone before the next pass, where showPage deletes the model it
        // points to.
        dialog->DestroyWindow();
        dialog.reset();
    }
}

TEST_F(CustomModelPage, VariableAndFunctionDialogsListForReference)
{
    showPage();
    QStringList columns[3];
    QString title;
    clickIntoChildDialog("Vars...", [&](CHelperDialog& child, CGridCtrl& grid) {
        title = child.windowTitle();
        for (int column = 0; column < 3; ++column)
            columns[column] = columnTexts(grid, column);
        child.OkButton()->click();
    });
    EXPECT_EQ(title, QStringLiteral("Available variables"));
    EXPECT_EQ(columns[0], (QStringList{"Name:", "freq", "ch0", "ch1", "ch2", "ph0", "ph1", "ph2"}));
    EXPECT_EQ(columns[1].mid(0, 7), (QStringList{"Description:", "Frequency (Hz)", "Amplitude ch0-Reference (V peak)",
                                                 "Amplitude ch1-Measure (V peak)", "Magnitude (NOT in dB) ch1/ch0",
                                                 "Phase ch0-Reference (radians) ", "Phase ch1-Measure (radians) "}));
    // Only a fragment of the last description is checked; the entries before it are compared in
    // full.
    EXPECT_TRUE(columns[1][7].contains(QStringLiteral("radians")));
    // These are the values behind the results checked in the other tests, such as ch1/ch0 = 2/1.
    EXPECT_EQ(columns[2], (QStringList{"Syntax Check value:", "1000", "1", "2", "3", "4", "5", "6"}));

    zemi_math::IMathObject* object = formula_library::createObject();
    ASSERT_NE(object, nullptr);
    const QList<zemi_math::MathFunctionInfo> functions = object->GetFunctionList();
    // The list was returned by value, so it stays usable after the library object is deleted.
    object->Delete();
    // An empty list would let the comparison loop below pass without checking anything.
    ASSERT_FALSE(functions.isEmpty());
    QStringList listed[3];
    clickIntoChildDialog("Func...", [&](CHelperDialog& child, CGridCtrl& grid) {
        title = child.windowTitle();
        for (int column = 0; column < 3; ++column)
            listed[column] = columnTexts(grid, column);
        child.CancelButton()->click();
    });
    EXPECT_EQ(title, QStringLiteral("Available functions"));
    // One more than the functions because of the header row, hence the i + 1 in the loop.
    ASSERT_EQ(listed[0].size(), functions.size() + 1);
    EXPECT_EQ(listed[0][0], QStringLiteral("Name:"));
    EXPECT_EQ(listed[1][0], QStringLiteral("Syntax:"));
    EXPECT_EQ(listed[2][0], QStringLiteral("Description:"));
    for (qsizetype i = 0; i < functions.size(); ++i) {
        EXPECT_EQ(listed[0][i + 1], functions[i].name);
        EXPECT_EQ(listed[1][i + 1], functions[i].syntax);
        EXPECT_EQ(listed[2][i + 1], functions[i].description);
    }
}

TEST_F(CustomModelPage, GraphTypesAreAskedForEveryType)
{
    showPage();
    click("Graph Types...");
    // One message with -1 goes out, not one for each type in the grid.
    EXPECT_EQ(listener.asked, QList<int>{-1});
}

TEST_F(CustomModelPage, SaveWritesTheEditedModelAndEndsTheDialogWithOk)
{
    makeModel();
    makeDialog();
    QDir().mkpath(customModelsFolder());
    chosenPath = QDir(customModelsFolder()).filePath(QStringLiteral("m.model"));
    // Queued before DoModal(), which blocks until the dialog ends; the grids exist only once it
    // runs, so they are looked up inside. On a failure the dialog is rejected, or DoModal() would
    // not return.
    QTimer::singleShot(0, dialog.get(), [this] {
        constants = pageGrid(*dialog, QStringLiteral("Name:"));
        formulas = pageGrid(*dialog, QStringLiteral("Type:"));
        if (constants == nullptr || formulas == nullptr) {
            ADD_FAILURE() << "no grids";
            dialog->reject();
            return;
        }
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>(QStringLiteral("ctl23000"), Qt::FindDirectChildrenOnly))
            edit->setText(QStringLiteral("Saved Model"));
        typeIntoCell(*constants, 1, 0, QStringLiteral("k"));
        typeIntoCell(*constants, 1, 1, QStringLiteral("3"));
        typeIntoCell(*formulas, 1, 0, QStringLiteral("4"));
        typeIntoCell(*formulas, 1, 1, QStringLiteral("ch1*k"));
        click("Save...");
    });
    EXPECT_EQ(dialog->DoModal(), LYTLayoutDialog::IDOK);

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::Save);
    EXPECT_EQ(requests[0].title, QStringLiteral("Save Custom Model"));
    EXPECT_EQ(requests[0].nameFilters, QStringList{"Model (*.model)"});
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("model"));
    // Both paths are cleaned, so a trailing or doubled separator does not matter.
    EXPECT_EQ(QDir::cleanPath(requests[0].proposedPath), QDir::cleanPath(customModelsFolder()));

    // The committed set is the edited one.
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Saved Model"));
    EXPECT_EQ(model->CommittedSet().constantNames, QStringList{"k"});
    EXPECT_EQ(model->CommittedSet().constantValues, QStringList{"3"});
    EXPECT_EQ(model->CommittedSet().texts, (FormulaTextMap{{4, QStringLiteral("ch1*k")}}));
    // After a save the edit set and the committed set have to agree, including types and units.
    EXPECT_EQ(model->CommittedSet().texts, model->EditSet().texts);
    EXPECT_EQ(model->GetCalcModels()->first()->types, model->EditCalculation().types);
    EXPECT_EQ(model->GetCalcModels()->first()->units, model->EditCalculation().units);

    // The file reads back as a model of its own.
    PageModelPtr reread(new CCustomModel());
    ASSERT_TRUE(reread->ReadModelFile(chosenPath));
    EXPECT_EQ(reread->GetRawName(), QStringLiteral("Saved Model"));
    EXPECT_EQ(reread->CommittedSet().constantNames, QStringList{"k"});
    EXPECT_EQ(reread->CommittedSet().constantValues, QStringList{"3"});
    EXPECT_EQ(reread->CommittedSet().texts, model->CommittedSet().texts);
    EXPECT_EQ(reread->GetCalcModels()->first()->types, (QList<std::uint16_t>{4}));
    EXPECT_EQ(reread->GetCalcModels()->first()->units, QStringList{"Unassigned"});
    // Starts as false, so the model itself has to set it to true.
    bool valid = false;
    // Both lists are null, so k has to come from the constants read from the file: ch1*k is 2*3 =
    // 6.
    EXPECT_EQ(reread->CalculateValue(0, 4, 1000, 1, 2, 3, 4, 5, 6, -12, -23, nullptr, nullptr, &valid), 6.0);
    EXPECT_TRUE(valid);
}

TEST_F(CustomModelPage, AFailedSaveKeepsThePageOpen)
{
    showPage();
    typeIntoCell(*formulas, 1, 1, QStringLiteral("ch1"));
    // The user runs as root here, for whom a read-only folder is no obstacle: a read-only model
    // file in the folder is.
    QDir().mkpath(customModelsFolder());
    chosenPath = QDir(customModelsFolder()).filePath(QStringLiteral("locked.model"));
    testing_kit::writeFile(chosenPath, "old bytes");
    ASSERT_TRUE(QFile::setPermissions(chosenPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    click("Save...");
    // Gives a close queued by the click the chance to happen before the dialog is checked for
    // being visible.
    QCoreApplication::processEvents();
    const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Could not write to file %1.").arg(chosenPath));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(testing_kit::readFile(chosenPath), QByteArray("old bytes"));
    // The edit set was committed before the write, as saving does.
    EXPECT_EQ(model->CommittedSet().texts, (FormulaTextMap{{0, QStringLiteral("ch1")}}));
}

TEST_F(CustomModelPage, ClosingWithoutSavingLeavesTheModelAsItWas)
{
    const QByteArray file = pageModelFile("<Formula type=\"4\">ch1/ch0</Formula>", "<Unit type=\"4\">Ohm</Unit>");
    makeModel(file);
    makeDialog();
    QTimer::singleShot(0, dialog.get(), [this] {
        formulas = pageGrid(*dialog, QStringLiteral("Type:"));
        if (formulas == nullptr) {
            ADD_FAILURE() << "no formula grid";
            dialog->reject();
            return;
        }
        // Both edits are finished with Enter and so reach the edit set; only the commit is missing
        // when the dialog is rejected.
        typeIntoCell(*formulas, 1, 1, QStringLiteral("ch2*100"));
        typeIntoCell(*formulas, 2, 0, QStringLiteral("7"));
        dialog->reject();
    });
    EXPECT_EQ(dialog->DoModal(), LYTLayoutDialog::IDCANCEL);
    EXPECT_EQ(model->CommittedSet().texts, (FormulaTextMap{{4, QStringLiteral("ch1/ch0")}}));
    EXPECT_EQ(model->GetCalcModels()->first()->types, QList<std::uint16_t>{4});
    EXPECT_EQ(model->GetCalcModels()->first()->units, QStringList{"Ohm"});
    bool valid = false;
    // The old formula gives 2/1 = 2 at these values; had the edit been committed, ch2*100 would
    // give 300.
    EXPECT_EQ(model->CalculateValue(0, 4, 1000, 1, 2, 3, 4, 5, 6, -12, -23, nullptr, nullptr, &valid), 2.0);
    EXPECT_TRUE(valid);
}

} // namespace
