// The nameplate dialog driven as its callers drive it (data manager, file id, read-only flag,
// modal run, proposed name), on the real bus and file store, with AppData.xml in a temporary
// application-data folder.
#include "app/setup/nameplate/NamePlateDlg.h"
#include "app/setup/nameplate/NameplateForm.h"
#include "app/setup/nameplate/tests/NameplateFixture.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/controls/edits/SettingCombo.h"
#include "platform/controls/edits/VLDEdit.h"
#include "testing/FileSizeLimit.h"
#include "testing/Screenshots.h"
#include "testing/ScopedUserLocale.h"
#include "testing/Workers.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <functional>

namespace {

using namespace nameplate_id;
using nameplate_test::NameplateFixture;
using nameplate_test::StoredEntry;


// Runs the nameplate dialog modally against measurement files in a temporary folder and compares
// what reaches its controls, the file store, the disk and the presets document. A test opens a
// sample or creates an unsaved file and hands the file's id to run together with a callback. The
// callback executes inside the dialog's event loop, so it does the edits and checks and then has
// to close the dialog, or run does not return. Stored entries, file bytes, prompts and the
// proposed name are mostly read after that. The naming functions are also tested on their own,
// without a dialog.
class NamePlateDlgTest : public NameplateFixture
{
protected:
    // Runs the dialog for the file as the edit command does; the steps run while it is open.
    int run(CNamePlateDlg& dialog, const QString& fileId, const std::function<void()>& whileOpen,
            bool readOnly = false)
    {
        // The file id and the read-only flag are set before DoModal, because the steps already
        // expect a filled form when they start.
        dialog.SetDataManager(nullptr);
        dialog.SetFileId(fileId);
        dialog.SetReadOnly(readOnly);
        // Queued before DoModal blocks, the steps start once the modal loop handles events. The
        // dialog is the timer's context object, so they cannot run after it is destroyed.
        QTimer::singleShot(0, &dialog, whileOpen);
        return dialog.DoModal();
    }

    // The fatal assertion needs a function that returns void and ends just this helper: a missing
    // button is reported and not clicked, and the caller's next step follows.
    static void click(const CNamePlateDlg& dialog, int id)
    {
        auto* button = control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Sets the text through whichever of three widget classes the control turns out to be, so the
    // tests need not know which field is a combo. A cast of a null pointer gives null, so an id
    // without a control ends in the same failure as a control of another class.
    static void type(const CNamePlateDlg& dialog, int id, const QString& text)
    {
        QWidget* field = control(dialog, id);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setText(text);
        else if (auto* combo = qobject_cast<CSettingCombo*>(field))
            combo->SetText(text);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(field))
            notes->setPlainText(text);
        else
            ADD_FAILURE() << "no field " << id;
    }

    // The fixture's SetUp makes this folder the application-data folder, so a document written
    // here is the one the dialog loads and saves.
    QString presetsPath() const { return QDir(folder()).filePath(QStringLiteral("AppData.xml")); }

