/*
 * Creates the nameplate controls as children of a host window and names each after its id, which
 * is how the form functions find them afterwards. A control the host already holds under that name
 * is neither replaced nor resized, so a host may bring its own and a repeated call adds no
 * duplicates. Controls get a size but no position. The layout reads a label's width for its
 * headings, so the controls have to exist before it is built.
 */
#include "app/setup/nameplate/NameplateTemplate.h"

#include "app/setup/nameplate/NameplateIds.h"
#include "platform/ControlIds.h"
#include "platform/controls/edits/SettingCombo.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtGui/QFont>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

namespace {

using namespace nameplate_id;

// Every label of a row keeps this width, so the fields of the rows line up in columns.
constexpr int kTemplateLabelWidth = 120;
// Starting sizes only: the layout may stretch a field's width and the height of the notes.
constexpr int kTemplateFieldWidth = 80;
constexpr int kTemplateNotesHeight = 60;
constexpr int kTemplateTitlePoints = 17;

// The caption is held as UTF-8 and has to be read as such, because some captions contain "°".
struct TemplateLabel
{
    int id;
    const char* caption;
};

// The power caption is just a start value; UpdateNameplatePowerUnit replaces it with "kVA:" or
// "MVA:".
constexpr TemplateLabel kTemplateLabels[] = {
    {kTestDateLabel, "Test date:"},
    {kCompanyLabel, "Company:"},
    {kObjectLabel, "Object:"},
    {kLocationLabel, "Location:"},
    {kManufacturerLabel, "Manufacturer:"},
    {kYearLabel, "Year:"},
    {kSerialNumberLabel, "Serial number:"},
    {kWindingConfigLabel, "Vector group:"},
    {kVoltageLabel, "kV:"},
    {kPowerLabel, "MVA:"},
    {kImpedanceLabel, "Impedance (%):"},
    {kShellCoreLabel, "Type:"},
    {kCoolingLabel, "Cooling:"},
    {kNltcPosLabel, "Position:"},
    {kExtremeRisePosLabel, "Extreme rise:"},
    {kRegWndOutLabel, "Reg. winding out:"},
    {kAmbientTempLabel, "Air temp. (°C):"},
    {kHumidityLabel, "RH (%):"},
    {kTopOilTempLabel, "Object temp. (°C):"},
    {kWeatherLabel, "Weather:"},
    {kTesterLabel, "Tested by:"},
    {kNotesLabel, "Notes:"},
};

// An id belongs in one of these tables only: the first control made under a name wins, and a later
// one of another class would be skipped.
constexpr int kTemplateTextFields[] = {
    kTestDateText, kCompany, kObject, kLocation, kYear, kSerialNumber, kVoltage1, kVoltage2, kVoltage3,
    kPower1, kPower2, kPower3, kImpedance, kShellCore, kNltcPos, kExtremeRisePos, kRegWndOut, kAmbientTemp,
    kHumidity, kTopOilTemp, kWeather, kLtcPos,
};

constexpr int kTemplateChoiceFields[] = {kManufacturer, kWindingConfig, kCooling, kTester, kReason};

constexpr int kTemplateSeparators[] = {kSeparatorTop, kSeparatorRatings, kSeparatorTaps, kSeparatorNotes};

// Looks through all descendants, as the form's own lookup does, so a control nested deeper in the
// host also counts as present. The host must not be null.
bool holdsControl(const QWidget* host, int id)
{
    return host->findChild<QWidget*>(platform::controlName(id)) != nullptr;
}

// Returns null when the host already has the control, so callers set up only what was created
// here. The host, as parent, owns and deletes the new control.
template <typename Control>
Control* addTemplateControl(QWidget* host, int id)
{
    if (holdsControl(host, id))
        return nullptr;
    auto* control = new Control(host);
    control->setObjectName(platform::controlName(id));
    return control;
}

// Labels stand as high as the fields beside them, their captions centred on the fields' text.
void addLabel(QWidget* host, int id, const QString& caption, int width, int height)
{
    if (auto* label = addTemplateControl<QLabel>(host, id)) {
        label->setText(caption);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->resize(width, height);
    }
}

void addRadio(QWidget* host, int id, const QString& caption)
{
    if (auto* radio = addTemplateControl<QRadioButton>(host, id)) {
        // The form sets and clears each button itself: "neither" is a state it shows.
        radio->setAutoExclusive(false);
        radio->setText(caption);
        // The buttons still hold the phase and the unit while hidden, and the form goes on setting
        // and reading them; a host that wants them seen must show them.
        radio->hide();
    }
}

} // namespace

void CreateNameplateControls(QWidget* host)
{
    if (host == nullptr)
        return;
    // The title line is high enough for the large font its hosts give it.
    if (auto* title = addTemplateControl<QLabel>(host, kTitle)) {
        // The font comes first because the size hint on the next line depends on it.
        title->setFont(QFont(QStringLiteral("Arial"), kTemplateTitlePoints));
        title->resize(kTemplateLabelWidth, title->sizeHint().height());
    }
    // A temporary edit, gone at the end of the statement, gives the height of a text field, which
    // the labels then share.
    const int rowHeight = QLineEdit().sizeHint().height();
    for (const TemplateLabel& label : kTemplateLabels)
        addLabel(host, label.id, QString::fromUtf8(label.caption), kTemplateLabelWidth, rowHeight);
    // The tap-changer headings have fixed captions and are made apart from the table, but with the
    // same size as the labels.
    addLabel(host, kDetcHeading, QStringLiteral("DETC"), kTemplateLabelWidth, rowHeight);
    addLabel(host, kOltcHeading, QStringLiteral("OLTC"), kTemplateLabelWidth, rowHeight);
    for (int id : kTemplateTextFields) {
        if (auto* field = addTemplateControl<QLineEdit>(host, id))
            field->resize(kTemplateFieldWidth, field->sizeHint().height());
    }
    for (int id : kTemplateChoiceFields) {
        if (auto* field = addTemplateControl<CSettingCombo>(host, id))
            field->resize(kTemplateFieldWidth, field->sizeHint().height());
    }
    // Stands for the test date alongside the text field; the form decides which of the two is
    // visible.
    if (auto* date = addTemplateControl<CVLDDateEdit>(host, kTestDateField))
        date->resize(kTemplateFieldWidth, date->sizeHint().height());
    if (auto* notes = addTemplateControl<QPlainTextEdit>(host, kNotes))
        notes->resize(kTemplateFieldWidth, kTemplateNotesHeight);
    for (int id : kTemplateSeparators) {
        if (auto* line = addTemplateControl<QFrame>(host, id)) {
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            // The line is drawn midway in its height, so 8 pixels leave some space above and below
            // it.
            line->resize(kTemplateFieldWidth, 8);
        }
    }
    addRadio(host, kPhaseOne, QStringLiteral("1"));
    addRadio(host, kPhaseThree, QStringLiteral("3"));
    addRadio(host, kUnitKva, QStringLiteral("kVA"));
    addRadio(host, kUnitMva, QStringLiteral("MVA"));
    // Both fields exist so that the form can fill and read them, but they start out hidden. They
    // are looked up by name, so a field that the host brought itself is hidden as well.
    for (int id : {kLtcPos, kReason}) {
        if (QWidget* hidden = host->findChild<QWidget*>(platform::controlName(id)))
            hidden->hide();
    }
}
