// The nameplate form on a plain host, as the main dialog's nameplate tab carries it: filled from
// files of the file store, locked, and safe on hosts that lack some of its controls.
#include "app/setup/nameplate/NameplateForm.h"
#include "app/setup/nameplate/NameplateTemplate.h"
#include "app/setup/nameplate/tests/NameplateFixture.h"
#include "common/text/ZEMIDateTime.h"
#include "platform/controls/layout/LayoutMgr.h"
#include "testing/ScopedUserLocale.h"

#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace {

using namespace nameplate_id;
using nameplate_test::NameplateFixture;
using testing_kit::SampleNameplateEntry;

// A host like the nameplate tab: the form's controls, laid out, locked.
class FormHost
{
public:
    // The order matters: the controls have to be children of the widget before the layout is built
    // over them, and the size is set before UpdateLayout so that they are placed for 900 by 600.
    // Locking comes last because it acts on controls that exist.
    FormHost()
    {
        CreateNameplateControls(&widget);
        widget.resize(900, 600);
        CPane root = layout.CreateRoot(lyt::VERTICAL, 5);
        BuildNameplateLayout(layout, root);
        layout.UpdateLayout();
        SetNameplateEditable(&widget, false);
    }

    // Loading fills the fields and the radio buttons. The power caption is derived from the
    // buttons by the second call, so that call has to follow the load.
    void load(const QString& fileId)
    {
        LoadNameplateControls(&widget, nullptr, fileId, QFont());
        UpdateNameplatePowerUnit(&widget);
    }

    QWidget widget;
    // Declared after the widget it points to, so it is built later and destroyed earlier than the
    // widget.
    LYTLayoutMgr layout{&widget};
};

// Google Test builds the fixture anew for each test, so a form filled or unlocked in one test does
// not reach the next.
class NameplateFormTest : public NameplateFixture
{
protected:
    // Takes whole entries so that a format can be given. The file name is the default one, so a
    // second call in a test overwrites the same file and opens it again.
    QString openEntries(const std::vector<SampleNameplateEntry>& entries)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("Sweep"));
        sample.nameplate = entries;
        return openSample(sample);
    }

    static QString text(const FormHost& host, int id) { return NameplateControlText(&host.widget, id); }
    // A button that the host lacks counts as unchecked.
    static bool checked(const FormHost& host, int id)
    {
        const auto* button = control<QAbstractButton>(host.widget, id);
        return button != nullptr && button->isChecked();
    }

    // Built together with the fixture, before SetUp adds the file store's helper. That works
    // because creating and laying out the controls needs no store; loading does.
    FormHost host;
};

// The empty pattern asks for the user's short date. Expected values go through the same formatter
// as the form, so the rows that use them hold under any locale; the spelling itself is checked in
// the locale test.
QString shortDate(int year, int month, int day)
{
    return ZEMIFormatDateTime(QString(), year, month, day, 0, 0, 0);
}

