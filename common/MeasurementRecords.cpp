#include "MeasurementRecords.h"

#include "ZEMINumbers.h"

namespace {

constexpr int kFieldsPerPoint = 7;

bool IsValidPoint(const tagSWEEPDATA_DATA& point)
{
    return point.values[0] > 0 && point.values[1] >= 0 && point.values[2] >= 0;
}

} // namespace

bool ParseSweepDataText(CSweepDataList& list, const QString& text)
{
    bool allValid = true;
    tagSWEEPDATA_DATA point;
    int field = 0;
    qsizetype start = 0;
    const qsizetype length = text.size();
    // Only a separator closes a token: a group cut short at the end of the text, as a recording
    // interrupted while writing leaves it, is never appended.
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] != QLatin1Char(',') && text[i] != QLatin1Char(';'))
            continue;
        const qsizetype tokenLength = i - start;
        const qsizetype tokenStart = start;
        start = i + 1;
        if (tokenLength == 0)
            continue;
        const double value = strToFloat(text.mid(tokenStart, tokenLength));
        if (field == 0)
            point.frequency = value;
        else
            point.values[static_cast<size_t>(field - 1)] = value;
        if (++field < kFieldsPerPoint)
            continue;
        if (IsValidPoint(point))
            list.AddTail(point);
        else
            allValid = false;
        field = 0;
    }
    return allValid;
}
