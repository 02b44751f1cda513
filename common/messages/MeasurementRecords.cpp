#include "common/messages/MeasurementRecords.h"

#include "common/text/NumberToken.h"
#include "common/text/ZEMINumbers.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kFieldsPerPoint = 7;
// "1,1,1,1,1,1,1;": no group of a points text is shorter.
constexpr std::size_t kShortestGroup = 2 * kFieldsPerPoint;

bool IsSeparator(char c)
{
    return c == ',' || c == ';';
}

// Reads the token at the text and moves the text past it. A token that the fast path does not
// take whole reads as the system's number reader reads it.
double ReadToken(const char*& text, const char* end)
{
    double value = 0;
    const char* const read = ReadNumberPrefix(text, end, value);
    if (read != nullptr && (read == end || IsSeparator(*read))) {
        text = read;
        return value;
    }
    const char* const tokenEnd = std::find_if(text, end, IsSeparator);
    value = ReadNumberToken(std::string_view(text, static_cast<std::size_t>(tokenEnd - text)));
    text = tokenEnd;
    return value;
}

// Room for the points of a text, judged from its first group with a quarter to spare (groups
// differ by a few digits), and never more than the text could hold.
int EstimatedPointCount(std::string_view text)
{
    const std::size_t firstGroup = text.find(';');
    if (firstGroup == std::string_view::npos)
        return 1;
    const std::size_t estimate = text.size() / (firstGroup + 1) * 5 / 4 + 1;
    const std::size_t most = text.size() / kShortestGroup + 1;
    return static_cast<int>(std::min({estimate, most, std::size_t{INT_MAX}}));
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
    list.Reserve(list.GetCount() + EstimatedPointCount(text));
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
        tagSWEEPDATA_DATA& point = list.AddTail({});
        point.frequency = fields[0];
        std::copy(fields + 1, fields + kFieldsPerPoint, point.values.begin());
    }
}

bool ParseSweepDataText(CSweepDataList& list, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // A recording cut while it was written ends without a separator: its last value may be cut too.
    return ParseSweepDataText(list, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), false);
}
