/*
 * Shows the nameplate of one measurement file in a dialog, lets the user edit it and writes it
 * back through the message bus. The constructor creates the controls; the bus, the file id and the
 * read-only flag have to be set before OnInitDialog, which loads the entries and then derives the
 * unit, phase, date, presets and title from them. Clicks on the radio buttons refresh a cached
 * unit and phase count, and the write uses these instead of the buttons. Saving stores the preset
 * lists in an XML document first, then ends the dialog and sends the nameplate in one transaction,
 * followed by a commit.
 */
#include "app/setup/nameplate/NamePlateDlg.h"

#include "app/setup/nameplate/NameplateForm.h"
#include "app/setup/nameplate/NameplateIds.h"
#include "app/setup/nameplate/NameplateTemplate.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMIDateTime.h"
#include "common/text/ZmFormat.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/edits/SettingCombo.h"
#include "platform/controls/edits/VLDEdit.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

using namespace nameplate_id;

constexpr int kNamePlateIcon = 214;
constexpr int kNamePlateBorder = 5;
constexpr int kTitleFontPoints = 17;
// The version asked for when the presets element is looked up. SavePresets gives a new element the
// same number as its attribute, so the two have to change together.
constexpr int kPresetsVersion = 1;

const QString kPresetsRootName = QStringLiteral("ZemicoreAppData");
const QString kPresetsElementName = QStringLiteral("NameplatePresets");

// The text entries of the nameplate in the order they are written, each with its field. The
// test date, the phase, the power ratings and the notes have their own rules and sit between.
constexpr NameplateField kWrittenHead[] = {
    {"Company", kCompany}, {"Location", kLocation}, {"Object", kObject},
    {"Manufacturer", kManufacturer}, {"SerialNumber", kSerialNumber}, {"Year", kYear},
};
constexpr NameplateField kWrittenRatings[] = {
    {"WindingConfig", kWindingConfig}, {"KV1", kVoltage1}, {"KV2", kVoltage2}, {"KV3", kVoltage3},
};
constexpr NameplateField kWrittenTaps[] = {
    {"NLTCPos", kNltcPos}, {"ExtremeRisePos", kExtremeRisePos}, {"RegWndOut", kRegWndOut},
    {"LTCPos", kLtcPos}, {"Reason", kReason}, {"Tester", kTester},
};
constexpr NameplateField kWrittenTail[] = {
    {"ShellCore", kShellCore}, {"Cooling", kCooling}, {"AmbientTemp", kAmbientTemp}, {"RH", kHumidity},
    {"Weather", kWeather}, {"TopOilTemp", kTopOilTemp}, {"Impedance", kImpedance},
};
// The position gives the number in the key: index 0 belongs to KVA1 or MVA1, index 2 to KVA3 or
// MVA3.
constexpr int kPowerFieldIds[] = {kPower1, kPower2, kPower3};

// The keys the form reads and writes; an entry of any other key is carried over unchanged when
// the nameplate is written back, so that nothing the form does not show is lost. The file store
// writes "Date" and "Time" itself.
bool isFormKey(const QString& key)
{
    // Both units are listed although a write produces one of them. If a file with KVA1 is saved in
    // MVA, the old KVA1 is thus dropped and does not stay beside the new MVA1.
    static const QStringList ownKeys = {
        QStringLiteral("TestDate"), QStringLiteral("Phase"), QStringLiteral("Notes"), QStringLiteral("KVA1"),
        QStringLiteral("KVA2"),     QStringLiteral("KVA3"),  QStringLiteral("MVA1"),  QStringLiteral("MVA2"),
        QStringLiteral("MVA3"),     QStringLiteral("Date"),  QStringLiteral("Time"),
    };
    // NameplateFieldOf gives the control's id, and 0 stands for a key without a field.
    return NameplateFieldOf(key) != 0 || ownKeys.contains(key);
}

