#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/ZmBaseManager.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

class IBaseImport;

// The import library's hidden manager window on the bus: it owns the importers, answers the main
// window's "ZEMI_Import" with the open dialog over all their formats and hands each chosen file
// to one importer. Other libraries add importers with "ZEMI_RegisterImport".
class CImportManager : public CZmBaseManager, public CZEMIDataClient
{
    ZEMI_DECLARE_SUBMAP(CImportManager)

public:
    CImportManager();
    // Releases every importer of the list; a window that still exists goes with the object.
    ~CImportManager() override;

    // Makes the built-in importers, in the order of the filter list and of identification.
    void CreateImporters();
    // Joins the bus with the manager's window; false without a window or data manager.
    bool AttachToBus();

    void OnImport(IZEMIDataItem* item);
    // The open dialog and the dispatch of every chosen file.
    void SelectImportFile();
    void OnRegisterImport(IZEMIDataItem* item);
    void OnUnregisterImport(IZEMIDataItem* item);

    const QList<IBaseImport*>& GetImporters() const { return m_importers; }

protected:
    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;

private:
    void DispatchImportFile(const QString& path, int filterIndex, const QMap<int, int>& formats);
    void ResetCurrentFile();

    QList<IBaseImport*> m_importers;
    // Filter index of the open dialog -> importer, rebuilt at every import.
    QMap<int, IBaseImport*> m_filterMap;
    int m_currentFormat = -1;
    QString m_currentPath;
    IBaseImport* m_currentImporter = nullptr;
};
