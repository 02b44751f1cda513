// The separator dialog of "Data shown in SW": stored choices and clicks to separators with the
// collision rule, the enabled and checked radios, the system's decimal character, the preview
// and what OK stores.
#include "export/BasicExport.h"
#include "export/ExportFormatDlg.h"

#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "testing/ScopedConfig.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// A named namespace: the unity build joins this file with the other tests of the program.
namespace export_format_dlg_tests {

using Dlg = CExportFormatDlg;

// DisabledOf walks this list, so the order here is the order in its result: the column radios come
// first, and expected lists in the tests must name the comma before the typed text.
constexpr int kAllRadioIds[] = {Dlg::kColumnComma,  Dlg::kColumnSemicolon, Dlg::kColumnTab,    Dlg::kColumnOther,
                                Dlg::kDecimalComma, Dlg::kDecimalPoint,     Dlg::kDecimalSystem};

// Controls are found by the object name that controlName derives from the numeric id. The lookup
// runs anew on each call, so a test reads the radio's state at that moment.
QRadioButton* RadioOf(const Dlg& dialog, int id)
{
    return dialog.findChild<QRadioButton*>(platform::controlName(id));
}

QLineEdit* OtherTextOf(const Dlg& dialog)
{
    return dialog.findChild<QLineEdit*>(platform::controlName(Dlg::kOtherText));
}

// The preview's text as the dialog made it, after checking that the control shows its lines.
QString PreviewOf(const Dlg& dialog)
{
    // The dialog ends its lines with CR LF, while the text edit returns its text with bare line
    // feeds. The two are therefore compared line by line, not as whole strings, and the dialog's
    // own text is returned so that callers can check the CR LF endings.
    const QString shown = dialog.findChild<QPlainTextEdit*>(platform::controlName(Dlg::kPreview))->toPlainText();
    EXPECT_EQ(shown.split(u'\n'), dialog.GetPreviewText().split(QStringLiteral("\r\n")));
    return dialog.GetPreviewText();
}

// The result keeps the order of ids. Comparing it with a list of one id thus proves two things at
// once: that radio is checked, and none of the others asked about is.
QList<int> CheckedOf(const Dlg& dialog, std::initializer_list<int> ids)
{
    QList<int> checked;
    for (int id : ids) {
        if (RadioOf(dialog, id)->isChecked())
            checked.append(id);
    }
    return checked;
}

// The decimal radios are asked as well, so an expected list naming column radios alone also says
// that a collision leaves every decimal choice enabled.
QList<int> DisabledOf(const Dlg& dialog)
{
    QList<int> disabled;
    for (int id : kAllRadioIds) {
        if (!RadioOf(dialog, id)->isEnabled())
            disabled.append(id);
    }
    return disabled;
}

class ExportFormatDlgTest : public ::testing::Test
{
protected:
    // The C locale makes the system's decimal character a point, so expected separators don't
    // depend on the machine running the tests.
    void SetUp() override { SetUserLocale(QLocale::c()); }
    // The override reaches beyond the fixture, so it is taken back here for the tests that follow
    // in the same program.
    void TearDown() override { SetUserLocale(std::nullopt); }

    // Stores the three entries; an absent value is left out.
    static void store(const char* column, const char* decimal, const char* other)
    {
        // A null value leaves the key unwritten, whereas "" is written as an empty entry. The
        // table needs both: null means nothing was ever stored, "" means the user emptied the
        // typed separator.
        const auto put = [](const char* key, const char* value) {
            if (value != nullptr)
                SetConfigString(QStringLiteral("Export"), QString::fromLatin1(key), QString::fromLatin1(value));
        };
        put("ColumnSep", column);
        put("DecimalSep", decimal);
        put("ColumnSepOther", other);
    }