tagNAMEPLATEITEM_DATA textEntry(const QString& key, const QString& value)
{
    tagNAMEPLATEITEM_DATA entry;
    entry.name = key;
    entry.type = tagNAMEPLATEITEM_DATA::Text;
    entry.value = value;
    return entry;
}

// A missing button counts as not checked, so callers need no test of their own.
bool isChecked(const QWidget* host, int id)
{
    const auto* button = host->findChild<QAbstractButton*>(platform::controlName(id));
    return button != nullptr && button->isChecked();
}

void setButtonChecked(const QWidget* host, int id, bool checked)
{
    if (auto* button = host->findChild<QAbstractButton*>(platform::controlName(id)))
        button->setChecked(checked);
}

// Gives null when no child has both the name and the class; callers test the result before they
// use it.
template <typename Control>
Control* namedChild(const QWidget* host, int id)
{
    return host->findChild<Control*>(platform::controlName(id));
}

// The "NameplatePresets" element of the document's root, as the reader and the writer choose it.
ZemiXML::XmlNode presetsElement(const ZemiXML::XmlNode& root)
{
    return ZemiXML::FindBestElementMS(ZemiXML::GetFirstChild(root, kPresetsElementName), kPresetsVersion);
}

} // namespace

// Works on the locale's own long format, so the order of the fields and the 12 or 24 hour clock
// are kept: "h:mm:ss AP t" becomes "h:mm:ss AP".
QString NameplateTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The zone field with the blanks before it; "t" stands for the zone wherever it is.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

QString ProposedNameplateFileName(const QString& location, const QString& object, int year, int month, int day,
                                  const QTime& time, const QLocale& locale)
{
    // Characters that Windows does not allow in file names. Each one becomes an underscore of its
    // own, so "A/B?" turns into "A_B_".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:\"?<>|*]"));
    const QString date = QString::asprintf("%04d-%02d-%02d", year, month, day);
    // The colon is not allowed in a file name either, so 14:05:09 is written as 14.05.09.
    const QString clock = locale.toString(time, NameplateTimeFormat(locale)).replace(u':', u'.');
    // The texts are copied because replace() changes a string in place. An empty location or
    // object still keeps its place in the join, so the name then starts with an underscore or has
    // two in a row.
    return QStringList{QString(location).replace(forbidden, QStringLiteral("_")),
                       QString(object).replace(forbidden, QStringLiteral("_")), date}
               .join(u'_')
        + u' ' + clock;
}

// Accepts both kinds of slash, whichever comes last. Without one lastIndexOf gives -1, so mid(0)
// returns the whole text; a path that ends in a slash gives an empty name.
QString NameplateLastPathComponent(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

CNamePlateDlg::CNamePlateDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("NamePlateDlg"), false)
{
    createControls();
}

CNamePlateDlg::~CNamePlateDlg() = default;

