// The settings dialogs of the main window's menu: the output voltage with its limits and the
// user's decimal symbol, the standard stored by its key, and the file names with their number.
#include "app/shell/dialogs/ChangeStandardDlg.h"
#include "app/shell/dialogs/FilenameSettingsDlg.h"
#include "app/shell/dialogs/OutputVoltageDlg.h"

#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/controls/edits/VLDEdit.h"
#include "testing/ScopedConfig.h"
#include "testing/ScopedUserLocale.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own scoped
// configuration and its own prompt script. The members are destroyed after TearDown, so the resets
// there still run with both in place.
class SmallDialogs : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The factor and the language are set through global functions and would outlast the test.
        // Later tests expect English texts, so a test that switches to German relies on this
        // reset.
        SetOutputVoltageFactor(1.0);
        CGettext::Get()->SetLocale("en");
    }

    // The button is found by the object name made from its control id. findChild answers null for
    // an id the dialog did not build, so pass only ids of buttons the dialog has.
    static void press(QWidget& dialog, int button)
    {
        dialog.findChild<QPushButton*>(platform::controlName(button))->click();
    }

    static QString setting(const char* key)
    {
        // The fallback "(none)" makes a key that was not stored show up as such in a failed
        // comparison, instead of looking like an empty value.
        return GetConfigString(QStringLiteral("Settings"), QString::fromLatin1(key), QStringLiteral("(none)"));
    }

    // The field emptied and the text typed into it.
    static void type(QLineEdit& field, const QString& text)
    {
        // The text arrives as single key events, so the field can refuse characters as it would
        // for a user, which setText would bypass. An empty text sends no keys and leaves the field
        // cleared.
        field.clear();
        QTest::keyClicks(&field, text);
    }

    testing_kit::ScopedConfig m_config;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
};

// Looks for one pixel of exactly this colour. Smoothed glyph edges are blends and do not count, so
// a match needs a fully covered pixel. The area is in the picture's own pixels and must lie inside
// it.
bool holdsColour(const QImage& picture, const QRect& area, const QColor& colour)
{
    // QRect's bottom() and right() are the last row and column inside the area, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(SmallDialogs, OutputVoltageIsAcceptedOnlyWithinItsLimits)
{
    struct Case
    {
        const char* typed;
        bool accepted;
        double factor;
    };
    const Case cases[] = {
        {"0.1", true, 0.01},
        {"12", true, 1.2},
        {"5,5", true, 0.55},
        {"0.09", false, 1.0},
        {"12.01", false, 1.0},
        // Nothing typed reads as 0.
        {"", false, 1.0},
    };
    const QColor red(200, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted case leaves its own factor behind. Starting from 1.0 again lets the refused
        // cases prove that OK left the stored factor alone.
        SetOutputVoltageFactor(1.0);
        COutputVoltageDlg dialog;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetVoltageField()->text(), QStringLiteral("10"));
        type(*dialog.GetVoltageField(), QString::fromLatin1(c.typed));
        // Compares two truth values: the text must be red exactly when the case is to be refused,
        // even before OK is pressed.
        EXPECT_EQ(dialog.GetVoltageField()->palette().color(QPalette::Text) == red, !c.accepted);
        // The prompt collects its questions over the whole loop, so each case compares against the
        // count before its own click.
        const auto asked = prompt->asked().size();
        // Without being shown the dialog would be invisible either way, and the check after OK
        // could not tell a closed dialog from one that stayed open.
        dialog.show();
        press(dialog, COutputVoltageDlg::IDOK);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_DOUBLE_EQ(GetOutputVoltageFactor(), c.factor);
        if (c.accepted) {
            EXPECT_EQ(prompt->asked().size(), asked);
        } else {
            // An ASSERT, because back() on an empty list is undefined; a missing message ends the
            // test here.
            ASSERT_EQ(prompt->asked().size(), asked + 1);
            EXPECT_EQ(prompt->asked().back().text, QStringLiteral("Set voltage is outside the limits."));
        }
    }
}

