/*
 * Carries out the commands that create, open, close and edit measurement files, their nameplates
 * and their sweeps. A new test is built as a document in the store under a generated id, filled by
 * the chosen template page, committed to the path the user picked, closed, and then opened like
 * any other file. Most steps are bus messages whose record is a local variable, and receivers
 * write their answers back into it. The last page and folders used are kept in the configuration
 * for the next time. Commands that come back as messages, such as editing a nameplate, have a
 * second handler here that shows the dialog.
 */
#include "app/shell/main/LongCommand.h"
#include "app/shell/main/MainDlg.h"

#include "app/setup/graphdlg/SweepSettingsDlg.h"
#include "app/setup/nameplate/NamePlateDlg.h"
#include "app/setup/newtest/FromTemplateTpl.h"
#include "app/setup/newtest/MultipleSweepsTpl.h"
#include "app/setup/newtest/SingleSweepTpl.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/setup/sweep/MeasSettingsDlg.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/tabs/NameplateTab.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/BusRecords.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMIGuid.h"
#include "common/text/ZmFormat.h"
#include "common/ui/FileChooser.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QAbstractButton>

#include <algorithm>
#include <array>

namespace {

const QString kFilesSection = QStringLiteral("Settings");
const QString kActionIndexKey = QStringLiteral("ActionIndex");
const QString kNewFilePathKey = QStringLiteral("NewFilePath");
const QString kLoadFilePathKey = QStringLiteral("LoadFilePath");

// The folder part of a path, up to and including its last separator: stored folders end in one,
// so that a file name can be put straight after them.
QString folderOfFilePath(const QString& path)
{
    // Both kinds of separator are searched and the later one counts: "/data/a/x.zemi" gives
    // "/data/a/", and a bare "x.zemi" gives an empty text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

// A folder as it is stored: ending in "/".
QString storedFolder(const QString& folder)
{
    // An empty folder stays empty, because adding "/" would turn it into the root folder. "/data"
    // becomes "/data/", and a folder that already ends in either separator is returned unchanged.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// The cast is unchecked: Record must be the type that the sender of this message put into the
// item. A null item gives null, so callers need to test only the result.
template <class Record>
Record* recordOfItem(IZEMIDataItem* item)
{
    return item ? static_cast<Record*>(item->GetData()) : nullptr;
}

} // namespace

void CMainDlg::OnNewTest()
{
    // One frame spans all passes, so the command counts as running from the first sheet to the
    // last.
    CLongCommand frame(*this, tagLONGCOMMAND{.button = IDC_NEW_TEST, .watchButton = true});
    if (!frame.Begin())
        return;
    // A page that refuses, or a path not chosen, shows the sheet again; Cancel ends the command.
    while (RunNewTestPass() == NewTestPass::Refused) {
    }
}

// One showing of the sheet with all that follows from it. Refused makes OnNewTest call it again;
// Cancelled and Finished both end the command.
CMainDlg::NewTestPass CMainDlg::RunNewTestPass()
{
    // A stored text that is not a number gives page 0.
    const int startPage = GetConfigString(kFilesSection, kActionIndexKey, QStringLiteral("0")).toInt();
    // Each pass takes a new id, so a document left by a refused pass is never mistaken for the
    // next one.
    const QString fileId = ZEMIGenerateGUID();

    // Every pass builds new pages: what a refused pass wrote into them is gone.
    CSingleSweepTpl singleSweep;
    CFromTemplateTpl fromTemplate;
    CMultipleSweepsTpl multipleSweeps;
    // Two views of the same three pages, one for the sheet and one for the template calls. Both
    // must keep the same order, because the page number the sheet returns is used as an index into
    // templates.
    const std::array<LYTLayoutPropertyPage*, 3> sheetPages{&singleSweep, &fromTemplate, &multipleSweeps};
    const std::array<CBaseTpl*, 3> templates{&singleSweep, &fromTemplate, &multipleSweeps};
    for (CBaseTpl* page : templates) {
        page->SetDataManager(GetBusGuard());
        page->LoadSettings();
    }
    CTemplateSheet sheet(CGettext::Get()->Translate("Measurement type"), this, startPage,
                         QStringLiteral("TemplateSheet"), true);
    for (LYTLayoutPropertyPage* page : sheetPages)
        sheet.AddPage(page);
    sheet.SetActivePage(startPage);
    if (sheet.DoModal() != IDOK)
        return NewTestPass::Cancelled;

    const int chosen = sheet.GetSelectedPage();
    // Guards the array access below against a page number outside 0 to 2.
    if (chosen < 0 || chosen >= static_cast<int>(templates.size()))
        return NewTestPass::Cancelled;
    const QString actionIndex = QString::asprintf("%d", chosen);

    tagFILE_DATA file;
    // No path has been chosen yet, so the id stands in for it until the commit.
    file.path = fileId;
    file.fileId = fileId;
    SendOnBus(message::kDataCreateFile, 0, &file, this);
    // Without a document there is nothing for the page to fill, and the command ends instead of
    // showing the sheet again.
    if (!file.ok)
        return NewTestPass::Cancelled;

    CBaseTpl& page = *templates[static_cast<size_t>(chosen)];
    page.SetDataManager(GetBusGuard());
    page.SetFileId(fileId);
    QString path;
    // The nameplate is asked for only after the page's own input has been accepted.
    bool written = page.Validate() && page.EditNameplate();
    if (written) {
        const QString proposedName = page.CreateTest();
        const QString defaultFolder = page.GetDocumentsFolder();
        path = AskNewFilePath(proposedName, defaultFolder);
        // The steps stop at the first failure: an empty path means that the user chose none, and
        // the page's settings are then not saved.
        written = !path.isEmpty() && page.SaveSettings() && page.FocusTab();
    }
    if (!written) {
        // The attempt's document would otherwise stay in the store for as long as the program runs.
        CloseStoreDocument(fileId);
        return NewTestPass::Refused;
    }

    ZEMIIncrementFileFormat();
    SendOnBus(message::kGraphMoveNextSweep, 0, nullptr, this);
    // Stored before the commit, so the folder and the page are remembered even when the file
    // cannot be written. A page number of 2 is stored as "2" and opens the sheet on that page next
    // time.
    SetConfigString(kFilesSection, kNewFilePathKey, folderOfFilePath(path));
    SetConfigString(kFilesSection, kActionIndexKey, actionIndex);

    // The file id stays as it was and names the document; only the path changes to the real one.
    file.path = path;
    // Still true from the creation above; it is cleared so that only the commit can report
    // success.
    file.ok = false;
    SendOnBus(message::kDataCommitFile, 0, &file, this);
    // A file that could not be written (the store told the user why) is neither announced nor
    // opened: there is nothing on disk to open.
    const bool committed = file.ok;
    // The document is closed whether or not the commit worked. The outcome was copied beforehand
    // because this send reuses the same record.
    SendOnBus(message::kDataCloseFile, 0, &file, this);
    if (!committed)
        return NewTestPass::Finished;
    // Receivers get a pointer to this copy, so nothing they do to it can change the path opened
    // below.
    QString announced = path;
    SendOnBus(message::kZemiNewFile, 0, &announced, this);

    if (page.HasSourceFile()) {
        const QString source = page.GetSourceFile();
        // The source may be open already; a second copy of it in the legend is never wanted.
        QString probe = source;
        if (!source.isEmpty())
            SendOnBus(message::kGraphFileExists, -1, &probe, this);
        // An empty probe means either that the page named no source or that the legend emptied the
        // text because the file is open already.
        if (!probe.isEmpty()) {
            tagOPENFILE_DATA openSource{true, source};
            SendOnBus(message::kZemiOpenFile, 0, &openSource, this);
        }
    }
    tagOPENFILE_DATA openNew{true, path};
    SendOnBus(message::kZemiOpenFile, 0, &openNew, this);
    return NewTestPass::Finished;
}

// The path is set to the id again, just as when the document was created, since an abandoned
// document never got a path of its own.
void CMainDlg::CloseStoreDocument(const QString& fileId)
{
    tagFILE_DATA file;
    file.path = fileId;
    file.fileId = fileId;
    SendOnBus(message::kDataCloseFile, 0, &file, this);
}

void CMainDlg::OnOpenFile()
{
    if (m_pOpenHelper == nullptr)
        return;
    const QString startFolder =
        GetConfigString(kFilesSection, kLoadFilePathKey, storedFolder(ZmGetZemiDocumentsPath()));

    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenMany;
    request.title = CGettext::Get()->Translate("Load File");
    request.nameFilters = QtNameFiltersOfEntries({CGettext::Get()->Translate("ZEMI files (*.vey, *.zemi, *.txt)")
                                                  + QStringLiteral("|*.vey;*.zemi;*.txt|")});
    // A value read from the configuration need not end in a separator; one is added if missing,
    // and a folder that has one is left alone.
    request.proposedPath = storedFolder(startFolder);
    request.defaultSuffix = QStringLiteral("zemi");
    const FileChoice choice = ChooseFiles(request, this);
    if (choice.cancelled())
        return;
    // Only the folder of the first file is remembered. This relies on a choice that was not
    // cancelled holding at least one path.
    SetConfigString(kFilesSection, kLoadFilePathKey, folderOfFilePath(choice.paths.first()));
    for (const QString& path : choice.paths)
        OpenFileFromCommandLine(path);
}

void CMainDlg::OnCloseFile()
{
    CLongCommand frame(*this, tagLONGCOMMAND{.button = IDC_CLOSE_FILE});
    if (!frame.Begin())
        return;
    // Both stay off until the legend announces the next selection.
    if (QWidget* closeFile = ControlOfId(IDC_CLOSE_FILE))
        closeFile->setEnabled(false);
    QString fileId;
    // The receiver writes the selected file's id into fileId, and the next message passes it on to
    // be closed.
    SendOnBus(message::kGraphGetSelectedFile, 0, &fileId, this);
    SendOnBus(message::kZemiCloseFile, 0, &fileId, this);
    if (QWidget* nameplate = ControlOfId(IDC_EDIT_NAMEPLATE))
        nameplate->setEnabled(false);
}

void CMainDlg::OnEditNameplate()
{
    CLongCommand frame(*this, tagLONGCOMMAND{.button = IDC_EDIT_NAMEPLATE});
    if (!frame.Begin())
        return;
    if (m_bPreviouslyCreated) {
        const QString question =
            ZmFormatTexts(CGettext::Get()->Translate(
                              "This is a previously created file. Are you sure you want to edit %s nameplate?"),
                          {QFileInfo(m_strSelectedFilePath).completeBaseName()});
        // Any answer other than Yes leaves the nameplate untouched.
        if (TransMessageBox(question, platform::prompt::YesNo) != platform::prompt::AnswerYes)
            return;
    }
    // The button is off for a read-only file, so what is edited here may always be written.
    tagEDITNAMEPLATE_DATA request;
    SendOnBus(message::kGraphGetSelectedFile, 0, &request.fileId, this);
    request.owner = this;
    SendOnBus(message::kZemiEditNameplate, 0, &request, this);
    if (CNameplateTab* page = GetNameplateTab())
        page->ReloadNameplate();
}

// Shows the nameplate dialog for a request from the bus, which may come from OnEditNameplate or
// from another sender. The record decides the file, the read-only state and the owner; without an
// owner the main dialog takes that place.
void CMainDlg::OnEditNameplateMessage(IZEMIDataItem* item)
{
    const auto* request = recordOfItem<tagEDITNAMEPLATE_DATA>(item);
    if (request == nullptr)
        return;
    QWidget* owner = request->owner ? request->owner.data() : this;
    CNamePlateDlg dialog(owner);
    dialog.SetDataManager(GetBusGuard());
    dialog.SetFileId(request->fileId);
    dialog.SetReadOnly(request->readOnly);
    dialog.DoModal();
    // Reloaded however the dialog ended, as its result is not looked at.
    if (CNameplateTab* page = GetNameplateTab())
        page->ReloadNameplate();
}

void CMainDlg::ClickLegendButton(int id)
{
    // The legend pane's own command runs, with its guards: the same flow whichever way it starts.
    auto* button = qobject_cast<QAbstractButton*>(CommandButton(id));
    // The cast gives null both for a missing control and for one that is not a button, and nothing
    // happens then or when the button is disabled.
    if (button != nullptr && button->isEnabled())
        button->click();
}

void CMainDlg::OnAddSweep()
{
    ClickLegendButton(CLegendDlg::IDC_ADD_SWEEP);
}

void CMainDlg::OnDeleteSweep()
{
    // The legend pane keeps its button off while a sweep runs; a menu item or key that still
    // reaches here is told why nothing is deleted.
    if (m_bMeasuring) {
        TransMessageBox(CGettext::Get()->Translate("A test cannot be deleted while a measurement is running.\n"
                                                   "Stop the measurement or wait until it has ended."),
                        unsigned(platform::prompt::Ok) | platform::prompt::IconWarning);
        return;
    }
    ClickLegendButton(CLegendDlg::IDC_DELETE_TEST);
}

void CMainDlg::OnModSettings(IZEMIDataItem* item)
{
    const auto* sweepId = recordOfItem<const QString>(item);
    if (sweepId == nullptr)
        return;
    CMeasSettingsDlg dialog(this, false);
    dialog.SetSweepId(*sweepId);
    // The item is known to be there, because a null item would have given a null sweepId above. A
    // parameter of 1 locks the sweep's name while its other settings stay editable.
    if (item->GetParam() == 1)
        dialog.SetNameReadOnly(true);
    if (dialog.DoModal() == IDOK)
        dialog.ApplyToSweep();
}

void CMainDlg::OnChangeSweepColor()
{
    tagSWEEPCOLOR_DATA request;
    SendOnBus(message::kGraphGetSelectedSweepId, 0, &request.sweepId, this);
    // An empty id means that no sweep is selected, so there is no colour to change.
    if (request.sweepId.isEmpty())
        return;
    // The record is first completed with the sweep's present colour and then sent on with the
    // request to change it.
    SendOnBus(message::kGraphGetSweepColor, 0, &request, this);
    SendOnBus(message::kGraphChangeSweepColor, 0, &request, this);
}

void CMainDlg::OnChangeSweepColorMessage(IZEMIDataItem* item)
{
    const auto* request = recordOfItem<const tagSWEEPCOLOR_DATA>(item);
    if (request == nullptr)
        return;
    CSweepSettingsDlg dialog(this);
    dialog.SetSweepId(request->sweepId);
    dialog.DoModal();
}

void CMainDlg::OnDefaultBands()
{
    // Accelerators stay off while the modal dialog shows.
    CLongCommand frame(*this, tagLONGCOMMAND{});
    if (!frame.Begin())
        return;
    // Built with true and given no sweep id, unlike the dialog in OnModSettings.
    CMeasSettingsDlg dialog(this, true);
    if (dialog.DoModal() == IDOK)
        dialog.ApplyToSweep();
}

void CMainDlg::OnShowIndexViewer()
{
    bool busy = false;
    // busy starts as false, so the viewer opens at once unless a receiver sets it.
    SendOnBus(message::kZemiWorking, 0, &busy, this);
    if (busy) {
        // Runs again from the queue until the store has finished its work.
        platform::postWindowMessage(this, WM_COMMAND, static_cast<quintptr>(kIndexViewerCommand), 0);
        return;
    }
    QStringList files;
    // The record points at the local list, which the receiver fills before the send returns; an
    // empty list opens nothing.
    tagSHOWVIEWER_DATA request{&files, 1};
    SendOnBus(message::kIndexerShowViewer, 0, &request, this);
    for (const QString& path : files)
        OpenFileFromCommandLine(path);
}

void CMainDlg::OnFailedCloseFile(IZEMIDataItem* item)
{
    const auto* path = recordOfItem<const QString>(item);
    // The message is shown even when the item brings no path; the name in it is then empty.
    const QString text = ZmFormatTexts(CGettext::Get()->Translate("Failed to close the file %s."),
                                       {path ? *path : QString()});
    TransMessageBox(text, platform::prompt::Ok);
}
