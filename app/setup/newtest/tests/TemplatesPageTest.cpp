// The templates page and its template files: which files the scan reads, what the reader takes
// from a file and the writer puts back, the editing of groups and tests, and the new file written
// from a group.
#include "app/setup/newtest/FromTemplateTpl.h"
#include "app/setup/newtest/MultipleSweepsTpl.h"
#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/setup/newtest/tests/NewTestFixture.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "config/ZemiConfig.h"
#include "platform/Library.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"
#include "testing/Screenshots.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

using namespace newtest_id;
using newtest_test::NewTestFixture;

// A test of a template: its name and its properties.
struct TemplateTestEntry
{
    // Goes out HTML-escaped in groupXml, so a name may hold characters such as & or <. It may also
    // hold references such as $(Phase).
    QString name;
    // These go into the XML as they stand, unlike the name, so a caller passes text that needs no
    // escaping.
    QList<QPair<QString, QString>> properties;
    // Kept as the attribute's raw text rather than a bool, so that a case can write the very
    // spelling it wants, as {"T2", {{"Phase", "B"}}, "false"} does.
    QByteArray checked = "true";
};

// Builds one Group element. Each group declares the same list property Phase with the items A and
// B, whatever its tests use, so cases can count on that declaration and on A as the value a new
// test gets.
QByteArray groupXml(const QString& name, const QList<TemplateTestEntry>& tests = {})
{
    QByteArray text = "<Group>";
    // A null name leaves the Name element out altogether, while an empty but non-null one would
    // still write an empty element. The scan example needs the first kind for its group without a
    // name.
    if (!name.isNull())
        text += "<Name>" + name.toHtmlEscaped().toUtf8() + "</Name>";
    text += "<Declare><Properties><Property name=\"Phase\" type=\"List\" default=\"true\"><Item>A</Item>"
            "<Item>B</Item></Property></Properties></Declare>";
    for (const TemplateTestEntry& test : tests) {
        text += "<Sweep checked=\"" + test.checked + "\"><Name>" + test.name.toHtmlEscaped().toUtf8()
              + "</Name><Properties>";
        for (const auto& [property, value] : test.properties)
            text += "<Property name=\"" + property.toUtf8() + "\">" + value.toUtf8() + "</Property>";
        text += "</Properties></Sweep>";
    }
    return text + "</Group>";
}

// Wraps the groups in the root and SweepGroup elements. The text in beside is put in unescaped
// ahead of SweepGroup as its sibling, which lets a case check that the writer keeps elements it
// has no use for.
QByteArray templateFile(const QList<QByteArray>& groups, const QByteArray& beside = {})
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZemicoreAppData>" + beside
                    + "<SweepGroup version=\"2\">";
    for (const QByteArray& group : groups)
        text += group;
    return text + "</SweepGroup></ZemicoreAppData>\n";
}

class TemplatesPageTest : public NewTestFixture
{
protected:
    // The asserts matter here: a fatal failure in SetUp makes the framework skip the test body, so
    // no case runs without the traffic attached. Phase is also declared for the application
    // itself, which is where a new group's declarations come from.
    void SetUp() override
    {
        NewTestFixture::SetUp();
        ASSERT_TRUE(rig.attach(traffic));
        writeApplicationDeclarations({QStringLiteral("Phase")});
    }

    // Without a name this gives the folder itself, which is how the cases that clear it use it.
    QString measData(const QString& name = QString()) const
    {
        return path(QStringLiteral("MeasData/") + name);
    }

    void writeTemplate(const QString& name, const QByteArray& text) const
    {
        const QString file = measData(name);
        QDir().mkpath(QFileInfo(file).path());
        testing_kit::writeFile(file, text);
    }

    // The files of the scan's example: base files, one shadowed by the IEEE folder, and an IEEE
    // file of its own.
    void writeScanExample() const
    {
        // The upper-case extension checks that the scan takes a file whatever the case of its
        // ending.
        writeTemplate(QStringLiteral("Extra.XML"), templateFile({groupXml(QStringLiteral("E"), {{"E1"}})}));
        // The third group has no name. The reader gives it no row, yet the writer has to keep it,
        // so this file shows whether groups that were skipped survive a save.
        writeTemplate(QStringLiteral("UserTemplates.xml"),
                      templateFile({groupXml(QStringLiteral("Mine1")), groupXml(QStringLiteral("Mine2")), groupXml(QString())}));
        writeTemplate(QStringLiteral("Z_DefaultTemplates.xml"),
                      templateFile({groupXml(QStringLiteral("2-winding [YNd]"), {{"Open circuit"}, {"Short circuit"}})}));
        // It has the same file name as the base file but another group, so the rows tell which
        // copy was read: U for this one, Mine1 and Mine2 for the base.
        writeTemplate(QStringLiteral("IEEE/UserTemplates.xml"),
                      templateFile({groupXml(QStringLiteral("U"), {{"T1"}})}, "<Other>kept</Other>"));
        // It has no base file of the same name. The group O is missing from the expected rows, as
        // a standard's folder replaces base files but adds none.
        writeTemplate(QStringLiteral("IEEE/Only.xml"), templateFile({groupXml(QStringLiteral("O"))}));
    }

