/*
 * Answers the property messages of the bus with modal dialogs and lends out property hosts. A
 * message reaches the hidden window as WM_DATAITEM, passes through the data client to the submap
 * and ends in a handler, which takes its record from the item's data. Both requests that open the
 * properties dialog share one routine. That routine borrows its host with the same bus messages
 * any other caller would send, so the manager must be attached before an edit can run. The manager
 * owns the hosts, and a lent pointer is good only until its host is destroyed or the manager goes.
 */
#include "plugins/properties/PropertyManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/PropertyMessages.h"
#include "common/settings/Gettext.h"
#include "plugins/properties/ManagePropertiesDlg.h"
#include "plugins/properties/MultiPropertiesDlg.h"
#include "plugins/properties/PropertiesDlg.h"

#include <algorithm>

ZEMI_BEGIN_SUBMAP(CPropertyManager)
    ZEMI_ON_MESSAGE(message::kGraphChangeProperties, 0, OnGraphChangeProperties)
    ZEMI_ON_MESSAGE(message::kPropertyChangeProperties, 0, OnChangeProperties)
    ZEMI_ON_MESSAGE(message::kPropertyChangeMultiProperties, 0, OnChangeMultiProperties)
    ZEMI_ON_MESSAGE(message::kPropertyManageProperties, 0, OnManageProperties)
    ZEMI_ON_MESSAGE(message::kPropertyChangeDefinedProperties, 0, OnChangeDefinedProperties)
    ZEMI_ON_MESSAGE(message::kPropertyCreatePropertyHost, 0, OnCreatePropertyHost)
    ZEMI_ON_MESSAGE(message::kPropertyDestroyPropertyHost, 0, OnDestroyPropertyHost)
ZEMI_END_SUBMAP()

namespace {

QWidget* dialogParent()
{
    return qobject_cast<QWidget*>(ZEMIGetMainWnd());
}

} // namespace

CPropertyManager::CPropertyManager() = default;

CPropertyManager::~CPropertyManager()
{
    // The window leaves the bus while this object is still whole; the hosts left go with it.
    DestroyManagerWindow();
    m_hosts.clear();
}

bool CPropertyManager::AttachToBus()
{
    QWidget* window = GetManagerWindow();
    // The window is tested first, so the data client is never attached with a null window.
    return window != nullptr && AttachDataManager(window);
}

std::vector<IPropertyHost*> CPropertyManager::GetHosts() const
{
    std::vector<IPropertyHost*> hosts;
    // The pointers are borrowed: the list keeps the ownership, so a result must not be kept across
    // the destruction of a host.
    for (const auto& host : m_hosts)
        hosts.push_back(host.get());
    return hosts;
}

bool CPropertyManager::OnManagerWindowEvent(QEvent* event)
{
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM)) {
        message->setResult(OnDataItemMessage(reinterpret_cast<IZEMIDataItem*>(message->wParam()),
                                             static_cast<long>(message->lParam())));
        return true;
    }
    return false;
}

void CPropertyManager::OnManagerWindowDestroyed()
{
    // The main window may destroy the window first at shut-down: the client leaves the bus then.
    OnDestroyDataClient();
}

// The input lists may be the very lists the output refers to, as in the legend's path. This works
// because the dialog that reads them is gone before they are cleared.
void CPropertyManager::EditProperties(const QString& categoryName, const QList<tagDECLARATION_DATA>* declarations,
                                      const QStringList& names, const QStringList& values, QStringList& editedNames,
                                      QStringList& editedValues)
{
    IPropertyHost* host = nullptr;
    // The answer is written through the pointer's address. It stays null when no manager answers
    // on the bus, and the edit then ends with the lists untouched.
    ZEMISendMessage(message::kPropertyCreatePropertyHost, &host);
    if (host == nullptr)
        return;
    host->AddCategory(categoryName);
    bool confirmed = false;
    {
        // The block ends the dialog's life before the host is read and destroyed, so the dialog
        // never outlives the host it works on.
        CPropertiesDlg dialog(host, declarations, names, values, dialogParent());
        confirmed = dialog.DoModal() == CPropertiesDlg::IDOK;
    }
    if (confirmed) {
        // Cleared only after OK, so a cancelled edit leaves the caller's lists alone. Name and
        // value are appended together, which keeps both lists equally long.
        editedNames.clear();
        editedValues.clear();
        for (IPropertyCategory* category = host->GetFirstCategory(); category != nullptr;
             category = host->GetNextCategory(category)) {
            for (int index = 0; index < category->GetItemCount(); ++index) {
                const IPropertyItem* item = category->GetItem(index);
                editedNames.append(item->GetName());
                editedValues.append(item->GetValue());
            }
        }
    }
    // Sent after OK and after Cancel alike. The host goes with its categories and items, so no
    // item pointer may be used after this.
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, &host);
}

void CPropertyManager::OnGraphChangeProperties(IZEMIDataItem* item)
{
    auto* request = static_cast<tagCHANGEPROPERTIES_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    // The legend's path names its category untranslated.
    EditProperties(QStringLiteral("Properties"), nullptr, request->names, request->values, request->names,
                   request->values);
}

void CPropertyManager::OnChangeProperties(IZEMIDataItem*)
{
}

void CPropertyManager::OnChangeMultiProperties(IZEMIDataItem* item)
{
    auto* request = static_cast<tagMULTIPROPERTIES_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    CMultiPropertiesDlg dialog(*request, dialogParent());
    dialog.DoModal();
}

void CPropertyManager::OnManageProperties(IZEMIDataItem*)
{
    CManagePropertiesDlg dialog(dialogParent());
    dialog.DoModal();
}

void CPropertyManager::OnChangeDefinedProperties(IZEMIDataItem* item)
{
    auto* request = static_cast<tagPROPERTYEDIT_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    // The dialog works on a copy: the request keeps its pairs until the user confirms.
    const QStringList names = request->names;
    const QStringList values = request->values;
    EditProperties(ZmTranslate("Properties"), request->declarations, names, values, request->names, request->values);
}

// A growing list moves only the owning pointers, not the hosts themselves, so pointers lent
// earlier stay valid when another host is added.
void CPropertyManager::OnCreatePropertyHost(IZEMIDataItem* item)
{
    auto* target = static_cast<IPropertyHost**>(item->GetData());
    if (target == nullptr)
        return;
    *target = m_hosts.emplace_back(std::make_unique<CPropertyHost>(static_cast<IPropertyHostOwner*>(this))).get();
}

void CPropertyManager::OnDestroyPropertyHost(IZEMIDataItem* item)
{
    auto* target = static_cast<IPropertyHost**>(item->GetData());
    if (target == nullptr || *target == nullptr)
        return;
    // Only a host of the list is destroyed: one destroyed already, or one this manager never made,
    // is not this manager's to delete.
    const auto found = std::find_if(m_hosts.begin(), m_hosts.end(), [&](const auto& host) { return host.get() == *target; });
    // Release comes back to RemoveHost, which erases the entry, so the iterator must not be used
    // afterwards. The requester's pointer is not reset.
    if (found != m_hosts.end())
        (*found)->Release();
}

// Erasing the entry deletes the host that is calling, so the host must not touch its own members
// once this returns.
void CPropertyManager::RemoveHost(IPropertyHost* host)
{
    const auto found = std::find_if(m_hosts.begin(), m_hosts.end(), [&](const auto& own) { return own.get() == host; });
    if (found != m_hosts.end())
        m_hosts.erase(found);
}
