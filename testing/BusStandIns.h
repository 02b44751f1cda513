#pragma once

// Bus clients that stand in for parts of the program a test does not run: the main window's side
// of a measurement and the main window as other windows find it. The legend is the real one
// (testing/RealLegend.h).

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

// The indexer's file viewer: answers "INDEXER_ShowViewer" by appending the files the test chose,
// as a user choosing them in the viewer would, and records the mode of each request.
class IndexViewerStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(IndexViewerStandIn)

public:
    // Given to every request, in order.
    QStringList chosenFiles;
    QList<int> modes;

private:
    void OnShowViewer(IZEMIDataItem* item);
};

} // namespace testing_kit
