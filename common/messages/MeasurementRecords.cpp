#include "common/messages/MeasurementRecords.h"

#include "common/text/ZEMINumbers.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kFieldsPerPoint = 7;

bool IsSeparator(char c)
{
    return c == ',' || c == ';';
}

// Reads the token at the text and moves the text past it. A token that from_chars does not take
// whole (blanks, a comma decimal, hex, out of range) reads as the system's number reader reads it.
double ReadToken(const char*& text, const char* end)
{
    double value = 0;
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc() && (result.ptr == end || IsSeparator(*result.ptr))) {
        text = result.ptr;
        return value;
    }
    const char* tokenEnd = std::find_if(text, end, IsSeparator);
    value = strToFloat(QString::fromUtf8(text, tokenEnd - text));
    text = tokenEnd;
    return value;
}

bool IsValidPoint(const double (&fields)[kFieldsPerPoint])
{
    return fields[1] > 0 && fields[2] >= 0 && fields[3] >= 0;
}

} // namespace

bool ParseSweepDataText(CSweepDataList& list, std::string_view text, bool textEndClosesToken)
{
    bool allValid = true;
    double fields[kFieldsPerPoint];
    int field = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (;;) {
        while (at != end && IsSeparator(*at))
            ++at;
        if (at == end)
            return allValid;
        fields[field] = ReadToken(at, end);
        if (at == end && !textEndClosesToken)
            return allValid;
        if (++field < kFieldsPerPoint)
            continue;
        field = 0;
        if (!IsValidPoint(fields)) {
            allValid = false;
            continue;
        }
        auto point = std::make_unique<tagSWEEPDATA_DATA>();
        point->frequency = fields[0];
        std::copy(fields + 1, fields + kFieldsPerPoint, point->values.begin());
        list.AddTail(std::move(point));
    }
}

bool ParseSweepDataText(CSweepDataList& list, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // A recording cut while it was written ends without a separator: its last value may be cut too.
    return ParseSweepDataText(list, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), false);
}
