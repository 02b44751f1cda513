// The data manager's handling of the instrument's lines: each goes onto the bus raw and, when it
// is a data line, as a measured point.
#include "datamanager/link/DataLine.h"
#include "datamanager/router/ZEMIComDataManager.h"

#include "common/settings/Gettext.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/ZemiMessages.h"
#include "links/IZEMICom.h"

namespace {

const QString NullSweepId = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
// Positive on purpose of the checks below: a replaced value passes the "greater than zero" test in
// CurveDataIsOK, yet as value 0 it lies far under the low voltage limit.
constexpr float Replacement = 1e-10f;
constexpr unsigned WarningBox = 0x30;

} // namespace

void CZEMIComDataManager::HandleMessage(long, const QString& text)
{
    const QString line = text.trimmed();
    // Listeners get a pointer to this copy and could change it; the parse goes on with the
    // untouched line.
    QString raw = line;
    SendMessageW(QString::fromLatin1(message::kZemiRawCommunicationData), 0, &raw, nullptr, -1);
    if (line.contains(QLatin1String("#ACK#")))
        return;
    std::optional<tagMEASVALUES_DATA> point =
        ReadDataLine(line, {Replacement, Replacement, Replacement, Replacement, Replacement, Replacement});
    if (!point)
        return;
    point->sweepId = NullSweepId;
    SendMessageW(QString::fromLatin1(message::kZemiNewCurveData), 0, &*point, nullptr, -1);
    // Comes after the broadcast, so a warning box cannot hold back the point that caused it.
    ShowPointWarnings(*point);
}

void CZEMIComDataManager::ShowPointWarnings(const tagMEASVALUES_DATA& point)
{
    // The flag serves both warnings: after either has shown, later points raise neither until
    // HandleEndDataMessage sets it again.
    if (!m_connected)
        return;
    // Disarmed before each box: lines that the box's own loop delivers raise no second one.
    const double factor = m_link != nullptr ? m_link->GetVoltageFactor() : 1.0;
    // With a factor of 1 the limit is 1 * 0.3 * 10 = 3.0, so 2.9 warns and 3.0 does not. A point
    // at exactly 2000 Hz is not checked.
    if (point.frequency < 2000.0 && static_cast<double>(point.values[0]) < factor * 0.3 * 10.0) {
        m_connected = false;
        TransMessageBox(QStringLiteral("Low output voltage! \nCheck that there is no contact between ZEMI cables "
                                       "and ground braids!"),
                        WarningBox);
    }
    // Not skipped after the first box: a point at 1999 Hz with value 0 equal to 0 shows both.
    if (!CurveDataIsOK(&point)) {
        m_connected = false;
        TransMessageBox(QStringLiteral("Invalid measure point found.\nOne or more measurement points are invalid!"),
                        WarningBox);
    }
}

void CZEMIComDataManager::HandleEndDataMessage(long, unsigned)
{
    SendMessageW(QString::fromLatin1(message::kZemiEndCurveData), 0, nullptr, nullptr, -1);
    m_connected = true;
}

QString CZEMIComDataManager::FormatValue(double value, int exponentDigits)
{
    return FormatDataValue(value, exponentDigits);
}

bool CZEMIComDataManager::CurveDataIsOK(const tagMEASVALUES_DATA* data)
{
    // The count is tested before any value is indexed. Only the first three values must be
    // positive; a NaN fails the comparison as well.
    return data != nullptr && data->valueCount() >= 6 && data->values[0] > 0 && data->values[1] > 0
        && data->values[2] > 0;
}
