/*
 * Works on whatever nameplate controls a host window carries, looking each one up by the object
 * name made from its id and passing over those it does not find. Loading empties the form, opens a
 * transaction on the file store, hands the returned entries one by one to the control their key
 * stands for, then builds the title from the filled fields and ends the transaction. Loading also
 * leaves state that later calls read: the dialog's date mode, which SetNameplateEditable uses to
 * choose between date field and text, and the unit buttons, from which UpdateNameplatePowerUnit
 * takes the caption.
 */
#include "app/setup/nameplate/NameplateForm.h"

#include "app/setup/nameplate/NamePlateDlg.h"
#include "app/setup/nameplate/NameplateIds.h"
#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIDateTime.h"
#include "platform/ControlIds.h"
#include "platform/controls/edits/SettingCombo.h"
#include "platform/controls/edits/VLDEdit.h"
#include "platform/controls/layout/LayoutMgr.h"

#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <array>
#include <initializer_list>

namespace {

using namespace nameplate_id;

// Keys whose text goes unchanged into one control. showEntry tries this table before its special
// cases, so a key added here no longer reaches them: "Notes" in this list would lose its line-end
// conversion.
constexpr NameplateField kSingleFields[] = {
    {"Company", kCompany},
    {"Object", kObject},
    {"Location", kLocation},
    {"Manufacturer", kManufacturer},
    {"Year", kYear},
    {"SerialNumber", kSerialNumber},
    {"WindingConfig", kWindingConfig},
    {"KV1", kVoltage1},
    {"KV2", kVoltage2},
    {"KV3", kVoltage3},
    {"Impedance", kImpedance},
    {"ShellCore", kShellCore},
    {"Cooling", kCooling},
    {"NLTCPos", kNltcPos},
    {"ExtremeRisePos", kExtremeRisePos},
    {"RegWndOut", kRegWndOut},
    {"AmbientTemp", kAmbientTemp},
    {"RH", kHumidity},
    {"TopOilTemp", kTopOilTemp},
    {"Weather", kWeather},
    {"Tester", kTester},
    {"Reason", kReason},
    {"LTCPos", kLtcPos},
};

// The title is in the list too, so a load that stops early for an unknown file does not leave the
// previous file's title standing.
constexpr int kClearedFields[] = {
    kTestDateText, kCompany, kLocation, kObject, kManufacturer, kSerialNumber, kYear, kWindingConfig, kVoltage1,
    kVoltage2, kVoltage3, kPower1, kPower2, kPower3, kNltcPos, kExtremeRisePos, kRegWndOut, kLtcPos, kReason,
    kTester, kNotes, kShellCore, kCooling, kAmbientTemp, kHumidity, kWeather, kTopOilTemp, kImpedance, kTitle,
};

// Both buttons of each pair are cleared, so a nameplate without a phase or power entry shows
// neither as checked until UpdateNameplatePowerUnit falls back to MVA.
constexpr int kClearedRadios[] = {kPhaseOne, kPhaseThree, kUnitMva, kUnitKva};

// The text fields that lock to read-only; 1011 (LTC position) is not among them.
constexpr int kLockedTextFields[] = {
    kCompany, kObject, kLocation, kYear, kSerialNumber, kVoltage1, kVoltage2, kVoltage3, kPower1, kPower2,
    kPower3, kImpedance, kTestDateText, kNltcPos, kExtremeRisePos, kRegWndOut, kNotes, kShellCore, kAmbientTemp,
    kHumidity, kWeather, kTopOilTemp,
};

// Kept apart from the text fields because SetNameplateEditable disables these instead of making
// them read-only.
constexpr int kLockedChoiceFields[] = {kManufacturer, kWindingConfig, kTester, kReason, kCooling};

// Ordered by the number in the entry key: "KVA2" or "MVA2" has index 1 and so lands in kPower2.
constexpr std::array<int, 3> kPowerFields = {kPower1, kPower2, kPower3};

constexpr int kFormRowBorder = 5;

// The search covers all descendants of the host, so controls may sit in nested widgets. Callers
// take null to mean that there is nothing to do.
QWidget* formControl(const QWidget* host, int id)
{
    return host ? host->findChild<QWidget*>(platform::controlName(id)) : nullptr;
}

// Null both when the control is missing and when it is of another class, so one check by the
// caller covers the two cases.
template <typename Control>
Control* formControlAs(const QWidget* host, int id)
{
    return qobject_cast<Control*>(formControl(host, id));
}

// The class found at run time decides how the text is set, so one id may be a label on one host
// and an edit on another. A missing control or one of another class is ignored.
void setControlText(const QWidget* host, int id, const QString& text)
{
    QWidget* control = formControl(host, id);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* combo = qobject_cast<CSettingCombo*>(control))
        combo->SetText(text);
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(control))
        notes->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

