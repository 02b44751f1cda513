#include "app/shell/main/MainDlg.h"

#include "app/setup/models/BuiltInModels.h"
#include "app/shell/GraphSettingBtn.h"
#include "app/shell/bottom/ButtomWnd.h"
#include "app/shell/tabs/NameplateTab.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "graph/models/BaseModel.h"
#include "platform/Library.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>

#include <iostream>

namespace {

// The database and analyzer libraries are loaded and kept for the program's life; loading the
// analyzer library creates its manager. Either may be absent.
constexpr char kDatabaseLibraryFile[] = "libZemiDatabase.so";
constexpr char kAnalyzerLibraryFile[] = "libZemiAnalyzer.so";
constexpr char kServiceModeFile[] = "AppData.xml";

} // namespace

bool CMainDlg::OnInitDialog()
{
    // The dialog is made a child pane without caption or frame by the top-level window's
    // CreateChild; the layout dialog's own start restores nothing for a child.
    LYTLayoutDialog::OnInitDialog();
    TranslateSystemMenu();
    setWindowIcon(m_icon);
    if (!m_pLogDlg)
        ShowLogWindow(false);

    if (!InitDataManagers()) {
        ShowStartupError("Error init data manager");
        return false;
    }
    CreateBottomWindow();
    if (!CreateModelsControl()) {
        ShowStartupError("Could not create the module control");
        return false;
    }
    if (!CreateFilterControl()) {
        ShowStartupError("Could not create the filter control");
        return false;
    }
    m_bLegendShown = m_bActionsShown = m_bModelsShown = true;
    m_bFilterShown = false;
    InitLayoutControls();
    RecordControlRects();
    RebuildLayout();
    setWindowTitle(CGettext::Get()->Translate("ZEMI (Disconnected)"));

    StartStateThread();
    InitTabControl();
    InitTabs();
    InitStateButtons();
    UpdateStateButtons();

    m_databaseLibrary = platform::loadProgramLibrary(QLatin1String(kDatabaseLibraryFile));
    // The views before the models: a view tab's graphs must be on the bus when models are applied.
    LoadStandardViews();
    LoadCustomViews();
    RegisterBuiltInModels();
    LoadCustomModels();
    m_analyzerLibrary = platform::loadProgramLibrary(QLatin1String(kAnalyzerLibraryFile));
    LoadPlugins();
    ReadServiceMode();
    CheckFirstPresetButton();
    ReloadGraphSettings();
    ApplySavedModels();

    if (m_pBottomWnd)
        m_pBottomWnd->LayoutChildren();
    ZEMIShowDlgItem(this, IDC_STATIC_1008, false);
    for (const QString& path : CommandLineFiles())
        OpenFileFromCommandLine(path);
    if (ZmGetZemiModel() == 1)
        platform::postWindowMessage(this, WM_COMMAND, kConnectCommand, 0);
    m_bStarted = true;
    return true;
}

void CMainDlg::ShowStartupError(const char* englishText)
{
    TransMessageBox(CGettext::Get()->Translate(englishText), platform::prompt::Ok);
}

CNameplateTab* CMainDlg::InitTabs()
{
    // The dialog is on the bus by now, so the page's subscriptions come after the dialog's own
    // priority-1 ones and the page follows a selection after the dialog.
    CNameplateTab* nameplate = m_viewTabs->InitTabs();
    CheckFirstPresetButton();
    return nameplate;
}

int CMainDlg::CheckedPresetIndex() const
{
    for (size_t index = 0; index < m_presetButtons.size(); ++index) {
        if (m_presetButtons[index] && m_presetButtons[index]->isChecked())
            return static_cast<int>(index);
    }
    return -1;
}

void CMainDlg::CheckFirstPresetButton()
{
    m_presetButtons[0]->setChecked(true);
    m_presetButtons[0]->update();
}

void CMainDlg::RegisterBuiltInModels()
{
    ::RegisterBuiltInModels();
}

void CMainDlg::ReadServiceMode()
{
    ZemiXML::XmlDocument document;
    if (!ZemiXML::LoadDocument(document, QDir(GetZmAppDataDir()).filePath(QLatin1String(kServiceModeFile))))
        return;
    const ZemiXML::XmlNode root = ZemiXML::GetFirstChild(document, QStringLiteral("ZemicoreAppData"));
    const ZemiXML::XmlNode serviceMode = ZemiXML::GetFirstChild(root, QStringLiteral("ServiceMode"));
    for (ZemiXML::XmlNode id = ZemiXML::GetFirstChild(serviceMode, QStringLiteral("Id")); id;
         id = ZemiXML::GetNextSibling(id, QStringLiteral("Id"))) {
        const QString item = ZemiXML::GetChildText(id);
        if (item.isEmpty())
            continue;
        tagSTATEMENUITEM_DATA state{QString::fromLatin1(kMainMenuName), QString::fromLatin1(kServiceModePrefix),
                                    QString::fromLatin1(kServiceModeState), item};
        ZEMISendMessage(message::kMenuStateMenuItem, &state);
    }
}

void CMainDlg::ApplySavedModels()
{
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    if (registered.models == nullptr)
        return;
    // A copy: applying a model may change the registered list.
    const QList<IBaseModel*> models = *registered.models;
    for (IBaseModel* model : models) {
        const QString ident = model ? model->GetUniqueIdent() : QString();
        if (ident.isEmpty()
            || GetConfigString(QStringLiteral("Models"), ident, QStringLiteral("0")) != QLatin1String("1"))
            continue;
        IBaseModel* clone = model->Clone();
        if (clone == nullptr)
            continue;
        clone->LoadOptions();
        tagAPPLYMODEL_DATA apply{-1, -1, clone};
        // Off the bus nobody takes the clone, which would be lost.
        if (!ZEMISendMessage(message::kGraphApplyModel, &apply))
            clone->Delete();
    }
}

QStringList CMainDlg::CommandLineFiles() const
{
    const bool quoted = m_strCommandLine.contains(QLatin1Char('"'));
    const QStringList segments = m_strCommandLine.split(quoted ? QLatin1Char('"') : QLatin1Char(' '));
    QStringList paths;
    for (const QString& segment : segments) {
        const QString path = quoted ? segment.trimmed() : segment;
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void CMainDlg::OpenFileFromCommandLine(const QString& path)
{
    // The legend empties the text when it has the file open.
    QString probe = path;
    SendOnBus(message::kGraphFileExists, -1, &probe, this);
    if (probe.isEmpty()) {
        TransMessageBox(CGettext::Get()->Translate("File already opened."), platform::prompt::Ok);
    } else {
        tagOPENFILE_DATA open{true, path};
        SendOnBus(message::kZemiOpenFile, -1, &open, this);
        // The open helper empties the path when it could not open the file.
        if (open.path.isEmpty())
            std::cout << "Could not open file: " << path.toStdString() << std::endl;
        else
            std::cout << "Opened file: " << path.toStdString() << std::endl;
    }
    ZEMISendMessage(message::kGraphRepaint, nullptr);
}
