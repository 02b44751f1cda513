// The sweep settings dialog: its controls and set-up, the name check, the properties and what it
// writes back into the sweep.
#include "app/setup/sweep/MeasSettingsDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/PropertyMessages.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/edits/VLDEdit.h"
#include "platform/controls/panes/HeaderStatic.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

constexpr int kMeasSettingsTemplate = 213;
constexpr int kMeasSettingsIcon = 214;
// Serves both as the section the base class receives and as the section for the defaults and
// limits read below.
const QString kMeasSettingsSection = QStringLiteral("MeasSettingsDlg");

constexpr int kBandWholeDigits = 9;
constexpr int kBandDecimalPlaces = 4;

// A number of the dialog's section, read with "." as its separator.
double measSettingsNumber(const char* key, const char* defaultValue)
{
    // The separator is fixed so that defaults such as "0.1" mean the same under a locale that
    // writes a decimal comma.
    return strToFloat(GetConfigStringNumSep(QStringLiteral("."), kMeasSettingsSection, QString::fromLatin1(key),
                                            QString::fromLatin1(defaultValue)));
}

template <class Widget>
Widget* sweepDialogControl(Widget* widget, int id)
{
    // The number becomes part of the object name, so id 1028 gives "ctl1028". The widget is
    // returned with its own type, so creation and assignment fit in one expression.
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    return widget;
}

// The sweep as the file holds it, found inside an open transaction of the file; the transaction
// is ended when the sweep is not there.
bool beginSweepTransaction(tagTRANSACTION_DATA& transaction, const QString& sweepId)
{
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    tagRECORD_DATA record;
    // The transaction number is read only after the begin message, and both the record request and
    // the search carry it.
    record.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.transaction;
    sweep.ident = sweepId;
    ZEMISendMessage(message::kDataZemiFindSweep, &sweep);
    // On false the transaction is already closed and the caller must not end it again. On true it
    // is still open and ending it is the caller's duty.
    if (!sweep.found)
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
    return sweep.found;
}

void commitMeasurementFile(const QString& fileId)
{
    tagFILE_DATA file;
    file.fileId = fileId;
    ZEMISendMessage(message::kDataCommitFile, &file);
}

} // namespace

CMeasSettingsDlg::CMeasSettingsDlg(QWidget* parent, bool presetMode)
    : LYTLayoutDialog(kMeasSettingsTemplate, parent, kMeasSettingsSection, true)
    , m_presetMode(presetMode)
{
    setWindowTitle(QStringLiteral("Test settings"));
    setWindowIcon(CZmDialog::ResourceIcon(kMeasSettingsIcon));
    // The controls exist from here on, but the grid window is created in OnInitDialog. The
    // defaults read next are only stored until FillFieldDefaults puts them into the fields.
    CreateControls();
    ReadFieldDefaults();
    // Room for the nine columns of the band table; a stored placement takes precedence.
    resize(860, 480);
}

CMeasSettingsDlg::~CMeasSettingsDlg() = default;