void setChecked(const QWidget* host, int id, bool checked)
{
    if (auto* button = formControlAs<QAbstractButton>(host, id))
        button->setChecked(checked);
}

void setShown(const QWidget* host, int id, bool shown)
{
    if (QWidget* control = formControl(host, id))
        control->setVisible(shown);
}

// Shows the date field in place of the test date text, or the text in place of the field.
void showDateField(const QWidget* host, bool dateField)
{
    // The two are switched together, so that one of them stands for the test date at a time.
    setShown(host, kTestDateText, !dateField);
    setShown(host, kTestDateField, dateField);
}

// A date-and-time entry's pattern with a year in it stands for the user's short date.
QString displayText(const tagNAMEPLATEITEM_DATA& entry)
{
    if (entry.type == tagNAMEPLATEITEM_DATA::Text)
        return entry.value;
    // Entries that are neither text nor date-time show as empty, which for a single field means
    // that it is blanked.
    if (entry.type != tagNAMEPLATEITEM_DATA::DateTime)
        return QString();
    // An empty pattern is what asks for the short date: "yyyy-MM-dd" is passed on as empty, while
    // "HH:mm" has no "y" and is used as it stands.
    const QString pattern = entry.value.contains(u'y') ? QString() : entry.value;
    return ZEMIFormatDateTime(pattern, entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second);
}

// Line ends as the notes field shows them: CR LF between lines, whatever the file held.
QString notesForDisplay(QString text)
{
    // Dropping CR first lets "a\r\nb" and "a\nb" both end as "a\r\nb"; without it the first would
    // become "a\r\r\nb". A CR on its own disappears without making a new line.
    text.remove(u'\r');
    return text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

void showPower(const QWidget* host, int index, bool megaVoltAmperes, const QString& text)
{
    // The other unit is unchecked explicitly, as the template's buttons do not exclude each other.
    // The three powers share one unit, so the last power entry shown decides it.
    setChecked(host, megaVoltAmperes ? kUnitKva : kUnitMva, false);
    setChecked(host, megaVoltAmperes ? kUnitMva : kUnitKva, true);
    setControlText(host, kPowerFields.at(static_cast<size_t>(index)), text);
}

// The dialog edits a test date in its date field when the date is one; other hosts show it as
// text.
void applyTestDateRule(QWidget* host, const tagNAMEPLATEITEM_DATA& entry, const QString& text)
{
    // The cast tells the dialog from the other hosts: only the dialog has a date mode to set.
    auto* dialog = qobject_cast<CNamePlateDlg*>(host);
    if (dialog == nullptr) {
        showDateField(host, false);
        return;
    }
    auto* dateField = formControlAs<CVLDDateEdit>(host, kTestDateField);
    // A stored date needs no parsing: its parts go straight into the date field, and date mode is
    // set even in a read-only dialog.
    if (entry.type == tagNAMEPLATEITEM_DATA::DateTime) {
        dialog->SetDateMode(true);
        if (dateField)
            dateField->SetDate(entry.year, entry.month, entry.day);
        showDateField(host, true);
        return;
    }
    // Reset before the trial below, so that a date mode left by the previously loaded file does
    // not outlive a text that is no date.
    dialog->SetDateMode(false);
    if (!dialog->IsReadOnly() && dateField) {
        dateField->SetText(text);
        // A text counts as a date only if the field gives it back unchanged. If the field would
        // alter it, the entry stays in the text field, so that opening a file does not reword its
        // test date. A read-only dialog skips the trial and shows the text.
        if (dateField->GetText() == text) {
            dialog->SetDateMode(true);
            showDateField(host, true);
            return;
        }
    }
    showDateField(host, false);
}

void showEntry(QWidget* host, const tagNAMEPLATEITEM_DATA& entry)
{
    const QString text = displayText(entry);
    const QString& key = entry.name;
    // Zero means that no single field shows the key, and the branches below take over. A key that
    // none of them knows changes nothing.
    if (const int field = NameplateFieldOf(key)) {
        setControlText(host, field, text);
    } else if (key == QLatin1String("Phase")) {
        // Each button is set from its own comparison, so "3" checks one and clears the other, and
        // a text such as "2" leaves both unchecked.
        setChecked(host, kPhaseOne, text == QLatin1String("1"));
        setChecked(host, kPhaseThree, text == QLatin1String("3"));
    } else if (key == QLatin1String("Notes")) {
        setControlText(host, kNotes, notesForDisplay(text));
    } else if (key == QLatin1String("TestDate")) {
        // The text field is filled even when the date field will cover for it, because the title
        // line reads the test date from there.
        setControlText(host, kTestDateText, text);
        applyTestDateRule(host, entry, text);
    } else if (!text.isEmpty()) {
        // Empty power entries never get here, so a blank "KVA1" after a filled "MVA1" neither
        // empties the field nor flips the unit. For "MVA2" the match comes at index 1, which fills
        // kPower2 and checks MVA.
        for (int index = 0; index < 3; ++index) {
            const QString suffix = QString::number(index + 1);
            if (key == QLatin1String("KVA") + suffix)
                showPower(host, index, false, text);
            else if (key == QLatin1String("MVA") + suffix)
                showPower(host, index, true, text);
        }
    }
}

// A row of three cells, each a label followed by its fields. Rows keep their height, so that the
// notes at the bottom take the height left.
CPane formRow(LYTLayoutMgr& layout, std::initializer_list<std::initializer_list<int>> cells)
{
    CPane row = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
    for (const auto& cell : cells) {
        CPane pane = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
        bool label = true;
        for (int id : cell) {
            // The first id of a cell is its label and keeps its size; the ids after it are fields.
            // The cell {kVoltageLabel, kVoltage1, kVoltage2, kVoltage3} thus gives one label and
            // three fields.
            pane << layout.item(id, label ? lyt::NORESIZE : lyt::FIXED_HEIGHT);
            label = false;
        }
        row << pane;
    }
    return row;
}

// The headings above the tap-changer row, each indented by the width of a row's label.
CPane headingRow(LYTLayoutMgr& layout)
{
    const QWidget* indentLabel = layout.ControlOfId(kImpedanceLabel);
    // The width is read once, while the layout is built, so the label must already have its size.
    // A host without the label gets headings with no indent.
    const int indent = indentLabel ? indentLabel->width() : 0;
    CPane row = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
    CPane first = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
    first << layout.itemFixed(lyt::HORIZONTAL, indent) << layout.item(kDetcHeading, lyt::NORESIZE);
    CPane second = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
    second << layout.itemFixed(lyt::HORIZONTAL, indent) << layout.item(kOltcHeading, lyt::NORESIZE);
    CPane third = layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kFormRowBorder);
    // The third column has no heading; a growing blank fills its cell so that the row still has
    // three.
    third << layout.itemFixed(lyt::HORIZONTAL, indent) << layout.itemGrowing(lyt::HORIZONTAL);
    row << first << second << third;
    return row;
}

} // namespace

