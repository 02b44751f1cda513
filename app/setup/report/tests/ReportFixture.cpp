/*
 * Routes a graph window's picture request to the handler that answers it.
 */
#include "app/setup/report/tests/ReportFixture.h"

namespace report_test {

ZEMI_BEGIN_SUBMAP(RecordingGraph)
    ZEMI_ON_MESSAGE(message::kGraphReportMetaFile, 0, OnReportMetaFile)
ZEMI_END_SUBMAP()

} // namespace report_test
