/*
 * Shows the switchable plug-ins as rows with check boxes and keeps the ticks consistent with their
 * dependencies. FillList builds the rows with signals blocked; afterwards a changed tick reaches
 * OnItemChanged, which may ask a question, walk the dependent or needed rows, and record the
 * choice. The walks tick rows through SetChecked and so re-enter OnItemChanged for the rows they
 * change. Rows hold borrowed loader addresses, so the loaders must outlive them. No plug-in is
 * started or stopped here: OK has SaveSelection write the recorded choices to the configuration.
 */
#include "app/shell/plugins/PluginsDlg.h"

#include "app/shell/plugins/ZmPluginLoader.h"
#include "app/shell/plugins/ZmPluginManager.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

// Holds the loader's address as an integer; the row does not own the loader.
constexpr int kRecordRole = Qt::UserRole;
// The check state the row was last handled with, to tell a check change from other changes.
constexpr int kHandledCheckRole = Qt::UserRole + 1;
constexpr unsigned kYesNoWarning = static_cast<unsigned>(platform::prompt::YesNo) | platform::prompt::IconWarning;

} // namespace

// Static, so all lists share it. UncheckDependents must take its entry out again on every way out,
// or that plug-in would be skipped in later walks.
QList<const ZM_PLUGIN_ENTRY*> CZmPluginListCtrl::s_uncheckGuard;

CZmPluginListCtrl::CZmPluginListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(2);
    setHeaderLabels({m_texts.Translate("Available plugins"), m_texts.Translate("Version")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kVersionColumn, QHeaderView::ResizeToContents);
    // Qt emits itemChanged for text and data changes too, not just for check boxes, so the handler
    // has to filter.
    connect(this, &QTreeWidget::itemChanged, this, &CZmPluginListCtrl::OnItemChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CZmPluginListCtrl::OnSelectionChanged);
}

CZmPluginListCtrl::~CZmPluginListCtrl() = default;

CZmPluginLoader* CZmPluginListCtrl::RecordOf(const QTreeWidgetItem* item)
{
    // A row without a stored address yields 0 and so a null record.
    return item != nullptr ? reinterpret_cast<CZmPluginLoader*>(item->data(kNameColumn, kRecordRole).value<quintptr>())
                           : nullptr;
}

bool CZmPluginListCtrl::IsChecked(const QTreeWidgetItem* item)
{
    return item->checkState(kNameColumn) == Qt::Checked;
}

QTreeWidgetItem* CZmPluginListCtrl::FindItemByName(const QString& name, const QTreeWidgetItem* except) const
{
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = topLevelItem(index);
        if (item != except && item->text(kNameColumn) == name)
            return item;
    }
    return nullptr;
}

QStringList CZmPluginListCtrl::DependencyNames(const CZmPluginLoader& record) const
{
    QStringList names;
    // The dependency array carries no count; an entry with a null name ends it.
    for (const ZM_PLUGIN_ENTRY* entry = record.GetDepend(); entry != nullptr && entry->name != nullptr; ++entry)
        names.append(ZmPluginText(entry->name));
    return names;
}

