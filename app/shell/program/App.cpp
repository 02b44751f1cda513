#include "app/shell/program/App.h"

#include "app/shell/program/MainMenu.h"
#include "app/shell/program/SplitterDlg.h"
#include "app/shell/program/TerminationSignals.h"
#include "common/bus/IZEMIComDataManager.h"
#include "common/bus/ZEMISend.h"
#include "common/crash/CrashReport.h"
#include "app/shell/language/LanguageDlg.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/main/MainDlg.h"
#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "config/ZemiConfig.h"
#include "language/ZemiLanguage/ZemiLanguage.h"
#include "platform/Library.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr char kSession[] = "ZEMI";
// The data manager library of the program folder; tests name another.
QString g_dataLibraryFile = QStringLiteral("libZemiData.so");
constexpr char kDataManagerFactory[] = "CreateComDataManager";
// The documents shipped beside the program and copied once into the application-data folder.
const char* const kDefaultDocuments[] = {"AppData.xml", "UserAppData.xml", "IndexSearch.xml", "Analyzer.xml",
                                         "Properties.xml"};

CApp* g_runningApp = nullptr;
// The resource loader is kept for the process's life: registered resources point into the bundle
// it holds, and any later start in the same process reuses it.
zemilanguage::IResource* g_resourceLoader = nullptr;

using CreateComDataManagerFunc = IZEMIComDataManager* (*)();

QString joinedPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void reportStartupStop(const char* why)
{
    std::fprintf(stderr, "ZemiUI: start-up stopped: %s\n", why);
}

// The application's event filter that lets the application object translate accelerators.
class AcceleratorFilter : public QObject
{
public:
    explicit AcceleratorFilter(CApp& app)
        : m_app(app)
    {
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        return m_app.ProcessMessageFilter(receiver, event);
    }

private:
    CApp& m_app;
};

// True when keys pressed in the window may give accelerators: the top-level window itself or a
// modeless window of the program; a modal dialog keeps its keys.
bool takesAccelerators(const QWidget* window, const QWidget* mainWindow)
{
    return window == mainWindow || window->windowModality() == Qt::NonModal;
}

} // namespace

CApp::CApp()
{
    g_runningApp = this;
}

CApp::~CApp()
{
    SetMainWindow(nullptr);
    ExitInstance();
    if (g_runningApp == this)
        g_runningApp = nullptr;
}

CApp* CApp::Get()
{
    return g_runningApp;
}

void CApp::SetCommandLine(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(QLatin1Char('"') + argument + QLatin1Char('"'));
    m_commandLine = quoted.join(QLatin1Char(' '));
}

int CApp::Run()
{
    if (!InitInstance())
        return 1;
    int result = 0;
    {
        CSplitterDlg window;
        window.SetCommandLine(m_commandLine);
        // The signals that ask a program to end close it as the close box does.
        CTerminationSignals signalsToClose(&window);
        SetMainWindow(&window);
        if (window.DoModal() < 0) {
            reportStartupStop("the top-level window could not start");
            result = 1;
        }
        SetMainWindow(nullptr);
    }
    ExitInstance();
    return result;
}

bool CApp::InitInstance()
{
    InitializeConfig();
    SetZmVersion(QStringLiteral("2.7"));
    SetZmBaseDir(GetProgramFolder());
    SetSession(QLatin1String(kSession));
    if (!SelectLanguage()) {
        platform::Prompt prompt;
        prompt.text = CGettext::Get()->Translate(
            "The resource file (ZEMIResource.rcc) not found or corrupt.\nReinstall or check your settings.");
        prompt.caption = CGettext::Get()->Translate("Language error");
        prompt.type = platform::prompt::IconStop;
        platform::showPrompt(prompt);
        reportStartupStop("the resource bundle is missing");
        return false;
    }
    if (!LoadDataManager()) {
        reportStartupStop("the data manager could not be created");
        return false;
    }
    InitEnvironment();
    return true;
}

void CApp::ExitInstance()
{
    if (m_dataManager != nullptr) {
        ZEMISetDataManager(nullptr);
        m_dataManager->Delete();
        m_dataManager = nullptr;
    }
    m_dataLibrary.reset();
}

bool CApp::SelectLanguage()
{
    if (g_resourceLoader == nullptr)
        g_resourceLoader = GetResource();
    if (g_resourceLoader == nullptr)
        return false;
    CGettext::Get()->SetLocale(GetLanguageSetting());
    // Without the bundle the user may choose another language and try again, or give up.
    while (!g_resourceLoader->Load()) {
        CSetLangDlg dialog;
        const int result = dialog.DoModal();
        if (result == CSetLangDlg::IDCANCEL)
            return false;
        if (result != CSetLangDlg::IDOK)
            break;
        CGettext::Get()->SetLocale(GetLanguageSetting());
    }
    return g_resourceLoader->AttachResources();
}

QString CApp::SetDataLibraryFile(const QString& fileName)
{
    return std::exchange(g_dataLibraryFile, fileName);
}

zemilanguage::IResource* CApp::SetResourceLoader(zemilanguage::IResource* loader)
{
    return std::exchange(g_resourceLoader, loader);
}

bool CApp::LoadDataManager()
{
    // The windows load and free their own references to the library while the data manager made
    // from it lives on until ExitInstance: the library's code must stay mapped until then, so it
    // is never unloaded.
    m_dataLibrary = std::make_unique<QLibrary>(QDir(platform::programFolder()).absoluteFilePath(g_dataLibraryFile));
    m_dataLibrary->setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_dataLibrary->load()) {
        m_dataLibrary.reset();
        return false;
    }
    const auto factory = reinterpret_cast<CreateComDataManagerFunc>(m_dataLibrary->resolve(kDataManagerFactory));
    if (factory == nullptr)
        return false;
    // A factory that makes nothing leaves no bus: every window would start without one.
    m_dataManager = factory();
    if (m_dataManager == nullptr)
        return false;
    ZEMISetDataManager(m_dataManager);
    return true;
}

