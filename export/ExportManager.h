#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/FileChooser.h"
#include "common/ui/ZmBaseManager.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class IBaseExport;

// The save dialog's filter list over a list of writers: one entry per format of every writer,
// in list order, indexes counted from 1.
struct ExportFilterList
{
    // The entries joined: "A (*.a)|*.a|B (*.b)|*.b|".
    QString text;
    QStringList entries;
    // Filter index -> the writer and its format number.
    QMap<int, IBaseExport*> exporters;
    QMap<int, int> formats;
};

// Null writers and writers without formats take no index.
ExportFilterList BuildExportFilterList(const QList<IBaseExport*>& exporters);

// The path with the extension appended when the path does not hold it anywhere (case-sensitive);
// "a.xml.old" stays as it is for ".xml". An empty extension changes nothing.
QString PathWithExportExtension(const QString& path, const QString& extension);

// Everything up to and including the last "/" or "\\"; empty when there is none.
QString ExportFolderOf(const QString& path);

// The export library's hidden manager window on the bus: it owns the writers, answers the main
// window's "ZEMI_Export" with one save dialog over all their formats and hands the chosen path
// and format to the writer that offered it.
class CExportManager : public CZmBaseManager, public CZEMIDataClient
{
    ZEMI_DECLARE_SUBMAP(CExportManager)

public:
    CExportManager();
    // Releases the writers from the head of the list; a window that still exists goes first.
    ~CExportManager() override;

    // Makes the built-in writers and lists them in the order of the save dialog.
    void CreateExporters();
    // Appends a writer to the list; the manager releases it.
    void AppendExporter(IBaseExport* exporter);
    // Joins the bus with the manager's window; false without a window or data manager.
    bool AttachToBus();

    void OnExport(IZEMIDataItem* item);
    // Runs the save dialog and fills the chosen path, writer and format; false when nothing is
    // to be written.
    bool SelectExportFile();
    // The filter list; fills the filter-index map and the writers' format numbers.
    QStringList BuildFilter(QMap<int, int>& formatOfIndex);
    // The chosen path and filter index, or an empty choice when the user cancelled.
    FileChoice ShowSaveDialog(const QStringList& entries);
    // Location_Object_sweep_date_time of the selected test, without the characters a file name
    // cannot hold; empty when no test is selected.
    QString GetDefaultFileName() const;
    // The folder the save dialog starts in: the one of the last export while it exists, else the
    // application's documents folder.
    QString StartFolder() const;
    // The default name with the extension of the preselected format; empty without a name.
    QString ProposedFileName() const;

    const QList<IBaseExport*>& GetExporters() const { return m_exporters; }
    int GetLastFilterIndex() const { return m_lastFilterIndex; }

protected:
    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;

private:
    void ResetChoice();
    // Asks before replacing a file that the extension rule named after the dialog had confirmed
    // another name; true when the path may be written.
    bool MayReplaceRenamedFile(const QString& chosenPath) const;

    QList<IBaseExport*> m_exporters;
    // Filter index of the save dialog -> writer, rebuilt at every export.
    QMap<int, IBaseExport*> m_filterMap;
    // The filter the save dialog preselects: 1 at first, then the user's last choice.
    int m_lastFilterIndex = 1;
    int m_chosenFormat = -1;
    QString m_chosenPath;
    IBaseExport* m_chosenExporter = nullptr;
};
