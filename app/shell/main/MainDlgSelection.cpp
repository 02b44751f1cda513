#include "app/shell/main/MainDlg.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"

namespace {

QString textOfItem(IZEMIDataItem* item)
{
    const auto* text = item ? static_cast<const QString*>(item->GetData()) : nullptr;
    return text ? *text : QString();
}

} // namespace

void CMainDlg::OnFileSelected(IZEMIDataItem* item)
{
    const auto* selection = item ? static_cast<const tagFILESELECTED_DATA*>(item->GetData()) : nullptr;
    if (selection == nullptr)
        return;
    m_strSelectedFileId = selection->fileId;
    m_strSelectedFilePath = selection->path;
    m_bFileSelected = !m_strSelectedFileId.isEmpty();
    // Files are kept by path: an opened one that was not made since the start was made before.
    m_bPreviouslyCreated = m_bFileSelected && m_openedFiles.contains(m_strSelectedFilePath) &&
                           !m_newFiles.contains(m_strSelectedFilePath);
    UpdateStateButtons();
    tagIDFLAG_DATA query{selection->fileId, false};
    SendOnBus(message::kGraphGetReadOnly, 0, &query, this);
    const bool editable = m_bFileSelected && !query.flag;
    for (int id : {IDC_EDIT_NAMEPLATE, IDC_CLOSE_FILE}) {
        if (QWidget* button = ControlOfId(id))
            button->setEnabled(editable);
    }
}

void CMainDlg::OnSweepSelected(IZEMIDataItem* item)
{
    const auto* selected = item ? static_cast<const int*>(item->GetData()) : nullptr;
    if (selected == nullptr || ControlOfId(IDC_MEASURE) == nullptr)
        return;
    // With an empty id the legend reports the flag of its selection instead of setting one.
    tagSETREADONLY_DATA query{QString(), true};
    SendOnBus(message::kGraphSetReadOnly, 0, &query, this);
    m_bSweepSelected = *selected != 0;
    m_bSweepMeasured = item->GetParam() != 0;
    m_bReadOnly = query.readOnly;
    UpdateStateButtons();
    if (!m_bPreviouslyCreated) {
        if (QWidget* nameplate = ControlOfId(IDC_EDIT_NAMEPLATE))
            nameplate->setEnabled(m_bFileSelected && !m_bReadOnly);
    }
}

void CMainDlg::OnOpeningFile(IZEMIDataItem* item)
{
    // A load announces itself twice (the open request and its worker): each path is kept once,
    // so that one close forgets it.
    const QString path = textOfItem(item);
    if (!path.isEmpty() && !m_openedFiles.contains(path))
        m_openedFiles.append(path);
}

void CMainDlg::OnNewFileMessage(IZEMIDataItem* item)
{
    const QString path = textOfItem(item);
    if (!path.isEmpty() && !m_newFiles.contains(path))
        m_newFiles.append(path);
}

void CMainDlg::OnClosingFile(IZEMIDataItem* item)
{
    const QString path = textOfItem(item);
    m_openedFiles.removeAll(path);
    m_newFiles.removeAll(path);
    // Paths name files as they are spelled on disk, so they compare exactly.
    if (!path.isEmpty() && path == m_strSelectedFilePath) {
        for (int id : {IDC_EDIT_NAMEPLATE, IDC_CLOSE_FILE}) {
            if (QWidget* button = ControlOfId(id))
                button->setEnabled(false);
        }
    }
}