void CApp::InitEnvironment()
{
    const QString appData = joinedPath(ZmGetAppDataPath(), QLatin1String(kSession));
    SetZmAppDataDir(appData);
    ZEMICreateDirectory(appData);
    const QString documents = joinedPath(ZmGetMyDocumentsPath(), QLatin1String(kSession));
    SetZmMyDocumentsDir(documents);
    ZEMICreateDirectory(documents);

    SetSession(QLatin1String(kSession));
    SetZmSessionFile(QLatin1String(kSession));
    SetZmAppName(QLatin1String(kSession));

    const QString base = GetZmBaseDir();
    for (const char* name : kDefaultDocuments)
        ZEMICopyFileIfAbsent(joinedPath(base, QLatin1String(name)), joinedPath(appData, QLatin1String(name)));
    ZEMICopyFileIfAbsent(joinedPath(base, GetZmSessionFile()), joinedPath(appData, GetZmSessionFile()));

    const QString program = ZmGetModulePath();
    const QString standard = GetStandardSetting();
    const struct
    {
        QString folder;
        QString target;
        const char* mask;
    } folders[] = {
        {QStringLiteral("CustomModels"), appData, "*.model"},
        {QStringLiteral("StandardViews"), appData, "*.view"},
        {QStringLiteral("CustomViews"), appData, "*.view"},
        {QStringLiteral("MeasData"), appData, "*.xml"},
        {QStringLiteral("MeasData/") + standard, appData, "*.xml"},
        {QStringLiteral("Templates"), documents, "*.doc"},
    };
    for (const auto& entry : folders)
        CopyDefaultFolder(joinedPath(program, entry.folder), joinedPath(entry.target, entry.folder),
                          QLatin1String(entry.mask));
    CZmConfig::SetSession(QLatin1String(kSession));
}

void CApp::CopyDefaultFolder(const QString& source, const QString& target, const QString& mask)
{
    const QFileInfoList files = QDir(source).entryInfoList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
    if (files.isEmpty())
        return;
    ZEMICreateDirectory(target);
    for (const QFileInfo& file : files)
        ZEMICopyFileIfAbsent(file.filePath(), joinedPath(target, file.fileName()));
}

QString CApp::GetProgramFolder()
{
    return ZmGetModulePath() + QLatin1Char('/');
}

QString CApp::GetLanguageSetting()
{
    return GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("en"));
}

bool CApp::DisableHotkeys()
{
    // Only the main thread takes the accelerators, so a second disable succeeds again, as a
    // recursive lock would let it.
    m_hotkeysHeld = true;
    m_hotkeysEnabled = false;
    return true;
}

bool CApp::EnableHotkeys()
{
    if (!m_hotkeysHeld)
        return false;
    m_hotkeysHeld = false;
    m_hotkeysEnabled = true;
    return true;
}

void CApp::SetMainWindow(CSplitterDlg* window)
{
    m_mainWindow = window;
    if (window != nullptr && !m_acceleratorFilter && QCoreApplication::instance() != nullptr) {
        m_acceleratorFilter = std::make_unique<AcceleratorFilter>(*this);
        QCoreApplication::instance()->installEventFilter(m_acceleratorFilter.get());
    } else if (window == nullptr) {
        m_acceleratorFilter.reset();
    }
}

bool CApp::ProcessMessageFilter(QObject* receiver, QEvent* event)
{
    const bool keyPress = event->type() == QEvent::KeyPress;
    if (!keyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!m_hotkeysEnabled || !m_mainWindow || m_mainWindow->GetMainDlg() == nullptr)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (widget == nullptr || !takesAccelerators(widget->window(), m_mainWindow))
        return false;
    const int command = AcceleratorCommandOf(*static_cast<QKeyEvent*>(event));
    if (command == 0)
        return false;
    // The override claims the key before any shortcut (a menu mnemonic) may take it; the press
    // that follows gives the command.
    event->accept();
    if (keyPress)
        platform::postWindowMessage(m_mainWindow->GetMainDlg(), WM_COMMAND, static_cast<quintptr>(command), 0);
    return true;
}

QString GetStandardSetting()
{
    return GetConfigString(QStringLiteral("Settings"), QStringLiteral("Standard"), QStringLiteral("IEEE"));
}

bool DisableAppHotkeys()
{
    CApp* app = CApp::Get();
    return app != nullptr && app->DisableHotkeys();
}

CHotkeyImob::CHotkeyImob(bool disable)
{
    if (disable)
        DisableAppHotkeys();
}

CHotkeyImob::~CHotkeyImob()
{
    if (CApp* app = CApp::Get())
        app->EnableHotkeys();
}

int RunZemiUI(int argc, char** argv)
{
    std::optional<QApplication> application;
    if (QCoreApplication::instance() == nullptr)
        application.emplace(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();
    InstallCrashHandlers(programFolder, joinedPath(ZmGetAppDataPath(), QLatin1String(kSession)),
                         joinedPath(programFolder, QStringLiteral("VeyCrashReport")));
    SetCrashPlace(u"ExceptionAttacher - AfxWinMain");

    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    CApp app;
    app.SetCommandLine(arguments);
    return app.Run();
}
