#pragma once

// Bus clients that stand in for parts of the program a test does not run: the legend, and the
// main window's side of a measurement.

#include "common/messages/MeasurementRecords.h"
#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <vector>

class QThread;

namespace testing_kit {

// The legend: registers the files and sweeps it is sent, answers the questions about them,
// takes whole curves as the real legend does, names the sweep being measured and records every
// message it hears.
class LegendStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(LegendStandIn)

public:
    // One message as it arrived: the key it names (a path for the opening messages, the new key
    // for an allocation), the points of a curve and the thread it ran on.
    struct Heard
    {
        QString name;
        QString key;
        int points = 0;
        QThread* thread = nullptr;
    };

    struct File
    {
        QString key;
        QString path;
        bool readOnly = false;
    };

    struct Sweep
    {
        QString key;
        QString fileKey;
        QString name;
        // 0x00BBGGRR
        quint32 color = 0;
        int width = -1;
        bool readOnly = false;
        QList<QPair<QString, QString>> properties;
        std::vector<tagCURVEPOINT_DATA> curve;
    };

    // The colours handed out, in order, cycling.
    static const QList<quint32>& palette();

    // Names of the messages heard, in order.
    QStringList names() const;
    // The messages heard of one name, in order.
    QList<Heard> heardOf(const QString& name) const;
    const File* file(const QString& key) const;
    const Sweep* sweep(const QString& key) const;

    QList<Heard> journal;
    QList<File> files;
    QList<Sweep> sweeps;
    QString selectedFile;
    // Off: "GRAPH_GetNextColor" answers 255.
    bool paletteOn = true;

    // The sweep key and the id of the file that holds it.
    QHash<QString, QString> fileIdOfSweep;
    QString measuredSweep;

    QList<tagMEASVALUES_DATA> points;
    // The parameter of each "ZEMI_EndCurveData".
    QList<int> endsOfData;
    QStringList measured;

    // Sends "ZEMI_StartMeasure" for the sweep of the file and makes it the measured one.
    void startMeasure(const QString& fileName, const QString& sweep);

private:
    void hear(const char* name, const QString& key, int points = 0);
    File* findFile(const QString& key);
    Sweep* findSweep(const QString& key);
    quint32 nextColor();

    void OnOpeningFile(IZEMIDataItem* item);
    void OnOpenedFile(IZEMIDataItem* item);
    QString OnAllocateFile(IZEMIDataItem* item);
    QString OnAllocateSweep(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    void OnRenameSweep(IZEMIDataItem* item);
    void OnFullCurveData(IZEMIDataItem* item);
    void OnRepaint(IZEMIDataItem* item);
    void OnSetReadOnly(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);
    void OnSetSweepWidth(IZEMIDataItem* item);
    void OnSetSweepProperty(IZEMIDataItem* item);
    void OnSetSelectedFile(IZEMIDataItem* item);
    void OnTranslateSweepId(IZEMIDataItem* item);
    void OnGetSweepColor(IZEMIDataItem* item);
    void OnGetNextColor(IZEMIDataItem* item);
    void OnFileExists(IZEMIDataItem* item);
    void OnGetFileIdFromSweepId(IZEMIDataItem* item);
    void OnGetMeasureSweep(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    void OnMeasMeasured(IZEMIDataItem* item);

    int m_nextColor = 0;
};

// Records "ZEMI_StopMeasure", "ZEMI_Disconnect" and "ZEMI_RescueTempFile" (with its file id).
class MeasureControlRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MeasureControlRecorder)

public:
    QStringList heard;

private:
    void OnStopMeasure(IZEMIDataItem* item);
    void OnDisconnect(IZEMIDataItem* item);
    void OnRescueTempFile(IZEMIDataItem* item);
};

// The program's main window as other windows find it: it answers "ZEMI_GetMainDialog" with
// itself, so that dialogs and zoom windows have their parent, and records the axis scales the
// graphs announce.
class MainWindowStandIn : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(MainWindowStandIn)

public:
    // Each "GRAPH_AxisLogLin" record heard: graph type, horizontal, vertical and the two
    // logarithmic fields.
    QList<QList<int>> axisLogLin;
    // Names of the graph window's other messages heard ("GRAPH_ModifyLabels", "GRAPH_Repaint").
    QStringList heard;

private:
    void OnGetMainDialog(IZEMIDataItem* item);
    void OnAxisLogLin(IZEMIDataItem* item);
    void OnModifyLabels(IZEMIDataItem* item);
    void OnGraphRepaint(IZEMIDataItem* item);
};

} // namespace testing_kit
