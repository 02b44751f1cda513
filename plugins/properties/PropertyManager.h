#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/ZmBaseManager.h"
#include "plugins/properties/PropertyHost.h"

#include <memory>
#include <vector>

struct tagCHANGEPROPERTIES_DATA;
struct tagDECLARATION_DATA;

// The properties plug-in's hidden manager window: it answers the legend's and the set-up dialogs'
// requests to edit properties with the properties dialog, opens the multi-properties and the
// declarations dialogs, and lends property hosts. It keeps the hosts it made, in creation order,
// and deletes those still left when it goes. Main thread only.
class CPropertyManager : public CZmBaseManager, public CZEMIDataClient, private IPropertyHostOwner
{
    ZEMI_DECLARE_SUBMAP(CPropertyManager)

public:
    CPropertyManager();
    ~CPropertyManager() override;

    // Joins the bus with the manager's window; false without a window or data manager.
    bool AttachToBus();

    // The hosts made and not yet destroyed, in creation order.
    std::vector<IPropertyHost*> GetHosts() const;

protected:
    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;

private:
    void OnGraphChangeProperties(IZEMIDataItem* item);
    void OnChangeProperties(IZEMIDataItem* item);
    void OnChangeMultiProperties(IZEMIDataItem* item);
    void OnManageProperties(IZEMIDataItem* item);
    void OnChangeDefinedProperties(IZEMIDataItem* item);
    void OnCreatePropertyHost(IZEMIDataItem* item);
    void OnDestroyPropertyHost(IZEMIDataItem* item);

    // Runs the properties dialog on a host of one category of the name, filled from the record;
    // on OK the names and values are rewritten from the host, category by category, item by item.
    void EditProperties(const QString& categoryName, const QList<tagDECLARATION_DATA>* declarations,
                        const QStringList& names, const QStringList& values, QStringList& editedNames,
                        QStringList& editedValues);

    void RemoveHost(IPropertyHost* host) override;

    std::vector<std::unique_ptr<CPropertyHost>> m_hosts;
};
