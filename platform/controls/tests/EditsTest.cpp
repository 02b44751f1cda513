/*
 * Checks the numeric, integer, date, combo, file and file-name fields by typing, pasting and
 * setting text, then reading back what each field kept. Typing and pasting are tested apart
 * because the numeric fields treat them differently: a key that does not fit is dropped alone,
 * while a paste that does not fit is refused as a whole. Several fields act only when the focus
 * leaves them, so those tests show a window with a second field and wait until it is active. File
 * dialogs are replaced by a scripted answer that is taken out again after use.
 */
#include "platform/controls/edits/FileEditCtrl.h"
#include "platform/controls/edits/FileNameSafeEdit.h"
#include "platform/controls/edits/SettingCombo.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

void typeInto(QWidget& field, const QString& keys)
{
    // Sends one key at a time, so each character is judged against the text accepted so far.
    QTest::keyClicks(&field, keys);
}

void pasteInto(QWidget& field, const QString& text)
{
    // Replaces the content of the application's clipboard. Ctrl+V then brings the text in as a
    // single insertion, which lets the field judge it in one piece.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// ---- numeric fields ----

TEST(NumericEdit, TypingKeepsOnlyWhatTheFieldCanHold)
{
    // The field holds nine whole digits and four decimals. Each key that would break this is
    // skipped and the later ones still count: in "12,3,4" the second comma is dropped and the 4
    // joins the decimals, giving "12,34", and "1e400" loses only its e and becomes "1400".
    const struct
    {
        QString typed;
        QString shown;
    } cases[] = {
        {QStringLiteral("12345678901"), QStringLiteral("123456789")},
        {QStringLiteral("1.23456"), QStringLiteral("1.2345")},
        {QStringLiteral("-3,5"), QStringLiteral("-3,5")},
        {QStringLiteral("--5"), QStringLiteral("-5")},
        {QStringLiteral("5-"), QStringLiteral("5")},
        {QStringLiteral("12,3,4"), QStringLiteral("12,34")},
        {QStringLiteral("1.2.3"), QStringLiteral("1.23")},
        {QStringLiteral("1e400"), QStringLiteral("1400")},
        {QStringLiteral(" 7x"), QStringLiteral("7")},
    };
    for (const auto& c : cases) {
        CVLDNumericEdit edit(9, 4);
        typeInto(edit, c.typed);
        EXPECT_EQ(edit.GetText(), c.shown) << c.typed.toStdString();
    }
}

TEST(NumericEdit, PastedTextThatDoesNotFitIsRefusedWhole)
{
    // The same texts that typing would thin out leave the field empty here, since no part of a bad
    // paste is kept. The last row fills both limits exactly, nine digits before the point and four
    // after it, and is still taken.
    const struct
    {
        QString pasted;
        QString shown;
    } cases[] = {
        {QStringLiteral("--5"), QString()},
        {QStringLiteral("12,3,4"), QString()},
        {QStringLiteral("1e400"), QString()},
        {QStringLiteral("1234567890"), QString()},
        {QStringLiteral("1.23456"), QString()},
        {QStringLiteral("-12,5"), QStringLiteral("-12,5")},
        {QStringLiteral("123456789.1234"), QStringLiteral("123456789.1234")},
    };
    for (const auto& c : cases) {
        CVLDNumericEdit edit(9, 4);
        pasteInto(edit, c.pasted);
        EXPECT_EQ(edit.GetText(), c.shown) << c.pasted.toStdString();
    }

    // A paste that would overfill what is typed already is refused too.
    CVLDNumericEdit edit(9, 4);
    // Five digits and five more would make ten, one above the limit of nine, so the text stays
    // "12345" although the pasted part would fit by itself.
    typeInto(edit, QStringLiteral("12345"));
    pasteInto(edit, QStringLiteral("67890"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("12345"));
}

TEST(NumericEdit, ValuesReadAsTheSystemsNumberReader)
{
    // Comma and point both count as the decimal sign. GetInt cuts towards zero, so -3.5 gives -3,
    // and a lone minus sign or an empty field reads as 0.
    const struct
    {
        QString text;
        double value;
        int whole;
    } cases[] = {
        {QStringLiteral("-3,5"), -3.5, -3},
        {QStringLiteral("-3.5"), -3.5, -3},
        {QStringLiteral(""), 0.0, 0},
        {QStringLiteral("-"), 0.0, 0},
        {QStringLiteral("12."), 12.0, 12},
        {QStringLiteral(",5"), 0.5, 0},
        {QStringLiteral("999999999.9999"), 999999999.9999, 999999999},
    };
    for (const auto& c : cases) {
        CVLDNumericEdit edit(9, 4);
        typeInto(edit, c.text);
        // Stops the test if the field filtered the text, because the values below would then
        // belong to another number.
        ASSERT_EQ(edit.GetText(), c.text);
        EXPECT_DOUBLE_EQ(edit.GetDouble(), c.value) << c.text.toStdString();
        EXPECT_EQ(edit.GetInt(), c.whole) << c.text.toStdString();
        ASSERT_NE(edit.GetNumericBehavior(), nullptr);
        EXPECT_DOUBLE_EQ(edit.GetNumericBehavior()->GetDouble(), c.value);
    }
}

TEST(NumericEdit, SetDoubleWritesTheShortestFittingText)
{
    // Values are rounded to four decimals before trailing zeros are trimmed, so 1.23456 becomes
    // "1.2346" and -0.00001 becomes "0" without a sign. With trimming off, 2.5 keeps all its
    // places as "2.5000". 1e9 needs ten whole digits and is refused, as are infinity and NaN.
    const struct
    {
        double value;
        bool trimZeros;
        bool taken;
        QString shown;
    } cases[] = {
        {2e6, true, true, QStringLiteral("2000000")},
        {20.0, true, true, QStringLiteral("20")},
        {0.1, true, true, QStringLiteral("0.1")},
        {2.5, false, true, QStringLiteral("2.5000")},
        {-0.00001, true, true, QStringLiteral("0")},
        {1.23456, true, true, QStringLiteral("1.2346")},
        {-7.25, true, true, QStringLiteral("-7.25")},
        {1e9, true, false, QStringLiteral("5")},
        {std::numeric_limits<double>::infinity(), true, false, QStringLiteral("5")},
        {std::numeric_limits<double>::quiet_NaN(), true, false, QStringLiteral("5")},
    };
    for (const auto& c : cases) {
        CVLDNumericEdit edit(9, 4);
        // The starting text makes a refusal visible: a value that is not taken must leave "5" in
        // place.
        ASSERT_TRUE(edit.SetText(QStringLiteral("5")));
        EXPECT_EQ(edit.SetDouble(c.value, c.trimZeros), c.taken) << c.value;
        EXPECT_EQ(edit.GetText(), c.shown) << c.value;
    }

    CVLDNumericEdit edit(9, 4);
    EXPECT_TRUE(edit.SetInt(-42));
    EXPECT_EQ(edit.GetText(), QStringLiteral("-42"));
    EXPECT_FALSE(edit.SetText(QStringLiteral("1e5")));
    EXPECT_EQ(edit.GetText(), QStringLiteral("-42"));
}

TEST(NumericEdit, NegativesSwitchedOffRefuseTheSign)
{
    CVLDNumericEdit edit(9, 4);
    edit.SetText(QStringLiteral("-12"));
    CVLDEdit::NumericBehavior& numeric = *edit.GetNumericBehavior();
    // Switching negatives off checks the present text again. "-12" is cleared outright, not
    // shortened to "12", as that would silently turn it into a different number.
    numeric.AllowNegative(false);
    EXPECT_EQ(edit.GetText(), QString()) << "a text that no longer fits is cleared";
    typeInto(edit, QStringLiteral("-12"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("12"));
    EXPECT_FALSE(edit.SetDouble(-1.0));
    EXPECT_FALSE(edit.SetInt(-1));
    // Emptied first, so that any text found after the paste could only have come from the paste.
    edit.clear();
    pasteInto(edit, QStringLiteral("-3"));
    EXPECT_EQ(edit.GetText(), QString());
}

TEST(NumericEdit, MaskSetsDigitsAndDecimals)
{
    CVLDNumericEdit edit(9, 4);
    CVLDEdit::NumericBehavior& numeric = *edit.GetNumericBehavior();
    // Seven places and no point mean seven whole digits and no decimals.
    ASSERT_TRUE(numeric.SetMask(QStringLiteral("#######")));
    numeric.AllowNegative(false);
    numeric.AddBehaviorFlags(0x100);
    // Equality shows that no other flag was set on the new field beforehand.
    EXPECT_EQ(numeric.GetBehaviorFlags(), 0x100u);
    typeInto(edit, QStringLiteral("12a3"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("123"));
    // The point is refused because the mask has no decimals. 4, 5, 6 and 7 then fill the places
    // left after "123", and 8 and 9 find no room.
    typeInto(edit, QStringLiteral(".456789"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("1234567"));

    ASSERT_TRUE(numeric.SetMask(QStringLiteral("##.#")));
    EXPECT_EQ(numeric.GetMaxWholeDigits(), 2);
    EXPECT_EQ(numeric.GetMaxDecimalPlaces(), 1);
    for (const QString& bad : QStringList{QStringLiteral(""), QStringLiteral("##a"), QStringLiteral("#.#.#")})
        EXPECT_FALSE(numeric.SetMask(bad)) << bad.toStdString();
    // A refused mask must leave the limits of the last accepted one, here those of "##.#".
    EXPECT_EQ(numeric.GetMaxWholeDigits(), 2);
}

TEST(IntegerEdit, TakesWholeNumbersOnly)
{
    CVLDIntegerEdit edit(9);
    // Both separators are dropped while the digits around them are kept, so the text becomes
    // "1253".
    typeInto(edit, QStringLiteral("12.5,3"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("1253"));
    EXPECT_EQ(edit.GetInt(), 1253);
    // Setting a value rounds to the nearest whole number, unlike GetInt, which cuts the decimals
    // off.
    EXPECT_TRUE(edit.SetDouble(2.6));
    EXPECT_EQ(edit.GetText(), QStringLiteral("3"));
}

TEST(IntegerEdit, LeavingWithTheRangeFlagBringsTheValueIntoRange)
{
    // The width field of the sweep settings: no negatives, flags 0x54, range 1 to 4.
    const struct
    {
        // The flags 0x54 and 0x50 differ in bit 0x4 alone. With it, a 9 comes down to 4 and a 0 or
        // an empty field goes up to 1; without it the 9 stays although the range is set.
        unsigned flags;
        QString typed;
        QString afterLeaving;
    } cases[] = {
        {0x54, QStringLiteral("9"), QStringLiteral("4")},
        {0x54, QStringLiteral("0"), QStringLiteral("1")},
        {0x54, QString(), QStringLiteral("1")},
        {0x54, QStringLiteral("3"), QStringLiteral("3")},
        {0x50, QStringLiteral("9"), QStringLiteral("9")},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* edit = new CVLDIntegerEdit(9, &window);
        auto* other = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        // Focus moves between the fields only in an active window, and without that move the range
        // would never be applied.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        CVLDEdit::NumericBehavior& numeric = *edit->GetNumericBehavior();
        numeric.AllowNegative(false);
        numeric.AddBehaviorFlags(c.flags);
        numeric.SetRange(1, 4);
        EXPECT_EQ(numeric.GetBehaviorFlags(), c.flags);
        edit->setFocus();
        typeInto(*edit, c.typed);
        // Losing the focus is what brings the value into range; while typing, a 9 is accepted.
        other->setFocus();
        EXPECT_EQ(edit->GetText(), c.afterLeaving) << std::hex << c.flags << " " << c.typed.toStdString();
    }
}

// ---- date field ----

TEST(DateEdit, OnlyARealDateReadsBack)
{
    // An empty readBack marks a text that must be refused. 2024 is a leap year, so 29 February is
    // taken and 30 February is not. "2024-5-1" fails because month and day need two digits each.
    const struct
    {
        QString text;
        QString readBack;
        int year, month, day;
    } cases[] = {
        {QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), 2024, 5, 1},
        {QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29"), 2024, 2, 29},
        {QStringLiteral("1 May"), QString(), -1, -1, -1},
        {QStringLiteral("2024-02-30"), QString(), -1, -1, -1},
        {QStringLiteral("2024-5-1"), QString(), -1, -1, -1},
        {QString(), QString(), -1, -1, -1},
    };
    for (const auto& c : cases) {
        CVLDDateEdit edit;
        // Puts a valid date in first, so that a refused text is seen to clear the field and not to
        // leave the old date standing.
        edit.SetDate(2000, 1, 1);
        EXPECT_EQ(edit.SetText(c.text), !c.readBack.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(edit.GetText(), c.readBack) << c.text.toStdString();
        // Starts at 0 so that the -1 values expected on failure must have been written by GetDate
        // itself.
        int year = 0, month = 0, day = 0;
        EXPECT_EQ(edit.GetDate(year, month, day), !c.readBack.isEmpty());
        EXPECT_EQ(year, c.year) << c.text.toStdString();
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(DateEdit, TypedAndSetDates)
{
    CVLDDateEdit edit;
    typeInto(edit, QStringLiteral("2024-05-01x"));
    EXPECT_EQ(edit.text(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(edit.GetText(), QStringLiteral("2024-05-01"));

    edit.clear();
    typeInto(edit, QStringLiteral("2024-02-30"));
    // Typing checks the form only, so an impossible date stays visible in text(), while GetText
    // answers nothing for it.
    EXPECT_EQ(edit.text(), QStringLiteral("2024-02-30"));
    EXPECT_EQ(edit.GetText(), QString());

    EXPECT_TRUE(edit.SetDate(2024, 5, 1));
    EXPECT_EQ(edit.GetText(), QStringLiteral("2024-05-01"));
    // The same three values that GetDate gives for no date empty the field, and the answer is
    // false because no date was set.
    EXPECT_FALSE(edit.SetDate(-1, -1, -1));
    EXPECT_EQ(edit.text(), QString());
    // A date field has no numeric behaviour, so code that handles edits in general must check for
    // null.
    EXPECT_EQ(edit.GetNumericBehavior(), nullptr);
}

// ---- preset combo ----

TEST(SettingCombo, LinesAndTheUsersOwnLine)
{
    QWidget window;
    auto* combo = new CSettingCombo(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(combo->GetSaveUserLine());
    EXPECT_TRUE(combo->AddLine(QStringLiteral("ABB")));
    EXPECT_TRUE(combo->AddLine(QStringLiteral("Siemens")));
    // Duplicates and empty lines are refused, so the list keeps two lines in the order they were
    // added.
    EXPECT_FALSE(combo->AddLine(QStringLiteral("ABB")));
    EXPECT_FALSE(combo->AddLine(QString()));
    EXPECT_EQ(combo->GetLines(), (QStringList{QStringLiteral("ABB"), QStringLiteral("Siemens")}));
    EXPECT_EQ(combo->GetText(), QString()) << "adding lines leaves the text alone";

    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("Hitachi"));
    // The user's own text joins the list when the focus leaves the combo, not while it is being
    // typed.
    other->setFocus();
    EXPECT_EQ(combo->GetLines(), (QStringList{QStringLiteral("ABB"), QStringLiteral("Siemens"),
                                              QStringLiteral("Hitachi")}));
    EXPECT_EQ(combo->GetText(), QStringLiteral("Hitachi"));

    combo->SetSaveUserLine(false);
    EXPECT_FALSE(combo->GetSaveUserLine());
    combo->setFocus();
    // Selects the old text so that typing replaces "Hitachi" and does not extend it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("Other"));
    // With saving switched off, neither Return nor leaving the field may add the line; the typed
    // text itself stays.
    QTest::keyClick(combo, Qt::Key_Return);
    other->setFocus();
    EXPECT_EQ(combo->GetLineCount(), 3);
    EXPECT_EQ(combo->GetLine(2), QStringLiteral("Hitachi"));
    // Three lines end at index 2, so index 3 gives an empty string.
    EXPECT_EQ(combo->GetLine(3), QString());
    EXPECT_EQ(combo->GetText(), QStringLiteral("Other"));
}

// ---- file field ----

namespace {

// Puts a scripted file dialog in place for one test and takes it out again.
class ScriptedFileChoice
{
public:
    explicit ScriptedFileChoice(std::optional<QString> answer)
    {
        // Each call is recorded as title, start path and filter, in that order. The lambda points
        // at this object, so the chooser it replaced must return before the object goes, which the
        // destructor sees to.
        m_previous = CFileEditCtrl::SetFileChooser(
            [this, answer](QWidget*, const QString& title, const QString& start, const QString& filter) {
                asked.push_back({title, start, filter});
                return answer;
            });
    }
    ~ScriptedFileChoice() { CFileEditCtrl::SetFileChooser(std::move(m_previous)); }

    std::vector<QStringList> asked;

private:
    CFileEditCtrl::FileChooser m_previous;
};

} // namespace

TEST(FileEditCtrl, ButtonClickTellsWhetherAFileWasChosen)
{
    {
        ScriptedFileChoice choice(QStringLiteral("/data/T1.zemi"));
        CFileEditCtrl field;
        field.SetText(QStringLiteral("/data/old.zemi"));
        field.SetDialogTitle(QStringLiteral("Load File"));
        // The filter is given as pairs of description and patterns split by bars and closed by two
        // bars. For the dialog the semicolons become spaces and the patterns follow the
        // description in brackets, even when the description already lists them.
        field.SetFilter(QStringLiteral("ZEMI Files (*.vey, *.zemi)|*.vey;*.zemi||"));
        QStringList chosen;
        QObject::connect(&field, &CFileEditCtrl::fileChosen, [&](const QString& p) { chosen << p; });
        EXPECT_TRUE(field.FireButtonClick());
        EXPECT_EQ(field.GetText(), QStringLiteral("/data/T1.zemi"));
        EXPECT_EQ(chosen, QStringList{QStringLiteral("/data/T1.zemi")});
        ASSERT_EQ(choice.asked.size(), 1u);
        // The dialog starts from the path that was in the field before the choice, not from the
        // new one.
        EXPECT_EQ(choice.asked[0], (QStringList{QStringLiteral("Load File"), QStringLiteral("/data/old.zemi"),
                                                QStringLiteral("ZEMI Files (*.vey, *.zemi) (*.vey *.zemi)")}));
    }
    {
        ScriptedFileChoice choice(std::nullopt);
        CFileEditCtrl field;
        field.SetText(QStringLiteral("/data/old.zemi"));
        // A cancelled dialog answers false and keeps the old path, though the dialog was asked
        // once.
        EXPECT_FALSE(field.FireButtonClick());
        EXPECT_EQ(field.GetText(), QStringLiteral("/data/old.zemi"));
        EXPECT_EQ(choice.asked.size(), 1u);
    }
}

TEST(FileEditCtrl, BrowseButtonOpensTheChoiceAndWidthZeroHidesIt)
{
    ScriptedFileChoice choice(QStringLiteral("/data/a.zemi"));
    QWidget window;
    auto* field = new CFileEditCtrl(&window);
    window.show();
    auto* button = field->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->GetText(), QStringLiteral("/data/a.zemi"));
    // The window is on show, so the button can only be invisible because of its zero width.
    field->SetButtonWidth(0);
    EXPECT_FALSE(button->isVisible());

    const struct
    {
        QString given;
        QString dialogForm;
    } filters[] = {
        {QStringLiteral("Text (*.txt)|*.txt|All|*.*||"), QStringLiteral("Text (*.txt) (*.txt);;All (*.*)")},
        {QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("Images (*.png *.jpg)")},
    };
    // Several pairs are joined by two semicolons, so "All|*.*" ends up as "All (*.*)" after the
    // first entry. A filter without bars is already in dialog form and passes through unchanged.
    for (const auto& f : filters) {
        field->SetFilter(f.given);
        EXPECT_EQ(field->GetFilter(), f.dialogForm);
    }
}

// ---- file-name field ----

TEST(FileNameSafeEdit, DropsCharactersNoFileNameMayHold)
{
    // The first row holds all nine refused characters, one between each pair of letters, so just
    // the ten letters remain. Spaces and hyphens are kept.
    const struct
    {
        QString input;
        QString kept;
    } cases[] = {
        {QStringLiteral("A/B\\C:D*E?F\"G<H>I|J"), QStringLiteral("ABCDEFGHIJ")},
        {QStringLiteral("T1 sweep 2024-05-01"), QStringLiteral("T1 sweep 2024-05-01")},
        {QStringLiteral("///"), QString()},
    };
    for (const auto& c : cases) {
        CFileNameSafeEdit typed;
        typeInto(typed, c.input);
        EXPECT_EQ(typed.text(), c.kept) << c.input.toStdString();

        // Unlike the numeric fields, a paste here loses only its bad characters and the rest goes
        // in. Typing, pasting and setText must all give the same result.
        CFileNameSafeEdit pasted;
        pasteInto(pasted, c.input);
        EXPECT_EQ(pasted.text(), c.kept) << c.input.toStdString();

        CFileNameSafeEdit set;
        set.setText(c.input);
        EXPECT_EQ(set.text(), c.kept) << c.input.toStdString();
    }

    // A paste in the middle keeps the cursor after the pasted characters that remain.
    CFileNameSafeEdit edit;
    typeInto(edit, QStringLiteral("ab"));
    edit.setCursorPosition(1);
    // Three characters are pasted at position 1 and two of them remain, so the cursor belongs at 1
    // + 2 = 3; counting the dropped slash would put it at 4, behind the b.
    pasteInto(edit, QStringLiteral("x/y"));
    EXPECT_EQ(edit.text(), QStringLiteral("axyb"));
    EXPECT_EQ(edit.cursorPosition(), 3);
}
