/*
 * Routes the graph indent and repaint broadcasts and three show-pane messages to the recorder's
 * handlers; the pane messages share one handler.
 */
#include "app/shell/views/tests/ViewsFixture.h"

ZEMI_BEGIN_SUBMAP(ViewBroadcastRecorder)
    ZEMI_ON_MESSAGE(message::kGraphIndentBroadcast, 0, OnIdentBroadcast)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnRepaint)
    ZEMI_ON_MESSAGE(message::kZemiShowLegend, 0, OnShowPane)
    ZEMI_ON_MESSAGE(message::kZemiShowModels, 0, OnShowPane)
    ZEMI_ON_MESSAGE(message::kZemiShowActions, 0, OnShowPane)
ZEMI_END_SUBMAP()
