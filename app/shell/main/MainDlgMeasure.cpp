#include "app/shell/main/LongCommand.h"
#include "app/shell/main/MainDlg.h"

#include "app/setup/sweep/MeasSettingsDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/bus/ZEMIWait.h"
#include "common/messages/BusRecords.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"
#include "platform/controls/buttons/StateButton.h"

#include <QtCore/QDateTime>

#include <iostream>
#include <memory>

namespace {

constexpr int kMeasureCommand = 40020;
constexpr int kStopCommand = 40021;
constexpr int kNewTestCommand = 40046;
// How long a failed start waits for the data manager's own end of the data.
constexpr int kEndOfDataWaitMs = 1000;
// How long the stop waits for the end of the data before ending it itself.
constexpr int kStopWaitMs = 5000;
// The number after the program's version in a measurement's system information.
constexpr int kSoftwareBuild = 3;

enum MeasureButtonState : int { kMeasureReady = 0, kMeasureSelection = 1, kMeasureDisconnected = 2 };

// The instrument's software version is older than B02: a letter below "B", or "B" followed by a
// number below 2. A version without a letter or number counts as older (nothing after the end of
// the text is ever read).
bool firmwareOlderThanB02(const QString& version)
{
    if (version.isEmpty() || version.at(0) < QLatin1Char('B'))
        return true;
    if (version.at(0) > QLatin1Char('B'))
        return false;
    bool number = false;
    const int minor = version.mid(1, 2).toInt(&number);
    return !number || minor < 2;
}

// The sweep information of a measurement that starts now, with the instrument's texts.
tagSWEEPINFO_DATA measurementInfo(IZEMIComDataManager& dataManager)
{
    const QDateTime now = QDateTime::currentDateTime();
    tagSWEEPINFO_DATA info;
    info.date = QString::asprintf("%04d-%02d-%02d", now.date().year(), now.date().month(), now.date().day());
    info.time = QString::asprintf("%02d:%02d", now.time().hour(), now.time().minute());
    info.systemHardware = dataManager.GetHWVersion();
    info.systemSoftware = dataManager.GetSWVersion();
    info.systemFpga = dataManager.GetFPGAVersion();
    info.calibrationDate = dataManager.GetCalDate();
    info.serial = dataManager.GetSerialNo();
    info.pcSoftware = QStringLiteral("%1.%2").arg(GetZmVersion()).arg(kSoftwareBuild);
    info.systemInfo = true;
    return info;
}

} // namespace

// --- The Measure button --------------------------------------------------------------------------

void CMainDlg::OnStartMeasure()
{
    CLongCommand frame(*this, tagLONGCOMMAND{IDC_MEASURE, true, kMeasureCommand, true});
    if (m_pMeasureButton == nullptr || !frame.Begin())
        return;
    switch (m_pMeasureButton->GetActiveState()) {
    case kMeasureReady:
        SendOnBus(message::kGraphStartMeasure, 0, nullptr, this);
        break;
    case kMeasureDisconnected:
        platform::postWindowMessage(this, WM_COMMAND, kConnectCommand, 0);
        break;
    case kMeasureSelection:
        AskForMeasurableSelection();
        break;
    default:
        break;
    }
}

void CMainDlg::AskForMeasurableSelection()
{
    const auto yes = [](const char* question) { return AskYesNo(question) == platform::prompt::AnswerYes; };
    if (!m_bFileSelected) {
        if (m_bReadOnly) {
            if (yes("The file is marked as read-only and cannot be edited. Would you like to create a new file?"))
                platform::postWindowMessage(this, WM_COMMAND, kNewTestCommand, 0);
            return;
        }
        int files = 0;
        ZEMISendRequest(message::kGraphReqFileCount, &files);
        if (files > 0) {
            if (yes("No file selected in the legend. Would you like to select the first file?")) {
                ZEMISendMessage(message::kGraphMoveNextFile, nullptr);
                platform::postWindowMessage(this, WM_COMMAND, kMeasureCommand, 0);
            }
        } else if (yes("No file is selected in the legend. Would you like to create a new file?")) {
            platform::postWindowMessage(this, WM_COMMAND, kNewTestCommand, 0);
        }
        return;
    }
    if (!m_bSweepSelected) {
        if (yes("No test is selected in the legend. Would you like to create a new test?"))
            OnAddSweep();
        return;
    }
    if (m_bReadOnly) {
        if (yes("The test you have selected is marked as read-only. Would you like to create a new test?"))
            OnAddSweep();
        return;
    }
    SendOnBus(message::kGraphStartMeasure, 0, nullptr, this);
}

