// The property dialogs as the bus opens them, each ended by a scripted step.
#include "common/bus/ZEMISend.h"
#include "common/messages/PropertyMessages.h"
#include "common/settings/PropertyDeclarations.h"
#include "plugins/properties/ManagePropertiesDlg.h"
#include "plugins/properties/MultiPropertiesDlg.h"
#include "plugins/properties/PropertiesDlg.h"
#include "plugins/properties/tests/PropertyTestRig.h"
#include "platform/ControlIds.h"
#include "testing/ModalSteps.h"
#include "common/settings/Gettext.h"
#include "platform/Library.h"
#include "testing/Screenshots.h"
#include "testing/TestFiles.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace {

// Three declarations in a fixed order that the tests rely on by row: Phase is 0, Tap is 1, Winding
// is 2. Winding is the only one marked as default.
const QByteArray kGlobalDeclarations = "         <Property name=\"Phase\" type=\"enum\">\n"
                                       "            <Item>R</Item>\n            <Item>S</Item>\n            <Item>T</Item>\n"
                                       "         </Property>\n"
                                       "         <Property name=\"Tap\" type=\"text\" />\n"
                                       "         <Property name=\"Winding\" type=\"enum\" default=\"true\">\n"
                                       "            <Item>HV</Item>\n            <Item>LV</Item>\n"
                                       "         </Property>\n";

tagDECLARATION_DATA declaration(const QString& name, const QString& type, const QStringList& items)
{
    tagDECLARATION_DATA data;
    data.name = name;
    data.type = type;
    data.items.AddTail(items);
    return data;
}

// The id is turned into the object name that the search goes by. The result is null when no child
// of that type carries the name, so both the id and the type must match the dialog.
template <class Control>
Control* control(QWidget& dialog, int id)
{
    return dialog.findChild<Control*>(platform::controlName(id));
}

QStringList listEntries(const QComboBox& list)
{
    QStringList entries;
    for (int index = 0; index < list.count(); ++index)
        entries.append(list.itemText(index));
    return entries;
}

// Presses the dialog's button, as the user would.
void press(QWidget& dialog, int id)
{
    control<QPushButton>(dialog, id)->click();
}

// Changing the index signals the dialog just as a user's choice does, so its buttons follow. A
// name that is not in the list gives -1, which clears the selection.
void selectName(CPropertiesDlg& dialog, const QString& name)
{
    auto* list = control<QComboBox>(dialog, CPropertiesDlg::kDeclaredNames);
    list->setCurrentIndex(list->findText(name));
}

// Sets up two competing declarations of Phase: the global one offers R, S and T, the file's own
// offers A and B. The choices a test sees tell which of them was used.
class PropertiesDialogTest : public PropertyManagerTest
{
protected:
    void SetUp() override
    {
        PropertyManagerTest::SetUp();
        writeProperties(kGlobalDeclarations);
        m_fileDeclarations.append(declaration(QStringLiteral("Phase"), QStringLiteral("enum"), {"A", "B"}));
    }

    // Sends "PROPERTY_ChangeDefinedProperties" with the pairs; the step ends the dialog.
    tagPROPERTYEDIT_DATA edit(const QStringList& names, const QStringList& values,
                              std::function<void(CPropertiesDlg&)> step)
    {
        // The record points at the fixture's list, which outlives the copy returned to the test.
        tagPROPERTYEDIT_DATA request;
        request.declarations = &m_fileDeclarations;
        request.names = names;
        request.values = values;
        // Sending blocks while the dialog is open, so the step is registered first and has to
        // close the dialog itself.
        ModalSteps steps;
        steps.addFor<CPropertiesDlg>(std::move(step));
        ZEMISendMessage(message::kPropertyChangeDefinedProperties, &request);
        // Without this check a dialog that never opened would let the test pass with the step's
        // expectations never run.
        EXPECT_TRUE(steps.exhausted());
        EXPECT_EQ(steps.unexpected, 0);
        return request;
    }

    QList<tagDECLARATION_DATA> m_fileDeclarations;
};