    // WriteOnly truncates, so an earlier document is replaced as a whole. The file is closed when
    // the local object goes out of scope, which puts the bytes on disk before a dialog reads them.
    void writePresets(const QByteArray& text) const
    {
        QFile file(presetsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Order and duplicates are kept, so comparing the result with a list also finds an entry that
    // is surplus or out of place.
    static QStringList namesOf(const QList<StoredEntry>& entries)
    {
        QStringList names;
        for (const StoredEntry& entry : entries)
            names.append(entry.name);
        return names;
    }

    // Returns the first entry with exactly this name, in the same case: "Company" and "company"
    // are two entries. When there is none, the failure is recorded and an entry with an empty
    // value comes back, so an expected empty value cannot hide a missing entry.
    static StoredEntry entryOf(const QList<StoredEntry>& entries, const QString& name)
    {
        for (const StoredEntry& entry : entries) {
            if (entry.name == name)
                return entry;
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }
};

// The choice between the two test date fields depends on the stored entry and on the lock: a
// format or a text that reads as a date brings up the date field, while other text and a read-only
// dialog keep the text field.
TEST_F(NamePlateDlgTest, TheTestDateIsEditedAsADateWhenItIsOne)
{
    const struct
    {
        const char* what;
        testing_kit::SampleNameplateEntry testDate;
        bool readOnly;
        // Whether the date field is the visible one; the text field must then be hidden, and the
        // other way round.
        bool dateField;
    } cases[] = {
        {"a date entry", {"TestDate", "2024-05-01", "yyyy-MM-dd"}, false, true},
        {"a text that the date field takes", {"TestDate", "2019-05-07", ""}, false, true},
        {"a text that is no date", {"TestDate", "7 May", ""}, false, false},
        {"read-only", {"TestDate", "2024-05-01", "yyyy-MM-dd"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_kit::SampleMeasurementFile sample = sampleWith({});
        // The entry is added as a whole so that its format can be set or left empty, which a list
        // of plain texts cannot express.
        sample.nameplate.push_back(c.testDate);
        const QString fileId = openSample(sample);
        CNamePlateDlg dialog;
        run(
            dialog, fileId,
            [&] {
                // Date mode and the visible field part in the read-only row: dateField is false
                // and readOnly is true, so date mode is expected although the text field is shown.
                EXPECT_EQ(dialog.IsDateMode(), c.dateField || c.readOnly);
                EXPECT_EQ(control(dialog, kTestDateField)->isVisible(), c.dateField);
                EXPECT_EQ(control(dialog, kTestDateText)->isVisible(), !c.dateField);
                EXPECT_EQ(control<QLineEdit>(dialog, kCompany)->isReadOnly(), c.readOnly);
                if (c.dateField) {
                    EXPECT_EQ(control(dialog, kTestDateField)->geometry(), control(dialog, kTestDateText)->geometry());
                    // The first row has a format and is expected as 2024-05-01. The second has
                    // none, so its own text, 2019-05-07, is the expected value.
                    EXPECT_EQ(control<CVLDDateEdit>(dialog, kTestDateField)->GetText(),
                              c.testDate.format.isEmpty() ? c.testDate.text : QStringLiteral("2024-05-01"));
                }
                dialog.reject();
            },
            c.readOnly);
    }
}

TEST_F(NamePlateDlgTest, TheFormFillsTheDialogTopToBottom)
{
    // Location and object give the title line some text, which the search for dark pixels further
    // down depends on.
    const QString fileId = openSample(sampleWith({{"Location", "Sub"}, {"Object", "T1"}, {"Notes", "a\nb"}}));
    CNamePlateDlg dialog;
    run(dialog, fileId, [&] {
        dialog.resize(900, 700);
        // One control stands for its row, listed from the title down to the notes. Tops are
        // compared with the bottom of the entry before, so the order of this list is part of the
        // check.
        const int rows[] = {kTitle,           kSeparatorTop,  kCompanyLabel, kManufacturerLabel,
                            kWindingConfigLabel, kImpedanceLabel, kSeparatorRatings, kDetcHeading,
                            kNltcPosLabel,    kSeparatorTaps, kAmbientTempLabel, kWeatherLabel,
                            kSeparatorNotes,  kNotesLabel,    kNotes};
        int previousBottom = 0;
        for (int id : rows) {
            const QRect rect = control(dialog, id)->geometry();
            EXPECT_GE(rect.top(), previousBottom) << id;
            previousBottom = rect.bottom();
        }
        // The notes take the height left above the buttons.
        const QRect notes = control(dialog, kNotes)->geometry();
        const QRect buttons = control(dialog, kSaveAndClose)->geometry();
        EXPECT_GT(notes.height(), 100);
        EXPECT_LT(buttons.top() - notes.bottom(), 40);
        EXPECT_EQ(control(dialog, kTestDateField)->geometry(), control(dialog, kTestDateText)->geometry());
        // The cells of a row stand side by side.
        EXPECT_LT(control(dialog, kCompany)->geometry().right(), control(dialog, kObjectLabel)->geometry().left());
        EXPECT_LT(control(dialog, kObject)->geometry().right(), control(dialog, kLocationLabel)->geometry().left());

        // A second size shows that the two test date fields still share one place after the layout
        // has run again.
        dialog.resize(1000, 760);
        EXPECT_EQ(control(dialog, kTestDateField)->geometry(), control(dialog, kTestDateText)->geometry());

        const QImage shot = dialog.grab().toImage();
        testing_kit::saveScreenshot(shot, QStringLiteral("nameplate_dialog"));
        // The title line is drawn in dark text on the window's background.
        const QRect title = control(dialog, kTitle)->geometry();
        // Searches the first 200 pixels of the title column by column for a grey value under 100
        // on the scale from 0 to 255. The flag stands in both loop conditions, so the first dark
        // pixel ends the search.
        bool inked = false;
        for (int x = title.left(); x < title.left() + 200 && !inked; ++x) {
            for (int y = title.top(); y <= title.bottom() && !inked; ++y)
                inked = qGray(shot.pixel(x, y)) < 100;
        }
        EXPECT_TRUE(inked);
        EXPECT_EQ(control<QLabel>(dialog, kTitle)->font().pointSize(), 17);
        dialog.reject();
    });
}

TEST_F(NamePlateDlgTest, ConfirmingWritesTheFormsEntriesAndKeepsTheOthers)
{
    // A value of any length and markup goes back as it came.
    const QString object = QString(3000, u'o') + QStringLiteral("<&>\"");
    // "company" differs from a form entry just by case, and "Custom" has no field in the form.
    // Both have to survive the save as entries of their own.
    testing_kit::SampleMeasurementFile sample =
        sampleWith({{"Company", "A"}, {"company", "x"}, {"Custom", "y"}, {"Object", object}});
    sample.addNameplateDate(QStringLiteral("TestDate"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("2019-01-02"));
    const QString fileId = openSample(sample);
    CNamePlateDlg dialog;
    // The steps change the date, three text fields and the tester's combo, and leave Company and
    // Object alone, so edited and untouched values can be compared after one save.
    const int result = run(dialog, fileId, [&] {
        ASSERT_TRUE(dialog.IsDateMode());
        control<CVLDDateEdit>(dialog, kTestDateField)->SetDate(2024, 5, 1);
        type(dialog, kLocation, QStringLiteral("Sub"));
        type(dialog, kPower2, QStringLiteral("40"));
        type(dialog, kNotes, QStringLiteral("a\nb"));
        type(dialog, kTester, QStringLiteral("Tess"));
        dialog.accept();
    });
    EXPECT_EQ(result, LYTLayoutDialog::IDOK);

    const QList<StoredEntry> entries = storedEntries(fileId);
    // The form's entries come first in a fixed order, empty ones included, whatever their order in
    // the sample: TestDate was added last and comes out third. The powers go under their MVA
    // names. Entries unknown to the form follow in the order they had, here company before Custom.
    const QStringList expectedOrder = {
        "Date", "Time", "TestDate", "Company", "Location", "Object", "Manufacturer", "SerialNumber", "Year",
        "Phase", "WindingConfig", "KV1", "KV2", "KV3", "MVA1", "MVA2", "MVA3", "NLTCPos", "ExtremeRisePos",
        "RegWndOut", "LTCPos", "Reason", "Tester", "Notes", "ShellCore", "Cooling", "AmbientTemp", "RH", "Weather",
        "TopOilTemp", "Impedance", "company", "Custom"};
    EXPECT_EQ(namesOf(entries), expectedOrder);
    const StoredEntry testDate = entryOf(entries, QStringLiteral("TestDate"));
    // In a date entry the value holds the format, while the date itself stands in year, month and
    // day. The format is the one the file came with; the date is the one set in the dialog.
    EXPECT_EQ(testDate.type, tagNAMEPLATEITEM_DATA::DateTime);
    EXPECT_EQ(testDate.value, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QDate(testDate.year, testDate.month, testDate.day), QDate(2024, 5, 1));
    // Phase and Year were neither in the sample nor typed. The form therefore writes phase three
    // by default and an empty text for a field left blank.
    const QList<QPair<QString, QString>> texts = {
        {"Company", "A"}, {"Location", "Sub"}, {"Phase", "3"}, {"MVA2", "40"}, {"Notes", "a\nb"},
        {"Tester", "Tess"}, {"company", "x"}, {"Custom", "y"}, {"Object", object}, {"Year", ""}};
    for (const auto& [name, value] : texts)
        EXPECT_EQ(entryOf(entries, name).value, value) << name.toStdString();

    // The file is committed: the entries are on disk.
    const QByteArray saved = readFile(samplePath);
    EXPECT_TRUE(saved.contains("<Custom type=\"string\">y</Custom>"));
    EXPECT_TRUE(saved.contains("<MVA2 type=\"string\">40</MVA2>"));
}

TEST_F(NamePlateDlgTest, CancellingOrReadOnlyWritesNothing)
{
    const QString fileId = openSample(sampleWith({{"Company", "A"}}));
    // The snapshot can be taken only after openSample, which writes the file and sets samplePath.
    const QByteArray before = readFile(samplePath);
    // A changed field and a new preset line.
    const auto edit = [](CNamePlateDlg& dialog) {
        type(dialog, kCompany, QStringLiteral("B"));
        control<CSettingCombo>(dialog, kTester)->AddLine(QStringLiteral("Tess"));
    };
    {
        CNamePlateDlg dialog;
        // A writable dialog that is cancelled must drop the changed field as well as the new
        // preset line.
        run(dialog, fileId, [&] {
            edit(dialog);
            click(dialog, kCancel);
        });
    }
    {
        CNamePlateDlg dialog;
        // Accepting a read-only dialog still returns IDOK, so a caller cannot tell from the result
        // that something was written. Only the files compared below show that nothing was.
        EXPECT_EQ(run(
                      dialog, fileId,
                      [&] {
                          edit(dialog);
                          dialog.accept();
                      },
                      true),
                  LYTLayoutDialog::IDOK);
    }
    EXPECT_EQ(readFile(samplePath), before);
    // A save would have listed the form's whole set of entries, as the confirming test shows; the
    // single name proves that none was added in the store either.
    EXPECT_EQ(namesOf(storedEntries(fileId)), QStringList{"Company"});
    // No presets document existed before these two runs, and neither cancelling nor a plain accept
    // may create one.
    EXPECT_FALSE(QFile::exists(presetsPath()));

    // Read-only, the save button still keeps the presets, and writes no nameplate either.
    writePresets("<ZemicoreAppData/>");
    {
        CNamePlateDlg dialog;
        run(
            dialog, fileId,
            [&] {
                edit(dialog);
                click(dialog, kSaveAndClose);
            },
            true);
    }
    EXPECT_EQ(readFile(samplePath), before);
    EXPECT_TRUE(readFile(presetsPath()).contains("<Tester>Tess</Tester>"));
}

TEST_F(NamePlateDlgTest, PresetsOfEachFieldLoadAndSaveOnTheirOwn)
{
    // The two Tester elements have a Cooling element between them, and Other lies outside the
    // presets. Loading has to sort the lines by element name, and saving must leave the foreign
    // element in place.
    writePresets("<?xml version=\"1.0\"?>\n<ZemicoreAppData>\n<Other>keep</Other>\n"
                 "<NameplatePresets version=\"1\">\n<Tester>Ann</Tester>\n<Cooling>ONAN</Cooling>\n"
                 "<Tester>Bob</Tester>\n</NameplatePresets>\n</ZemicoreAppData>\n");
    const QString fileId = openSample(sampleWith({}));
    CNamePlateDlg dialog;
    run(dialog, fileId, [&] {
        auto* tester = control<CSettingCombo>(dialog, kTester);
        EXPECT_EQ(tester->GetLines(), (QStringList{"Ann", "Bob"}));
        EXPECT_EQ(control<CSettingCombo>(dialog, kCooling)->GetLines(), QStringList{"ONAN"});
        // A field with no element in the document starts with an empty list.
        EXPECT_EQ(control<CSettingCombo>(dialog, kManufacturer)->GetLineCount(), 0);
        tester->AddLine(QStringLiteral("Cy"));
        click(dialog, kSaveAndClose);
    });

    const QString saved = QString::fromUtf8(readFile(presetsPath()));
    // Ann and Bob from the document plus the added Cy make three. A save that appended the list to
    // the old elements would give five.
    EXPECT_EQ(saved.count(QStringLiteral("<Tester>")), 3);
    EXPECT_LT(saved.indexOf(QStringLiteral("Ann")), saved.indexOf(QStringLiteral("Bob")));
    EXPECT_LT(saved.indexOf(QStringLiteral("Bob")), saved.indexOf(QStringLiteral("Cy")));
    EXPECT_EQ(saved.count(QStringLiteral("<Cooling>ONAN</Cooling>")), 1);
    // The closing tag starts with a slash and does not match, so this counts opening tags.
    // Together with the next count it shows one presets element and that it has its version: a
    // second element, with or without the attribute, would raise a count to two.
    EXPECT_EQ(saved.count(QStringLiteral("<NameplatePresets")), 1);
    EXPECT_EQ(saved.count(QStringLiteral("<NameplatePresets version=")), 1);
    EXPECT_TRUE(saved.contains(QStringLiteral("<Other>keep</Other>")));
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(NamePlateDlgTest, ANewPresetsElementIsWrittenWithItsVersion)
{
    // The root holds no presets element, so saving has to create it; the test before this one
    // starts from a document that has one.
    writePresets("<ZemicoreAppData/>");
    const QString fileId = openSample(sampleWith({}));
    CNamePlateDlg dialog;
    run(dialog, fileId, [&] {
        type(dialog, kManufacturer, QStringLiteral("Maker"));
        control<CSettingCombo>(dialog, kManufacturer)->AddLine(QStringLiteral("Maker"));
        click(dialog, kSaveAndClose);
    });
    const QString saved = QString::fromUtf8(readFile(presetsPath()));
    EXPECT_TRUE(saved.contains(QStringLiteral("<NameplatePresets version=\"1\">"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<Manufacturer>Maker</Manufacturer>")));
}

TEST_F(NamePlateDlgTest, PresetsThatCannotBeReadAreNeitherShownNorOverwritten)
{
    // The Tester element is complete, but the two elements around it are not closed, so the
    // document as a whole is not well-formed XML.
    const QByteArray broken = "<ZemicoreAppData><NameplatePresets><Tester>Ann</Tester>";
    writePresets(broken);
    const QString fileId = openSample(sampleWith({}));
    CNamePlateDlg dialog;
    run(dialog, fileId, [&] {
        // Ann stands before the break and still must not appear: a document is taken as a whole or
        // not at all.
        EXPECT_EQ(control<CSettingCombo>(dialog, kTester)->GetLineCount(), 0);
        control<CSettingCombo>(dialog, kManufacturer)->AddLine(QStringLiteral("Maker"));
        click(dialog, kSaveAndClose);
    });
    // A line was added and the save button pressed, yet the bytes must be the same. Writing the
    // list here would destroy presets that might still be repaired by hand.
    EXPECT_EQ(readFile(presetsPath()), broken);
    EXPECT_TRUE(prompts->asked().isEmpty());
    // The sample had no Phase entry, so finding it shows that the nameplate was saved although the
    // presets were left out.
    EXPECT_EQ(entryOf(storedEntries(fileId), QStringLiteral("Phase")).value, QStringLiteral("3"));
}

TEST_F(NamePlateDlgTest, PresetsThatCannotBeWrittenAreReportedAndTheNameplateStillWritten)
{
    // A document larger than the measurement file, so that a cap just above its size stops the
    // presets' write and lets the commit of the nameplate through.
    const QByteArray padding(20000, 'p');
    writePresets("<ZemicoreAppData><Pad>" + padding + "</Pad></ZemicoreAppData>");
    const QString fileId = openSample(sampleWith({}));
    CNamePlateDlg dialog;
    int result = 0;
    {
        // The cap equals the document's present size. Adding a Maker element to more than 20000
        // bytes of padding and tags goes beyond it, while the smaller measurement file stays
        // below.
        testing_kit::FileSizeLimit cap(static_cast<rlim_t>(QFileInfo(presetsPath()).size()));
        result = run(dialog, fileId, [&] {
            type(dialog, kCompany, QStringLiteral("ACME"));
            control<CSettingCombo>(dialog, kManufacturer)->AddLine(QStringLiteral("Maker"));
            click(dialog, kSaveAndClose);
        });
    }
    EXPECT_EQ(result, LYTLayoutDialog::IDOK);
    const auto asked = prompts->asked();
    // This has to be a fatal check, because the lines after it read the first prompt and an empty
    // list has none.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Could not write to file %1.").arg(presetsPath()));
    // The prompt's type carries more than the icon, so the mask takes out the icon part before the
    // comparison.
    EXPECT_EQ(asked[0].type & platform::prompt::IconMask, platform::prompt::IconStop);
    EXPECT_FALSE(readFile(presetsPath()).contains("Maker"));
    EXPECT_TRUE(readFile(samplePath).contains("<Company type=\"string\">ACME</Company>"));
}

// Time and locale are passed in as arguments, so this needs neither a dialog nor a file store and
// the result does not depend on the clock.
TEST(NameplateFileName, TheProposedNameFollowsTheUsersTimeFormat)
{
    // An afternoon hour tells the 12-hour and 24-hour formats apart: 14 becomes 2 with PM in
    // en_US. The minute 5 shows that the zero in front is kept.
    const QTime opened(14, 5, 33);
    const struct
    {
        const char* locale;
        // Characters that a file name may not contain become one underscore each. In the last row
        // nine such characters give nine underscores, and the tenth is the separator before T1.
        const char* location;
        const char* timeFormat;
        const char* expected;
    } cases[] = {
        {"de_DE", "A/B", "HH:mm:ss", "A_B_T1_2024-05-01 14.05.33"},
        {"C", "A/B", "HH:mm:ss", "A_B_T1_2024-05-01 14.05.33"},
        {"en_US", "A/B", "h:mm:ss AP", "A_B_T1_2024-05-01 2.05.33 PM"},
        {"de_DE", "a?b", "HH:mm:ss", "a_b_T1_2024-05-01 14.05.33"},
        {"de_DE", "\\/:\"?<>|*", "HH:mm:ss", "__________T1_2024-05-01 14.05.33"},
    };
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(NameplateTimeFormat(locale), QString::fromLatin1(c.timeFormat)) << c.locale;
        EXPECT_EQ(ProposedNameplateFileName(QString::fromLatin1(c.location), QStringLiteral("T1"), 2024, 5, 1, opened,
                                            locale),
                  QString::fromLatin1(c.expected))
            << c.locale << " " << c.location;
    }
    // Both kinds of slash separate folders whatever the platform, and a name without a folder
    // comes back unchanged.
    EXPECT_EQ(NameplateLastPathComponent(QStringLiteral("/tmp/x/T1.zemi")), QStringLiteral("T1.zemi"));
    EXPECT_EQ(NameplateLastPathComponent(QStringLiteral("C:\\x\\T1.zemi")), QStringLiteral("T1.zemi"));
    EXPECT_EQ(NameplateLastPathComponent(QStringLiteral("T1.zemi")), QStringLiteral("T1.zemi"));
}

TEST_F(NamePlateDlgTest, ANewFileIsNamedFromItsNameplate)
{
    // The time is the dialog's opening time in the user's time format, its colons made dots.
    const struct
    {
        const char* locale;
        const char* fileFormat;
        const char* location;
        // The title is matched while the dialog is open and includes the extension; the name is
        // matched after it has closed and has none. The digits of the time are left open because
        // the opening time is the real one, and en_US allows an hour of one digit.
        const char* titlePattern;
        const char* namePattern;
    } cases[] = {
        {"de_DE", "2", "A/B", "^Nameplate data for: \\[A_B_T1_2024-05-01 \\d{2}\\.\\d{2}\\.\\d{2}\\.zemi\\]$",
         "^A_B_T1_2024-05-01 \\d{2}\\.\\d{2}\\.\\d{2}$"},
        {"en_US", "2", "A/B",
         "^Nameplate data for: \\[A_B_T1_2024-05-01 \\d{1,2}\\.\\d{2}\\.\\d{2} [AP]M\\.zemi\\]$",
         "^A_B_T1_2024-05-01 \\d{1,2}\\.\\d{2}\\.\\d{2} [AP]M$"},
        {"de_DE", "2", "a?b", "^Nameplate data for: \\[a_b_T1_", "^a_b_T1_2024-05-01 "},
        // Named by date and time or by number, the file's name is fixed as the dialog opens.
        {"de_DE", "1", "A/B", "^Nameplate data for: \\[\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.zemi\\]$",
         "^\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}$"},
        {"de_DE", "0", "A/B", "^Nameplate data for: \\[D\\d{7}\\.zemi\\]$", "^D\\d{7}$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.fileFormat + " " + c.location);
        const QLocale userLocale(QString::fromLatin1(c.locale));
        // The locale and the setting are in place before the file is created and the dialog opens,
        // since the name is formed from them and may be fixed at that moment.
        const testing_kit::ScopedUserLocale chosen{userLocale};
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("FileFormat"), QString::fromLatin1(c.fileFormat));
        const QString fileId = createUnsavedFile();
        CNamePlateDlg dialog;
        run(dialog, fileId, [&] {
            type(dialog, kLocation, QString::fromLatin1(c.location));
            type(dialog, kObject, QStringLiteral("T1"));
            control<CVLDDateEdit>(dialog, kTestDateField)->SetDate(2024, 5, 1);
            // Typing the test date names the file anew.
            type(dialog, kTestDateText, QStringLiteral("2024-05-01"));
            EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.titlePattern)).match(dialog.windowTitle()).hasMatch())
                << dialog.windowTitle().toStdString();
            dialog.reject();
        });
        // The name is read after reject, so it has to outlast a cancelled dialog.
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.namePattern)).match(dialog.GetProposedFileName()).hasMatch())
            << dialog.GetProposedFileName().toStdString();
        if (c.fileFormat[0] == '2') {
            // Undoes the change from colons to dots: the part after the first space of
            // "A_B_T1_2024-05-01 2.05.33 PM" is "2.05.33 PM", which becomes "2:05:33 PM" and must
            // parse in the user's own format.
            const QString clock = dialog.GetProposedFileName().section(u' ', 1).replace(u'.', u':');
            EXPECT_TRUE(userLocale.toTime(clock, NameplateTimeFormat(userLocale)).isValid()) << clock.toStdString();
        }
    }
}

TEST_F(NamePlateDlgTest, ASavedFileIsTitledByItsFileName)
{
    const QString fileId = openSample(sampleWith({{"Location", "A"}, {"Object", "T1"}}));
    CNamePlateDlg dialog;
    run(dialog, fileId, [&] {
        // The sample lies in a subfolder, so the title must take the last part of the path and not
        // the path itself.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nameplate data for: [T1.zemi]"));
        // Just the eight characters "A - T1 -" are compared, because the sample sets no test date
        // and the text after them is not fixed here.
        EXPECT_EQ(NameplateControlText(&dialog, kTitle).left(8), QStringLiteral("A - T1 -"));
        dialog.reject();
    });
    // A file that already has a name on disk gets no proposal, and callers see an empty string.
    EXPECT_EQ(dialog.GetProposedFileName(), QString());
}

// A file named by date and time (the setting's default) shows in the title the name it will be
// saved under, fixed when the dialog opened; the title line of an empty nameplate is its date.
TEST_F(NamePlateDlgTest, ANewFileShowsTheNameItIsSavedUnderAndATitleLineWithoutDashes)
{
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("FileFormat"), QStringLiteral("1"));
    const QString fileId = createUnsavedFile();
    CNamePlateDlg dialog;
    QString opened;
    run(dialog, fileId, [&] {
        opened = dialog.windowTitle();
        // Today's date is taken from the form and not from the clock, so the comparisons hold in
        // any short date format and when midnight passes during the test.
        const QString today = NameplateControlText(&dialog, kTestDateText);
        EXPECT_FALSE(today.isEmpty());
        EXPECT_EQ(NameplateControlText(&dialog, kTitle), today);
        testing_kit::saveScreenshot(dialog, QStringLiteral("nameplate_dialog_new_file"));
        // A second later the name is still the one the dialog opened with.
        testing_kit::pumpUntil([] { return false; }, 1100);
        type(dialog, kLocation, QStringLiteral("Sub"));
        // With this setting a typed location changes the title line inside the form but not the
        // window's title, which carries the file name.
        EXPECT_EQ(dialog.windowTitle(), opened);
        EXPECT_EQ(NameplateControlText(&dialog, kTitle), QStringLiteral("Sub - ") + today);
        type(dialog, kObject, QStringLiteral("T1"));
        EXPECT_EQ(NameplateControlText(&dialog, kTitle), QStringLiteral("Sub - T1 - ") + today);
        dialog.reject();
    });
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Nameplate data for: \\[\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.zemi\\]$"))
                    .match(opened)
                    .hasMatch())
        << opened.toStdString();
    // The window's title and the name handed to the caller must come from the same moment; two
    // separate readings of the clock could differ by a second.
    EXPECT_EQ(opened, QStringLiteral("Nameplate data for: [") + dialog.GetProposedFileName() + QStringLiteral(".zemi]"));
}

} // namespace
