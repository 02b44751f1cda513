/*
 * Edits name and value pairs as items of a property host shown in a grid. OnInitDialog gathers the
 * file's and the global declarations, turns the given pairs into items through MakeItem, shows the
 * host and fills the drop-down list of declared names; if the first category is still empty, it is
 * filled from the global declarations. Insert and Remove then act on the name chosen in that list,
 * and a selection in the grid moves the list to the matching name. The items live in the host,
 * while the grid decides which button is enabled.
 */
#include "plugins/properties/PropertiesDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/PropertyMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/PropertyDeclarations.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/ControlIds.h"
#include "platform/controls/grid/PropertyGridCtrl.h"
#include "plugins/properties/PropertyHost.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

namespace {

// The case of the type does not matter: "Enum" and "enum" are the same type.
bool isType(const tagDECLARATION_DATA& declaration, QLatin1StringView type)
{
    return declaration.type.compare(type, Qt::CaseInsensitive) == 0;
}

QStringList choicesOf(const tagDECLARATION_DATA& declaration)
{
    QStringList choices;
    // GetNext returns the current element and moves the position on; after the last element the
    // position is null, which ends the loop. An empty list starts at null and gives no choices.
    for (POSITION position = declaration.items.GetHeadPosition(); position != nullptr;)
        choices.append(declaration.items.GetNext(position));
    return choices;
}

// The entry after `after` whose text begins with the text (any case), searched round to `after`
// itself; -1 when none does.
int findEntryBeginning(const QComboBox& list, const QString& text, int after)
{
    const int count = list.count();
    // With three entries, after = -1 visits 0, 1, 2 and after = 0 visits 1, 2, 0. An empty list
    // never enters the loop, so the remainder is not taken with a count of zero.
    for (int step = 1; step <= count; ++step) {
        const int index = (after + step) % count;
        if (list.itemText(index).startsWith(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

} // namespace

// The names and values are copied, but the host and the file declarations are kept as pointers:
// the declarations must live until OnInitDialog has copied them, the host as long as the dialog
// uses it.
CPropertiesDlg::CPropertiesDlg(IPropertyHost* host, const QList<tagDECLARATION_DATA>* fileDeclarations,
                               const QStringList& names, const QStringList& values, QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("PropertiesDlg"))
    , m_host(host)
    , m_givenDeclarations(fileDeclarations)
    , m_names(names)
    , m_values(values)
    , m_group(new QGroupBox(QStringLiteral("Properties"), this))
    , m_grid(new CPropertyGridCtrl(this))
    , m_declaredNames(platform::withControlId(new QComboBox(this), kDeclaredNames))
    , m_insert(platform::withControlId(new QPushButton(QStringLiteral("Insert"), this), kInsert))
    , m_edit(platform::withControlId(new QPushButton(QStringLiteral("Edit"), this), kEdit))
    , m_remove(platform::withControlId(new QPushButton(QStringLiteral("Remove"), this), kRemove))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Properties"));
    m_grid->setObjectName(QStringLiteral("propertyGrid"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &CPropertiesDlg::OnInsert);
    connect(m_remove, &QPushButton::clicked, this, &CPropertiesDlg::OnRemove);
    connect(m_edit, &QPushButton::clicked, this, &CPropertiesDlg::OnEdit);
    // The drop-down list and the grid each report their own changes, since the state of Insert and
    // Remove depends on both.
    connect(m_declaredNames, &QComboBox::currentIndexChanged, this, &CPropertiesDlg::UpdateButtons);
    connect(m_grid, &CPropertyGridCtrl::SelectionChanged, this, &CPropertiesDlg::OnGridSelectionChanged);
    resize(460, 420);
}

bool CPropertiesDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(GetZmIcon());
    SetBannerTitle(ZmTranslate("Properties"));
    SetBannerCaption(ZmTranslate("Change the properties."));
    LayOutControls();
    // The declarations dialog behind "Edit" is not offered here.
    m_edit->setEnabled(false);
    // Both declaration lists must be complete before the first MakeItem call, which looks names up
    // in them. They must not change later, because m_listed points into them.
    if (m_givenDeclarations != nullptr)
        m_fileDeclarations = *m_givenDeclarations;
    ZEMIExtractPropertiesDeclarationsMS(m_globalDeclarations, ZemiXML::XmlNode());
    // Names and values belong together by index, and a surplus on either side is ignored: three
    // names with two values give two items.
    const qsizetype pairs = std::min(m_names.size(), m_values.size());
    for (qsizetype index = 0; index < pairs; ++index) {
        // A pair whose declared type is neither text nor enum yields no item and is left out.
        if (IPropertyItem* item = MakeItem(m_names.at(index), m_values.at(index), false)) {
            item->SetName(m_names.at(index));
            item->SetValue(item->GetValue());
            AddToFirstCategory(item);
        }
    }
    // The host is shown before the names are filled in, because FillDeclaredNames ends in
    // UpdateButtons, which searches the grid.
    ShowHost();
    FillDeclaredNames();
    PreFillFromGlobalDeclarations();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CPropertiesDlg::LayOutControls()
{
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (paneCtrl(m_group, lyt::VERTICAL, lyt::GREEDY, 8, 6, 10)
            << item(m_grid, lyt::GREEDY)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(m_declaredNames, lyt::GREEDY)
                                                             << item(m_insert, lyt::NORESIZE) << item(m_edit, lyt::NORESIZE)
                                                             << item(m_remove, lyt::NORESIZE)))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                                         << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

const tagDECLARATION_DATA* CPropertiesDlg::FindDeclaration(const QString& name) const
{
    for (const QList<tagDECLARATION_DATA>* list : {&m_fileDeclarations, &m_globalDeclarations}) {
        for (const tagDECLARATION_DATA& declaration : *list) {
            // The comparison is exact, including case, and the first match wins. The returned
            // pointer refers to an element of the member list, so the caller does not own it.
            if (declaration.name == name)
                return &declaration;
        }
    }
    return nullptr;
}

IPropertyItem* CPropertiesDlg::MakeItem(const QString& name, const QString& value, bool inserting) const
{
    const tagDECLARATION_DATA* declaration = FindDeclaration(name);
    if (declaration == nullptr || isType(*declaration, QLatin1StringView("text"))) {
        IPropertyItem* item = m_host->CreateItem(0);
        if (item != nullptr) {
            item->SetName(name);
            item->SetValue(value);
        }
        return item;
    }
    if (!isType(*declaration, QLatin1StringView("enum")))
        return nullptr;
    // Kind 1 is the host's drop-down item; the cast gives access to AddChoice, which IPropertyItem
    // does not offer.
    auto* item = dynamic_cast<IPropertyEnumItem*>(m_host->CreateItem(1));
    if (item == nullptr)
        return nullptr;
    item->SetName(name);
    const QStringList choices = choicesOf(*declaration);
    // The choices go in before the value, because setting the value selects the choice it names.
    for (const QString& choice : choices)
        item->AddChoice(choice);
    QString shown = value;
    // With choices a, b, c an empty value becomes a on insertion and c otherwise, which includes a
    // given pair whose value is empty. Without choices the value stays empty.
    if (shown.isEmpty() && !choices.isEmpty())
        shown = inserting ? choices.first() : choices.last();
    item->SetValue(shown);
    return item;
}

void CPropertiesDlg::AddToFirstCategory(IPropertyItem* item) const
{
    IPropertyCategory* category = m_host->GetFirstCategory();
    // The category takes over the item. Without a category nobody would hold it, so it is released
    // here and the caller must not use it afterwards.
    if (category == nullptr) {
        item->Release();
        return;
    }
    category->AddItem(item);
}

void CPropertiesDlg::ShowHost()
{
    // Only CPropertyHost can show itself in a grid; for another host this does nothing. Repeated
    // calls are fine, since entries already shown are not added again.
    if (auto* host = dynamic_cast<CPropertyHost*>(m_host))
        host->ShowInGrid(*m_grid);
}

void CPropertiesDlg::FillDeclaredNames()
{
    m_listed.clear();
    m_declaredNames->clear();
    // The position in m_listed must equal the entry's index in the drop-down list, so each
    // declaration is added to both in step. Iterating through as_const keeps the QList from
    // detaching.
    for (const tagDECLARATION_DATA& declaration : std::as_const(m_fileDeclarations)) {
        m_listed.push_back(&declaration);
        m_declaredNames->addItem(declaration.name);
    }
    // A name the file declares is offered once, with the file's declaration.
    for (const tagDECLARATION_DATA& declaration : std::as_const(m_globalDeclarations)) {
        if (findEntryBeginning(*m_declaredNames, declaration.name, -1) >= 0)
            continue;
        m_listed.push_back(&declaration);
        m_declaredNames->addItem(declaration.name);
    }
    m_declaredNames->setCurrentIndex(m_declaredNames->count() > 0 ? 0 : -1);
    // Called directly, because setting an index that is already current emits no signal.
    UpdateButtons();
}

void CPropertiesDlg::PreFillFromGlobalDeclarations()
{
    IPropertyCategory* category = m_host->GetFirstCategory();
    // Items already present, whether from the given pairs or put in the host earlier, rule out
    // pre-filling.
    if (category == nullptr || category->GetItemCount() != 0)
        return;
    for (const tagDECLARATION_DATA& declaration : std::as_const(m_globalDeclarations)) {
        // Each text declaration starts with an empty value and each enum with its last choice;
        // other types are skipped.
        if (IPropertyItem* item = MakeItem(declaration.name, QString(), false))
            category->AddItem(item);
    }
    ShowHost();
    UpdateButtons();
}

const tagDECLARATION_DATA* CPropertiesDlg::SelectedDeclaration() const
{
    const int index = m_declaredNames->currentIndex();
    // The index is -1 while nothing is chosen, which gives null.
    return index >= 0 && index < static_cast<int>(m_listed.size()) ? m_listed[static_cast<size_t>(index)] : nullptr;
}

void CPropertiesDlg::UpdateButtons()
{
    // With no name chosen both buttons are off. Otherwise exactly one is on: Remove if the grid
    // has an entry of that name, Insert if it has not, which keeps a name from being inserted
    // twice.
    const bool shown = m_declaredNames->currentIndex() >= 0 && m_grid->FindEntry(m_declaredNames->currentText()) != nullptr;
    m_insert->setEnabled(m_declaredNames->currentIndex() >= 0 && !shown);
    m_remove->setEnabled(shown);
}

void CPropertiesDlg::OnInsert()
{
    const tagDECLARATION_DATA* declaration = SelectedDeclaration();
    if (declaration == nullptr || declaration->name.isEmpty())
        return;
    if (IPropertyItem* item = MakeItem(declaration->name, QString(), true)) {
        AddToFirstCategory(item);
        // AddItem only stores the item in the category; showing the host again gives it its place
        // in the grid.
        ShowHost();
    }
    UpdateButtons();
}

void CPropertiesDlg::OnRemove()
{
    IPropertyCategory* category = m_host->GetFirstCategory();
    if (category != nullptr) {
        // An unknown name gives index -1, for which GetItem returns null. Release takes the item
        // out of the category and deletes its grid entry too, so the host need not be shown again.
        if (IPropertyItem* item = category->GetItem(category->FindItem(m_declaredNames->currentText())))
            item->Release();
    }
    UpdateButtons();
}

void CPropertiesDlg::OnEdit()
{
    ZEMISendMessage(message::kPropertyManageProperties, nullptr);
}

void CPropertiesDlg::OnGridSelectionChanged()
{
    const CPropertyGridEntry* entry = m_grid->GetSelectedEntry();
    // A category header stands for no property, so the chosen name stays as it is.
    if (entry == nullptr || entry->GetKind() == CPropertyGridEntry::Category)
        return;
    // The search starts after the first entry and comes round to it last.
    const int index = findEntryBeginning(*m_declaredNames, entry->GetCaption(), 0);
    if (index >= 0)
        m_declaredNames->setCurrentIndex(index);
    UpdateButtons();
}