TEST_F(PropertiesDialogTest, GivenPairsShowAsDeclaredAndOkReturnsThemInGridOrder)
{
    const tagPROPERTYEDIT_DATA result
        = edit({"Phase", "Note"}, {"B", "x"}, [](CPropertiesDlg& dialog) {
              CPropertyGridEntry* phase = dialog.GetGrid()->FindEntry(QStringLiteral("Phase"));
              ASSERT_NE(phase, nullptr);
              EXPECT_EQ(phase->GetKind(), CPropertyGridEntry::Choice);
              // The file's declaration wins over the global one with R, S and T. The given value
              // "B" is the second of its choices, hence the index 1 below.
              EXPECT_EQ(phase->GetChoices(), (QStringList{"A", "B"}));
              EXPECT_EQ(phase->GetSelectedChoice(), 1);
              CPropertyGridEntry* note = dialog.GetGrid()->FindEntry(QStringLiteral("Note"));
              ASSERT_NE(note, nullptr);
              // Note is declared nowhere, and such a pair is still shown, as plain text.
              EXPECT_EQ(note->GetKind(), CPropertyGridEntry::Text);
              // The file's names and the global ones are merged, and Phase, declared in both, is
              // listed once.
              EXPECT_EQ(listEntries(*control<QComboBox>(dialog, CPropertiesDlg::kDeclaredNames)),
                        (QStringList{"Phase", "Tap", "Winding"}));
              EXPECT_EQ(dialog.GetGrid()->topLevelItem(0)->text(0), QStringLiteral("Properties"));
              // Phase is selected in the list and shown: it can be removed, not inserted again.
              EXPECT_FALSE(control<QPushButton>(dialog, CPropertiesDlg::kInsert)->isEnabled());
              EXPECT_TRUE(control<QPushButton>(dialog, CPropertiesDlg::kRemove)->isEnabled());
              EXPECT_FALSE(control<QPushButton>(dialog, CPropertiesDlg::kEdit)->isEnabled());
              press(dialog, LYTLayoutDialog::IDOK);
          });
    EXPECT_EQ(result.names, (QStringList{"Phase", "Note"}));
    EXPECT_EQ(result.values, (QStringList{"B", "x"}));
}

TEST_F(PropertiesDialogTest, CancelAfterEditsLeavesThePayload)
{
    // Makes two kinds of change, an edited value and an inserted item, since Cancel has to discard
    // both.
    const tagPROPERTYEDIT_DATA result = edit({"Phase", "Note"}, {"B", "x"}, [](CPropertiesDlg& dialog) {
        dialog.GetGrid()->FindEntry(QStringLiteral("Note"))->Edit(QStringLiteral("changed"));
        selectName(dialog, QStringLiteral("Tap"));
        control<QPushButton>(dialog, CPropertiesDlg::kInsert)->click();
        press(dialog, LYTLayoutDialog::IDCANCEL);
    });
    EXPECT_EQ(result.names, (QStringList{"Phase", "Note"}));
    EXPECT_EQ(result.values, (QStringList{"B", "x"}));
}

TEST_F(PropertiesDialogTest, EmptyPairsArePreFilledFromTheDeclarations)
{
    const tagPROPERTYEDIT_DATA result
        = edit({}, {}, [](CPropertiesDlg& dialog) { press(dialog, LYTLayoutDialog::IDOK); });
    EXPECT_EQ(result.names, (QStringList{"Phase", "Tap", "Winding"}));
    // A drop-down that is filled in beforehand takes its last choice: B from A and B, LV from HV
    // and LV. A text starts empty.
    EXPECT_EQ(result.values, (QStringList{"B", "", "LV"}));
}

TEST_F(PropertiesDialogTest, RemoveThenInsertBringsTheItemBackWithItsFirstChoice)
{
    const tagPROPERTYEDIT_DATA result = edit({}, {}, [](CPropertiesDlg& dialog) {
        // Insert and Remove act on the name selected in the list, so the name is chosen first.
        selectName(dialog, QStringLiteral("Winding"));
        control<QPushButton>(dialog, CPropertiesDlg::kRemove)->click();
        EXPECT_EQ(dialog.GetGrid()->FindEntry(QStringLiteral("Winding")), nullptr);
        EXPECT_TRUE(control<QPushButton>(dialog, CPropertiesDlg::kInsert)->isEnabled());
        control<QPushButton>(dialog, CPropertiesDlg::kInsert)->click();
        // Insert is off again as soon as the name is in the grid, so a declared name cannot be
        // inserted twice.
        EXPECT_FALSE(control<QPushButton>(dialog, CPropertiesDlg::kInsert)->isEnabled());
        press(dialog, LYTLayoutDialog::IDOK);
    });
    EXPECT_EQ(result.names, (QStringList{"Phase", "Tap", "Winding"}));
    // Winding was filled in with LV, its last choice, but an inserted item starts with its first,
    // HV. The value thus shows that a new item was made and the old one did not come back.
    EXPECT_EQ(result.values, (QStringList{"B", "", "HV"}));
}

