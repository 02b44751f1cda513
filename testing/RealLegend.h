#pragma once

// The real legend for tests and benchmarks that run without the main window: it is made as the
// main window's legend pane makes it (the graph library loaded by path, "CreateKLegendObject",
// the window joined to the bus and subscribed at priority 1 to the five messages of an opening
// and a measurement) and spoken to only through named messages. A passive recorder at priority 1
// sees the records before the legend takes them.

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/MeasurementRecords.h"
#include "common/ui/KLegendCtrlInterface.h"

#include <QtCore/QLibrary>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

class QThread;

namespace testing_kit {

// Hears what is sent to the legend, at priority 1, and takes nothing.
class LegendRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(LegendRecorder)

public:
    // One message as it arrived, before the legend took it: the key it names (a path, a file or
    // sweep id; the sweep name of an allocation), the points of a whole curve (the width of
    // "GRAPH_SetSweepWidth", the state of "GRAPH_SetReadOnly") and the thread it ran on.
    struct Heard
    {
        QString name;
        QString key;
        int points = 0;
        QThread* thread = nullptr;
    };

    QList<Heard> journal;
    // Live points as they were sent.
    QList<tagMEASVALUES_DATA> points;
    // The parameter of each "ZEMI_EndCurveData".
    QList<int> endsOfData;
    // The text of each "ZEMI_MeasMeasured".
    QStringList measured;

    QStringList names() const;
    QList<Heard> heardOf(const QString& name) const;

protected:
    // While set, nothing is recorded: the legend's own questions from the test are not heard.
    mutable bool m_quiet = false;

private:
    void hear(const char* name, const QString& key, int points = 0);
    void OnOpeningFile(IZEMIDataItem* item);
    void OnOpenedFile(IZEMIDataItem* item);
    QString OnAllocateFile(IZEMIDataItem* item);
    QString OnAllocateSweep(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    void OnRenameSweep(IZEMIDataItem* item);
    void OnFullCurveData(IZEMIDataItem* item);
    void OnSetReadOnly(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);
    void OnSetSweepProperty(IZEMIDataItem* item);
    void OnSetSelectedFile(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    void OnMeasMeasured(IZEMIDataItem* item);
    void OnRepaint(IZEMIDataItem* item);
    void OnSetSweepWidth(IZEMIDataItem* item);
    void OnTranslateSweepId(IZEMIDataItem* item);
    void OnGetSweepColor(IZEMIDataItem* item);
    void OnGetNextColor(IZEMIDataItem* item);
    void OnFileExists(IZEMIDataItem* item);
    void OnGetFileIdFromSweepId(IZEMIDataItem* item);
    void OnGetMeasureSweep(IZEMIDataItem* item);
};

class RealLegend : public LegendRecorder
{
public:
    struct File
    {
        QString key;
        QString name;
        bool readOnly = false;
    };
    struct Sweep
    {
        QString key;
        QString fileKey;
        QString name;
        // 0x00BBGGRR
        quint32 color = 0;
        bool readOnly = false;
        QList<QPair<QString, QString>> properties;
        std::vector<tagRAWPOINT_DATA> curve;
    };

    RealLegend() = default;
    ~RealLegend() override;
    RealLegend(const RealLegend&) = delete;
    RealLegend& operator=(const RealLegend&) = delete;

    // Loads the graph library (GetKGraphLibraryPath), makes the legend and joins it to the
    // published data manager; false when any step fails.
    bool create();
    // Ends the legend before the bus goes; the destructor calls it.
    void destroy();
    QObject* window() const { return m_window; }

    QString allocateFile(const QString& path) const;
    QString allocateSweep(const QString& fileId, const QString& name) const;
    void selectSweep(const QString& sweepId) const;
    // "GRAPH_StartMeasure" from the sender for the selected sweep.
    void startMeasure(QObject* sender = nullptr, int param = 0) const;
    // The points the sweep holds, in stored order.
    std::vector<tagRAWPOINT_DATA> pointsOf(const QString& sweepId) const;
    bool isMeasured(const QString& sweepId) const;
    QString measuringSweep() const;
    QStringList fileIds() const;
    // The sweep ids of a file, in file order.
    QStringList sweepIds(const QString& fileId) const;
    QString fileName(const QString& fileId) const;
    QString sweepName(const QString& sweepId) const;
    quint32 colour(const QString& sweepId) const;
    bool isReadOnly(const QString& id) const;
    QString selectedFile() const;
    // True when a file of that path is open in the legend.
    bool holdsFile(const QString& path) const;
    // Closes the file as "ZEMI_CloseFile" does.
    void closeFile(const QString& fileId) const;
    void closeAllFiles() const;

    // What the legend holds now, files in legend order, sweeps in file order.
    QList<File> files() const;
    QList<Sweep> sweeps() const;
    std::optional<Sweep> sweep(const QString& key) const;

private:
    Sweep snapshot(const QString& fileKey, const QString& key) const;
    // Sends to the legend without recording.
    bool send(const char* name, void* data, QObject* sender = nullptr, int param = 0) const;
    QString ask(const char* name, void* data) const;

    QLibrary m_library;
    IKLegendCtrl* m_control = nullptr;
    QPointer<QObject> m_window;
};

} // namespace testing_kit
