/*
 * Maps bus names to the recording client's handlers; "Twice" and "T2" are entered twice and "E" as
 * both message and error, so tests can observe which handlers run.
 */
#include "datamanager/tests/BusClients.h"

#include "common/messages/DataMessages.h"

ZEMI_BEGIN_SUBMAP(RecordingClient)
    ZEMI_ON_MESSAGE("X", 0, OnX)
    ZEMI_ON_MESSAGE(message::kDataOpenFile, 0, OnOpenFile)
    ZEMI_ON_MESSAGE("Twice", 0, OnX)
    ZEMI_ON_MESSAGE("Twice", 0, OnXAgain)
    ZEMI_ON_TEXTREPLY("T", 0, OnText)
    ZEMI_ON_TEXTREPLY("T2", 0, OnText)
    ZEMI_ON_TEXTREPLY("T2", 0, OnTextAgain)
    ZEMI_ON_MESSAGE("E", 0, OnX)
    ZEMI_ON_MESSAGE("Kelvin", 0, OnX)
    ZEMI_ON_ERROR("E", 0, OnError)
    ZEMI_ON_REQUEST("R", 0, OnRequest)
    ZEMI_ON_COMMAND("C", "Go", 0, OnCommandGo)
    ZEMI_ON_COMMAND("C", "Stop", 0, OnCommandStop)
ZEMI_END_SUBMAP()