TEST_F(PropertiesDialogTest, SelectingAGridEntrySelectsItsNameInTheList)
{
    edit({}, {}, [](CPropertiesDlg& dialog) {
        CPropertyGridCtrl* grid = dialog.GetGrid();
        // The selection runs from the grid to the list here, the opposite way to selectName.
        grid->setCurrentItem(grid->FindEntry(QStringLiteral("Tap")));
        EXPECT_EQ(control<QComboBox>(dialog, CPropertiesDlg::kDeclaredNames)->currentText(), QStringLiteral("Tap"));
        // Tap is already in the grid, so selecting it leaves nothing to insert.
        EXPECT_FALSE(control<QPushButton>(dialog, CPropertiesDlg::kInsert)->isEnabled());
        press(dialog, LYTLayoutDialog::IDCANCEL);
    });
}

TEST_F(PropertiesDialogTest, AnEditedValueShowsBoldAndOkReturnsIt)
{
    const tagPROPERTYEDIT_DATA result = edit({"Phase", "Note"}, {"B", "x"}, [](CPropertiesDlg& dialog) {
        CPropertyGridEntry* phase = dialog.GetGrid()->FindEntry(QStringLiteral("Phase"));
        // The value passed in counts as the item's default, so column 1, the value, is not bold
        // until an edit departs from it.
        EXPECT_FALSE(phase->font(1).bold());
        phase->Edit(QStringLiteral("A"));
        EXPECT_TRUE(phase->font(1).bold());
        EXPECT_FALSE(dialog.GetGrid()->FindEntry(QStringLiteral("Note"))->font(1).bold());
        dialog.resize(600, 400);
        testing_kit::saveScreenshot(dialog, QStringLiteral("properties"));
        press(dialog, LYTLayoutDialog::IDOK);
    });
    EXPECT_EQ(result.values, (QStringList{"A", "x"}));
}

TEST_F(PropertiesDialogTest, ADeclarationOfAnotherTypeMakesNoItem)
{
    // The type is neither "enum" nor "text", the two kinds that have an item.
    m_fileDeclarations.append(declaration(QStringLiteral("Count"), QStringLiteral("number"), {}));
    // Three names meet two values. Odd has no value and falls away, Count gets "3" but has no item
    // to hold it, and only Note with "x" is left to return.
    const tagPROPERTYEDIT_DATA result = edit({"Count", "Note", "Odd"}, {"3", "x"}, [](CPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.GetGrid()->FindEntry(QStringLiteral("Count")), nullptr);
        press(dialog, LYTLayoutDialog::IDOK);
    });
    // The lists pair up to the shorter one.
    EXPECT_EQ(result.names, (QStringList{"Note"}));
    EXPECT_EQ(result.values, (QStringList{"x"}));
}

TEST_F(PropertiesDialogTest, MarkupAndLineBreaksStayText)
{
    // Holds both tags and a line break, so a control that read the text as markup or cut it to one
    // line would change the value on its way through.
    const QString value = QStringLiteral("<b>a=b</b>\nnext");
    const tagPROPERTYEDIT_DATA result = edit({"<i>Note</i>"}, {value}, [&](CPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.GetGrid()->FindEntry(QStringLiteral("<i>Note</i>"))->GetValue(), value);
        press(dialog, LYTLayoutDialog::IDOK);
    });
    EXPECT_EQ(result.names, (QStringList{"<i>Note</i>"}));
    EXPECT_EQ(result.values, (QStringList{value}));
}