// Keeps the key table private to this file. Zero can stand for "not found" because no control in
// the table has that id.
int NameplateFieldOf(const QString& key)
{
    for (const NameplateField& field : kSingleFields) {
        if (key == QLatin1String(field.key))
            return field.controlId;
    }
    return 0;
}

// The reading counterpart of setControlText, with the same four classes. The result is also empty
// for a control of any other class, such as a radio button, so empty does not prove that a field
// is blank.
QString NameplateControlText(const QWidget* host, int controlId)
{
    const QWidget* control = formControl(host, controlId);
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* combo = qobject_cast<const CSettingCombo*>(control))
        return combo->GetText();
    if (const auto* notes = qobject_cast<const QPlainTextEdit*>(control))
        return notes->toPlainText();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QString();
}

// The record's type must be the one the message expects, since the void pointer hides a mismatch.
// Without a usable bus nothing is sent and nothing is reported: the caller sees it only from the
// record being unchanged.
void SendToFileStore(const std::shared_ptr<ZEMIBusGuard>& bus, const char* name, void* record)
{
    ZEMIBusUse dm(bus ? bus : ZEMIGetBusGuard());
    if (dm)
        dm->SendMessageW(QString::fromLatin1(name), 0, record, nullptr, ZEMI_KIND_MESSAGE);
}