TEST_F(NameplateFormTest, EachEntryGoesToItsPlace)
{
    // Long enough to show a length limit in a field, with markup at the end so that a cut or an
    // interpreted tag would change the text.
    const QString longValue = QString(5000, u'x') + QStringLiteral("<y>");
    const struct
    {
        const char* what;
        // An entry is name, text and format. An empty format makes it plain text, shown as it
        // stands; with one, the text is read as a date or time, so 2024-13-00 ends as 1 December
        // 2024.
        std::vector<SampleNameplateEntry> entries;
        // Controls that a row does not list are not checked in it.
        QList<QPair<int, QString>> texts;
        QList<QPair<int, bool>> checks;
    } cases[] = {
        {"an empty kVA entry is passed over, MVA wins",
         {{"KVA1", "", ""}, {"MVA1", "40", ""}},
         {{kPower1, "40"}, {kPowerLabel, "MVA:"}},
         {{kUnitMva, true}, {kUnitKva, false}}},
        {"kVA", {{"KVA1", "7", ""}, {"KVA3", "9", ""}}, {{kPower1, "7"}, {kPower3, "9"}, {kPowerLabel, "kVA:"}},
         {{kUnitKva, true}, {kUnitMva, false}}},
        {"no power entry reads as MVA", {}, {{kPowerLabel, "MVA:"}}, {{kUnitMva, true}, {kUnitKva, false}}},
        {"two phases is neither button", {{"Phase", "2", ""}}, {}, {{kPhaseOne, false}, {kPhaseThree, false}}},
        {"one phase", {{"Phase", "1", ""}}, {}, {{kPhaseOne, true}, {kPhaseThree, false}}},
        {"three phases", {{"Phase", "3", ""}}, {}, {{kPhaseOne, false}, {kPhaseThree, true}}},
        {"notes with a bare line feed", {{"Notes", "a\nb", ""}}, {{kNotes, "a\nb"}}, {}},
        {"notes with carriage return and line feed", {{"Notes", "a\r\nb", ""}}, {{kNotes, "a\nb"}}, {}},
        {"keys are compared case-sensitively", {{"company", "x", ""}, {"Custom", "y", ""}}, {{kCompany, ""}}, {}},
        {"an empty nameplate", {}, {{kTitle, ""}, {kCompany, ""}, {kTestDateText, ""}}, {}},
        {"the title joins location, object and test date",
         {{"Location", "Sub", ""}, {"Object", "T1", ""}, {"TestDate", "2019-05-07", ""}},
         {{kTitle, "Sub - T1 - 2019-05-07"}, {kLocation, "Sub"}, {kObject, "T1"}}},
        {"the title leaves out what is empty", {{"TestDate", "2026-12-18", ""}}, {{kTitle, "2026-12-18"}}, {}},
        {"the title of an object alone", {{"Object", "T1", ""}, {"TestDate", "", ""}}, {{kTitle, "T1"}}, {}},
        {"the title without an object", {{"Location", "Sub", ""}, {"TestDate", "2026-12-18", ""}},
         {{kTitle, "Sub - 2026-12-18"}}, {}},
        {"every single field",
         {{"Company", "C", ""}, {"Manufacturer", "M", ""}, {"Year", "1999", ""}, {"SerialNumber", "S", ""},
          {"WindingConfig", "Dyn11", ""}, {"KV2", "20", ""}, {"Impedance", "8", ""}, {"ShellCore", "core", ""},
          {"Cooling", "ONAN", ""}, {"NLTCPos", "3", ""}, {"ExtremeRisePos", "1", ""}, {"RegWndOut", "9", ""},
          {"AmbientTemp", "21", ""}, {"RH", "40", ""}, {"TopOilTemp", "30", ""}, {"Weather", "dry", ""},
          {"Tester", "T", ""}, {"Reason", "R", ""}, {"LTCPos", "5", ""}},
         {{kCompany, "C"}, {kManufacturer, "M"}, {kYear, "1999"}, {kSerialNumber, "S"}, {kWindingConfig, "Dyn11"},
          {kVoltage2, "20"}, {kImpedance, "8"}, {kShellCore, "core"}, {kCooling, "ONAN"}, {kNltcPos, "3"},
          {kExtremeRisePos, "1"}, {kRegWndOut, "9"}, {kAmbientTemp, "21"}, {kHumidity, "40"}, {kTopOilTemp, "30"},
          {kWeather, "dry"}, {kTester, "T"}, {kReason, "R"}, {kLtcPos, "5"}}},
        {"values of any length and markup are shown unchanged",
         {{"Company", longValue, ""}, {"Object", "a<b>&c", ""}},
         {{kCompany, longValue}, {kObject, "a<b>&c"}}},
        {"a date in the user's short date", {{"TestDate", "2024-05-01", "yyyy-MM-dd"}},
         {{kTestDateText, shortDate(2024, 5, 1)}}},
        {"a time after its own pattern", {{"TestDate", "14:05:33", "hh:mm:ss"}}, {{kTestDateText, "14:05:33"}}},
        {"a month and day out of range are clamped", {{"TestDate", "2024-13-00", "yyyy-MM-dd"}},
         {{kTestDateText, shortDate(2024, 12, 1)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A form that shows another file first: loading replaces all of it.
        host.load(openEntries({{"Company", "before", ""}, {"Notes", "before", ""}, {"Phase", "1", ""}}));
        // The load before this one left a company, notes and phase one. The empty nameplate must
        // blank the company again, and the two-phase row must end with both buttons off although
        // one was on.
        host.load(openEntries(c.entries));
        for (const auto& [id, expected] : c.texts)
            EXPECT_EQ(text(host, id), expected) << id;
        for (const auto& [id, expected] : c.checks)
            EXPECT_EQ(checked(host, id), expected) << id;
    }
}

TEST_F(NameplateFormTest, TheTestDateFollowsTheUsersShortDate)
{
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en_GB", "01/05/2024"},
        {"de_DE", "01.05.24"},
        // The C locale's short date names the month: the file's own form stands instead.
        {"C", "2024-05-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the load, because the text is formed while loading and does not follow a
        // later change of locale. The object lives for one pass, so the next row starts from the
        // original locale.
        const testing_kit::ScopedUserLocale locale{QLocale(QString::fromLatin1(c.locale))};
        host.load(openEntries({{"TestDate", "2024-05-01", "yyyy-MM-dd"}}));
        EXPECT_EQ(text(host, kTestDateText), QString::fromLatin1(c.expected));
    }
}

TEST_F(NameplateFormTest, NotesShowTheirLinesApart)
{
    host.load(openEntries({{"Notes", "first\r\nsecond\nthird", ""}}));
    const auto* notes = control<QPlainTextEdit>(host.widget, kNotes);
    ASSERT_NE(notes, nullptr);
    // The document keeps one block per line. The carriage return with its line feed counts as one
    // break, so the text gives three blocks and no empty one between first and second.
    EXPECT_EQ(notes->document()->blockCount(), 3);
    EXPECT_FALSE(notes->toPlainText().contains(u'\r'));
}

TEST_F(NameplateFormTest, TheTabShowsTheTestDateAsText)
{
    host.load(openEntries({{"TestDate", "2024-05-01", "yyyy-MM-dd"}}));
    SetNameplateEditable(&host.widget, false);
    // The host is never shown, so isVisible would be false for both fields. isHidden reads the
    // control's own state, whatever its parent's.
    EXPECT_FALSE(control(host.widget, kTestDateText)->isHidden());
    EXPECT_TRUE(control(host.widget, kTestDateField)->isHidden());

    // Unlocked, a host that is not the nameplate dialog still has no date field.
    SetNameplateEditable(&host.widget, true);
    EXPECT_FALSE(control(host.widget, kTestDateText)->isHidden());
    EXPECT_TRUE(control(host.widget, kTestDateField)->isHidden());
}

TEST_F(NameplateFormTest, AnUnknownFileLeavesTheFormEmptyWithoutAWord)
{
    host.load(openEntries({{"Company", "ACME", ""}, {"Phase", "1", ""}}));
    // Without a filled form the empty fields expected below would prove nothing, so the test stops
    // here if the first load failed.
    ASSERT_EQ(text(host, kCompany), QStringLiteral("ACME"));
    // A file that cannot be found must still clear the form, or the tab would show the values of
    // the file before under a new selection.
    host.load(QStringLiteral("no-such-file"));
    EXPECT_EQ(text(host, kCompany), QString());
    EXPECT_EQ(text(host, kTitle), QString());
    EXPECT_FALSE(checked(host, kPhaseOne));
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(NameplateFormTest, LockingLeavesTheLtcPositionAndRadiosAlone)
{
    const auto* company = control<QLineEdit>(host.widget, kCompany);
    const auto* manufacturer = control<QComboBox>(host.widget, kManufacturer);
    const auto* ltc = control<QLineEdit>(host.widget, kLtcPos);
    const auto* notes = control<QPlainTextEdit>(host.widget, kNotes);
    // The pointers are used without further checks below, so a missing control or one of another
    // class has to end the test here.
    ASSERT_TRUE(company && manufacturer && ltc && notes);

    // The host was locked when it was built; the call is repeated so that the test does not rest
    // on that.
    SetNameplateEditable(&host.widget, false);
    EXPECT_TRUE(company->isReadOnly());
    EXPECT_TRUE(notes->isReadOnly());
    // A combo box is locked by disabling it, whereas the text fields become read-only and stay
    // enabled.
    EXPECT_FALSE(manufacturer->isEnabled());
    EXPECT_FALSE(ltc->isReadOnly());

    SetNameplateEditable(&host.widget, true);
    EXPECT_FALSE(company->isReadOnly());
    EXPECT_FALSE(notes->isReadOnly());
    EXPECT_TRUE(manufacturer->isEnabled());
}

TEST_F(NameplateFormTest, AHostWithoutSomeControlsHasThemPassedOver)
{
    QWidget partial;
    // The form finds its controls by object name, so two plain fields with the right names are
    // enough to make a partial host. The power caption is a line edit here and not a label.
    for (int id : {kCompany, kPowerLabel}) {
        auto* field = new QLineEdit(&partial);
        field->setObjectName(platform::controlName(id));
    }
    const QString fileId = openEntries({{"Company", "ACME", ""}, {"MVA1", "40", ""}, {"TestDate", "2024-05-01", ""},
                                        {"Phase", "1", ""}, {"Notes", "n", ""}});
    // The file has entries for a date, a button and notes that this host cannot show. The calls
    // that follow must pass over them without using a null control.
    LoadNameplateControls(&partial, nullptr, fileId, QFont());
    SetNameplateEditable(&partial, false);
    UpdateNameplatePowerUnit(&partial);
    ClearNameplateControls(&partial);
    // Loading again after the clearing shows that the text checked next comes from this load and
    // that a cleared form can be filled once more.
    LoadNameplateControls(&partial, nullptr, fileId, QFont());
    EXPECT_EQ(NameplateControlText(&partial, kCompany), QStringLiteral("ACME"));
    // The power caption needs both radio buttons and the label: without them nothing changes.
    EXPECT_EQ(NameplateControlText(&partial, kPowerLabel), QString());

    // Building and updating the layout just has to finish: most of the controls it asks for do not
    // exist on this host.
    LYTLayoutMgr layout(&partial);
    CPane root = layout.CreateRoot(lyt::VERTICAL, 5);
    BuildNameplateLayout(layout, root);
    layout.UpdateLayout();
}

} // namespace
