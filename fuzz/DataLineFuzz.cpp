// The instrument's data lines as the data manager's hidden window hands them over: each line of
// the input through HandleMessage, after an end of data that arms the point warnings.
#include "fuzz/FuzzSupport.h"

#include "datamanager/router/ZEMIComDataManager.h"
#include "links/CommandSet.h"

#include <QtCore/QString>

#include <utility>

namespace {

CZEMIComDataManager* g_manager = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    g_manager = new CZEMIComDataManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_manager->HandleEndDataMessage(0, 0);
    // The bytes are cut into lines and kept as the serial link keeps them; a last line without
    // its line feed is handed over too.
    QString line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            g_manager->HandleMessage(0, std::exchange(line, QString()));
        else if (data[i] != '\r')
            line += QChar(command::receivedCharacter(data[i]));
    }
    g_manager->HandleMessage(0, line);
    return 0;
}
