/*
 * Writes the data lines of a running sweep to a file named after the measurement file plus ".tmp".
 * OnStartMeasure opens it and must come first, since lines are dropped while it is closed.
 * OnRawCommunicationData parses each line and passes the point to WritePoint; the first point also
 * stores the file's path in the measurement file and reports the sweep as measured. OnEndCurveData
 * closes the file and asks for its rescue. The open state of m_tempFile, m_recording and
 * m_firstPointPending connect these steps.
 */
#include "datamanager/recording/ZEMISaveMeasDataHlpManager.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/link/DataLine.h"

#include "common/settings/Gettext.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/LogLine.h"

namespace {

constexpr unsigned ErrorBox = 0x10;
// Defaults for the six value channels. An unreadable 12.3456789 is recorded as 1e-10 in the first
// channel and as -3.5 in the fifth.
const DataLineDefaults RecordingDefaults = {1e-10f, 1e-10f, 1e-10f, -3.5f, -3.5f, -3.5f};

// The group "%g,%g,%g,%g,%g,%g,%g;" of a point, its values widened to double.
QByteArray FormatGroup(const tagMEASVALUES_DATA& point)
{
    QByteArray group;
    AppendSweepDataGroup(group, point.frequency, point.values);
    return group;
}

} // namespace

ZEMI_BEGIN_SUBMAP(CZEMISaveMeasDataHlpManager)
    ZEMI_ON_MESSAGE(message::kZemiStartMeasure, 1, OnStartMeasure)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 0, OnNewCurveData)
    ZEMI_ON_MESSAGE(message::kZemiSystemInfo, 0, OnSystemInfo)
    ZEMI_ON_MESSAGE(message::kZemiRawCommunicationData, 0, OnRawCommunicationData)
ZEMI_END_SUBMAP()

CZEMISaveMeasDataHlpManager::CZEMISaveMeasDataHlpManager() = default;

CZEMISaveMeasDataHlpManager::~CZEMISaveMeasDataHlpManager() = default;

// The data serves as question and answer: callers read it again after the call. Without a bus
// nothing is sent and it stays as the caller filled it.
void CZEMISaveMeasDataHlpManager::Send(const char* name, void* data)
{
    if (ZEMIBusUse dataManager{GetBusGuard()})
        dataManager->SendMessageW(QString::fromLatin1(name), 0, data, nullptr, -1);
}

