/*
 * Turns command ids from buttons, menus, accelerators and posted messages into calls on the main
 * dialog. OnCommand tries the exit command first, then the range of dynamic menu ids, then the
 * fixed table, and its result tells the caller whether the id was known. Many of the handlers hold
 * no logic of their own: they send a bus message and leave the work to whoever receives it. Those
 * that bring up a modal dialog themselves, or have the labels dialog shown, first need a
 * CLongCommand frame whose Begin succeeds.
 */
#include "app/shell/language/LanguageDlg.h"
#include "app/shell/main/LongCommand.h"
#include "app/shell/main/MainDlg.h"

#include "app/shell/program/App.h"
#include "app/shell/program/MainMenu.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/ExportMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/ImportMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <array>

namespace {

// A command id and the handler it runs; several ids share a handler.
struct CommandRoute
{
    int id;
    // A plain function pointer and not a member pointer, so that one table can hold handlers
    // without arguments next to handlers called with a fixed index.
    void (*run)(CMainDlg& dialog);
};

// The handler is a template argument, so each instance is an ordinary function whose address is a
// constant, as the constexpr table needs.
template <void (CMainDlg::*Handler)()>
void runCommand(CMainDlg& dialog)
{
    (dialog.*Handler)();
}

// Binds the tab number at compile time: id 40059 maps to focusTab<1>, which calls OnFocusTab(1).
// The numbers start at 0.
template <int Index>
void focusTab(CMainDlg& dialog)
{
    dialog.OnFocusTab(Index);
}

// Binds the preset number in the same way: 1173 and 40037 both end in OnStateButton(3). The ids
// are not in preset order, so the number cannot be computed from the id.
template <int Preset>
void choosePreset(CMainDlg& dialog)
{
    dialog.OnStateButton(Preset);
}

// Button ids first, then the menu and accelerator ids of the same handler.
constexpr CommandRoute kCommandRoutes[] = {
    {1002, runCommand<&CMainDlg::OnConnect>},
    {40016, runCommand<&CMainDlg::OnConnect>},
    {40031, runCommand<&CMainDlg::OnConnect>},
    {1020, runCommand<&CMainDlg::OnDisconnect>},
    {40017, runCommand<&CMainDlg::OnDisconnect>},
    {40033, runCommand<&CMainDlg::OnDisconnect>},
    {40008, runCommand<&CMainDlg::OnConfigureCommunication>},
    {40022, runCommand<&CMainDlg::OnShutdownInstrument>},
    {40144, runCommand<&CMainDlg::OnUploadFirmware>},
    {40192, runCommand<&CMainDlg::OnOutputVoltage>},
    {1003, runCommand<&CMainDlg::OnStartMeasure>},
    {40020, runCommand<&CMainDlg::OnStartMeasure>},
    {40032, runCommand<&CMainDlg::OnStartMeasure>},
    {1005, runCommand<&CMainDlg::OnStopMeasure>},
    {40012, runCommand<&CMainDlg::OnStopMeasure>},
    {40021, runCommand<&CMainDlg::OnStopMeasure>},
    {1027, runCommand<&CMainDlg::OnNewTest>},
    {40046, runCommand<&CMainDlg::OnNewTest>},
    {40048, runCommand<&CMainDlg::OnNewTest>},
    {40023, runCommand<&CMainDlg::OnOpenFile>},
    {40028, runCommand<&CMainDlg::OnOpenFile>},
    {1029, runCommand<&CMainDlg::OnCloseFile>},
    {40052, runCommand<&CMainDlg::OnCloseFile>},
    {40053, runCommand<&CMainDlg::OnCloseFile>},
    {1028, runCommand<&CMainDlg::OnEditNameplate>},
    {40045, runCommand<&CMainDlg::OnEditNameplate>},
    {40049, runCommand<&CMainDlg::OnEditNameplate>},
    {1182, runCommand<&CMainDlg::OnAddSweep>},
    {40043, runCommand<&CMainDlg::OnAddSweep>},
    {40050, runCommand<&CMainDlg::OnAddSweep>},
    {1181, runCommand<&CMainDlg::OnDeleteSweep>},
    {40044, runCommand<&CMainDlg::OnDeleteSweep>},
    {40051, runCommand<&CMainDlg::OnDeleteSweep>},
    {40039, runCommand<&CMainDlg::OnDefaultBands>},
    {40040, runCommand<&CMainDlg::OnDefaultBands>},
    {40153, runCommand<&CMainDlg::OnChangeSweepColor>},
    {40154, runCommand<&CMainDlg::OnChangeSweepColor>},
    {40061, runCommand<&CMainDlg::OnExport>},
    {40181, runCommand<&CMainDlg::OnExport>},
    {40076, runCommand<&CMainDlg::OnImport>},
    {40077, runCommand<&CMainDlg::OnImport>},
    {1001, runCommand<&CMainDlg::OnShowIndexViewer>},
    {40176, runCommand<&CMainDlg::OnShowIndexViewer>},
    {1092, runCommand<&CMainDlg::OnGraphSettings>},
    {40015, runCommand<&CMainDlg::OnGraphSettings>},
    {40024, runCommand<&CMainDlg::OnGraphSettings>},
    {1087, choosePreset<0>},
    {40034, choosePreset<0>},
    {1172, choosePreset<1>},
    {40035, choosePreset<1>},
    {1174, choosePreset<2>},
    {40036, choosePreset<2>},
    {1173, choosePreset<3>},
    {40037, choosePreset<3>},
    {1175, choosePreset<4>},
    {40174, choosePreset<4>},
    {40132, runCommand<&CMainDlg::OnManageViews>},
    {40147, runCommand<&CMainDlg::OnChangeAnalyzer>},
    {40130, runCommand<&CMainDlg::OnChangeModel>},
    {40109, runCommand<&CMainDlg::OnModifyLabels>},
    {40058, focusTab<0>},
    {40059, focusTab<1>},
    {40060, focusTab<2>},
    {40127, focusTab<3>},
    {40064, runCommand<&CMainDlg::OnNextSweep>},
    {40065, runCommand<&CMainDlg::OnPrevSweep>},
    {40066, runCommand<&CMainDlg::OnNextFile>},
    {40067, runCommand<&CMainDlg::OnPrevFile>},
    {1031, runCommand<&CMainDlg::OnActivePageCommand>},
    {40057, runCommand<&CMainDlg::OnActivePageCommand>},
    {40062, runCommand<&CMainDlg::OnActivePageCommand>},
    {40019, runCommand<&CMainDlg::ToggleLogWindow>},
    {40025, runCommand<&CMainDlg::ToggleLogWindow>},
    {40073, runCommand<&CMainDlg::OnCopyGraph>},
    {40070, runCommand<&CMainDlg::OnCopyWindow>},
    {57607, runCommand<&CMainDlg::OnPrintReport>},
    {40187, runCommand<&CMainDlg::OnPrintReport>},
    {40159, runCommand<&CMainDlg::OnPlugins>},
    {40136, runCommand<&CMainDlg::OnAbout>},
    {40014, runCommand<&CMainDlg::OnChangeLanguage>},
    {40191, runCommand<&CMainDlg::OnChangeStandard>},
    {40072, runCommand<&CMainDlg::OnFilenameSettings>},
    {57670, runCommand<&CMainDlg::OnHelp>},
};

constexpr char kHelpFileName[] = "ZEMI Users manual.pdf";

} // namespace