void CZmPluginListCtrl::FillList()
{
    // Without the blocker, each setCheckState below would reach OnItemChanged and be recorded as a
    // choice. The selection signal is held back as well, so the description index is reset by
    // hand.
    const QSignalBlocker quiet(this);
    clear();
    m_nDescriptionItem = -1;
    if (m_pManager == nullptr)
        return;
    for (CZmPluginLoader* record : m_pManager->GetPlugins()) {
        const ZM_PLUGIN_ENTRY* info = record->GetInfo();
        if (info == nullptr)
            break;
        if (record->IsSystem())
            continue;
        const QStringList needed = DependencyNames(*record);
        // Hides a plug-in that needs a system plug-in which is known but not running, since the
        // user has no row to switch that one on. A dependency the manager does not know does not
        // hide the row.
        const bool needsStoppedSystem = std::any_of(needed.cbegin(), needed.cend(), [this](const QString& name) {
            const CZmPluginLoader* dependency = m_pManager->FindLoaderByName(name);
            return dependency != nullptr && dependency->IsSystem() && !dependency->IsStarted();
        });
        if (needsStoppedSystem)
            continue;
        auto* item = new QTreeWidgetItem(this);
        item->setText(kNameColumn, ZmPluginText(info->name));
        item->setText(kVersionColumn, CZmPluginTexts::Format(QStringLiteral("%d.%d"),
                                                             {QString::number(info->majorVersion),
                                                              QString::number(info->minorVersion)}));
        item->setData(kNameColumn, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const Qt::CheckState state = record->IsStarted() ? Qt::Checked : Qt::Unchecked;
        item->setCheckState(kNameColumn, state);
        // An unset role reads as 0, which equals Qt::Unchecked. Without this line, a later text
        // change on a running plug-in's row would look like a fresh tick.
        item->setData(kNameColumn, kHandledCheckRole, static_cast<int>(state));
    }
}

void CZmPluginListCtrl::SetCheckedQuietly(QTreeWidgetItem* item, bool checked)
{
    // The former value is restored rather than set to false, so that a call made while already
    // quiet does not end the quiet early.
    const bool wasQuiet = m_bQuiet;
    m_bQuiet = true;
    item->setCheckState(kNameColumn, checked ? Qt::Checked : Qt::Unchecked);
    // Keeps the handled state in step with the box; otherwise the next unrelated change of this
    // row would be treated as a check change.
    item->setData(kNameColumn, kHandledCheckRole, static_cast<int>(item->checkState(kNameColumn)));
    m_bQuiet = wasQuiet;
}

void CZmPluginListCtrl::SetChecked(QTreeWidgetItem* item, bool checked)
{
    // The signal is delivered directly, so OnItemChanged has run and recorded the choice by the
    // time this returns.
    item->setCheckState(kNameColumn, checked ? Qt::Checked : Qt::Unchecked);
}

bool CZmPluginListCtrl::AskDependencyQuestion(const char* text)
{
    return ZmMessageBox2(m_texts.Translate("Plugin Dependency"), m_texts.Translate(text), kYesNoWarning, this)
           == platform::prompt::AnswerYes;
}

void CZmPluginListCtrl::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_bQuiet || item == nullptr || column != kNameColumn)
        return;
    const int handled = item->data(kNameColumn, kHandledCheckRole).toInt();
    const Qt::CheckState state = item->checkState(kNameColumn);
    if (handled == static_cast<int>(state))
        return;
    // Must come before the questions and walks. This setData emits itemChanged itself and
    // re-enters the handler, which then finds the handled state equal to the box and returns.
    item->setData(kNameColumn, kHandledCheckRole, static_cast<int>(state));
    CZmPluginLoader* record = RecordOf(item);
    if (record == nullptr || record->GetInfo() == nullptr || record->IsSystem())
        return;
    const bool on = state == Qt::Checked;
    // Rows changed by the walks pass through here too. As the walks handle the far end of a
    // dependency chain first, a row in such a chain has nothing left to ask about when its turn
    // comes.
    if (!on && IsRequiredByChecked(*record)) {
        if (!AskDependencyQuestion("This plugin is needed by one or more of the currently selected plugins. "
                                   "Deselecting this plugin will result in the other plugins to be deselected."
                                   "\n\nWould you like to continue?")) {
            // After a "no" the old tick returns without another question, and the early return
            // leaves the recorded choices untouched.
            SetCheckedQuietly(item, true);
            return;
        }
        UncheckDependents(*record);
    } else if (on && HasUncheckedDependency(*record)) {
        if (!AskDependencyQuestion("This plugin depends on other plugins which have not been enabled. These plugins "
                                   "will be selected if you choose to continue.\n\nWould you like to enable this "
                                   "plugin?")) {
            SetCheckedQuietly(item, false);
            return;
        }
        CheckDependencies(*record);
    }
    // A later change of the same plug-in replaces its earlier entry, so the last state counts.
    // Rows changed by a walk have added their own entries through the nested calls.
    m_choices.insert(record->GetInfo(), on ? 1 : 0);
    if (item->isSelected())
        ShowDescription(item);
}

void CZmPluginListCtrl::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty()) {
        ShowDescription(selected.front());
        return;
    }
    ClearDescription();
}