TEST_F(SmallDialogs, OutputVoltageShowsTheUsersDecimalSymbol)
{
    // The locale has to be in place before the dialog fills its field. Factor 0.55 stands for 5.5
    // V, which then reads "5,5".
    testing_kit::ScopedUserLocale german(QLocale(QLocale::German, QLocale::Germany));
    SetOutputVoltageFactor(0.55);
    COutputVoltageDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetVoltageField()->text(), QStringLiteral("5,5"));
    // The user's locale changes the number format only; the texts follow the language of CGettext,
    // which is still English here.
    EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Change output voltage"));
    EXPECT_EQ(dialog.Banner()->Caption(), QStringLiteral("Set generator output voltage"));
}

TEST_F(SmallDialogs, OutputVoltageOutsideTheLimitsIsDrawnRed)
{
    COutputVoltageDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.resize(320, 150);
    const QColor red(200, 0, 0);
    // The rectangle is in dialog coordinates, like the grabbed picture. It is read after the
    // resize, because a new size can move the field.
    const QRect field = dialog.GetVoltageField()->geometry();

    type(*dialog.GetVoltageField(), QStringLiteral("12,01"));
    const QImage refused = dialog.grab().toImage();
    testing_kit::saveScreenshot(refused, QStringLiteral("output-voltage"));
    EXPECT_TRUE(holdsColour(refused, field, red));

    // The first picture is a snapshot, so the dialog is grabbed again to see that a valid value
    // takes the red away.
    type(*dialog.GetVoltageField(), QStringLiteral("5"));
    EXPECT_FALSE(holdsColour(dialog.grab().toImage(), field, red));
}

TEST_F(SmallDialogs, StandardIsSelectedByItsStoredKey)
{
    {
        // Nothing stored: "IEEE".
        CChangeStandardDlg dialog;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetStandardList()->currentText(), QStringLiteral("IEEE"));
    }
    struct Case
    {
        const char* stored;
        int selected;
    };
    // Index 0 is IEC and index 1 is IEEE, matched without regard to case. An unknown text such as
    // "xyz" selects 0, whereas a missing setting selects IEEE; the short "IE" selects 1.
    const Case cases[] = {
        {"ieee", 1}, {"IEEE", 1}, {"IEC", 0}, {"iec", 0}, {"xyz", 0}, {"IE", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The lookup is checked on its own first and then through a dialog that reads the same
        // text from the configuration.
        EXPECT_EQ(CChangeStandardDlg::IndexOfStoredStandard(QString::fromLatin1(c.stored)), c.selected);
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("Standard"), QString::fromLatin1(c.stored));
        CChangeStandardDlg dialog;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetStandardList()->currentIndex(), c.selected);
    }
}

TEST_F(SmallDialogs, TranslatedStandardIsStoredAsItsKeyAndTheRestartIsAnnounced)
{
    // The language is switched before the dialog is built, so that its list and banner come up
    // translated.
    CGettext::Get()->SetLocale("de-DE");
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("Standard"), QStringLiteral("IEEE"));
    CChangeStandardDlg dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(dialog.GetStandardList()->itemText(0), QStringLiteral("IEC-Norm"));
    EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Norm ändern"));
    // The stored "IEEE" selected the other entry, so this is a real change. The list shows
    // "IEC-Norm", but the key "IEC" must be stored, independent of the language.
    dialog.GetStandardList()->setCurrentIndex(0);
    press(dialog, CChangeStandardDlg::IDOK);
    EXPECT_EQ(setting("Standard"), QStringLiteral("IEC"));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().text, QStringLiteral("Starten Sie das Programm neu, damit die Änderungen wirksam werden."));

    // Cancel stores nothing and says nothing.
    CChangeStandardDlg second;
    ASSERT_TRUE(second.Create());
    second.GetStandardList()->setCurrentIndex(1);
    press(second, CChangeStandardDlg::IDCANCEL);
    EXPECT_EQ(setting("Standard"), QStringLiteral("IEC"));
    EXPECT_EQ(prompt->asked().size(), 1);
}