// --- The start ---------------------------------------------------------------------------------

void CMainDlg::OnStartMeasureMessage(IZEMIDataItem* item)
{
    const auto* start = item != nullptr ? static_cast<const tagSTARTMEASURE_DATA*>(item->GetData()) : nullptr;
    const int endsBefore = m_endCurveDataSeen;
    m_measurementEnded.reset();
    // The legend measures and the recording is open by now: every way out that does not measure
    // ends the data, so that both let go of the sweep.
    if (CommandButton(IDC_STOP) == nullptr || CommandButton(IDC_MEASURE) == nullptr || !m_bSweepSelected
        || m_bReadOnly || !GetBusGuard() || start == nullptr) {
        EndFailedStart(endsBefore, false);
        return;
    }
    EnterBusyState();
    m_bMeasuring = true;
    const StartOutcome outcome = RunStartMeasure(*start);
    if (outcome != StartOutcome::Running)
        EndFailedStart(endsBefore, outcome == StartOutcome::LinkFailed);
}

CMainDlg::StartOutcome CMainDlg::RunStartMeasure(const tagSTARTMEASURE_DATA& start)
{
    QString fileId = start.sweepId;
    ZEMISendMessage(message::kZemiGetFileIdFromSweepId, &fileId);
    if (fileId.isEmpty() || fileId == start.sweepId || !WriteSweepSystemInfo(fileId, start.sweepId))
        return StartOutcome::Refused;

    ZEMIBusUse use{GetBusGuard()};
    if (!use)
        return StartOutcome::Refused;
    use->SendVoltageFactor();
    tagSWEEPBANDS_DATA request;
    request.fileId = fileId;
    request.sweepId = start.sweepId;
    ZEMISendMessage(message::kZemiGetSweepBands, &request);
    // The list is the sender's from here on, whatever happens next.
    const std::unique_ptr<CSweepBandList> bands(request.bands);
    // No bands would make a trigger of no band at all.
    if (!bands || bands->IsEmpty())
        return StartOutcome::Refused;
    if (!use->Trig(bands.get()))
        return StartOutcome::LinkFailed;
    if (bands->inverted)
        WarnOldFirmwareForInvertedSweep(use->GetSWVersion());
    ShowMeasureButton(false);
    return use->DumpData() ? StartOutcome::Running : StartOutcome::LinkFailed;
}

bool CMainDlg::WriteSweepSystemInfo(const QString& fileId, const QString& sweepId)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    if (transaction.transaction.isEmpty())
        return false;
    tagRECORD_DATA record;
    record.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    tagTRANSLATESWEEPID_DATA name;
    name.sweepKey = sweepId;
    ZEMISendMessage(message::kGraphTranslateSweepId, &name);
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.transaction;
    sweep.ident = sweepId;
    sweep.name = name.name;
    if (record.found)
        ZEMISendMessage(message::kDataZemiFindSweep, &sweep);
    if (record.found && sweep.found) {
        ZEMIBusUse use{GetBusGuard()};
        if (!use)
            sweep.found = false;
        else {
            tagSWEEPINFO_DATA info = measurementInfo(*use.get());
            info.transaction = transaction.transaction;
            ZEMISendMessage(message::kDataZemiSetSweepInfo, &info);
        }
    }
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    return record.found && sweep.found;
}

void CMainDlg::WarnOldFirmwareForInvertedSweep(const QString& version)
{
    if (!firmwareOlderThanB02(version))
        return;
    ShowNotice(ZmTranslate("Your firmware version is %s,\nbut you need at least B02.").replace(QLatin1String("%s"), version));
}

void CMainDlg::EndFailedStart(int endsBefore, bool waitForDataManager)
{
    // After a failed trigger or read command the data manager ends the data itself; it is given
    // a moment, and the end is sent here only when none came, so that it comes exactly once.
    if (waitForDataManager && m_endCurveDataSeen == endsBefore)
        ZEMIWaitForSingleEvent(&m_measurementEnded, platform::scaledMilliseconds(kEndOfDataWaitMs));
    if (m_endCurveDataSeen == endsBefore)
        SendEndCurveData();
    LeaveBusyState();
    m_bMeasuring = false;
}