TEST_F(PropertiesDialogTest, MultiDialogShowsTheNamesNewestFirstAndChangesNothing)
{
    // The dialog lists the names backwards: c, the last one, stands in row 0 and a in row 2.
    tagMULTIPROPERTIES_DATA request{{"a", "b", "c"}};
    ModalSteps steps;
    steps.addFor<CMultiPropertiesDlg>([](CMultiPropertiesDlg& dialog) {
        auto* names = control<QTreeWidget>(dialog, CMultiPropertiesDlg::kNames);
        ASSERT_EQ(names->topLevelItemCount(), 3);
        EXPECT_EQ(names->topLevelItem(0)->text(0), QStringLiteral("c"));
        EXPECT_EQ(names->topLevelItem(2)->text(0), QStringLiteral("a"));
        EXPECT_EQ(dialog.GetGrid()->topLevelItemCount(), 0);
        dialog.resize(600, 400);
        testing_kit::saveScreenshot(dialog, QStringLiteral("properties-multi"));
        press(dialog, LYTLayoutDialog::IDOK);
    });
    ZEMISendMessage(message::kPropertyChangeMultiProperties, &request);
    EXPECT_TRUE(steps.exhausted());
    // OK was pressed and the request still has its own order, so the reversal concerns only the
    // display.
    EXPECT_EQ(request.names, (QStringList{"a", "b", "c"}));
}

// The declarations dialog on the three declarations of Properties.xml.
class ManagePropertiesTest : public PropertiesDialogTest
{
protected:
    void manage(std::function<void(CManagePropertiesDlg&)> step, std::function<void(CPropertiesPropertiesDlg&)> editor = {})
    {
        ModalSteps steps;
        // The editor opens from inside this first step, so its step is registered second and runs
        // nested in the first.
        steps.addFor<CManagePropertiesDlg>(std::move(step));
        if (editor)
            steps.addFor<CPropertiesPropertiesDlg>(std::move(editor));
        // The handler does not look at the message's data, so none is sent. What the dialog did is
        // checked in the file afterwards.
        ZEMISendMessage(message::kPropertyManageProperties, nullptr);
        EXPECT_TRUE(steps.exhausted());
        EXPECT_EQ(steps.unexpected, 0);
    }

    // An empty node adds no declarations of a measurement file, so the result is what
    // Properties.xml holds now.
    QList<tagDECLARATION_DATA> stored() const
    {
        QList<tagDECLARATION_DATA> declarations;
        ZEMIExtractPropertiesDeclarationsMS(declarations, ZemiXML::XmlNode());
        return declarations;
    }
};

TEST_F(ManagePropertiesTest, OkWithoutChangeWritesTheSameDeclarations)
{
    const QList<tagDECLARATION_DATA> before = stored();
    manage([](CManagePropertiesDlg& dialog) {
        auto* list = control<QTreeWidget>(dialog, CManagePropertiesDlg::kList);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Winding"));
        EXPECT_EQ(list->header()->sectionSize(0), 250);
        EXPECT_EQ(list->header()->sectionSize(1), 124);
        dialog.resize(600, 400);
        testing_kit::saveScreenshot(dialog, QStringLiteral("properties-manage"));
        press(dialog, LYTLayoutDialog::IDOK);
    });
    const QList<tagDECLARATION_DATA> after = stored();
    // Has to hold before the loop, which uses the indexes of one list to read the other.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype index = 0; index < after.size(); ++index) {
        // Name, type and default flag are compared, not the bytes, so the layout of the rewritten
        // file plays no part.
        EXPECT_EQ(after.at(index).name, before.at(index).name);
        EXPECT_EQ(after.at(index).type, before.at(index).type);
        EXPECT_EQ(after.at(index).isDefault, before.at(index).isDefault);
    }
}

TEST_F(ManagePropertiesTest, CancelLeavesTheFileBytes)
{
    const QByteArray before = readProperties();
    manage([](CManagePropertiesDlg& dialog) {
        control<QTreeWidget>(dialog, CManagePropertiesDlg::kList)->setCurrentItem(
            control<QTreeWidget>(dialog, CManagePropertiesDlg::kList)->topLevelItem(0));
        // Takes the row out of the dialog's list only; the file would change with OK.
        control<QPushButton>(dialog, CManagePropertiesDlg::kRemove)->click();
        press(dialog, LYTLayoutDialog::IDCANCEL);
    });
    // The bytes are compared here, which is stricter than comparing declarations: even a rewrite
    // with the same content in another layout would fail.
    EXPECT_EQ(readProperties(), before);
}