TEST_F(SmallDialogs, NumberedFileNamesTakeTheNumberEnteredAndCountOn)
{
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("FileFormat"), QStringLiteral("1"));
    CFilenameSettingsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetRadio(CFilenameSettingsDlg::kDateTimeRadio)->isChecked());
    // The test stores no number, so the field shows the first one, padded to seven digits. It is
    // disabled because format "1" names files by date and time.
    EXPECT_EQ(dialog.GetNumberField()->text(), QStringLiteral("0000001"));
    EXPECT_FALSE(dialog.GetNumberField()->isEnabled());

    // click() acts like the user and emits clicked, which setChecked would not do.
    dialog.GetRadio(CFilenameSettingsDlg::kNumberedRadio)->click();
    EXPECT_TRUE(dialog.GetNumberField()->isEnabled());
    type(*dialog.GetNumberField(), QStringLiteral("42"));
    press(dialog, CFilenameSettingsDlg::IDOK);

    EXPECT_EQ(setting("FileFormat"), QStringLiteral("0"));
    EXPECT_EQ(ZEMIGetOutputFileName(), QStringLiteral("D0000042"));
    // Counts on in the configuration without the dialog: 42 becomes 43, and the padding to seven
    // digits is kept.
    ZEMIIncrementFileFormat();
    EXPECT_EQ(setting("FileNumber"), QStringLiteral("0000043"));
}

TEST_F(SmallDialogs, FileNameFormatIsStoredByTheRadioChosen)
{
    struct Case
    {
        const char* name;
        QString stored;
        int checkedRadio;
        bool fieldEnabled;
        int clicked;
        int button;
        QString formatAfter;
        QString numberAfter;
    };
    // A checkedRadio of 0 means that no radio may be checked, and a clicked of 0 that none is
    // pressed. The stored format "7" matches no radio, and OK then stores "1".
    const Case cases[] = {
        {"unknown format stores 1", "7", 0, false, 0, CFilenameSettingsDlg::IDOK, "1", "0000005"},
        {"none chosen", "0", CFilenameSettingsDlg::kNumberedRadio, true, CFilenameSettingsDlg::kNoNameRadio,
         CFilenameSettingsDlg::IDOK, "2", "0000005"},
        {"date and time keeps the number", "2", CFilenameSettingsDlg::kNoNameRadio, false,
         CFilenameSettingsDlg::kDateTimeRadio, CFilenameSettingsDlg::IDOK, "1", "0000005"},
        {"cancel stores nothing", "2", CFilenameSettingsDlg::kNoNameRadio, false, CFilenameSettingsDlg::kNumberedRadio,
         CFilenameSettingsDlg::IDCANCEL, "2", "0000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("FileFormat"), c.stored);
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("FileNumber"), QStringLiteral("0000005"));
        CFilenameSettingsDlg dialog;
        ASSERT_TRUE(dialog.Create());
        for (int radio : {CFilenameSettingsDlg::kNumberedRadio, CFilenameSettingsDlg::kDateTimeRadio,
                          CFilenameSettingsDlg::kNoNameRadio})
            EXPECT_EQ(dialog.GetRadio(radio)->isChecked(), radio == c.checkedRadio) << radio;
        EXPECT_EQ(dialog.GetNumberField()->isEnabled(), c.fieldEnabled);
        if (c.clicked != 0) {
            dialog.GetRadio(c.clicked)->click();
            // The field must follow the radio at the click itself, before OK or Cancel, so this
            // also holds for the case that is cancelled afterwards.
            EXPECT_EQ(dialog.GetNumberField()->isEnabled(), c.clicked == CFilenameSettingsDlg::kNumberedRadio);
        }
        press(dialog, c.button);
        EXPECT_EQ(setting("FileFormat"), c.formatAfter);
        EXPECT_EQ(setting("FileNumber"), c.numberAfter);
    }
}

TEST_F(SmallDialogs, NumberFieldTakesSevenDigitsAndNoSign)
{
    CFilenameSettingsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.GetRadio(CFilenameSettingsDlg::kNumberedRadio)->click();
    // The minus sign is refused and the first seven digits are kept; the 8 and the 9 find no room.
    type(*dialog.GetNumberField(), QStringLiteral("-123456789"));
    EXPECT_EQ(dialog.GetNumberField()->text(), QStringLiteral("1234567"));
    EXPECT_EQ(dialog.GetNumberField()->GetNumericBehavior()->GetBehaviorFlags() & 0x100u, 0x100u);
}