bool CMainDlg::OnCommand(int commandId, qintptr lParam)
{
    // Handled apart from the table because its handler needs lParam, which tells a queued retry of
    // a close from a new request; table handlers get no lParam.
    if (commandId == kExitCommand) {
        OnExitCommand(lParam);
        return true;
    }
    // Both ends belong to the range. It is tested before the table, so a table entry with an id
    // inside the range would never run.
    if (commandId >= kFirstDynamicMenuCommand && commandId <= kLastDynamicMenuCommand) {
        OnPluginMenuCommand(commandId);
        return true;
    }
    // The first entry with the id wins and ends the search; a second entry for the same id would
    // have no effect.
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.id == commandId) {
            route.run(*this);
            return true;
        }
    }
    return false;
}

// Looks among the dialog's own controls first and falls back to the main window's lookup, so an id
// present in both places gives the dialog's control.
QWidget* CMainDlg::CommandButton(int id) const
{
    if (QWidget* own = ControlOfIdAnywhere(id))
        return own;
    // The legend pane's buttons (add and delete test) are asked of the main window.
    return ZEMIGetSubDlgItem(id);
}

void CMainDlg::OnExport()
{
    ZEMISendMessage(message::kZemiExport, nullptr);
}

void CMainDlg::OnImport()
{
    ZEMISendMessage(message::kZemiImport, nullptr);
}