    // The page looks at the standard when it scans, so this has to come before openPage.
    void setStandard(const QString& standard) const
    {
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("Standard"), standard);
    }

    // A page initialised as the sheet initialises it, which reads the template files.
    std::unique_ptr<CMultipleSweepsTpl> openPage()
    {
        // Template files and settings have to be in place before this call. A file written later
        // is seen by the next page, not by this one.
        auto page = std::make_unique<CMultipleSweepsTpl>();
        page->resize(560, 360);
        page->Create();
        return page;
    }

    // Row 0 is the heading, so the row of a group is its index in GetGroups() plus one. The names
    // are read as shown, which may be a translation of what is stored.
    static QStringList groupRows(CMultipleSweepsTpl& page)
    {
        QStringList names;
        for (int row = 1; row < page.GetGroupsGrid().GetRowCount(); ++row)
            names.append(page.GetGroupsGrid().GetItemText(row, 0));
        return names;
    }

    // Column 0 holds the check box and column 1 the name. A reference in a name shows here as the
    // property's value, so "HV $(Phase)" with Phase A reads "HV A".
    static QStringList testRows(CMultipleSweepsTpl& page)
    {
        QStringList names;
        for (int row = 1; row < page.GetTestsGrid().GetRowCount(); ++row)
            names.append(page.GetTestsGrid().GetItemText(row, 1));
        return names;
    }

    // The enabled check comes first because click() on a disabled button does nothing, and the
    // case would then fail later with a less telling message. A failed assert leaves this helper
    // but not the test that called it.
    static void click(CMultipleSweepsTpl& page, int id)
    {
        auto* button = control<QPushButton>(page, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }

    // The row counts the heading, so group 0 is row 1.
    static void selectGroup(CMultipleSweepsTpl& page, int row)
    {
        // As the grid tells a click: the selection, then the notification.
        page.GetGroupsGrid().SelectRow(row);
        page.GetGroupsGrid().SetFocusCell(row, 0);
        page.GetGroupsGrid().SendMessageToParent(row, 0, GRID_SELCHANGED);
    }

    // Works like selectGroup, but with the focus on column 1, the name, as column 0 is the check
    // box.
    static void selectTest(CMultipleSweepsTpl& page, int row)
    {
        page.GetTestsGrid().SelectRow(row);
        page.GetTestsGrid().SetFocusCell(row, 1);
        page.GetTestsGrid().SendMessageToParent(row, 1, GRID_SELCHANGED);
    }

    // Returns the state of the five buttons together, so a case compares them in one go and a
    // button that changes unexpectedly shows as well.
    static QMap<int, bool> buttonStates(CMultipleSweepsTpl& page)
    {
        QMap<int, bool> states;
        for (int id : {kCopyGroup, kNewGroup, kDeleteGroup, kAddTest, kDeleteTest})
            states.insert(id, control<QPushButton>(page, id)->isEnabled());
        return states;
    }

    // Records the names of the messages in the order they come, and the idents carried by the
    // sweep information. Opening a page may add to it too, so cases that check a command's
    // messages clear the names just before running it.
    newtest_test::NewTestTraffic traffic;
};