void CMeasSettingsDlg::CreateControls()
{
    // Labels are collected in the order of creation, and BuildLayout finds them by index: 0 is the
    // test name, the following ones belong to the entry fields. A new label must be inserted at
    // the matching place in both methods.
    auto label = [this](const char* text) {
        auto* widget = new QLabel(QString::fromUtf8(text), this);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_labels.append(widget);
        return widget;
    };
    // BuildLayout also takes the headings by index, so their order here matters.
    m_headings = {sweepDialogControl(new CHeaderStatic(QStringLiteral("Test"), this), 1348),
                  sweepDialogControl(new CHeaderStatic(QStringLiteral("Frequency bands"), this), 1347),
                  sweepDialogControl(new CHeaderStatic(QStringLiteral("New band"), this), 1366)};
    label("Test name");
    m_nameEdit = sweepDialogControl(new QLineEdit(this), 1028);
    m_propertiesButton = sweepDialogControl(new QPushButton(QStringLiteral("Properties..."), this), 1497);
    // Only lends its geometry to the grid, which takes its place in OnInitDialog.
    m_gridPlaceholder = sweepDialogControl(new QLabel(this), 1461);
    m_bandFrame = sweepDialogControl(new QGroupBox(this), 1111);

    auto numeric = [this](int id) {
        auto* field = sweepDialogControl(new CVLDNumericEdit(kBandWholeDigits, kBandDecimalPlaces, this), id);
        // Negative entries are excluded, which also keeps -1 free as the "keep" mark in a band's
        // values.
        field->GetNumericBehavior()->AllowNegative(false);
        return field;
    };
    label("Start Freq");
    m_startEdit = numeric(1356);
    label("Stop Freq");
    m_stopEdit = numeric(1350);
    label("P / D");
    m_pdEdit = sweepDialogControl(new CVLDIntegerEdit(kBandWholeDigits, this), 1351);
    m_pdEdit->GetNumericBehavior()->AllowNegative(false);
    label("Min Time");
    m_minTimeEdit = numeric(1352);
    label("Min Cycles");
    m_minCyclesEdit = numeric(1353);
    label("Min Skip Time");
    m_minSkipTimeEdit = numeric(1354);
    label("Min Skip Cycles");
    m_minSkipCyclesEdit = numeric(1355);
    label("Mode");
    m_modeCombo = sweepDialogControl(new QComboBox(this), 1243);
    m_invertedCheck = sweepDialogControl(new QCheckBox(QStringLiteral("Inverted sweep order"), this), 1471);
    m_addButton = sweepDialogControl(new QPushButton(QStringLiteral("Add"), this), 1182);
    m_deleteButton = sweepDialogControl(new QPushButton(QStringLiteral("Delete"), this), 1181);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ctl1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ctl2"));
    // The button box only reports the choice. OnOK runs the checks and may return without closing
    // the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    m_buttons = buttons;

    // The handlers are connected before any field is filled, so filling them marks the entries as
    // changed. OnInitDialog therefore clears that mark at its end.
    connect(m_startEdit, &QLineEdit::textChanged, this, [this] { OnStartFreqChange(); });
    connect(m_stopEdit, &QLineEdit::textChanged, this, [this] { OnStopFreqChange(); });
    // These five fields also get the event filter, through which entering one of them checks the
    // frequencies. The start and stop fields are left out on purpose of that check.
    for (CVLDNumericEdit* field : {m_pdEdit, m_minTimeEdit, m_minCyclesEdit, m_minSkipTimeEdit, m_minSkipCyclesEdit}) {
        connect(field, &QLineEdit::textChanged, this, [this] { OnBandFieldChange(); });
        field->installEventFilter(this);
    }
    connect(m_addButton, &QPushButton::clicked, this, [this] { OnAddBand(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { OnDeleteBand(); });
    connect(m_propertiesButton, &QPushButton::clicked, this, [this] { OnProperties(); });
}

void CMeasSettingsDlg::ReadFieldDefaults()
{
    // Each default applies when the configuration has no entry of its own. The values are numbers
    // in text form, and "2e6" stands for 2000000.
    m_defaults.start = measSettingsNumber("DefStartFreq", "20");
    m_defaults.stop = measSettingsNumber("DefStopFreq", "2e6");
    m_defaults.pointsPerDecade = ZEMISaturatedCast<int>(measSettingsNumber("DefPD", "200"));
    m_defaults.minTime = measSettingsNumber("DefMinTime", "0.1");
    m_defaults.minCycles = measSettingsNumber("DefMinCycles", "12");
    m_defaults.minSkipTime = measSettingsNumber("DefMinSkipTime", "0.01");
    m_defaults.minSkipCycles = measSettingsNumber("DefMinSkipCycles", "1");
    // This number is not a combo box index: 0 selects the logarithmic mode, as FillFieldDefaults
    // shows.
    m_defaults.mode = ZEMISaturatedCast<int>(measSettingsNumber("DefMode", "0"));
    // These two limits bound what can be typed, through UpdateAddButton and CheckFrequencies.
    // AddBand does not test them for loaded bands.
    m_minFreq = measSettingsNumber("MinFreq", "0.1");
    m_maxFreq = measSettingsNumber("MaxFreq", "2.5e7");
}

void CMeasSettingsDlg::SetSweepId(const QString& sweepId)
{
    // Has to be called before OnInitDialog, which uses the id, the file and the name to load the
    // bands and fill the name field.
    m_sweepId = sweepId;
    tagTRANSLATESWEEPID_DATA name;
    name.sweepKey = sweepId;
    ZEMISendMessage(message::kGraphTranslateSweepId, &name);
    m_testName = name.name;
    // The message answers in the same string that carries the question, so a copy is sent and
    // m_sweepId stays intact.
    QString fileId = sweepId;
    ZEMISendMessage(message::kZemiGetFileIdFromSweepId, &fileId);
    // An unknown sweep leaves the text as sent; only an answer that differs names a file.
    m_fileId = fileId == sweepId ? QString() : fileId;
}

void CMeasSettingsDlg::SetNameReadOnly(bool readOnly)
{
    // Takes effect in OnInitDialog, where the name field is disabled. A later call does not change
    // the field.
    m_nameReadOnly = readOnly;
}

QString CMeasSettingsDlg::GetSweepName() const
{
    // Before OK this is the name found by SetSweepId, afterwards the text the user confirmed.
    return m_testName;
}

bool CMeasSettingsDlg::IsSweepMeasured() const
{
    // The id goes out in a copy and the answer comes back in it. Only an emptied string means that
    // the sweep is not measured.
    QString measured = m_sweepId;
    ZEMISendMessage(message::kZemiGetMeasMeasured, &measured);
    return !measured.isEmpty();
}

void CMeasSettingsDlg::EnableBandEditing(bool enable)
{
    // The list needs one common pointer type, hence the casts. The name field, the Properties
    // button and the grid are not in it, so a measured sweep can still be renamed and its bands
    // looked at.
    for (QWidget* control : {m_bandFrame, static_cast<QWidget*>(m_startEdit), static_cast<QWidget*>(m_stopEdit),
                             static_cast<QWidget*>(m_pdEdit), static_cast<QWidget*>(m_minTimeEdit),
                             static_cast<QWidget*>(m_minCyclesEdit), static_cast<QWidget*>(m_minSkipTimeEdit),
                             static_cast<QWidget*>(m_minSkipCyclesEdit), static_cast<QWidget*>(m_modeCombo),
                             static_cast<QWidget*>(m_invertedCheck), static_cast<QWidget*>(m_addButton),
                             static_cast<QWidget*>(m_deleteButton)}) {
        if (control != nullptr)
            control->setEnabled(enable);
    }
}

// --- Set-up --------------------------------------------------------------------------------------

bool CMeasSettingsDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    // The grid window must exist before BuildLayout places it and before SetupBandGrid looks for
    // its viewport.
    m_grid.Create(m_gridPlaceholder->geometry(), this, 123);
    m_gridPlaceholder->hide();
    setWindowIcon(CZmDialog::ResourceIcon(kMeasSettingsIcon));
    BuildLayout();
    SetupBandGrid();
    FillFieldDefaults();

    const QString separator = GetUserLocale().decimalPoint();
    // Must be set before the bands are loaded, because their cell texts are formatted with it.
    // Only the first character of the locale's separator is used, and a point stands in for an
    // empty one.
    m_separator = separator.isEmpty() ? QChar(u'.') : separator.at(0);

    if (!m_sweepId.isEmpty()) {
        tagSWEEPBANDS_DATA request;
        request.fileId = m_fileId;
        request.sweepId = m_sweepId;
        ZEMISendMessage(message::kZemiGetSweepBands, &request);
        // Takes ownership of the list the message returned and frees it at the end of the block.
        // LoadBands copies the values into the grid and accepts a null list.
        const std::unique_ptr<CSweepBandList> bands(request.bands);
        LoadBands(bands.get());
    } else {
        // Without a sweep id the table starts with the default bands.
        const std::unique_ptr<CSweepBandList> presets = ZEMIGetDefaultMeas();
        LoadBands(presets.get());
    }
    if (m_presetMode || m_nameReadOnly)
        m_nameEdit->setEnabled(false);
    // Loading leaves no band current, so there is nothing to delete until the user selects one.
    m_deleteButton->setEnabled(false);
    m_nameEdit->setText(m_testName);
    // Filling the fields above has set the mark through the change handlers. Without this reset
    // the first selection would ask about discarding changes the user did not make.
    m_changed = false;
    // Comes after the loading and filling, because those steps run UpdateAddButton and could
    // enable the Add button again. Presets belong to no sweep and stay editable.
    if (!m_presetMode && IsSweepMeasured())
        EnableBandEditing(false);
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CMeasSettingsDlg::BuildLayout()
{
    QWidget* gridWindow = m_grid.GetWnd();
    // Gives each label the same width of 110 and the height of its control, so that the entry
    // fields line up.
    const auto row = [this](QWidget* labelWidget, QWidget* control) {
        return pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(labelWidget, lyt::NORESIZE, 110, control->sizeHint().height())
                                                              << item(control, lyt::FIXED_HEIGHT);
    };
    // Used for the entry fields and for the heading above them, so both keep the same width when
    // the dialog is resized.
    constexpr int kFieldsWidth = 270;
    CPane fields = paneCtrl(m_bandFrame, lyt::VERTICAL, lyt::FIXED_WIDTH, 8, 4, 0, kFieldsWidth);
    // The order must match the label calls in CreateControls after "Test name". There are eight
    // fields and nine labels.
    const QList<QWidget*> entries = {m_startEdit,   m_stopEdit,        m_pdEdit,           m_minTimeEdit,
                                     m_minCyclesEdit, m_minSkipTimeEdit, m_minSkipCyclesEdit, m_modeCombo};
    // Label 0 belongs to the test name, so field 0, the start frequency, takes label 1 and the
    // mode, field 7, takes label 8.
    for (int index = 0; index < entries.size(); ++index)
        fields << row(m_labels.at(index + 1), entries.at(index));
    fields << item(m_invertedCheck, lyt::FIXED_HEIGHT)
           << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(m_addButton, lyt::NORESIZE)
                                                              << item(m_deleteButton, lyt::NORESIZE))
           << itemGrowing(lyt::VERTICAL);

    // From top to bottom: heading, name row, the two column headings, the grid beside the entry
    // fields, and the buttons. The grid row is the greedy one, so it takes the extra height.
    CreateRoot(lyt::VERTICAL, 8, 6)
        << item(m_headings.at(0), lyt::FIXED_HEIGHT)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(m_labels.at(0), lyt::NORESIZE, 100, m_nameEdit->sizeHint().height())
                                                          << item(m_nameEdit, lyt::FIXED_HEIGHT)
                                                          << item(m_propertiesButton, lyt::NORESIZE))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 8)
            << item(m_headings.at(1), lyt::FIXED_HEIGHT)
            << item(m_headings.at(2), lyt::NORESIZE, kFieldsWidth, m_headings.at(2)->sizeHint().height()))
        << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 8) << item(gridWindow, lyt::GREEDY, 560, 260, 300, 160)
                                                    << fields)
        << item(m_buttons, lyt::FIXED_HEIGHT);
    UpdateLayout();
}