void CMainDlg::OnChangeAnalyzer()
{
    ZEMISendMessage(message::kAnalyzerChangeAnalyzer, nullptr);
}

// The order matters: the model is changed first, the models are then recalculated, and the repaint
// comes last so that it can show the new results. No result is looked at, so the last two messages
// go out whatever the first one led to.
void CMainDlg::OnChangeModel()
{
    ZEMISendMessage(message::kGraphChangeModel, nullptr);
    ZEMISendMessage(message::kGraphRecalcModels, nullptr);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
}

void CMainDlg::OnModifyLabels()
{
    // The labels dialog is modal: no accelerator may start a command while it shows.
    CLongCommand frame(*this, tagLONGCOMMAND{});
    // The frame is a local of the whole function and so lasts until the send below has returned.
    if (!frame.Begin())
        return;
    ZEMISendMessage(message::kGraphModifyLabels, nullptr);
}

void CMainDlg::OnFocusTab(int index)
{
    // The message carries a pointer, so the index needs a variable of its own; it is valid only
    // until the send returns.
    int page = index;
    ZEMISendMessage(message::kAppFocusTab, &page);
}

void CMainDlg::OnNextSweep()
{
    ZEMISendMessage(message::kGraphMoveNextSweep, nullptr);
}

void CMainDlg::OnPrevSweep()
{
    ZEMISendMessage(message::kGraphMovePrevSweep, nullptr);
}

void CMainDlg::OnNextFile()
{
    ZEMISendMessage(message::kGraphMoveNextFile, nullptr);
}

void CMainDlg::OnPrevFile()
{
    ZEMISendMessage(message::kGraphMovePrevFile, nullptr);
}

void CMainDlg::ToggleLogWindow()
{
    // A log window that was never created counts as hidden: a null m_pLogDlg asks for it to be
    // shown, a visible one is hidden.
    ShowLogWindow(!m_pLogDlg || !m_pLogDlg->isVisible());
}

void CMainDlg::OnChangeLanguage()
{
    CLongCommand frame(*this, tagLONGCOMMAND{});
    // When Begin refuses, the language dialog is never built.
    if (!frame.Begin())
        return;
    RunChangeLanguageDialog();
}

void CMainDlg::RunChangeLanguageDialog()
{
    CChangeLangDlg dialog(this);
    dialog.DoModal();
}

QString CMainDlg::HelpFilePath()
{
    // Nothing is put between the two parts, so the program folder has to end in a separator.
    return CApp::GetProgramFolder() + QLatin1String(kHelpFileName);
}

void CMainDlg::OnHelp()
{
    // fromLocalFile makes a proper file URL of the path, which matters here because the file name
    // contains spaces.
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFilePath()));
}

void CMainDlg::OnPluginMenuCommand(int commandId)
{
    // The receiver is handed the address of an unsigned value, so the signed id is converted into
    // a local first.
    unsigned id = static_cast<unsigned>(commandId);
    ZEMISendMessage(message::kMenuMenuCmdProxy, &id);
}
