/*
 * Two bus clients serve the tests of the new-test pages. One answers requests by writing through
 * the pointer in the data item and notes what it was asked; the other leaves the item untouched
 * and logs the message. Tests set the public members before driving a page and read them
 * afterwards. Nothing here resets counts or lists, so they add up over the object's life.
 */
#include "app/setup/newtest/tests/NewTestStandIns.h"

#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Timing.h"

namespace newtest_test {

ZEMI_BEGIN_SUBMAP(NewTestStandIns)
    ZEMI_ON_MESSAGE(message::kIndexerShowViewer, 0, OnShowViewer)
    ZEMI_ON_MESSAGE(message::kZemiWorking, 0, OnWorking)
    ZEMI_ON_MESSAGE(message::kAppFocusTab, 0, OnFocusTab)
ZEMI_END_SUBMAP()

void NewTestStandIns::OnShowViewer(IZEMIDataItem* item)
{
    auto* viewer = static_cast<tagSHOWVIEWER_DATA*>(item->GetData());
    // Counted before the data is checked, so a request without a file list still counts as shown.
    ++viewerShown;
    // The choice is appended, so names already in the sender's list stay; an empty viewerChoice
    // leaves the list unchanged.
    if (viewer != nullptr && viewer->files != nullptr)
        viewer->files->append(viewerChoice);
}

void NewTestStandIns::OnWorking(IZEMIDataItem* item)
{
    auto* working = static_cast<bool*>(item->GetData());
    // The busy period starts at the first ask, not when the object is built, and the timer is
    // never restarted, so one object is busy for one period only.
    if (workingAsked++ == 0)
        m_sinceFirstAsk.start();
    // The flag is only ever raised, so a sender has to start it at false. If scaling leaves a
    // busyFor of 200 unchanged, asks at 0 and 150 ms are told busy and one at 200 ms is not.
    if (working != nullptr && busyFor > 0 && m_sinceFirstAsk.elapsed() < platform::scaledMilliseconds(busyFor))
        *working = true;
}

void NewTestStandIns::OnFocusTab(IZEMIDataItem* item)
{
    // Repeated indexes are kept, so a test can also tell how often a tab was requested.
    if (const auto* tab = static_cast<const int*>(item->GetData()))
        focusedTabs.append(*tab);
}

ZEMI_BEGIN_SUBMAP(NewTestTraffic)
    ZEMI_ON_MESSAGE(message::kDataBeginTransaction, 1, OnBeginTransaction)
    ZEMI_ON_MESSAGE(message::kDataSetDeclareData, 1, OnSetDeclareData)
    ZEMI_ON_MESSAGE(message::kDataZemiGetFirstRecord, 1, OnGetFirstRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiAddRecord, 1, OnAddRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiAddSweep, 1, OnAddSweep)
    ZEMI_ON_MESSAGE(message::kGraphGetNextColor, 1, OnGetNextColor)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepInfo, 1, OnSetSweepInfo)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepProperties, 1, OnSetSweepProperties)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepBands, 1, OnSetSweepBands)
    ZEMI_ON_MESSAGE(message::kDataEndTransaction, 1, OnEndTransaction)
ZEMI_END_SUBMAP()

void NewTestTraffic::OnBeginTransaction(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataBeginTransaction));
}

void NewTestTraffic::OnSetDeclareData(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataSetDeclareData));
}

void NewTestTraffic::OnGetFirstRecord(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataZemiGetFirstRecord));
}

void NewTestTraffic::OnAddRecord(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataZemiAddRecord));
}

void NewTestTraffic::OnAddSweep(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataZemiAddSweep));
}

void NewTestTraffic::OnGetNextColor(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kGraphGetNextColor));
}

void NewTestTraffic::OnSetSweepInfo(IZEMIDataItem* item)
{
    // The name is logged even when the item carries no data, so infoIdents can be shorter than the
    // matching entries in names.
    names.append(QString::fromLatin1(message::kDataZemiSetSweepInfo));
    if (const auto* info = static_cast<const tagSWEEPINFO_DATA*>(item->GetData()))
        infoIdents.append(info->ident);
}

void NewTestTraffic::OnSetSweepProperties(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataZemiSetSweepProperties));
}

void NewTestTraffic::OnSetSweepBands(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataZemiSetSweepBands));
}

void NewTestTraffic::OnEndTransaction(IZEMIDataItem*)
{
    names.append(QString::fromLatin1(message::kDataEndTransaction));
}

} // namespace newtest_test
