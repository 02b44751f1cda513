/*
 * Connects two bus messages to the handlers that collect sweep ids.
 */
#include "analyzer/tests/AnalyzerFixture.h"

ZEMI_BEGIN_SUBMAP(RawDataCounter)
    ZEMI_ON_MESSAGE(message::kGraphAcquireRawData, 1, OnAcquire)
    ZEMI_ON_MESSAGE(message::kGraphSweepValuesUpdated, 1, OnAnnounced)
ZEMI_END_SUBMAP()
