/*
 * Runs the plugin set through one shared manager and opens the window's modal dialogs. Loading
 * must set the folder name first; the plugin dialog then works on that same manager.
 */
#include "app/shell/main/MainDlg.h"

#include "app/shell/dialogs/AboutDlg.h"
#include "app/shell/dialogs/ChangeStandardDlg.h"
#include "app/shell/dialogs/FilenameSettingsDlg.h"
#include "app/shell/dialogs/OutputVoltageDlg.h"
#include "app/shell/main/LongCommand.h"
#include "app/shell/plugins/PluginsDlg.h"

namespace {

constexpr char kPluginFolderName[] = "ZmPlugins";
constexpr unsigned kSysCommandMask = 0xFFF0;
constexpr unsigned kSysCommandAbout = 0x0010;

} // namespace

bool CMainDlg::LoadPlugins()
{
    m_pluginManager.SetPluginFolderName(QString::fromLatin1(kPluginFolderName));
    // A failed load does not end the method: the plugins are unloaded, starting is still tried,
    // and the caller sees only that result.
    if (!m_pluginManager.LoadPlugins())
        m_pluginManager.UnloadPlugins();
    return m_pluginManager.StartPlugins();
}

void CMainDlg::UnloadPlugins()
{
    m_pluginManager.UnloadPlugins();
}

void CMainDlg::OnPlugins()
{
    CPluginsDlg dialog(this);
    dialog.SetPluginManager(&m_pluginManager);
    if (dialog.DoModal() == CPluginsDlg::IDOK)
        m_pluginManager.ApplyPluginSelection();
}

void CMainDlg::OnAbout()
{
    CAboutDlg dialog(this);
    dialog.DoModal();
}

bool CMainDlg::OnSysCommand(unsigned command)
{
    // The mask drops the low four bits, which Windows reserves in system commands: 0x0013 becomes
    // 0x0010 and opens the dialog, 0x0020 returns false.
    if ((command & kSysCommandMask) != kSysCommandAbout)
        return false;
    OnAbout();
    return true;
}

void CMainDlg::OnOutputVoltage()
{
    // Declared before the dialog, so the frame outlives it.
    CLongCommand frame(*this, tagLONGCOMMAND{});
    if (!frame.Begin())
        return;
    COutputVoltageDlg dialog(this);
    dialog.DoModal();
}

void CMainDlg::OnChangeStandard()
{
    CLongCommand frame(*this, tagLONGCOMMAND{});
    if (!frame.Begin())
        return;
    CChangeStandardDlg dialog(this);
    dialog.DoModal();
}

void CMainDlg::OnFilenameSettings()
{
    CFilenameSettingsDlg dialog(this);
    dialog.DoModal();
}