void CMainDlg::SendEndCurveData()
{
    SendOnBus(message::kZemiEndCurveData, 0, nullptr, this);
}

void CMainDlg::ShowMeasureButton(bool measure)
{
    QWidget* stop = CommandButton(IDC_STOP);
    QWidget* measureButton = CommandButton(IDC_MEASURE);
    if (stop)
        stop->setVisible(!measure);
    if (measureButton)
        measureButton->setVisible(measure);
}

// --- Refusals ----------------------------------------------------------------------------------

void CMainDlg::OnStartMeasureError(IZEMIDataItem* item)
{
    const auto* error = item != nullptr ? static_cast<const tagERROR_DATA*>(item->GetData()) : nullptr;
    if (error == nullptr)
        return;
    switch (error->code) {
    case 0:
        // The recording could not start: the measurement stops.
        platform::postWindowMessage(this, WM_COMMAND, kStopCommand, 0);
        ZEMIWaitForSingleEvent(&m_measurementEnded, platform::scaledMilliseconds(kEndOfDataWaitMs));
        break;
    case 1:
        if (AskYesNo("The test you have selected is already measured. Would you like to create a new test?")
            == platform::prompt::AnswerYes)
            CopyMeasuredSweep();
        break;
    default:
        break;
    }
}

void CMainDlg::CopyMeasuredSweep()
{
    tagCOPYSWEEP_DATA copy;
    ZEMISendMessage(message::kGraphGetSelectedFile, &copy.fileId);
    ZEMISendMessage(message::kGraphGetSelectedSweep, &copy.sweepId);
    ZEMISendMessage(message::kZemiCopySweep, &copy);
    // No copy made: nothing to select, set up or remove.
    if (copy.newSweepId.isEmpty())
        return;
    QString select = copy.newSweepId;
    ZEMISendMessage(message::kGraphSelectSweep, &select);
    CMeasSettingsDlg settings(this, false);
    settings.SetSweepId(copy.newSweepId);
    if (settings.DoModal() == IDOK) {
        settings.ApplyToSweep();
        return;
    }
    QString remove = copy.newSweepId;
    SendOnBus(message::kZemiRemoveSweep, 0, &remove, this);
}

void CMainDlg::OnRemoveSweep(IZEMIDataItem* item)
{
    const auto* error = item != nullptr ? static_cast<const tagERROR_DATA*>(item->GetData()) : nullptr;
    if (error == nullptr || error->code != 1)
        return;
    if (AskYesNo("You are currently measuring the sweep you are trying to delete. Would you like to stop the "
                 "measurement and delete the sweep?")
        != platform::prompt::AnswerYes)
        return;
    OnStopMeasure();
    // An empty id names the selected test.
    QString selected;
    SendOnBus(message::kZemiRemoveSweep, 0, &selected, this);
}

// --- The stop and the end of the data -------------------------------------------------------------

void CMainDlg::OnStopMeasure()
{
    CLongCommand frame(*this, tagLONGCOMMAND{IDC_STOP, true, kStopCommand, false});
    QWidget* stop = CommandButton(IDC_STOP);
    if (stop == nullptr || stop->isHidden() || !frame.Begin())
        return;
    m_measurementEnded.reset();
    SendOnBus(message::kZemiStopMeasure, 0, nullptr, this);
    // A link that never answers the reset would keep the stop waiting for good: after a while the
    // data is ended here, which closes the recording and brings Measure back.
    if (!ZEMIWaitForSingleEvent(&m_measurementEnded, platform::scaledMilliseconds(kStopWaitMs))) {
        std::cout << "Stop: no end of the measured data within " << kStopWaitMs << " ms; the measurement is ended."
                  << std::endl;
        SendEndCurveData();
    }
}

void CMainDlg::OnStopMeasureMessage(IZEMIDataItem*)
{
    if (ZEMIBusUse use{GetBusGuard()})
        use->Abort();
}

void CMainDlg::OnEndCurveData(IZEMIDataItem* item)
{
    if (item == nullptr || item->GetParam() != 0)
        return;
    ++m_endCurveDataSeen;
    if (m_stateThread.IsRunning() && GetThreadState() == CStateThread::kBusy) {
        LeaveBusyState();
        EnterIdleState();
    }
    m_bMeasuring = false;
    m_measurementEnded.set();
    ShowMeasureButton(true);
}
