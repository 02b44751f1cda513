#include "app/setup/newtest/tests/NewTestStandIns.h"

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
    ++viewerShown;
    if (viewer != nullptr && viewer->files != nullptr)
        viewer->files->append(viewerChoice);
}

void NewTestStandIns::OnWorking(IZEMIDataItem* item)
{
    auto* working = static_cast<bool*>(item->GetData());
    if (workingAsked++ == 0)
        m_sinceFirstAsk.start();
    if (working != nullptr && busyFor > 0 && m_sinceFirstAsk.elapsed() < platform::scaledMilliseconds(busyFor))
        *working = true;
}

void NewTestStandIns::OnFocusTab(IZEMIDataItem* item)
{
    if (const auto* tab = static_cast<const int*>(item->GetData()))
        focusedTabs.append(*tab);
}

} // namespace newtest_test