    static QString stored(const char* key)
    {
        // The default is a text that no case stores, so a missing entry can't pass for one that
        // holds an empty value.
        return GetConfigString(QStringLiteral("Export"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // Each test gets a fresh writer, but the cases of one test share it: what OK put into it in
    // one case is still there when the next begins.
    CBasicExport exporter;
};

// A column separator may not equal the decimal character. With the decimal comma, comma columns
// give way to the semicolon and the comma radio is disabled; with the decimal point, a typed "."
// gives way to the comma and the typed text's radio is disabled. Going back to the decimal point
// only enables the comma radio again: starting from "0" and "0", the columns stay at the semicolon
// they had moved to.
TEST_F(ExportFormatDlgTest, StoredChoicesAndClicksGiveTheSeparators)
{
    // The inner lambda copies id, because it runs inside the loop, long after the call that built
    // the table row has returned.
    const auto click = [](int id) { return [id](Dlg& dialog) { RadioOf(dialog, id)->click(); }; };
    const struct
    {
        const char* what;
        const char* column;
        const char* decimal;
        const char* other;
        // Left empty where the stored entries alone decide the outcome; the loop tests it before
        // calling, since calling an empty std::function throws.
        std::function<void(Dlg&)> action;
        QString decimalSeparator;
        QString columnSeparator;
        QList<int> checkedColumn;
        QList<int> disabled;
    } cases[] = {
        {"nothing stored: comma columns, the system's point", nullptr, nullptr, nullptr, {}, ".", ",",
         {Dlg::kColumnComma}, {}},
        {"comma for both: the columns move to the semicolon", "0", "0", nullptr, {}, ",", ";",
         {Dlg::kColumnSemicolon}, {Dlg::kColumnComma, Dlg::kColumnOther}},
        {"a point typed for the columns beside the decimal point: the comma", "3", "1", ".", {}, ".", ",",
         {Dlg::kColumnComma}, {Dlg::kColumnOther}},
        {"tab", "2", "1", nullptr, {}, ".", "\t", {Dlg::kColumnTab}, {}},
        {"unknown stored numbers: tab and the system's character", "7", "9", nullptr, {}, ".", "\t",
         {Dlg::kColumnTab}, {}},
        {"the typed separator", "3", "0", "|", {}, ",", "|", {Dlg::kColumnOther}, {Dlg::kColumnComma}},
        {"an empty typed separator", "3", "1", "", {}, ".", "", {Dlg::kColumnOther}, {}},
        {"a typed separator of 50 characters", "3", "1", "12345678901234567890123456789012345678901234567890", {},
         ".", "12345678901234567890123456789012345678901234567890", {Dlg::kColumnOther}, {}},
        {"clicking the decimal comma moves comma columns to the semicolon", "0", "1", nullptr,
         click(Dlg::kDecimalComma), ",", ";", {Dlg::kColumnSemicolon}, {Dlg::kColumnComma, Dlg::kColumnOther}},
        {"clicking the decimal point gives the comma back", "0", "0", nullptr, click(Dlg::kDecimalPoint), ".", ";",
         {Dlg::kColumnSemicolon}, {}},
        {"clicking a column radio clears the others", "0", "1", nullptr, click(Dlg::kColumnTab), ".", "\t",
         {Dlg::kColumnTab}, {}},
        {"clicking a checked radio keeps it checked", "1", "1", nullptr, click(Dlg::kColumnSemicolon), ".", ";",
         {Dlg::kColumnSemicolon}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new configuration for each case, because store() skips null values and an entry left
        // by the previous case would otherwise decide this one.
        testing_kit::ScopedConfig config;
        store(c.column, c.decimal, c.other);
        // The entries must be stored before this point, as the dialog takes its first choices from
        // them.
        Dlg dialog(exporter);
        ASSERT_TRUE(dialog.Create());
        if (c.action)
            c.action(dialog);
        EXPECT_EQ(dialog.GetDecimalSeparator(), c.decimalSeparator);
        EXPECT_EQ(dialog.GetColumnSeparator(), c.columnSeparator);
        EXPECT_EQ(CheckedOf(dialog, {Dlg::kColumnComma, Dlg::kColumnSemicolon, Dlg::kColumnTab, Dlg::kColumnOther}),
                  c.checkedColumn);
        EXPECT_EQ(DisabledOf(dialog), c.disabled);
        // One decimal radio stays checked.
        EXPECT_EQ(CheckedOf(dialog, {Dlg::kDecimalComma, Dlg::kDecimalPoint, Dlg::kDecimalSystem}).size(), 1);
        dialog.EndDialog(LYTLayoutDialog::IDCANCEL);
    }
}

TEST_F(ExportFormatDlgTest, TheSystemsDecimalCharacterComesFromTheUsersLocale)
{
    testing_kit::ScopedConfig config;
    const struct
    {
        QLocale locale;
        QString character;
    } cases[] = {
        {QLocale::c(), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the dialog is built, whose caption for the system's radio shows the character
        // of the locale in force.
        SetUserLocale(c.locale);
        EXPECT_EQ(SystemDecimalCharacter(), c.character);
        Dlg dialog(exporter);
        ASSERT_TRUE(dialog.Create());
        const QString caption = RadioOf(dialog, Dlg::kDecimalSystem)->text();
        EXPECT_FALSE(caption.contains(u'?'));
        EXPECT_TRUE(caption.contains(c.character)) << caption.toStdString();
        dialog.EndDialog(LYTLayoutDialog::IDCANCEL);
    }
    // With the German comma as the system's character, comma columns move to the semicolon.
    SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // Nothing is stored here, so the dialog starts with comma columns and the system's character,
    // and the collision arises without any click.
    Dlg dialog(exporter);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(dialog.GetColumnSeparator(), QStringLiteral(";"));
    EXPECT_TRUE(RadioOf(dialog, Dlg::kColumnSemicolon)->isChecked());
}

TEST_F(ExportFormatDlgTest, ThePreviewShowsTheSampleTableAndFollowsTheTypedSeparator)
{
    testing_kit::ScopedConfig config;
    store("1", "1", nullptr);
    Dlg dialog(exporter);
    ASSERT_TRUE(dialog.Create());
    const QString preview = PreviewOf(dialog);
    ASSERT_TRUE(preview.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = preview.split(QStringLiteral("\r\n"));
    // One heading, 20 rows and the empty piece that split() yields after the final line end make
    // 22.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("\"Frequency\";\"Curve0\" (Unit);\"Curve1\" (Unit);\"Curve2\" (Unit)"));
    // Four fields, the frequency and three curves, need three separators. The count is exact
    // because the decimal character is a point and adds no semicolon.
    for (qsizetype i = 1; i <= 20; ++i)
        EXPECT_EQ(lines[i].count(u';'), 3) << lines[i].toStdString();

    // No radio is clicked here: the semicolon was stored, and the edit alone has to move the
    // choice to the typed text and renew the preview.
    QLineEdit* other = OtherTextOf(dialog);
    other->clear();
    other->insert(QStringLiteral("|"));
    EXPECT_EQ(CheckedOf(dialog, {Dlg::kColumnComma, Dlg::kColumnSemicolon, Dlg::kColumnTab, Dlg::kColumnOther}),
              QList<int>{Dlg::kColumnOther});
    EXPECT_EQ(dialog.GetColumnSeparator(), QStringLiteral("|"));
    EXPECT_TRUE(PreviewOf(dialog).startsWith(QStringLiteral("\"Frequency\"|\"Curve0\" (Unit)|\"Curve1\" (Unit)|\"Curve2\" (Unit)\r\n")));

    // A fixed size gives the geometry checks below the same layout to judge on each run.
    dialog.resize(520, 460);
    testing_kit::saveScreenshot(dialog, QStringLiteral("export-format-dialog"));
    // Nothing of the dialog covers another control.
    const QList<QWidget*> controls = {RadioOf(dialog, Dlg::kColumnComma),  RadioOf(dialog, Dlg::kColumnSemicolon),
                                      RadioOf(dialog, Dlg::kColumnTab),    RadioOf(dialog, Dlg::kColumnOther),
                                      other,                               RadioOf(dialog, Dlg::kDecimalComma),
                                      RadioOf(dialog, Dlg::kDecimalPoint), RadioOf(dialog, Dlg::kDecimalSystem),
                                      dialog.findChild<QPlainTextEdit*>(platform::controlName(Dlg::kPreview)),
                                      dialog.findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDOK)),
                                      dialog.findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDCANCEL))};
    // Each pair is compared once, as j starts after i: 11 controls give 55 pairs. geometry() is in
    // the parent's coordinates, so the comparison with the dialog's own rectangle relies on the
    // controls being its direct children.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(dialog.rect().contains(controls[i]->geometry())) << controls[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " " << controls[j]->objectName().toStdString();
    }
}

// Filling the edit with the stored "|" changes its text just as typing does, yet must not check
// the radio beside it, or opening the dialog would override the stored comma.
TEST_F(ExportFormatDlgTest, TheStoredTextPutIntoTheEditIsNoChoice)
{
    testing_kit::ScopedConfig config;
    store("0", "1", "|");
    Dlg dialog(exporter);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(OtherTextOf(dialog)->text(), QStringLiteral("|"));
    EXPECT_TRUE(RadioOf(dialog, Dlg::kColumnComma)->isChecked());
    EXPECT_FALSE(RadioOf(dialog, Dlg::kColumnOther)->isChecked());
    // The first edit of the user is one.
    OtherTextOf(dialog)->insert(QStringLiteral("!"));
    EXPECT_TRUE(RadioOf(dialog, Dlg::kColumnOther)->isChecked());
    // The insertion lands after the stored text, so the separator is both characters, "|!".
    EXPECT_EQ(dialog.GetColumnSeparator(), QStringLiteral("|!"));
}

TEST_F(ExportFormatDlgTest, OkHandsTheSeparatorsToTheWriterAndStoresTheRadios)
{
    // One configuration serves all cases, since store() overwrites all three entries each time.
    testing_kit::ScopedConfig config;
    const struct
    {
        const char* what;
        int columnRadio;
        int decimalRadio;
        const char* column;
        const char* decimal;
        QString columnSeparator;
        QString decimalSeparator;
    } cases[] = {
        {"comma and point", Dlg::kColumnComma, Dlg::kDecimalPoint, "0", "1", ",", "."},
        {"semicolon and comma", Dlg::kColumnSemicolon, Dlg::kDecimalComma, "1", "0", ";", ","},
        {"tab and the system's", Dlg::kColumnTab, Dlg::kDecimalSystem, "2", "2", "\t", "."},
        {"the typed text", Dlg::kColumnOther, Dlg::kDecimalPoint, "3", "1", "#", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store("2", "1", "#");
        Dlg dialog(exporter);
        ASSERT_TRUE(dialog.Create());
        // The decimal radio goes first because it decides which column radios are enabled, and
        // click() does nothing on a disabled button.
        RadioOf(dialog, c.decimalRadio)->click();
        RadioOf(dialog, c.columnRadio)->click();
        dialog.findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDOK))->click();
        EXPECT_EQ(dialog.result(), LYTLayoutDialog::IDOK);
        EXPECT_EQ(exporter.m_strColumnSeparator, c.columnSeparator);
        EXPECT_EQ(exporter.m_strDecimalSeparator, c.decimalSeparator);
        EXPECT_EQ(stored("ColumnSep"), QString::fromLatin1(c.column));
        // The entry holds the number of the radio, not the character: for the system's choice "2"
        // is stored while the writer receives ".". A later change of locale can thus still take
        // effect.
        EXPECT_EQ(stored("DecimalSep"), QString::fromLatin1(c.decimal));
        // The typed text stays stored even when another column radio was chosen.
        EXPECT_EQ(stored("ColumnSepOther"), QStringLiteral("#"));
    }
}

TEST(ExportFormatPreview, SamplesFollowTheSystemsGeneratorSeededWith1000)
{
    const tagCURVEDATA_LIST samples = CExportFormatDlg::PreviewSamples();
    // Sizes are asserted, not just expected, because the checks below index into the lists.
    ASSERT_EQ(samples.count, 3);
    ASSERT_EQ(samples.items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const tagCURVE_DATA& curve = samples.items[size_t(i)];
        EXPECT_EQ(curve.name, QStringLiteral("Curve%1").arg(i));
        EXPECT_EQ(curve.thirdText, QStringLiteral("Unit"));
        EXPECT_EQ(curve.count, 20);
        ASSERT_EQ(curve.x.size(), 20u);
        ASSERT_EQ(curve.y.size(), 20u);
        // Every curve reuses the frequencies of the first.
        EXPECT_EQ(curve.x, samples.items[0].x);
    }
    // The generator's first two numbers after the seed 1000 are 3304 and 8221.
    EXPECT_EQ(samples.items[0].x[0], double(3304.0f * 0.03325f));
    // The first curve draws frequency and value in turn, so its first value uses the second
    // number: 8221 × 0.07456 is about 612.96. The product is formed in float and then widened, as
    // the exact comparison requires; a product in double would differ in the last digits.
    EXPECT_EQ(samples.items[0].y[0], double(8221.0f * 0.07456f));
    // The later curves, seeded again, draw values alone: they begin with the first number.
    EXPECT_EQ(samples.items[1].y[0], double(3304.0f * 0.07456f));
    // Both start from the same seed and draw the same 20 numbers, so they are equal throughout.
    EXPECT_EQ(samples.items[1].y, samples.items[2].y);
}

} // namespace export_format_dlg_tests