void CMeasSettingsDlg::FillFieldDefaults()
{
    m_startEdit->SetDouble(m_defaults.start, true);
    m_stopEdit->SetDouble(m_defaults.stop, true);
    m_pdEdit->SetInt(m_defaults.pointsPerDecade);
    m_minTimeEdit->SetDouble(m_defaults.minTime, true);
    m_minCyclesEdit->SetDouble(m_defaults.minCycles, true);
    m_minSkipTimeEdit->SetDouble(m_defaults.minSkipTime, true);
    m_minSkipCyclesEdit->SetDouble(m_defaults.minSkipCycles, true);
    // Emptied first so that calling this again does not double the entries.
    m_modeCombo->clear();
    // The positions are relied on elsewhere: OnAddBand and LoadBandIntoFields treat 0 as linear
    // and 1 as logarithmic.
    m_modeCombo->addItems({ZmTranslate("Linear"), ZmTranslate("Logarithmic")});
    // The configured value runs the other way round from the index: 0 gives index 1,
    // "Logarithmic", and any other number gives "Linear".
    m_modeCombo->setCurrentIndex(m_defaults.mode == 0 ? 1 : 0);
}

void CMeasSettingsDlg::OnSize(int width, int height)
{
    LYTLayoutDialog::OnSize(width, height);
    // A resize can arrive before OnInitDialog has created the grid, and then there are no columns
    // to stretch.
    if (m_grid.GetWnd() != nullptr)
        StretchBandColumns();
}

