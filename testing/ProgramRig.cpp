/*
 * Runs the whole program inside a test and takes it down again. The constructor prepares the
 * configuration, the application object and the data manager; start needs these and a running
 * simulator before it creates the window. Controls are then found by id through the window, and
 * connect presses a button and waits for the link to show. While there is no window, the lookups
 * give null or an empty title and clicks fail.
 */
#include "testing/ProgramRig.h"

#include "app/shell/main/MainDlg.h"
#include "app/shell/program/App.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "testing/ShippedPlugins.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace testing_kit {

namespace {

constexpr int kRigWidth = 1200;
constexpr int kRigHeight = 800;
constexpr int kConnectLimitMs = 10000;

} // namespace

ProgramRig::ProgramRig(Prompts prompts, const QStringList& plugins)
    : m_plugins(plugins)
{
    if (prompts == Prompts::Scripted)
        m_prompt.emplace(std::make_shared<ScriptedPrompt>());
    // Read before the application object sets itself up, so the destructor can put back the folder
    // that was current here.
    m_previousAppDataDir = GetZmAppDataDir();
    QDir().mkpath(m_appData.appDataDir());
    // What the application object's start-up does before its window, the language aside (the
    // bundle is registered above).
    InitializeConfig();
    SetZmVersion(QStringLiteral("2.7"));
    m_app = std::make_unique<CApp>();
    SetZmBaseDir(CApp::GetProgramFolder());
    SetSession(QStringLiteral("ZEMI"));
    m_dataManagerLoaded = m_app->LoadDataManager();
    m_app->InitEnvironment();
}

ProgramRig::~ProgramRig()
{
    // The window goes first, because stopWindow still needs the application object to clear its
    // main window.
    stopWindow();
    m_app->ExitInstance();
    m_app.reset();
    SetZmAppDataDir(m_previousAppDataDir);
    UninitializeConfig();
    SetSession(QString());
}

bool ProgramRig::start(const QStringList& files, bool storePort)
{
    if (!m_dataManagerLoaded || !m_sim.isRunning())
        return false;
    // Written before the window exists, so that anything reading the port during its creation
    // finds the simulator's.
    if (storePort)
        SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"), m_sim.portPath());
    if (!SelectShippedPlugins(m_plugins))
        return false;
    m_app->SetCommandLine(files);
    m_window = std::make_unique<CSplitterDlg>();
    m_window->SetCommandLine(m_app->GetCommandLine());
    if (!m_window->Create())
        return false;
    m_window->resize(kRigWidth, kRigHeight);
    m_window->show();
    m_app->SetMainWindow(m_window.get());
    QApplication::processEvents();
    return mainDlg() != nullptr;
}

void ProgramRig::stopWindow()
{
    if (!m_window)
        return;
    // The application lets go of the pointer before the window behind it is destroyed.
    m_app->SetMainWindow(nullptr);
    m_window->hide();
    m_window->DestroyWindow();
    m_window.reset();
}

CMainDlg* ProgramRig::mainDlg() const
{
    return m_window ? m_window->GetMainDlg() : nullptr;
}

QWidget* ProgramRig::control(int id) const
{
    return m_window ? m_window->GetSubDlgItem(id) : nullptr;
}

bool ProgramRig::click(int id) const
{
    // The cast gives null for a missing control as well as for one that is not a button.
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    // isHidden asks only whether the button itself was hidden, so one inside a parent that is not
    // shown can still be clicked.
    if (button == nullptr || button->isHidden() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

QString ProgramRig::title() const
{
    return m_window ? m_window->windowTitle() : QString();
}

bool ProgramRig::connect()
{
    if (!click(CMainDlg::IDC_CONNECT))
        return false;
    // The dialog's state and the title must both agree within the limit of 10000 ms.
    return pumpUntil([this] { return mainDlg()->IsConnected() && title() == QStringLiteral("ZEMI (Connected)"); },
                     kConnectLimitMs);
}

} // namespace testing_kit