TEST_F(ManagePropertiesTest, EditingTheThirdRowRenamesTheThirdDeclaration)
{
    manage(
        [](CManagePropertiesDlg& dialog) {
            auto* list = control<QTreeWidget>(dialog, CManagePropertiesDlg::kList);
            list->setCurrentItem(list->topLevelItem(2));
            // The click returns only after the second step has closed the editor with OK, so the
            // new name can be checked in the very next line.
            control<QPushButton>(dialog, CManagePropertiesDlg::kEdit)->click();
            EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Side"));
            press(dialog, LYTLayoutDialog::IDOK);
        },
        [](CPropertiesPropertiesDlg& editor) {
            control<QLineEdit>(editor, CPropertiesPropertiesDlg::kName)->setText(QStringLiteral("Side"));
            editor.resize(600, 400);
            testing_kit::saveScreenshot(editor, QStringLiteral("properties-declaration"));
            press(editor, LYTLayoutDialog::IDOK);
        });
    const QList<tagDECLARATION_DATA> after = stored();
    ASSERT_EQ(after.size(), 3);
    // The renamed declaration keeps its place, and the check of row 0 below shows that the edit
    // did not land on another one.
    EXPECT_EQ(after.at(2).name, QStringLiteral("Side"));
    EXPECT_EQ(after.at(0).name, QStringLiteral("Phase"));
}

// One declaration edited in the declarations dialog and confirmed with OK, and what the file then
// holds at that place.
struct DeclarationCase
{
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // The declaration edited: its row, or -1 for "Add".
    int row;
    // Works on the open editor and must leave it open, since the test itself presses OK
    // afterwards.
    std::function<void(CPropertiesPropertiesDlg&)> edit;
    QString expectedName;
    QString expectedType;
    QStringList expectedChoices;
};

// A case prints as its name.
void PrintTo(const DeclarationCase& test, std::ostream* out)
{
    *out << test.name;
}

// GetNext returns the choice at the position and moves the position on, to null after the last
// one. That is why the loop has no step of its own, and an empty list gives an empty result.
QStringList choicesOf(const tagDECLARATION_DATA& data)
{
    QStringList choices;
    for (POSITION position = data.items.GetHeadPosition(); position != nullptr;)
        choices.append(data.items.GetNext(position));
    return choices;
}

// Runs each case against four declarations: the three global ones and, in row 3, Count, whose type
// the editor does not offer.
class DeclarationEditTest : public ManagePropertiesTest, public ::testing::WithParamInterface<DeclarationCase>
{
protected:
    void SetUp() override
    {
        ManagePropertiesTest::SetUp();
        // Replaces the file that the base set-up has just written, so this has to come after it.
        writeProperties(kGlobalDeclarations + "         <Property name=\"Count\" type=\"number\">\n"
                                              "            <Item>1</Item>\n         </Property>\n");
    }
};

TEST_P(DeclarationEditTest, Case)
{
    const DeclarationCase& test = GetParam();
    manage(
        [&](CManagePropertiesDlg& dialog) {
            auto* list = control<QTreeWidget>(dialog, CManagePropertiesDlg::kList);
            if (test.row >= 0) {
                list->setCurrentItem(list->topLevelItem(test.row));
                // Blocks until the second step has edited and confirmed the declaration; the OK
                // further down then confirms the whole list.
                press(dialog, CManagePropertiesDlg::kEdit);
            } else {
                press(dialog, CManagePropertiesDlg::kAdd);
            }
            press(dialog, LYTLayoutDialog::IDOK);
        },
        [&](CPropertiesPropertiesDlg& editor) {
            test.edit(editor);
            press(editor, LYTLayoutDialog::IDOK);
        });
    const QList<tagDECLARATION_DATA> after = stored();
    // An edit leaves the four declarations at four. An addition makes five and stands at the end,
    // at index 4.
    ASSERT_EQ(after.size(), test.row >= 0 ? 4 : 5);
    const tagDECLARATION_DATA& edited = after.at(test.row >= 0 ? test.row : 4);
    EXPECT_EQ(edited.name, test.expectedName);
    EXPECT_EQ(edited.type, test.expectedType);
    EXPECT_EQ(choicesOf(edited), test.expectedChoices);
    // Holds for every case because none edits row 2, Winding, the one declaration marked as
    // default. A case for that row would need an expectation of its own.
    EXPECT_FALSE(edited.isDefault);
}