// --- OK ------------------------------------------------------------------------------------------

bool CMeasSettingsDlg::CheckTestName()
{
    // A name of blanks only is refused. The trimming is for this test; OnOK takes the text as
    // typed.
    if (!m_nameEdit->text().trimmed().isEmpty())
        return true;
    ShowWarning("Test name can not be empty.");
    return false;
}

bool CMeasSettingsDlg::ConfirmDiscard()
{
    if (!m_changed)
        return true;
    // Asks about entries typed into the band fields but not added to the table. A yes lets OK go
    // on without them.
    return AskYesNo("Discard your changes?");
}

void CMeasSettingsDlg::OnOK()
{
    if (!m_presetMode && !CheckTestName())
        return;
    // The order decides what the user sees: questions about the table come first, and the discard
    // question only follows once the table is accepted.
    if (!CheckBands() || !ConfirmDiscard())
        return;
    // The old name has to be saved before m_testName is overwritten, because ApplyToSweep compares
    // the two and sends both.
    m_formerName = m_testName;
    // Kept as a member because BuildBandList reads it later, when the sweep is written.
    m_invertedAtOk = m_invertedCheck->isChecked();
    m_testName = m_nameEdit->text();
    // The base class comes last, after the results are stored, so that they are in place when it
    // accepts the dialog.
    LYTLayoutDialog::OnOK();
}

// --- Writing back --------------------------------------------------------------------------------