void CZEMISaveMeasDataHlpManager::OnStartMeasure(IZEMIDataItem* item)
{
    m_firstPointPending = true;
    m_recording = true;
    // A QFile must not be open when its name is set, and a previous sweep may have left it open.
    m_tempFile.close();
    const auto* start = static_cast<const tagSTARTMEASURE_DATA*>(item->GetData());
    if (start == nullptr)
        return;
    // Goes out holding the sweep's key and comes back holding the file's key.
    QString fileId = start->sweepId;
    Send(message::kZemiGetFileIdFromSweepId, &fileId);
    m_measuredFileId = fileId;

    m_tempFilePath = start->fileName + QStringLiteral(".tmp");
    m_tempFile.setFileName(m_tempFilePath);
    // Truncating discards an earlier recording beside the same measurement file.
    if (m_tempFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    Send(message::kZemiStopMeasure, nullptr);
    Send(message::kZemiDisconnect, nullptr);
    TransMessageBox(QStringLiteral("Could not open temporary file\n%1\nfor writing.").arg(m_tempFilePath), ErrorBox);
}

void CZEMISaveMeasDataHlpManager::OnRawCommunicationData(IZEMIDataItem* item)
{
    const auto* line = static_cast<const QString*>(item->GetData());
    // An acknowledgement such as "#ACK#TRIG:STARTB=0,STOPB=2" contains a comma as well, so the
    // check for '#' is needed too.
    if (!m_tempFile.isOpen() || item->GetParam() != 0 || line == nullptr || line->startsWith(QLatin1Char('#'))
        || !line->contains(QLatin1Char(',')))
        return;
    // The callback only logs unreadable fields; its result is not used, and the defaults supply
    // the replacement.
    const std::optional<tagMEASVALUES_DATA> point =
        ReadDataLine(*line, RecordingDefaults, [this](const QString& field) { ValidateValue(field); });
    // The order matters: each point is written before the pending flag ends the work for all but
    // the first.
    if (!point || !WritePoint(&*point) || !m_firstPointPending)
        return;
    QString sweep = GetMeasureSweep();
    Send(message::kZemiMeasMeasured, &sweep);
    m_firstPointPending = false;
}

bool CZEMISaveMeasDataHlpManager::ValidateValue(const QString& text)
{
    if (ReadValueField(text))
        return true;
    // Used for the log text only; the recorded value does not come from here.
    const QString converted = FormatDataValue(ReadFrequencyField(text).value_or(0.0), 2);
    // One write for the whole block, so another thread's line never lands inside it.
    platform::writeLogLine("##############################\n## Value Validation Failed! ##\n"
                           "##############################\nValue:        "
                           + text.toUtf8() + "\nConverted to: " + converted.toUtf8()
                           + "\n##############################");
    return false;
}

bool CZEMISaveMeasDataHlpManager::WritePoint(const tagMEASVALUES_DATA* data)
{
    if (!m_recording)
        return false;
    QString error;
    const QByteArray group = FormatGroup(*data);
    // Flushing after each point hands it to the system at once. A short write counts as a failure
    // too.
    if (m_tempFile.write(group) != group.size() || !m_tempFile.flush())
        error = QStringLiteral("Could not save data to file.\n%1").arg(m_tempFile.errorString().left(255));
    else if (m_firstPointPending && !StoreTempFileName(data))
        error = QStringLiteral("Could not save data to file.");
    if (error.isEmpty())
        return true;
    // With the file closed, later lines are ignored, so the error is shown once.
    m_tempFile.close();
    Send(message::kZemiStopMeasure, nullptr);
    m_recording = false;
    TransMessageBox(error, ErrorBox);
    return false;
}

bool CZEMISaveMeasDataHlpManager::StoreTempFileName(const tagMEASVALUES_DATA*)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_measuredFileId;
    Send(message::kDataBeginTransaction, &transaction);

    tagCUSTOM_DATA custom;
    // The handle was filled in by the begin message and ties the change to that transaction.
    custom.transaction = transaction.transaction;
    custom.key = QStringLiteral("TempDataFile");
    custom.value = m_tempFilePath;
    custom.attributeName = QStringLiteral("sweep");
    custom.attributeValue = GetMeasureSweep();
    custom.replace = true;
    Send(message::kDataZemiSetCustomData, &custom);
    // Ended before the result is checked, so a refused change leaves no transaction open.
    Send(message::kDataEndTransaction, &transaction);
    if (!custom.done)
        return false;

    // Until this commit the path exists only in the store's memory and would be lost in a crash.
    tagFILE_DATA file;
    file.fileId = m_measuredFileId;
    Send(message::kDataCommitFile, &file);
    return true;
}

QString CZEMISaveMeasDataHlpManager::GetMeasureSweep()
{
    QString sweep;
    Send(message::kGraphGetMeasureSweep, &sweep);
    return sweep;
}

void CZEMISaveMeasDataHlpManager::OnEndCurveData(IZEMIDataItem* item)
{
    m_firstPointPending = false;
    m_recording = false;
    // A parameter other than 0 leaves the file open and asks for no rescue, but the flags above
    // already stop further points.
    if (item->GetParam() != 0)
        return;
    // Closed first, so the receiver of the rescue message finds the file complete.
    m_tempFile.close();
    QString fileId = m_measuredFileId;
    Send(message::kZemiRescueTempFile, &fileId);
}

void CZEMISaveMeasDataHlpManager::OnNewCurveData(IZEMIDataItem* item)
{
    item->GetData();
}

void CZEMISaveMeasDataHlpManager::OnSystemInfo(IZEMIDataItem* item)
{
    item->GetData();
    item->GetParam();
}