void CNamePlateDlg::createControls()
{
    CreateNameplateControls(this);
    auto* save = new QPushButton(QStringLiteral("Save and close"), this);
    save->setObjectName(platform::controlName(kSaveAndClose));
    save->resize(save->sizeHint());
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(platform::controlName(kCancel));
    cancel->resize(cancel->sizeHint());
    auto* separator = new QFrame(this);
    separator->setObjectName(platform::controlName(kButtonSeparator));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->resize(save->width(), 8);
    auto* hidden = new QWidget(this);
    hidden->setObjectName(platform::controlName(kHiddenItem));

    // The lookup goes by object name, so it has to follow the creation of the controls. A control
    // that is not found leaves a null pointer, which the later uses test for.
    m_tester = namedChild<CSettingCombo>(this, kTester);
    m_windingConfig = namedChild<CSettingCombo>(this, kWindingConfig);
    m_manufacturer = namedChild<CSettingCombo>(this, kManufacturer);
    m_reason = namedChild<CSettingCombo>(this, kReason);
    m_cooling = namedChild<CSettingCombo>(this, kCooling);
    m_dateField = namedChild<CVLDDateEdit>(this, kTestDateField);
    m_objectTemperatureLabel = namedChild<QLabel>(this, kTopOilTempLabel);

    connect(save, &QPushButton::clicked, this, &CNamePlateDlg::OnSaveAndClose);
    connect(cancel, &QPushButton::clicked, this, &CNamePlateDlg::OnCancel);
    // The title is composed from these three fields, so each change of their text runs
    // UpdateTitle, which also queries the file store.
    for (int id : {kObject, kLocation, kTestDateText}) {
        if (auto* field = namedChild<QLineEdit>(this, id))
            connect(field, &QLineEdit::textChanged, this, &CNamePlateDlg::UpdateTitle);
    }
    // clicked comes from the user and not from setChecked, so buttons set while loading do not
    // reach these slots. OnInitDialog therefore brings the cached values up to date itself.
    for (int id : {kUnitMva, kUnitKva}) {
        if (auto* radio = namedChild<QAbstractButton>(this, id))
            connect(radio, &QAbstractButton::clicked, this, &CNamePlateDlg::OnUnitClicked);
    }
    for (int id : {kPhaseOne, kPhaseThree}) {
        if (auto* radio = namedChild<QAbstractButton>(this, id))
            connect(radio, &QAbstractButton::clicked, this, &CNamePlateDlg::OnPhaseClicked);
    }
}

void CNamePlateDlg::SetDataManager(std::shared_ptr<ZEMIBusGuard> bus)
{
    m_bus = std::move(bus);
}

void CNamePlateDlg::SetFileId(const QString& fileId)
{
    m_fileId = fileId;
}

// The controls take the flag over in OnInitDialog, while OnOK reads it again when it decides
// whether to write.
void CNamePlateDlg::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

bool CNamePlateDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    const QIcon icon = CZmDialog::ResourceIcon(kNamePlateIcon);
    if (!icon.isNull())
        setWindowIcon(icon);

    buildLayout();
    for (int id : {kButtonSeparator, kCancel, kSaveAndClose})
        ZEMIShowDlgItem(this, id, true);
    for (int id : {kHiddenItem, kPhaseOne, kPhaseThree, kUnitMva, kUnitKva})
        ZEMIShowDlgItem(this, id, false);

    // Taken once, because the day fills an empty test date and the time goes into the proposed
    // file name. A fresh time at each title update would keep changing that name.
    m_openingTime = QDateTime::currentDateTime();
    if (!m_titleFont)
        m_titleFont = QFont(QStringLiteral("Arial"), kTitleFontPoints);
    LoadNameplateControls(this, m_bus, m_fileId, *m_titleFont);

    UpdateNameplatePowerUnit(this);
    // 0 stands for kVA and 1 for MVA. Without a checked kVA button the unit is MVA.
    m_megaVoltAmperes = isChecked(this, kUnitKva) ? 0 : 1;
    OnPhaseClicked();
    fillEmptyTestDate();
    if (auto* title = namedChild<QLabel>(this, kTitle)) {
        title->setText(NameplateTitleLine(this));
        title->setFont(*m_titleFont);
    }
    loadAllPresets();
    // Comes after the loading steps and overrides the editable state that buildLayout has set.
    SetNameplateEditable(this, !m_readOnly);
    UpdateTitle();
    placeDateField();

    CGettext::Get()->TranslateWnd(this, true);
    // Set after the translation of the whole window, so that this text is the one that stays.
    if (m_objectTemperatureLabel)
        m_objectTemperatureLabel->setText(CGettext::Get()->Translate("Object temp. (°C):"));
    return true;
}

void CNamePlateDlg::buildLayout()
{
    CPane root = CreateRoot(lyt::VERTICAL, kNamePlateBorder, 0);
    BuildNameplateLayout(*this, root);
    SetNameplateEditable(this, true);
    CPane buttons = pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kNamePlateBorder);
    buttons << itemGrowing(lyt::HORIZONTAL) << item(kSaveAndClose, lyt::NORESIZE) << item(kCancel, lyt::NORESIZE);
    root << item(kButtonSeparator, lyt::FIXED_HEIGHT) << buttons;
    UpdateLayout();
}

