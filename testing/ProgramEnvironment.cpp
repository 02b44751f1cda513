#include "testing/ProgramEnvironment.h"

#include "app/shell/program/App.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "testing/ShippedPlugins.h"

namespace testing_kit {

ProgramEnvironment::ProgramEnvironment()
    : m_previousAppDataDir(GetZmAppDataDir())
    , m_app(std::make_unique<CApp>())
{
    // As the application object's start-up sets it before the environment.
    SetZmBaseDir(CApp::GetProgramFolder());
    m_app->InitEnvironment();
    // The shipped settings start plug-ins: a window made here starts none, as before there were any.
    SelectShippedPlugins({});
}

ProgramEnvironment::~ProgramEnvironment()
{
    m_app.reset();
    SetZmAppDataDir(m_previousAppDataDir);
    UninitializeConfig();
}

} // namespace testing_kit
