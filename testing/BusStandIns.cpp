/*
 * Plays the main window, the measurement control's listener and the indexer's viewer on the bus,
 * so that a test can read afterwards what was sent. Handlers append to public lists in order of
 * arrival, and the two requests that expect an answer get it written through the item's data
 * pointer. Nothing here clears the lists, so a test that counts entries has to allow for earlier
 * messages.
 */
#include "testing/BusStandIns.h"

#include "common/messages/LegendRecords.h"
#include "common/text/ZEMIGuid.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QDir>
#include <QtCore/QThread>

#include <algorithm>

namespace testing_kit {

ZEMI_BEGIN_SUBMAP(MeasureControlRecorder)
    ZEMI_ON_MESSAGE(message::kZemiStopMeasure, 0, OnStopMeasure)
    ZEMI_ON_MESSAGE(message::kZemiDisconnect, 0, OnDisconnect)
    ZEMI_ON_MESSAGE(message::kZemiRescueTempFile, 0, OnRescueTempFile)
ZEMI_END_SUBMAP()

void MeasureControlRecorder::OnStopMeasure(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kZemiStopMeasure));
}

void MeasureControlRecorder::OnDisconnect(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kZemiDisconnect));
}

void MeasureControlRecorder::OnRescueTempFile(IZEMIDataItem* item)
{
    // Name and file id form one entry parted by a space, so id "f1" is heard as
    // "ZEMI_RescueTempFile f1".
    heard.append(QString::fromLatin1(message::kZemiRescueTempFile) + u' '
                 + *static_cast<const QString*>(item->GetData()));
}

// --- MainWindowStandIn ---------------------------------------------------------------------

ZEMI_BEGIN_SUBMAP(MainWindowStandIn)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kGraphAxisLogLin, 0, OnAxisLogLin)
    ZEMI_ON_MESSAGE(message::kGraphModifyLabels, 0, OnModifyLabels)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnGraphRepaint)
ZEMI_END_SUBMAP()

void MainWindowStandIn::OnGetMainDialog(IZEMIDataItem* item)
{
    *static_cast<QObject**>(item->GetData()) = this;
}

void MainWindowStandIn::OnAxisLogLin(IZEMIDataItem* item)
{
    // Position gives the meaning in the stored list: 0 is the graph type, 1 and 2 the horizontal
    // and vertical fields, 3 and 4 their logarithmic fields. An item without a record adds no
    // entry.
    const auto* record = static_cast<const tagAXISLOGLIN_DATA*>(item->GetData());
    if (record)
        axisLogLin.append({record->graphType, record->horizontal, record->vertical, record->horizontalLogarithmic,
                           record->verticalLogarithmic});
}

void MainWindowStandIn::OnModifyLabels(IZEMIDataItem*)
{
    // Shares its list with the repaint message, so a test can check which of the two came first.
    heard.append(QString::fromLatin1(message::kGraphModifyLabels));
}

void MainWindowStandIn::OnGraphRepaint(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kGraphRepaint));
}

// --- IndexViewerStandIn -------------------------------------------------------------------

ZEMI_BEGIN_SUBMAP(IndexViewerStandIn)
    ZEMI_ON_MESSAGE(message::kIndexerShowViewer, 0, OnShowViewer)
ZEMI_END_SUBMAP()

void IndexViewerStandIn::OnShowViewer(IZEMIDataItem* item)
{
    auto* request = static_cast<tagSHOWVIEWER_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    // Noted before the file list is looked at, so a request without a list still shows up in
    // modes.
    modes.append(request->mode);
    // Appends rather than replaces: a list that arrives with one file leaves with three when two
    // are chosen. chosenFiles is not used up, so the next request gets the same files.
    if (request->files != nullptr)
        request->files->append(chosenFiles);
}

} // namespace testing_kit