// A file without a test date takes the day the dialog opened.
void CNamePlateDlg::fillEmptyTestDate()
{
    // A date already in the file is kept; the steps below run for an empty field alone.
    auto* text = namedChild<QLineEdit>(this, kTestDateText);
    if (text == nullptr || !text->text().isEmpty())
        return;
    const QDate today = m_openingTime.date();
    // An opening time that is not valid gives an empty text and -1 for each part of the date.
    const bool valid = m_openingTime.isValid();
    const int year = valid ? today.year() : -1;
    const int month = valid ? today.month() : -1;
    const int day = valid ? today.day() : -1;
    const QString dateText = valid ? ZEMIFormatDateTime(QString(), year, month, day, 0, 0, 0) : QString();
    // This fires textChanged, and so UpdateTitle, before the date field below has its new date.
    // The later UpdateTitle call in OnInitDialog composes the title again with the right day.
    text->setText(dateText);
    if (m_dateField) {
        m_dateField->SetText(dateText);
        m_dateField->SetDate(year, month, day);
    }
}

// Each field's presets load on their own: a field without lines of its own leaves the others'
// lists as they are in the document.
void CNamePlateDlg::loadAllPresets()
{
    // The keys are element names in the presets document and have to match those that
    // OnSaveAndClose passes to SavePresets.
    const std::pair<const char*, QPointer<CSettingCombo>> lists[] = {
        {"Manufacturer", m_manufacturer}, {"WindingConfig", m_windingConfig}, {"Reason", m_reason},
        {"Tester", m_tester},             {"Cooling", m_cooling},
    };
    for (const auto& [key, list] : lists) {
        if (list)
            LoadPresets(QString::fromLatin1(key), *list);
    }
}

// Lays the date control exactly over the text edit by copying its geometry. It therefore has to
// run again whenever the layout may have moved that edit, as after a change of size.
void CNamePlateDlg::placeDateField()
{
    const auto* text = namedChild<QLineEdit>(this, kTestDateText);
    if (text == nullptr || m_dateField == nullptr)
        return;
    m_dateField->setGeometry(text->geometry());
    m_dateField->update();
}

void CNamePlateDlg::OnSize(int width, int height)
{
    LYTLayoutDialog::OnSize(width, height);
    placeDateField();
}

void CNamePlateDlg::OnUnitClicked()
{
    UpdateNameplatePowerUnit(this);
    m_megaVoltAmperes = isChecked(this, kUnitKva) ? 0 : 1;
}

void CNamePlateDlg::OnPhaseClicked()
{
    // Three phases are the default: if the single-phase button is not checked, the other one gets
    // checked and the count is 3. This also settles a file that set neither button.
    const bool single = isChecked(this, kPhaseOne);
    setButtonChecked(this, kPhaseThree, !single);
    m_phaseCount = single ? 1 : 3;
}

QString CNamePlateDlg::presetsPath() const
{
    return GetZmAppDataDir() + QStringLiteral("/AppData.xml");
}

// Returns false both when the document does not load and when it has no line for the key, and the
// list is left untouched in either case. Lines found are added in document order to those the list
// already has.
bool CNamePlateDlg::LoadPresets(const QString& key, CSettingCombo& list)
{
    ZemiXML::XmlDocument document;
    if (!ZemiXML::LoadDocument(document, presetsPath()))
        return false;
    const ZemiXML::XmlNode presets = presetsElement(ZemiXML::GetFirstChild(document, kPresetsRootName));
    ZemiXML::XmlNode line = ZemiXML::GetFirstChild(presets, key);
    if (!line)
        return false;
    for (; line; line = ZemiXML::GetNextSibling(line, key))
        list.AddLine(ZemiXML::GetChildText(line));
    return true;
}

