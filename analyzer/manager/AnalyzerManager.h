#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/ZmBaseManager.h"

#include <QtCore/QList>

class IBaseAnalyzer;

// The analyzer library's hidden manager window on the bus: it owns the registered analyzers,
// keeps the list of those that have a tab (borrowed from the registry) and answers the
// ANALYZER_ messages.
class CAnalyzerManager : public CZmBaseManager, public CZEMIDataClient
{
    ZEMI_DECLARE_SUBMAP(CAnalyzerManager)

public:
    CAnalyzerManager();
    // Releases every registered analyzer once; a window that still exists goes with the object.
    ~CAnalyzerManager() override;

    // Makes the built-in analyzers once the window exists.
    bool OnCreateManager() override;
    void CreateAnalyzers();
    // Joins the bus with the manager's window; false without a window or data manager.
    bool AttachToBus();

    void OnRegisterAnalyzer(IZEMIDataItem* item);
    void OnUnregisterAnalyzer(IZEMIDataItem* item);
    void OnAquireAnalyzer(IZEMIDataItem* item);
    void OnActivateAnalyzer(IZEMIDataItem* item);
    void OnDeactivateAnalyzer(IZEMIDataItem* item);
    void OnChangeAnalyzer(IZEMIDataItem* item);

    const QList<IBaseAnalyzer*>& GetRegistry() const { return m_registry; }
    const QList<IBaseAnalyzer*>& GetActive() const { return m_active; }

protected:
    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;

private:
    QList<IBaseAnalyzer*> m_registry;
    QList<IBaseAnalyzer*> m_active;
};
