/*
 * Lets the user edit one model's options through controls that the model itself creates and
 * arranges. The setters must run before the dialog opens, because OnInitDialog builds the items,
 * applies the presets and only then has the model load its options into the items. After that a
 * combo choice goes through OnFileSelChanged or OnSweepSelChanged to the model, while edits in the
 * items arrive in event() and are handed to HandleCommand. OK validates and saves, Cancel reloads
 * the stored options, and OnDestroy has the model remove its items.
 */
#include "app/setup/graphdlg/ModelOptionsDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/settings/Gettext.h"
#include "common/ui/GuiItems.h"
#include "graph/models/BaseModel.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

const QString kAllEntries = QStringLiteral("*ALL*");

// The position of the last identifier equal to the text without regard to case; -1 for none or
// an empty text.
qsizetype lastIdMatching(const QStringList& ids, const QString& text)
{
    if (text.isEmpty())
        return -1;
    // Walking down from the end makes the last duplicate win: for the identifiers "a1", "b", "A1"
    // and the text "a1" the result is 2, not 0. An empty list starts at -1 and skips the loop,
    // which needs the signed index type.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        if (ids[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The identifier behind the selected combo item: item k stands for position k - 1; "" for
// "*ALL*" or no selection.
QString idOfSelection(const QComboBox& combo, const QStringList& ids)
{
    // Item 3 gives position 2. Item 0 gives -1 and a combo without a selection gives -2, so both
    // fail the range test below.
    const int position = combo.currentIndex() - 1;
    return position >= 0 && position < ids.size() ? ids[position] : QString();
}

} // namespace