TEST_F(TemplatesPageTest, TheScanReadsTheBaseFilesWithTheStandardsCopiesInTheirPlace)
{
    writeScanExample();
    // What is no template file gives no group and no message.
    QDir().mkpath(measData(QStringLiteral("Folder.xml")));
    // The target is never created, so the link has a fitting name but nothing behind it to open.
    QFile::link(measData(QStringLiteral("gone-target.xml")), measData(QStringLiteral("Gone.xml")));
    writeTemplate(QStringLiteral("Empty.xml"), "");
    // The elements are left open, so this is not well-formed XML.
    writeTemplate(QStringLiteral("Bad.xml"), "<ZemicoreAppData><SweepGroup>");
    // Well-formed and with a proper group inside, but under another root element. R must not
    // appear in the rows.
    writeTemplate(QStringLiteral("Root.xml"), "<Other><SweepGroup><Group><Name>R</Name></Group></SweepGroup></Other>");
    writeTemplate(QStringLiteral("NoGroup.xml"), "<ZemicoreAppData><Declare/></ZemicoreAppData>");

    // The rows follow the file names: Extra, UserTemplates, Z_DefaultTemplates. Under IEEE the
    // folder's UserTemplates.xml stands in for the base one, so U replaces Mine1 and Mine2 in the
    // same place. No IEC folder exists, so there the base files are read as they are.
    const struct
    {
        const char* standard;
        QStringList rows;
    } cases[] = {
        {"IEEE", {"E", "U", "2-winding [YNd]"}},
        {"IEC", {"E", "Mine1", "Mine2", "2-winding [YNd]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        setStandard(QString::fromLatin1(c.standard));
        std::unique_ptr<CMultipleSweepsTpl> page = openPage();
        EXPECT_EQ(groupRows(*page), c.rows);
        // The number of groups is also the grid row of the last one, because of the heading: 3
        // under IEEE and 4 under IEC.
        const int last = static_cast<int>(c.rows.size());
        // Only the default templates are read-only: their name keeps the heading colour and
        // cannot be edited.
        CGridCtrl& groups = page->GetGroupsGrid();
        EXPECT_TRUE(page->GetGroups().back().readOnly);
        EXPECT_FALSE(page->GetGroups().front().readOnly);
        EXPECT_FALSE(groups.IsCellEditable(last, 0));
        EXPECT_TRUE(groups.IsCellEditable(1, 0));
        EXPECT_EQ(groups.GetItemBkColour(last, 0), groups.GetFixedBkColour());
        EXPECT_NE(groups.GetItemBkColour(1, 0), groups.GetFixedBkColour());
        // The first group shows at once.
        EXPECT_EQ(page->GetCurrentGroup(), 0);
        EXPECT_EQ(testRows(*page), QStringList{"E1"});
        // The unreadable files written above must be passed over without a prompt.
        EXPECT_TRUE(prompts->asked().isEmpty());
    }
}

// Runs the page over the real file from the program folder, copied into the test's own data
// folder, so a change to the shipped templates that breaks these rules is caught here.
TEST_F(TemplatesPageTest, TheShippedDefaultTemplatesAreReadOnlyCatalogueGroups)
{
    const QString shipped = QDir(platform::programFolder()).filePath(QStringLiteral("MeasData/Z_DefaultTemplates.xml"));
    ASSERT_TRUE(QFile::exists(shipped));
    writeTemplate(QStringLiteral("Z_DefaultTemplates.xml"), testing_kit::readFile(shipped));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(page->GetGroups().empty());
    for (const TemplateGroup& group : page->GetGroups()) {
        SCOPED_TRACE(group.rawName.toStdString());
        EXPECT_TRUE(group.readOnly);
        // The stored name is compared, not the shown one, since it is the stored text that a
        // translation is looked up by.
        EXPECT_TRUE(CMultipleSweepsTpl::CatalogueNames().contains(group.rawName));
        ASSERT_FALSE(group.tests.empty());
        ASSERT_EQ(group.declarations.size(), 1);
        EXPECT_EQ(group.declarations[0].name, QStringLiteral("Phase"));
        for (const tagSWEEP_INFO& test : group.tests) {
            // A name without the reference would read the same for each phase, so each shipped
            // test has to carry it, together with the property it refers to.
            EXPECT_TRUE(test.rawName.contains(QStringLiteral("$(Phase)"))) << test.rawName.toStdString();
            EXPECT_EQ(test.propertyNames, QStringList{"Phase"});
        }
    }
}

TEST_F(TemplatesPageTest, TheReaderTakesWhatAGroupHolds)
{
    // Six sweeps are written and five come back. Just the exact text "false" clears the check;
    // "False", "0" and a missing attribute leave it set. Text placed straight in a Sweep serves as
    // its name, a sweep with an empty name is dropped, and so is a property without a name
    // attribute, here the one holding "lost".
    const QByteArray group = "<Group><Name>R</Name>"
                             "<Sweep checked=\"False\"><Name>Upper</Name></Sweep>"
                             "<Sweep checked=\"0\"><Name>Zero</Name></Sweep>"
                             "<Sweep checked=\"false\"><Name>Off</Name></Sweep>"
                             "<Sweep>Open circuit</Sweep>"
                             "<Sweep><Name></Name></Sweep>"
                             "<Sweep><Name>HV $(Phase</Name><Properties><Property>lost</Property>"
                             "<Property name=\"Phase\">A</Property></Properties></Sweep>"
                             "</Group>";
    writeTemplate(QStringLiteral("Reader.xml"), templateFile({group}));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    ASSERT_EQ(page->GetGroups().size(), 1u);
    const auto& tests = page->GetGroups()[0].tests;

    const struct
    {
        const char* name;
        bool checked;
        QStringList properties;
    } expected[] = {
        {"Upper", true, {}},
        {"Zero", true, {}},
        {"Off", false, {}},
        {"Open circuit", true, {}},
        {"HV $(Phase", true, {"Phase"}},
    };
    // This has to be fatal, because the loop indexes expected by the position in tests and would
    // run past its end if more were read.
    ASSERT_EQ(tests.size(), std::size(expected));
    for (std::size_t i = 0; i < tests.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tests[i].name, QString::fromLatin1(expected[i].name));
        // Nothing is translated or resolved in these names, so the shown and the stored name have
        // to agree.
        EXPECT_EQ(tests[i].rawName, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(tests[i].checked, expected[i].checked);
        EXPECT_EQ(tests[i].propertyNames, expected[i].properties);
    }
    // A reference without its end shows as written.
    EXPECT_EQ(testRows(*page).last(), QStringLiteral("HV $(Phase"));
}

TEST_F(TemplatesPageTest, TheWriterRewritesTheFilesItRead)
{
    writeScanExample();
    // The bytes are taken before any page opens, so that the comparisons below show that a file
    // was left alone and not just rewritten with equal content.
    const QByteArray baseUserTemplates = testing_kit::readFile(measData(QStringLiteral("UserTemplates.xml")));
    const QByteArray defaults = testing_kit::readFile(measData(QStringLiteral("Z_DefaultTemplates.xml")));

    // Under IEEE the standard's copy is read and rewritten, and the base copy stays as it was.
    setStandard(QStringLiteral("IEEE"));
    {
        // The page lives in its own block, so it is gone before the files are checked and before
        // the standard changes for the next one.
        std::unique_ptr<CMultipleSweepsTpl> page = openPage();
        // All groups of Extra.XML go: the file goes with them.
        selectGroup(*page, 1);
        // Row 1 is E, the sole group of Extra.XML. Once it is gone the save has nothing left to
        // put in that file and removes it.
        click(*page, kDeleteGroup);
        // The default templates are refused even when asked for by path, and their bytes are
        // compared again further down.
        EXPECT_FALSE(page->SaveTemplateFile(measData(QStringLiteral("Z_DefaultTemplates.xml"))));
        EXPECT_TRUE(page->SaveSettings());
    }
    const QString ieee = measData(QStringLiteral("IEEE/UserTemplates.xml"));
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/SweepGroup/@version"), QStringList{"2"});
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/SweepGroup/Group/Name"), QStringList{"U"});
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/SweepGroup/Group/Sweep/Name"), QStringList{"T1"});
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/SweepGroup/Group/Sweep/@checked"), QStringList{"true"});
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/SweepGroup/Group/Declare/Properties/Property/@name"), QStringList{"Phase"});
    // The writer changes the group list and leaves the rest of the document, so the element beside
    // it has to survive.
    EXPECT_EQ(saved(ieee, "/ZemicoreAppData/Other"), QStringList{"kept"});
    EXPECT_EQ(testing_kit::readFile(measData(QStringLiteral("UserTemplates.xml"))), baseUserTemplates);
    EXPECT_FALSE(QFile::exists(measData(QStringLiteral("Extra.XML"))));
    EXPECT_EQ(testing_kit::readFile(measData(QStringLiteral("Z_DefaultTemplates.xml"))), defaults);

    // Under IEC the base copy is rewritten; its group without a name stays, after the others.
    setStandard(QStringLiteral("IEC"));
    {
        std::unique_ptr<CMultipleSweepsTpl> page = openPage();
        EXPECT_TRUE(page->SaveSettings());
    }
    const QString base = measData(QStringLiteral("UserTemplates.xml"));
    // One SweepGroup means that the list was replaced. Appending a second one would leave the old
    // groups in the file as well.
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup").size(), 1);
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup/Group/Name"), (QStringList{"Mine1", "Mine2"}));
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup/Group").size(), 3);
    // XPath counts from 1, so Group[3] is the last of the three, the one without a name. The next
    // check shows that its declaration came through as well.
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup/Group[3]/Name").size(), 0);
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup/Group[3]/Declare/Properties/Property/@name"), QStringList{"Phase"});

    // With its named groups deleted the file still holds the one the reader skipped.
    {
        std::unique_ptr<CMultipleSweepsTpl> page = openPage();
        // Extra.XML was removed by the save under IEEE, so its group E is no longer among the
        // rows.
        ASSERT_EQ(groupRows(*page), (QStringList{"Mine1", "Mine2", "2-winding [YNd]"}));
        selectGroup(*page, 1);
        // Mine2 moves up to row 1 after this, which is why the same row is selected and deleted
        // twice.
        click(*page, kDeleteGroup);
        selectGroup(*page, 1);
        click(*page, kDeleteGroup);
        EXPECT_TRUE(page->SaveSettings());
    }
    // Extra.XML went away once its groups were deleted, but this file must not: the page shows
    // none of its groups any more, yet the one without a name would be lost with it.
    ASSERT_TRUE(QFile::exists(base));
    EXPECT_EQ(saved(base, "/ZemicoreAppData/SweepGroup/Group").size(), 1);
    EXPECT_TRUE(saved(base, "/ZemicoreAppData/SweepGroup/Group/Name").isEmpty());
}

TEST_F(TemplatesPageTest, AFileThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten)
{
    writeScanExample();
    setStandard(QStringLiteral("IEEE"));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    // Extra.XML turns into a folder meanwhile: no file can be written there.
    const QString blocked = measData(QStringLiteral("Extra.XML"));
    // The page has already read the file, so it still holds the group E and tries to write it back
    // to this path.
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    selectGroup(*page, 2);
    // Row 2 is U from the IEEE copy. The new text is set without an end-of-edit notification and
    // still has to reach the file.
    page->GetGroupsGrid().SetItemText(2, 0, QStringLiteral("U2"));

    // The result stays true although one file failed. The failure is told by the prompt alone, so
    // a caller cannot learn of it from the return value.
    EXPECT_TRUE(page->SaveSettings());
    const auto asked = prompts->asked();
    // One prompt for the one file that failed. The default templates, which are not written, must
    // not add another.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Could not write to file %1.").arg(blocked));
    // The type holds other flags beside the icon, so the mask picks out the icon bits before the
    // comparison.
    EXPECT_EQ(asked[0].type & platform::prompt::IconMask, unsigned{platform::prompt::IconStop});
    EXPECT_EQ(saved(measData(QStringLiteral("IEEE/UserTemplates.xml")), "//Group/Name"), QStringList{"U2"});
}

// A new group has no file of its own yet, so the page has to choose one. It takes the
// UserTemplates.xml that the scan read, and the base folder's when there was none, even with the
// standard set to IEEE.
TEST_F(TemplatesPageTest, NewGroupsGoToTheUserTemplatesThatTheScanRead)
{
    const struct
    {
        const char* what;
        bool userTemplates;
        const char* file;
        QStringList written;
    } cases[] = {
        {"the standard's copy shadows the base one", true, "IEEE/UserTemplates.xml", {"1", "U"}},
        {"no user templates anywhere", false, "UserTemplates.xml", {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case needs a folder without user templates, so what the first case wrote has
        // to go.
        QDir(measData()).removeRecursively();
        if (c.userTemplates)
            writeScanExample();
        setStandard(QStringLiteral("IEEE"));
        {
            std::unique_ptr<CMultipleSweepsTpl> page = openPage();
            click(*page, kNewGroup);
            // New groups go to the top of the list, and that order is kept in the file: "1" is
            // written ahead of U.
            EXPECT_EQ(groupRows(*page).first(), QStringLiteral("1"));
            EXPECT_EQ(page->GetCurrentGroup(), 0);
            // The application's declarations come with a new group.
            ASSERT_EQ(page->GetGroups()[0].declarations.size(), 1);
            EXPECT_EQ(page->GetGroups()[0].declarations[0].name, QStringLiteral("Phase"));
            EXPECT_TRUE(page->SaveSettings());
        }
        const QString file = measData(QString::fromLatin1(c.file));
        EXPECT_EQ(saved(file, "/ZemicoreAppData/SweepGroup/Group/Name"), c.written);
        // The next scan finds the new group.
        std::unique_ptr<CMultipleSweepsTpl> next = openPage();
        // A group saved to the shadowed base file would be missing here, since this scan reads the
        // IEEE copy in its place.
        EXPECT_TRUE(groupRows(*next).contains(QStringLiteral("1")));
        if (c.userTemplates)
            EXPECT_TRUE(groupRows(*next).contains(QStringLiteral("U")));
    }
}

TEST_F(TemplatesPageTest, NamesOfNewGroupsCopiesAndTests)
{
    writeTemplate(QStringLiteral("Z_DefaultTemplates.xml"),
                  templateFile({groupXml(QStringLiteral("2-winding [YNd]"), {{"Open circuit"}})}));
    writeTemplate(QStringLiteral("UserTemplates.xml"),
                  templateFile({groupXml(QStringLiteral("Mine"), {{"1"}, {"2"}, {"HV $(Phase)", {{"Phase", "A"}}}})}));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    // The page has to be on screen for the editor to become visible, which the search below relies
    // on, and for the focus to land on a widget.
    page->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(groupRows(*page), (QStringList{"Mine", "2-winding [YNd]"}));

    // References show the property's value and are edited as written.
    EXPECT_EQ(testRows(*page), (QStringList{"1", "2", "HV A"}));
    // Row 3 is the third test, whose shown text "HV A" differs from the stored "HV $(Phase)".
    // Editing the shown text would write A into the name for good and lose the reference.
    ASSERT_TRUE(page->GetTestsGrid().EditCell(3, 1));
    auto* view = static_cast<QTableView*>(page->GetTestsGrid().GetWnd());
    QLineEdit* editor = nullptr;
    // The view may hold line edits that are not on screen, so the first visible one is taken as
    // the cell's editor.
    for (QLineEdit* candidate : view->findChildren<QLineEdit*>()) {
        if (candidate->isVisible() && editor == nullptr)
            editor = candidate;
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("HV $(Phase)"));
    editor->setText(QStringLiteral("LV $(Phase)"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return commits the edit to the stored name, and the cell then shows it resolved again, so
    // "LV $(Phase)" reads "LV A".
    EXPECT_EQ(page->GetGroups()[0].tests[2].rawName, QStringLiteral("LV $(Phase)"));
    EXPECT_EQ(page->GetTestsGrid().GetItemText(3, 1), QStringLiteral("LV A"));

    // A new test takes the first free number and the declarations' defaults.
    click(*page, kAddTest);
    // "1" and "2" are taken by the first two tests, and the third has no number for a name, so the
    // first free one is 3.
    EXPECT_EQ(page->GetGroups()[0].tests.back().name, QStringLiteral("3"));
    EXPECT_EQ(page->GetGroups()[0].tests.back().propertyNames, QStringList{"Phase"});
    // A is the first item of the Phase list that groupXml declares.
    EXPECT_EQ(page->GetGroups()[0].tests.back().propertyValues, QStringList{"A"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // New groups count from 1; copies number themselves after the copied name.
    click(*page, kNewGroup);
    click(*page, kNewGroup);
    // Each new group goes above the one before, so "2" stands over "1", and the default group has
    // moved from row 2 to row 4.
    EXPECT_EQ(groupRows(*page), (QStringList{"2", "1", "Mine", "2-winding [YNd]"}));
    selectGroup(*page, 4);
    click(*page, kCopyGroup);
    EXPECT_EQ(groupRows(*page).first(), QStringLiteral("2-winding [YNd] (1)"));
    EXPECT_EQ(page->GetCurrentGroup(), 0);
    EXPECT_EQ(testRows(*page), QStringList{"Open circuit"});
    // The copy of a read-only group can be edited. Copying is thus the way to build on a default
    // template.
    EXPECT_FALSE(page->GetGroups()[0].readOnly);
    click(*page, kCopyGroup);
    // The copy just made is the current group, so this copies the copy. The suffix is added to its
    // whole name, without counting the "(1)" already there.
    EXPECT_EQ(groupRows(*page).first(), QStringLiteral("2-winding [YNd] (1) (1)"));
    // Two new groups and two copies stand above Mine now, which puts the default group on row 6.
    selectGroup(*page, 6);
    ASSERT_EQ(page->GetGroupsGrid().GetItemText(6, 0), QStringLiteral("2-winding [YNd]"));
    click(*page, kCopyGroup);
    // "(1)" is already taken by the first copy, so a second copy of the same group gets the next
    // number.
    EXPECT_EQ(groupRows(*page).first(), QStringLiteral("2-winding [YNd] (2)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

TEST_F(TemplatesPageTest, ButtonsFollowTheSelection)
{
    using States = QMap<int, bool>;
    {
        // No template file exists yet, so the list is empty and just a new group can be made.
        std::unique_ptr<CMultipleSweepsTpl> page = openPage();
        EXPECT_EQ(buttonStates(*page), (States{{kCopyGroup, false}, {kNewGroup, true}, {kDeleteGroup, false},
                                               {kAddTest, false}, {kDeleteTest, false}}));
    }
    writeTemplate(QStringLiteral("Z_DefaultTemplates.xml"), templateFile({groupXml(QStringLiteral("D"), {{"X"}})}));
    writeTemplate(QStringLiteral("A.xml"), templateFile({groupXml(QStringLiteral("A1"), {{"T"}}),
                                                         groupXml(QStringLiteral("A2")), groupXml(QStringLiteral("A3"))}));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    ASSERT_EQ(groupRows(*page), (QStringList{"A1", "A2", "A3", "D"}));

    selectGroup(*page, 4);
    selectTest(*page, 1);
    // Row 4 is the read-only default group. It can be copied, but neither the group nor its tests
    // may be changed, even with a test selected.
    EXPECT_EQ(buttonStates(*page), (States{{kCopyGroup, true}, {kNewGroup, true}, {kDeleteGroup, false},
                                           {kAddTest, false}, {kDeleteTest, false}}));
    selectGroup(*page, 1);
    selectTest(*page, 1);
    EXPECT_EQ(buttonStates(*page), (States{{kCopyGroup, true}, {kNewGroup, true}, {kDeleteGroup, true},
                                           {kAddTest, true}, {kDeleteTest, true}}));
    click(*page, kDeleteTest);
    EXPECT_TRUE(page->GetGroups()[0].tests.empty());
    // Just the heading row is left.
    EXPECT_EQ(page->GetTestsGrid().GetRowCount(), 1);

    // Deleting the last user group selects the group now last of them... and of all.
    selectGroup(*page, 3);
    click(*page, kDeleteGroup);
    EXPECT_EQ(groupRows(*page), (QStringList{"A1", "A2", "D"}));
    // The index stays at 2, which held A3 and now holds D, so the selection passes to the
    // read-only group and its test X shows.
    EXPECT_EQ(page->GetCurrentGroup(), 2);
    EXPECT_EQ(testRows(*page), QStringList{"X"});
}

TEST_F(TemplatesPageTest, DeletingTheOnlyGroupEmptiesTheTests)
{
    writeTemplate(QStringLiteral("UserTemplates.xml"), templateFile({groupXml(QStringLiteral("G"), {{"T"}})}));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    ASSERT_EQ(testRows(*page), QStringList{"T"});
    // No selection is needed first, as the first group is current as soon as the page opens.
    click(*page, kDeleteGroup);
    EXPECT_TRUE(groupRows(*page).isEmpty());
    EXPECT_EQ(page->GetTestsGrid().GetRowCount(), 1);
    // With no group left the index is -1, so code that uses it to look into GetGroups() has to
    // check it first.
    EXPECT_EQ(page->GetCurrentGroup(), -1);
    // Finishing now writes the record alone.
    traffic.names.clear();
    const QString target = path(QStringLiteral("nogroup.zemi"));
    page->SetAskNameplate(false);
    ASSERT_TRUE(runCommand(*page, target));
    EXPECT_EQ(saved(target, "/Zemicore/Zemi/TestRecord/Date").size(), 1);
    EXPECT_TRUE(saved(target, "//Sweep").isEmpty());
    // The declarations come from the current group, so without one there is nothing to set and the
    // message is not sent.
    EXPECT_FALSE(traffic.names.contains(QString::fromLatin1(message::kDataSetDeclareData)));
}

TEST_F(TemplatesPageTest, TheCheckedTestsOfTheGroupBecomeTheNewFilesSweeps)
{
    // T1 takes the default "true", while T2 and T3 start unchecked.
    writeTemplate(QStringLiteral("UserTemplates.xml"),
                  templateFile({groupXml(QStringLiteral("G"), {{"T1 $(Phase)", {{"Phase", "A"}}},
                                                               {"T2", {{"Phase", "B"}}, "false"},
                                                               {"T3", {{"Phase", "B"}}, "false"}})}));
    std::unique_ptr<CMultipleSweepsTpl> page = openPage();
    // T3 is selected; T2's box is toggled (by the space bar on the focus cell, say).
    selectTest(*page, 3);
    // The grid hands out a general cell, and the cast shows that column 0 really holds a check
    // box.
    auto* box = dynamic_cast<CGridCheckCell*>(page->GetTestsGrid().GetCell(2, 0));
    ASSERT_NE(box, nullptr);
    box->SetChecked(true);
    // SetChecked changes the cell alone; this message tells the page, with row 2 and column 0. The
    // page has to go by that row and not by the selection, which is on T3, so tests[1] changes and
    // tests[2] does not.
    platform::sendWindowMessage(page.get(), GRID_CHECK_CHANGED, 2, 0);
    EXPECT_TRUE(page->GetGroups()[0].tests[1].checked);
    EXPECT_FALSE(page->GetGroups()[0].tests[2].checked);
    // T2 is switched off again and T3 on, which leaves T1 and T3 checked, a pair with a gap
    // between them.
    box->SetChecked(false);
    platform::sendWindowMessage(page.get(), GRID_CHECK_CHANGED, 2, 0);
    auto* third = dynamic_cast<CGridCheckCell*>(page->GetTestsGrid().GetCell(3, 0));
    third->SetChecked(true);
    platform::sendWindowMessage(page.get(), GRID_CHECK_CHANGED, 3, 0);

    traffic.names.clear();
    const QString target = path(QStringLiteral("templates.zemi"));
    page->SetAskNameplate(false);
    ASSERT_TRUE(runCommand(*page, target));

    using namespace message;
    const QStringList perSweep = {kDataZemiAddSweep, kGraphGetNextColor, kDataZemiSetSweepInfo,
                                  kDataZemiSetSweepProperties, kDataZemiSetSweepBands};
    // The changes sit in one transaction. The declarations are set before any sweep that uses
    // them, the record is looked for and then added, and the block of five messages follows twice,
    // once for T1 and once for T3.
    const QStringList expected = QStringList{kDataBeginTransaction, kDataSetDeclareData, kDataZemiGetFirstRecord,
                                             kDataZemiAddRecord}
                               + perSweep + perSweep + QStringList{kDataEndTransaction};
    const qsizetype begin = traffic.names.indexOf(QString::fromLatin1(kDataBeginTransaction));
    ASSERT_GE(begin, 0);
    // The names are compared as one unbroken run from the start of the transaction, so a further
    // message in between fails as well. What comes before it is left open.
    EXPECT_EQ(traffic.names.mid(begin, expected.size()), expected);
    // The file gets the stored name with its reference, not the "T1 A" that the page shows.
    EXPECT_EQ(saved(target, "//Sweep/Name"), (QStringList{"T1 $(Phase)", "T3"}));
    // The information carries the ident that the add gave.
    EXPECT_EQ(traffic.infoIdents, saved(target, "//Sweep/Ident"));
    EXPECT_EQ(saved(target, "//Sweep[Name='T3']/Properties/Property"), QStringList{"B"});
    EXPECT_EQ(saved(target, "/Zemicore/Declare/Properties/Property/@name"), QStringList{"Phase"});
    const std::unique_ptr<CSweepBandList> defaults = ZEMIGetDefaultMeas();
    // A template says nothing about bands, so each sweep gets the default measurement's, as many
    // as that list holds.
    EXPECT_EQ(saved(target, "//Sweep[Name='T3']/BandSettings/Band").size(), defaults->GetCount());
    EXPECT_EQ(saved(target, "//Sweep/Color").size(), 2);
}

TEST_F(TemplatesPageTest, TheSheetOpensOnTheStoredPageAndWritesFromIt)
{
    writeTemplate(QStringLiteral("UserTemplates.xml"), templateFile({groupXml(QStringLiteral("G"), {{"T"}})}));
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QStringLiteral("1"));
    CFromTemplateTpl fromMeasurement;
    CMultipleSweepsTpl templates;
    CTemplateSheet sheet(QStringLiteral("Measurement type"), nullptr, 0, QStringLiteral("TemplateSheet"), true);
    sheet.AddPage(&fromMeasurement);
    sheet.AddPage(&templates);
    // The stored index can be applied once both pages are in the sheet, since page 1 does not
    // exist before. Without a stored value the "0" would open the first page.
    sheet.SetActivePage(GetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QStringLiteral("0")).toInt());
    // The function runs while the sheet is open, and its accept() at the end is what lets runModal
    // return.
    runModal(sheet, [&] {
        sheet.resize(640, 420);
        // Lets the new size and the page's layout take effect before the picture is taken and the
        // cell is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.GetTabControl()->tabText(1), QStringLiteral("Use Templates"));
        const QImage shot = sheet.grab().toImage();
        testing_kit::saveScreenshot(shot, QStringLiteral("new_test_sheet_templates"));
        // The selected group's test is drawn in dark text in its name cell.
        auto* view = static_cast<QTableView*>(templates.GetTestsGrid().GetWnd());
        // The model counts the heading as row 0 too, so index (1, 1) is the name of the first
        // test.
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        // visualRect answers in the viewport's coordinates, while the picture is of the whole
        // sheet, so the corner has to be mapped before pixels are looked up.
        const QRect onSheet(view->viewport()->mapTo(&sheet, cell.topLeft()), cell.size());
        bool inked = false;
        for (int x = onSheet.left(); x <= onSheet.right() && !inked; ++x) {
            // The grey value runs from 0 for black to 255 for white. One pixel under 100 is
            // enough, and both loops stop at the first one found.
            for (int y = onSheet.top(); y <= onSheet.bottom() && !inked; ++y)
                inked = qGray(shot.pixel(x, y)) < 100;
        }
        EXPECT_TRUE(inked);
        sheet.accept();
    });
    ASSERT_EQ(sheet.GetSelectedPage(), 1);
    // The test stores the index itself from the sheet's selected page, and the last check shows
    // that running the command leaves it as it was.
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QString::number(sheet.GetSelectedPage()));
    templates.SetAskNameplate(false);
    const QString target = path(QStringLiteral("fromsheet.zemi"));
    // The sheet is closed by now, but the page still holds its groups, and the file is written
    // from them.
    ASSERT_TRUE(runCommand(templates, target));
    EXPECT_EQ(saved(target, "//Sweep/Name"), QStringList{"T"});
    EXPECT_EQ(GetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QString()), QStringLiteral("1"));
}

} // namespace

namespace {

// The charset line tells gettext how the translations are encoded. The entries cover the one group
// name and the one test name that the case uses.
const char kTemplatesGermanCatalogue[] = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "2-winding [YNd]"
msgstr "2 Wicklungen [YNd]"

msgid "Open circuit"
msgstr "Leerlauf"
)";

QString templatesLanguageFolder()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("Language"));
}

// A German catalogue of the suite's own, compiled into the program folder under a locale the
// program does not ship (its cases hold the program folder alone), so that the shipped German
// catalogue stays as it is; removed afterwards.
class TemplateCatalogue : public TemplatesPageTest
{
public:
    static void SetUpTestSuite()
    {
        // Has to be read before mkpath below creates the folder, or the clean-up would take it for
        // one that was there before.
        s_hadLanguageFolder = QDir(templatesLanguageFolder()).exists();
        const QString messages = templatesLanguageFolder() + QStringLiteral("/de-AT/LC_MESSAGES");
        ASSERT_TRUE(QDir().mkpath(messages));
        // Holds the source just for the compile and is deleted at the end of this function. The
        // compiled catalogue lies in the program folder and stays for the whole suite.
        QTemporaryDir sources;
        const QString po = sources.filePath(QStringLiteral("de.po"));
        testing_kit::writeFile(po, kTemplatesGermanCatalogue);
        // execute waits for msgfmt and returns its exit code, or a negative value when it cannot
        // be started, so a machine without the tool fails here and not later with untranslated
        // names.
        ASSERT_EQ(QProcess::execute(QStringLiteral("msgfmt"),
                                    {QStringLiteral("-o"), messages + QStringLiteral("/Zemi.mo"), po}),
                  0);
    }

    // If the language folder was there before, just the suite's own locale is removed, which keeps
    // the shipped catalogues. Otherwise the folder was made by this suite and goes as a whole.
    static void TearDownTestSuite()
    {
        if (s_hadLanguageFolder)
            QDir(templatesLanguageFolder() + QStringLiteral("/de-AT")).removeRecursively();
        else
            QDir(templatesLanguageFolder()).removeRecursively();
    }

protected:
    void SetUp() override
    {
        TemplatesPageTest::SetUp();
        // Set before a case opens its page, as the names are translated for showing when the page
        // fills its grids.
        CGettext::Get()->SetLocale("de-AT");
    }
    void TearDown() override
    {
        // The locale belongs to one shared object that outlives the test, so it is put back, or
        // later cases would find their names in German.
        CGettext::Get()->SetLocale("en");
        TemplatesPageTest::TearDown();
    }

private:
    // Static because the suite's set-up and tear-down run without a fixture object and have to
    // share it.
    static inline bool s_hadLanguageFolder = false;
};

TEST_F(TemplateCatalogue, NamesShownTranslatedAreWrittenAsStoredUnlessTheUserChangedThem)
{
    const struct
    {
        const char* what;
        const char* groupTyped; // null: left alone
        const char* testTyped;
        const char* groupWritten;
        const char* testWritten;
    } cases[] = {
        {"left alone", nullptr, nullptr, "2-winding [YNd]", "Open circuit"},
        {"renamed", "Mine", "Mein Test", "Mine", "Mein Test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the save of the case before may have changed the
        // names.
        writeTemplate(QStringLiteral("Extra.XML"),
                      templateFile({groupXml(QStringLiteral("2-winding [YNd]"), {{"Open circuit"}})}));
        {
            std::unique_ptr<CMultipleSweepsTpl> page = openPage();
            ASSERT_EQ(groupRows(*page), QStringList{"2 Wicklungen [YNd]"});
            ASSERT_EQ(testRows(*page), QStringList{"Leerlauf"});
            // One null decides for both names, so a case either renames the group and the test or
            // leaves both alone.
            if (c.groupTyped != nullptr) {
                page->GetGroupsGrid().SetItemText(1, 0, QString::fromUtf8(c.groupTyped));
                page->GetTestsGrid().SetItemText(1, 1, QString::fromUtf8(c.testTyped));
                // The test's name reaches the page through this notification, while the group's is
                // picked up without one.
                page->GetTestsGrid().SendMessageToParent(1, 1, GRID_ENDEDIT);
            }
            EXPECT_TRUE(page->SaveSettings());
        }
        const QString file = measData(QStringLiteral("Extra.XML"));
        // In the first case the grid shows "2 Wicklungen [YNd]" and the file must keep "2-winding
        // [YNd]". Saving the shown text would store the translation, which could then no longer be
        // looked up in another language.
        EXPECT_EQ(saved(file, "//Group/Name"), QStringList{QString::fromUtf8(c.groupWritten)});
        EXPECT_EQ(saved(file, "//Group/Sweep/Name"), QStringList{QString::fromUtf8(c.testWritten)});
    }
}

} // namespace