bool CNamePlateDlg::SavePresets(const QString& key, const CSettingCombo& list)
{
    // Nothing to store counts as success, so OnSaveAndClose goes on to the other lists.
    if (!list.GetSaveUserLine())
        return true;
    const QString path = presetsPath();
    ZemiXML::XmlDocument document;
    // A document that does not load is never overwritten: it may hold everything else the
    // program keeps there.
    if (!ZemiXML::LoadDocument(document, path))
        return false;
    // A document that loads but lacks the root or the presets element gets them here, so the first
    // save needs no prepared file.
    ZemiXML::XmlNode root = ZemiXML::GetFirstChild(document, kPresetsRootName);
    if (!root)
        root = ZemiXML::AppendChild(document, kPresetsRootName);
    ZemiXML::XmlNode presets = presetsElement(root);
    if (!presets) {
        presets = ZemiXML::AppendChild(root, kPresetsElementName);
        ZemiXML::AppendAttribute(presets, QStringLiteral("version"), 1.0);
    } else {
        // The loop below writes the complete list, so the old lines of this key have to go first
        // or they would appear twice. A newly created element has none to remove.
        ZemiXML::RemoveChild(presets, key);
    }
    for (const QString& line : list.GetLines())
        ZemiXML::SetChildText(ZemiXML::AppendChild(presets, key), line);
    // A failed write is reported to the user, whereas a document that did not load ends the method
    // without a message.
    if (!ZemiXML::SaveDocument(document, path)) {
        TransMessageBox(ZmFormatTexts(CGettext::Get()->Translate("Could not write to file %s."), {path}),
                        unsigned(platform::prompt::Ok) | unsigned(platform::prompt::IconStop));
        return false;
    }
    return true;
}

void CNamePlateDlg::OnSaveAndClose()
{
    // The manufacturer list goes first and decides about the rest: if its save fails, the other
    // four are not tried. Their own results are not looked at, and the dialog closes in any case.
    if (m_manufacturer && SavePresets(QStringLiteral("Manufacturer"), *m_manufacturer)) {
        const std::pair<const char*, QPointer<CSettingCombo>> others[] = {
            {"WindingConfig", m_windingConfig}, {"Reason", m_reason}, {"Tester", m_tester}, {"Cooling", m_cooling}};
        for (const auto& [key, list] : others) {
            if (list)
                SavePresets(QString::fromLatin1(key), *list);
        }
    }
    OnOK();
}

void CNamePlateDlg::OnOK()
{
    // WriteNameplate still reads the controls after this call, so ending the dialog must not
    // destroy them.
    EndDialog(IDOK);
    if (!m_readOnly)
        WriteNameplate(m_fileId);
}