bool CMeasSettingsDlg::ApplyToSweep()
{
    // Presets have no name, file or properties to write, so saving the bands is the whole job.
    if (m_presetMode)
        return SaveBandPresets();

    // Relies on OnOK having set both names. Only the former name is trimmed: a former "A " and a
    // new "A" count as equal and send no rename.
    if (m_formerName.trimmed() != m_testName) {
        tagSWEEPNAME_DATA rename;
        rename.sweepKey = m_sweepId;
        rename.name = m_testName;
        ZEMISendMessage(message::kZemiRenameSweep, &rename);
        tagRENAMESWEEP_DATA save;
        save.fileId = m_fileId;
        save.sweepId = m_sweepId;
        save.newName = m_testName;
        save.oldName = m_formerName;
        ZEMISendMessage(message::kZemiSaveRenamedSweep, &save);
    }

    const std::unique_ptr<CSweepBandList> bands = BuildBandList();
    tagSWEEPBANDS_DATA store;
    store.fileId = m_fileId;
    store.sweepId = m_sweepId;
    // The message gets a plain pointer while this method keeps ownership. The list is freed when
    // the method returns.
    store.bands = bands.get();
    ZEMISendMessage(message::kZemiSetSweepBands, &store);

    // WriteProperties sends the properties as well, but returns early for a sweep that is in no
    // file. This call covers that case.
    SendSweepProperties();
    const bool written = WriteProperties();
    // Runs whatever WriteProperties returned, so a failure to find the sweep does not stop the
    // commit after the name and band messages.
    commitMeasurementFile(m_fileId);
    return written;
}

void CMeasSettingsDlg::SendSweepProperties() const
{
    // Names and values are matched by index. Should one list be longer, its surplus entries are
    // skipped instead of being read past the end of the other.
    const qsizetype pairs = std::min(m_propertyNames.size(), m_propertyValues.size());
    for (qsizetype index = 0; index < pairs; ++index) {
        tagSWEEPPROPERTY_DATA property;
        property.sweepKey = m_sweepId;
        property.name = m_propertyNames.at(index);
        property.value = m_propertyValues.at(index);
        ZEMISendMessage(message::kGraphSetSweepProperty, &property);
    }
}

bool CMeasSettingsDlg::WriteProperties()
{
    // A sweep that is in no file yet has nothing to find.
    if (m_fileId.isEmpty() || m_sweepId.isEmpty())
        return true;
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_fileId;
    // On failure the helper has already ended the transaction, so returning at once leaves none
    // open.
    if (!beginSweepTransaction(transaction, m_sweepId))
        return false;
    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = transaction.transaction;
    properties.reserved = 1;
    // The complete lists are handed over together, while SendSweepProperties sends one message per
    // pair.
    properties.names = m_propertyNames;
    properties.values = m_propertyValues;
    ZEMISendMessage(message::kDataZemiSetSweepProperties, &properties);
    SendSweepProperties();
    // The transaction opened by the helper is ended here, before the file is committed.
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    commitMeasurementFile(m_fileId);
    return true;
}

void CMeasSettingsDlg::OnProperties()
{
    QStringList names;
    QStringList values;
    if (!m_fileId.isEmpty()) {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = m_fileId;
        // Leaves the lists held so far unchanged when the sweep is not found in the file, and no
        // edit takes place.
        if (!beginSweepTransaction(transaction, m_sweepId))
            return;
        // The stored properties replace the ones held here. Without clearing, the append below
        // would add them a second time whenever the user opens the properties again.
        m_propertyNames.clear();
        m_propertyValues.clear();
        tagSWEEPPROPERTIES_DATA stored;
        stored.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetSweepProperties, &stored);
        names = stored.names;
        values = stored.values;
        // Ended before the edit message goes out, so the transaction is not held open during the
        // edit.
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
    }
    // Each edit starts with an empty list. The dialog owns it, and the edit record below only
    // borrows the pointer.
    m_declarations = std::make_unique<QList<tagDECLARATION_DATA>>();
    // For a sweep in no file both local lists are empty, so the properties from an earlier edit
    // survive and are offered again.
    m_propertyNames.append(names);
    m_propertyValues.append(values);

    tagPROPERTYEDIT_DATA edit;
    edit.declarations = m_declarations.get();
    edit.names = m_propertyNames;
    edit.values = m_propertyValues;
    ZEMISendMessage(message::kPropertyChangeDefinedProperties, &edit);
    // The record carries the lists both ways, so the edited ones are taken back from it.
    m_propertyNames = edit.names;
    m_propertyValues = edit.values;

    // Properties of a sweep in a file are written at once and do not wait for OK. Without a file
    // they stay in the members until ApplyToSweep sends them.
    if (!m_fileId.isEmpty())
        WriteProperties();
}