// The first case adds without entering anything and gets an empty name and one empty choice. The
// last opens Count and only confirms it, which turns its type from "number" into "enum" while its
// choice stays.
const DeclarationCase kDeclarationCases[] = {
    {"AddWithNothingEnteredAppendsAnEmptyChoiceList", -1, [](CPropertiesPropertiesDlg&) {}, "", "enum", {""}},
    {"SwitchingToTextHidesTheChoicesButKeepsThem", 0,
     [](CPropertiesPropertiesDlg& editor) {
         // Index 1 is the text type, as the expected type of this case shows.
         control<QComboBox>(editor, CPropertiesPropertiesDlg::kType)->setCurrentIndex(1);
         // isHidden asks whether the control itself was hidden, whatever the state of its parents.
         // The id is printed so that a failure tells which of the three it was.
         for (int id : {CPropertiesPropertiesDlg::kData, CPropertiesPropertiesDlg::kAdd, CPropertiesPropertiesDlg::kDelete})
             EXPECT_TRUE(editor.findChild<QWidget*>(platform::controlName(id))->isHidden()) << id;
     },
     "Phase", "text", {"R", "S", "T"}},
    {"DeleteWithTheFirstRowSelectedRemovesTheFirstChoice", 0,
     [](CPropertiesPropertiesDlg& editor) {
         // Row 0 is R, so S and T remain, in their old order.
         editor.GetChoiceGrid().SelectRow(0);
         press(editor, CPropertiesPropertiesDlg::kDelete);
     },
     "Phase", "enum", {"S", "T"}},
    {"AnotherTypeIsSavedAsEnumOnceEdited", 3, [](CPropertiesPropertiesDlg&) {}, "Count", "enum", {"1"}},
};

// Names each run after its case; without the function the cases would appear under bare numbers.
INSTANTIATE_TEST_SUITE_P(Declarations, DeclarationEditTest, ::testing::ValuesIn(kDeclarationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A German catalogue of the suite's own, compiled into the program folder under a locale the
// program does not ship, so that the shipped catalogue stays as it is; removed afterwards.
const char kPropertiesCatalogue[] = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Properties"
msgstr "Eigenschaften"
)";

QString languageFolder()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("Language"));
}

// The catalogue is compiled once for the suite, while the locale is switched for each test, so
// that no other suite runs in German.
class TranslatedPropertiesTest : public PropertiesDialogTest
{
public:
    static void SetUpTestSuite()
    {
        // Noted before mkpath creates the folder, because afterwards it could no longer be told
        // whether the folder was there before the suite.
        s_hadLanguageFolder = QDir(languageFolder()).exists();
        const QString messages = languageFolder() + QStringLiteral("/de-CH/LC_MESSAGES");
        ASSERT_TRUE(QDir().mkpath(messages));
        // Removes the source text when the function ends; only the compiled catalogue stays, for
        // TearDownTestSuite to delete.
        QTemporaryDir sources;
        const QString po = sources.filePath(QStringLiteral("de.po"));
        testing_kit::writeFile(po, kPropertiesCatalogue);
        // Needs the msgfmt tool on the search path. A tool that cannot be started gives a negative
        // result, so the set-up fails here and not later with an untranslated caption.
        ASSERT_EQ(QProcess::execute(QStringLiteral("msgfmt"), {QStringLiteral("-o"), messages + QStringLiteral("/Zemi.mo"), po}),
                  0);
    }

    static void TearDownTestSuite()
    {
        // A folder that was there before loses only the suite's own locale; one that the suite
        // created goes entirely.
        if (s_hadLanguageFolder)
            QDir(languageFolder() + QStringLiteral("/de-CH")).removeRecursively();
        else
            QDir(languageFolder()).removeRecursively();
    }

protected:
    void SetUp() override
    {
        PropertiesDialogTest::SetUp();
        CGettext::Get()->SetLocale("de-CH");
    }
    void TearDown() override
    {
        // The locale belongs to a shared object that outlives the test, so it is set back for the
        // tests that expect English captions.
        CGettext::Get()->SetLocale("en");
        PropertiesDialogTest::TearDown();
    }

private:
    // Static because the suite's set-up and tear-down run without a test object and pass the
    // answer between them.
    static inline bool s_hadLanguageFolder = false;
};

TEST_F(TranslatedPropertiesTest, TheDefinedPropertiesCategoryIsTranslated)
{
    edit({"Phase"}, {"A"}, [](CPropertiesDlg& dialog) {
        // This path translates its category name, unlike the legend's, which always shows
        // "Properties". With the suite's catalogue the caption becomes "Eigenschaften".
        EXPECT_EQ(dialog.GetGrid()->topLevelItem(0)->text(0), QStringLiteral("Eigenschaften"));
        press(dialog, LYTLayoutDialog::IDCANCEL);
    });
}

} // namespace