void CNamePlateDlg::WriteNameplate(const QString& fileId)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    // The store's answer comes back in the same structure: the transaction id it fills in goes
    // into the read and the write below. If the id stays empty, no stored entries are read.
    SendToFileStore(m_bus, message::kDataBeginTransaction, &transaction);

    // The file's own entries, read in the same transaction, so that those the form does not show
    // survive the write, which replaces the whole nameplate.
    tagNAMEPLATELIST_DATA stored;
    stored.transaction = transaction.transaction;
    if (!transaction.transaction.isEmpty())
        SendToFileStore(m_bus, message::kDataGetAllNameplateData, &stored);

    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = transaction.transaction;
    CNameplateList& list = nameplate.list;
    // Takes the text as the control shows it, in the order of the table, and so serves the four
    // tables alike.
    const auto addFields = [this, &list](const auto& fields) {
        for (const NameplateField& field : fields)
            list.AddTail(textEntry(QString::fromLatin1(field.key), NameplateControlText(this, field.controlId)));
    };

    tagNAMEPLATEITEM_DATA testDate = textEntry(QStringLiteral("TestDate"), NameplateControlText(this, kTestDateText));
    // In date mode the value holds the format instead of the typed text, and the date itself
    // travels as three numbers.
    if (m_dateMode) {
        testDate.type = tagNAMEPLATEITEM_DATA::DateTime;
        testDate.value = QStringLiteral("yyyy-MM-dd");
        if (m_dateField)
            m_dateField->GetDate(testDate.year, testDate.month, testDate.day);
    }
    list.AddTail(std::move(testDate));
    addFields(kWrittenHead);
    list.AddTail(textEntry(QStringLiteral("Phase"), QString::number(m_phaseCount)));
    addFields(kWrittenRatings);
    // The unit is part of the key and the number is written as typed, without conversion: with 0
    // the keys are KVA1 to KVA3, otherwise MVA1 to MVA3.
    const QString unit = m_megaVoltAmperes == 0 ? QStringLiteral("KVA") : QStringLiteral("MVA");
    for (int index = 0; index < 3; ++index)
        list.AddTail(textEntry(unit + QString::number(index + 1), NameplateControlText(this, kPowerFieldIds[index])));
    addFields(kWrittenTaps);
    // Carriage returns are taken out, so a line break is stored as a plain line feed.
    list.AddTail(textEntry(QStringLiteral("Notes"), NameplateControlText(this, kNotes).remove(u'\r')));
    addFields(kWrittenTail);
    // The foreign entries are moved behind the form's own; the stored list is not read again after
    // this.
    for (auto& entry : stored.list) {
        if (!isFormKey(entry->name))
            list.AddTail(std::move(entry));
    }

    // The order matters: the list is set while the transaction is open, then the transaction ends,
    // and the commit follows with the file id instead of the transaction.
    SendToFileStore(m_bus, message::kDataSetAllNameplateData, &nameplate);
    SendToFileStore(m_bus, message::kDataEndTransaction, &transaction);
    tagFILE_DATA commit;
    commit.fileId = fileId;
    SendToFileStore(m_bus, message::kDataCommitFile, &commit);
}

void CNamePlateDlg::UpdateTitle()
{
    tagFILE_DATA file;
    file.fileId = m_fileId;
    // The store puts the file's path into the structure. A path that differs from the id is a real
    // name, and its last part goes into the caption; otherwise a name has to be proposed.
    SendToFileStore(m_bus, message::kDataQueryFile, &file);
    if (auto* title = namedChild<QLabel>(this, kTitle))
        title->setText(NameplateTitleLine(this));

    const QString caption = CGettext::Get()->Translate("Nameplate data for: [%s]");
    if (file.path != m_fileId) {
        setWindowTitle(ZmFormatTexts(caption, {NameplateLastPathComponent(file.path)}));
        return;
    }
    // Format 2 composes the name from the fields and does so anew at each call, so the caption
    // follows the typing. The other formats keep the first name they were given.
    if (ZEMIGetFileFormat() != 2) {
        // The file will be named by number or by date and time: that name is fixed when the dialog
        // opens and proposed for the file, so the title shows the name the file is saved under.
        if (m_proposedFileName.isEmpty())
            m_proposedFileName = ZEMIGetOutputFileName();
        // An empty name stays empty and does not turn into a bare extension.
        const QString shown = m_proposedFileName.isEmpty() ? QString() : m_proposedFileName + QStringLiteral(".zemi");
        setWindowTitle(ZmFormatTexts(caption, {shown}));
        return;
    }
    int year = -1;
    int month = -1;
    int day = -1;
    if (m_dateField)
        m_dateField->GetDate(year, month, day);
    m_proposedFileName = ProposedNameplateFileName(NameplateControlText(this, kLocation),
                                                   NameplateControlText(this, kObject), year, month, day,
                                                   m_openingTime.time(), GetUserLocale());
    setWindowTitle(ZmFormatTexts(caption, {m_proposedFileName + QStringLiteral(".zemi")}));
}