CModelOptionsDlg::CModelOptionsDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("ModelOptionsDlg"))
    , m_fileFrame(new QGroupBox(QStringLiteral("Measurement file and sweep"), this))
    , m_fileCombo(new QComboBox(this))
    , m_sweepLabel(new QLabel(QStringLiteral("Sweep:"), this))
    , m_sweepCombo(new QComboBox(this))
    , m_placeholder(new QWidget(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Model options"));
    m_fileFrame->setObjectName(platform::controlName(kFileFrame));
    m_fileCombo->setObjectName(platform::controlName(kFileCombo));
    m_sweepLabel->setObjectName(platform::controlName(kSweepLabel));
    m_sweepCombo->setObjectName(platform::controlName(kSweepCombo));
    m_placeholder->setObjectName(platform::controlName(kOptionsPlaceholder));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    // The placeholder only marks where the option items go; they are siblings above it.
    m_placeholder->lower();
    // The user's choice only: the dialog's own selections while it fills the combos run the
    // rules themselves where they should.
    connect(m_fileCombo, &QComboBox::activated, this, [this] { OnFileSelChanged(); });
    connect(m_sweepCombo, &QComboBox::activated, this, [this] { OnSweepSelChanged(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 420);
}

CModelOptionsDlg::~CModelOptionsDlg() = default;

void CModelOptionsDlg::SetFileId(const QString& fileId)
{
    // Only kept here; SelectPresets looks it up while the dialog opens. An identifier that is not
    // in the list leaves the combo on "*ALL*".
    m_presetFileId = fileId;
}

void CModelOptionsDlg::SetSweepId(const QString& sweepId)
{
    m_presetSweepId = sweepId;
}

void CModelOptionsDlg::SetModel(IBaseModel* model)
{
    m_model = model;
}

bool CModelOptionsDlg::IsFileDependent() const
{
    return m_model != nullptr && m_model->IsFileSettingDependent();
}

bool CModelOptionsDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Model Options"));
    SetBannerCaption(ZmTranslate("Change the options for the model"));
    m_itemsReady = false;
    if (m_model != nullptr) {
        m_model->CreateOptionItems(this);
        // Must be set before UpdateLayout runs below, since ArrangeOptionGroups does nothing
        // without it. OnDestroy also relies on it to know that there are items to remove.
        m_itemsCreated = true;
    }

    const bool fileDependent = IsFileDependent();
    CPane root = CreateRoot(lyt::VERTICAL, 7, 6);
    root << itemFixed(lyt::VERTICAL, kBannerHeight);
    // The presets are looked up in the list filled just before. A preset file that differs from
    // the model's is bound here, so the LoadOptions call further down already works on that file.
    if (fileDependent) {
        FillFileList();
        SelectPresets();
        root << (paneCtrl(m_fileFrame, lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 8, 6, 10)
                 << item(m_fileCombo, lyt::FIXED_HEIGHT) << item(m_sweepLabel, lyt::NORESIZE)
                 << item(m_sweepCombo, lyt::FIXED_HEIGHT));
    } else {
        // These controls get no place in the layout, so they would otherwise show wherever they
        // were created.
        for (QWidget* control : {static_cast<QWidget*>(m_fileFrame), static_cast<QWidget*>(m_fileCombo),
                                 static_cast<QWidget*>(m_sweepLabel), static_cast<QWidget*>(m_sweepCombo)})
            control->hide();
    }
    root << item(m_placeholder, lyt::GREEDY)
         << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
             << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    // The override also arranges the option groups, so the items must exist and the root must be
    // complete by now.
    UpdateLayout();

    if (m_model != nullptr) {
        m_model->LoadOptions();
        m_model->InitializeOptionItems();
    }
    m_itemsReady = true;
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CModelOptionsDlg::UpdateLayout()
{
    // The base class has to move the placeholder first; in the reverse order the groups would be
    // fitted to its old rectangle.
    CZmDialog::UpdateLayout();
    ArrangeOptionGroups();
}

void CModelOptionsDlg::ArrangeOptionGroups()
{
    if (m_model == nullptr || !m_itemsCreated)
        return;
    // The rectangle is in the dialog's coordinates, which suit the items as siblings of the
    // placeholder. Each group is given the whole area.
    const QRect area = m_placeholder->geometry();
    if (QList<IOptionGroup*>* groups = m_model->GetGroupItems()) {
        for (IOptionGroup* group : std::as_const(*groups)) {
            if (group != nullptr)
                group->Arrange(&area);
        }
    }
}

void CModelOptionsDlg::FillFileList()
{
    m_fileIds.clear();
    QStringList ids;
    ZEMISendMessage(message::kGraphGetFileIdList, &ids);
    m_fileCombo->clear();
    m_fileCombo->addItem(kAllEntries);
    for (const QString& id : std::as_const(ids)) {
        // Skipped in the combo and in m_fileIds alike, so that the two stay in step: "F1", "",
        // "F2" become items 1 and 2 at positions 0 and 1. An empty identifier would also read as
        // "*ALL*" later.
        if (id.isEmpty())
            continue;
        tagIDTEXT_DATA name{id, QString()};
        ZEMISendMessage(message::kGraphTranslateFileId, &name);
        m_fileCombo->addItem(name.text);
        m_fileIds.append(id);
    }
    m_fileCombo->setCurrentIndex(0);
    // Selecting an item in code does not emit activated, so the rule is run by hand. With item 0
    // it leaves the sweep combo disabled and the model untouched.
    OnFileSelChanged();
}

void CModelOptionsDlg::FillSweepList(const QString& fileId)
{
    m_sweepIds.clear();
    tagIDLIST_DATA ids{fileId, {}};
    ZEMISendMessage(message::kGraphGetSweepIdList, &ids);
    // Undoes the disabling done when "*ALL*" was the selected file.
    m_sweepCombo->setEnabled(true);
    m_sweepCombo->clear();
    m_sweepCombo->addItem(kAllEntries);
    for (const QString& id : std::as_const(ids.list)) {
        if (id.isEmpty())
            continue;
        tagTRANSLATESWEEPID_DATA name{id, QString()};
        ZEMISendMessage(message::kGraphTranslateSweepId, &name);
        m_sweepCombo->addItem(name.name);
        m_sweepIds.append(id);
    }
    m_sweepCombo->setCurrentIndex(0);
}

void CModelOptionsDlg::SelectPresets()
{
    const qsizetype file = lastIdMatching(m_fileIds, m_presetFileId);
    if (file >= 0) {
        // The combo is one ahead of the list because of "*ALL*": position 2 is item 3.
        m_fileCombo->setCurrentIndex(static_cast<int>(file) + 1);
        OnFileSelChanged();
    }
    // Has to follow the file, because OnFileSelChanged fills m_sweepIds. If no preset file
    // matched, that list is empty and no sweep is selected.
    const qsizetype sweep = lastIdMatching(m_sweepIds, m_presetSweepId);
    if (sweep >= 0)
        m_sweepCombo->setCurrentIndex(static_cast<int>(sweep) + 1);
}

void CModelOptionsDlg::ReloadModelOptions()
{
    // Both callers have checked m_model. The options are loaded first because the items are then
    // filled from them.
    m_model->LoadOptions();
    m_model->InitializeOptionItems();
}

void CModelOptionsDlg::OnFileSelChanged()
{
    const QString fileId = idOfSelection(*m_fileCombo, m_fileIds);
    if (fileId.isEmpty()) {
        // "*ALL*": no sweep to choose, and the model keeps its file.
        m_sweepIds.clear();
        m_sweepCombo->clear();
        m_sweepCombo->addItem(kAllEntries);
        m_sweepCombo->setCurrentIndex(0);
        m_sweepCombo->setEnabled(false);
        return;
    }
    // Choosing the model's current file again skips the reload, which would throw away unsaved
    // edits. The sweep list is still rebuilt below and returns to "*ALL*".
    if (m_model != nullptr && fileId != m_model->GetFileId()) {
        m_model->SetFileId(fileId);
        ReloadModelOptions();
    }
    FillSweepList(fileId);
}

void CModelOptionsDlg::OnSweepSelChanged()
{
    const QString sweepId = idOfSelection(*m_sweepCombo, m_sweepIds);
    if (m_model != nullptr && sweepId != m_model->GetMeasId()) {
        m_model->SetMeasId(sweepId);
        ReloadModelOptions();
    }
}

bool CModelOptionsDlg::event(QEvent* event)
{
    if (ZmGuiItemEvent* report = ZmGuiItemEvent::match(event)) {
        // Reports that arrive while the items are being built or filled are the model's own
        // doing and are not handed back to it.
        QObject* control = report->control();
        // The object name only tells that the control belongs to some option item; which one is
        // found by asking the groups below.
        const bool fromItem = control != nullptr
                              && control->objectName() == platform::controlName(OPTION_ITEM_CONTROL_ID);
        if (fromItem && m_model != nullptr && m_itemsReady) {
            if (QList<IOptionGroup*>* groups = m_model->GetGroupItems()) {
                for (IOptionGroup* group : std::as_const(*groups)) {
                    if (IOptionItem* found = group != nullptr ? group->FindItem(control) : nullptr) {
                        m_model->HandleCommand(found, &report->message());
                        break;
                    }
                }
            }
        }
        // Every report ends here, even one that no group claims, so the base class does not see
        // it.
        return true;
    }
    return CZmDialog::event(event);
}

void CModelOptionsDlg::OnOK()
{
    if (m_model != nullptr) {
        // Invalid options keep the dialog open with nothing saved.
        if (!m_model->IsValid())
            return;
        m_model->SaveOptions();
    }
    EndDialog(IDOK);
}

void CModelOptionsDlg::OnCancel()
{
    // The stored options come back, throwing the edits away; a model that cannot reload them
    // keeps the dialog open.
    if (m_model != nullptr && !m_model->LoadOptions())
        return;
    EndDialog(IDCANCEL);
}

void CModelOptionsDlg::OnDestroy()
{
    // Cleared first, so that reports raised while the items are being removed do not reach the
    // model.
    m_itemsReady = false;
    if (m_model != nullptr && m_itemsCreated) {
        m_model->DestroyOptionItems();
        m_itemsCreated = false;
    }
    CZmDialog::OnDestroy();
}