void CZmPluginListCtrl::ShowDescription(QTreeWidgetItem* item)
{
    const CZmPluginLoader* record = RecordOf(item);
    if (record == nullptr || record->GetInfo() == nullptr)
        return;
    QString text = CZmPluginTexts::Format(QStringLiteral("%s\r\n\r\n%s:\r\n"),
                                          {m_texts.Translate(ZmPluginText(record->GetInfo()->description)),
                                           m_texts.Translate("Dependencies")});
    for (const QString& name : DependencyNames(*record))
        text += CZmPluginTexts::Format(QStringLiteral("%s\r\n"), {name});
    m_description = text;
    m_nDescriptionItem = indexOfTopLevelItem(item);
    // m_description keeps the "\r\n" line ends for GetDescription; only the copy given to the
    // widget is converted.
    if (m_descriptionWnd)
        m_descriptionWnd->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void CZmPluginListCtrl::ClearDescription()
{
    m_description.clear();
    m_nDescriptionItem = -1;
    if (m_descriptionWnd)
        m_descriptionWnd->clear();
}

bool CZmPluginListCtrl::IsRequiredByChecked(const CZmPluginLoader& record) const
{
    const QString name = record.GetName();
    for (int index = 0; index < topLevelItemCount(); ++index) {
        const QTreeWidgetItem* item = topLevelItem(index);
        const CZmPluginLoader* other = RecordOf(item);
        // The record's own row is skipped, so a plug-in that lists itself does not count as needed
        // by another.
        if (other == nullptr || other == &record || !IsChecked(item))
            continue;
        if (DependencyNames(*other).contains(name))
            return true;
    }
    return false;
}

bool CZmPluginListCtrl::HasUncheckedDependency(const CZmPluginLoader& record) const
{
    if (record.GetInfo() == nullptr)
        return false;
    // The plug-in's own row is left out of the lookup below, so that its own tick cannot satisfy a
    // dependency of the same name.
    const QTreeWidgetItem* own = nullptr;
    for (int index = 0; index < topLevelItemCount() && own == nullptr; ++index) {
        if (RecordOf(topLevelItem(index)) == &record)
            own = topLevelItem(index);
    }
    for (const QString& name : DependencyNames(record)) {
        const CZmPluginLoader* dependency = m_pManager != nullptr ? m_pManager->FindLoaderByName(name) : nullptr;
        // System plug-ins have no row to tick, so they count as met here, whether started or not.
        if (dependency != nullptr && dependency->IsSystem())
            continue;
        const QTreeWidgetItem* item = FindItemByName(name, own);
        // A dependency without a row counts as unchecked too.
        if (item == nullptr || !IsChecked(item))
            return true;
    }
    return false;
}

// The record's own box is left to the caller. If C needs B and B needs A, a call for A goes to B,
// from there to C, unticks C and then B. Each row is thus unticked when no ticked row in the chain
// needs it any more.
bool CZmPluginListCtrl::UncheckDependents(const CZmPluginLoader& record)
{
    const ZM_PLUGIN_ENTRY* info = record.GetInfo();
    if (info == nullptr || record.GetDepend() == nullptr || s_uncheckGuard.contains(info))
        return false;
    s_uncheckGuard.append(info);
    const QString name = record.GetName();
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = topLevelItem(index);
        const CZmPluginLoader* other = RecordOf(item);
        // Skipping plug-ins already under way ends the recursion in a cycle: if A and B need each
        // other, the call for A visits B, whose own walk passes over A.
        if (other == nullptr || other == &record || s_uncheckGuard.contains(other->GetInfo()) || !IsChecked(item))
            continue;
        if (!DependencyNames(*other).contains(name))
            continue;
        // The recursion has to come before SetChecked; the other way round, OnItemChanged would
        // still find ticked dependents and ask a question for this row.
        if (!UncheckDependents(*other)) {
            s_uncheckGuard.removeOne(info);
            return false;
        }
        SetChecked(item, false);
    }
    s_uncheckGuard.removeOne(info);
    return true;
}

// If A needs B and B needs C, a call for A first goes into B, ticks C and then ticks B. A's own
// box is not touched here.
bool CZmPluginListCtrl::CheckDependencies(const CZmPluginLoader& record)
{
    if (record.GetDepend() == nullptr)
        return false;
    for (const QString& name : DependencyNames(record)) {
        QTreeWidgetItem* item = FindItemByName(name);
        // A name without a row, such as that of a system plug-in, offers nothing to tick and does
        // not stop the walk.
        if (item == nullptr)
            continue;
        const CZmPluginLoader* dependency = RecordOf(item);
        // Goes deeper only where something is still unticked, so that OnItemChanged finds B's
        // needs met when B is ticked and asks nothing more.
        if (dependency != nullptr && HasUncheckedDependency(*dependency) && !CheckDependencies(*dependency))
            return false;
        SetChecked(item, true);
    }
    return true;
}

// Writes only plug-ins whose box changed; settings of the others stay as they are. The names are
// read through the description records, so the plug-ins must still be loaded at this point.
void CZmPluginListCtrl::SaveSelection()
{
    CZmConfig config;
    for (auto choice = m_choices.cbegin(); choice != m_choices.cend(); ++choice) {
        config.SetConfigString(QStringLiteral("Plugins"), ZmPluginText(choice.key()->name),
                               choice.value() == 1 ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

CPluginsDlg::CPluginsDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("PluginsDlg"))
    , m_list(new CZmPluginListCtrl(this))
    , m_descriptionWnd(new QPlainTextEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Plugins"));
    m_list->setObjectName(platform::controlName(kListId));
    m_descriptionWnd->setObjectName(platform::controlName(kDescriptionId));
    m_descriptionWnd->setReadOnly(true);
    m_descriptionWnd->resize(400, 90);
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 380);
}

void CPluginsDlg::SetPluginManager(CZmPluginManager* manager)
{
    m_list->SetPluginManager(manager);
}

bool CPluginsDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Available Plugins"));
    SetBannerCaption(ZmTranslate("Plugins provides additional functions and features. \nSelect a plugin for more "
                                 "info about it."));
    // The description window is set before the rows exist, so that any later selection has
    // somewhere to show its text. SetPluginManager must have been called by now: without a manager
    // FillList leaves the list empty.
    m_list->SetDescriptionWnd(m_descriptionWnd);
    m_list->FillList();
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    return true;
}

void CPluginsDlg::LayOutControls()
{
    // From top to bottom: space for the banner, the list, which takes the spare height, the
    // description at its fixed height, and the button row. The growing item before OK pushes both
    // buttons to the right.
    CreateRoot(lyt::VERTICAL, 7, 6) << itemFixed(lyt::VERTICAL, kBannerHeight) << item(m_list, lyt::GREEDY)
                                    << item(m_descriptionWnd, lyt::FIXED_HEIGHT)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                        << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

void CPluginsDlg::OnOK()
{
    // Saved before the base class handles OK, while the list and its records are still there.
    m_list->SaveSelection();
    CZmDialog::OnOK();
}