// The date field, the reason, the LTC position and the radio buttons get no place in these rows. A
// host that wants one of them visible has to position it itself.
void BuildNameplateLayout(LYTLayoutMgr& layout, CPane& root)
{
    root << layout.item(kTitle, lyt::FIXED_HEIGHT) << layout.item(kSeparatorTop, lyt::FIXED_HEIGHT);
    root << formRow(layout, {{kCompanyLabel, kCompany}, {kObjectLabel, kObject}, {kLocationLabel, kLocation}});
    root << formRow(layout, {{kManufacturerLabel, kManufacturer},
                             {kYearLabel, kYear},
                             {kSerialNumberLabel, kSerialNumber}});
    root << formRow(layout, {{kWindingConfigLabel, kWindingConfig},
                             {kVoltageLabel, kVoltage1, kVoltage2, kVoltage3},
                             {kPowerLabel, kPower1, kPower2, kPower3}});
    root << formRow(layout, {{kImpedanceLabel, kImpedance}, {kShellCoreLabel, kShellCore}, {kCoolingLabel, kCooling}});
    root << layout.item(kSeparatorRatings, lyt::FIXED_HEIGHT);
    root << headingRow(layout);
    root << formRow(layout, {{kNltcPosLabel, kNltcPos},
                             {kExtremeRisePosLabel, kExtremeRisePos},
                             {kRegWndOutLabel, kRegWndOut}});
    root << layout.item(kSeparatorTaps, lyt::FIXED_HEIGHT);
    root << formRow(layout, {{kAmbientTempLabel, kAmbientTemp},
                             {kHumidityLabel, kHumidity},
                             {kTopOilTempLabel, kTopOilTemp}});
    root << formRow(layout, {{kWeatherLabel, kWeather}, {kTesterLabel, kTester}, {kTestDateLabel, kTestDateText}});
    root << layout.item(kSeparatorNotes, lyt::FIXED_HEIGHT);
    root << layout.item(kNotesLabel, lyt::NORESIZE);
    root << layout.item(kNotes, lyt::GREEDY);
}

void ClearNameplateControls(QWidget* host)
{
    for (int id : kClearedFields)
        setControlText(host, id, QString());
    for (int id : kClearedRadios)
        setChecked(host, id, false);
}

void LoadNameplateControls(QWidget* host, const std::shared_ptr<ZEMIBusGuard>& bus, const QString& fileId,
                           const QFont& titleFont)
{
    // Entries touch only the controls they name, so without clearing first the values of the
    // previous file would remain wherever the new nameplate has no entry.
    ClearNameplateControls(host);
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    SendToFileStore(bus, message::kDataBeginTransaction, &transaction);
    // The store answers by filling in the transaction id. If it is still empty, no transaction was
    // opened, so there is none to end and the form stays blank.
    if (transaction.transaction.isEmpty())
        return;

    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = transaction.transaction;
    SendToFileStore(bus, message::kDataGetAllNameplateData, &nameplate);
    // Entries are applied in list order, so of two with the same key the later one shows.
    for (const auto& entry : nameplate.list)
        showEntry(host, *entry);

    // Must follow the loop, because the title is put together from the location, object and test
    // date controls just filled.
    setControlText(host, kTitle, NameplateTitleLine(host));
    if (QWidget* title = formControl(host, kTitle))
        title->setFont(titleFont);
    // The record that opened the transaction also ends it, as it holds the id. A return added
    // above this line would leave the transaction open.
    SendToFileStore(bus, message::kDataEndTransaction, &transaction);
}

QString NameplateTitleLine(const QWidget* host)
{
    QStringList parts;
    // The order here is the order in the title: location "North", object "T1" and no date give
    // "North - T1".
    for (int id : {kLocation, kObject, kTestDateText}) {
        const QString text = NameplateControlText(host, id);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1String(" - "));
}

void SetNameplateEditable(QWidget* host, bool editable)
{
    for (int id : kLockedTextFields) {
        QWidget* control = formControl(host, id);
        // Text fields become read-only rather than disabled, so their text can still be selected
        // and copied.
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->setReadOnly(!editable);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(control))
            notes->setReadOnly(!editable);
    }
    for (int id : kLockedChoiceFields) {
        if (QWidget* control = formControl(host, id))
            control->setEnabled(editable);
    }
    // The text is the starting point for every host. Only an unlocked dialog in date mode swaps in
    // the date field, so a locked form shows the test date as text.
    showDateField(host, false);
    const auto* dialog = qobject_cast<const CNamePlateDlg*>(host);
    if (editable && dialog != nullptr && dialog->IsDateMode())
        showDateField(host, true);
}

void UpdateNameplatePowerUnit(QWidget* host)
{
    auto* kva = formControlAs<QAbstractButton>(host, kUnitKva);
    auto* mva = formControlAs<QAbstractButton>(host, kUnitMva);
    auto* caption = formControlAs<QLabel>(host, kPowerLabel);
    // Caption and buttons change together or not at all: a host that lacks one of the three is
    // left as it is.
    if (kva == nullptr || mva == nullptr || caption == nullptr)
        return;
    if (kva->isChecked()) {
        caption->setText(CGettext::Get()->Translate("kVA:"));
        return;
    }
    // Reached when MVA is checked or neither button is, so a nameplate without powers ends up in
    // MVA.
    mva->setChecked(true);
    caption->setText(CGettext::Get()->Translate("MVA:"));
}
