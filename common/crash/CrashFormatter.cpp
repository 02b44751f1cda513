/*
 * Turns a small printf-like language into UTF-16 text in one static buffer and writes it to a
 * descriptor as the buffer fills. format parses the pattern and hands values to number, utf8 and
 * utf16, which all end in put. The date function works by plain arithmetic from a UTC offset held
 * in g_setup, without the C library's time zone functions. Because the buffer and its count are
 * shared, only one ReportText can be in use at a time.
 */
#include "common/crash/CrashInternals.h"

#include <cstdarg>

// The report's own formatter, which writes its buffer out as it fills, and its dates.

namespace crash_detail {
namespace {

// The output buffer: lines are formatted behind its content and it is written out as it fills.
constexpr int BufferCapacity = 8192;
// The threshold plus the limit of one call is exactly the capacity: 7168 + 1024 = 8192. A call
// that starts at or below the threshold therefore cannot run past the buffer; change these three
// together.
constexpr int FlushThreshold = 7168;
constexpr int CallLimit = 1024;

char16_t g_buffer[BufferCapacity];
int g_count = 0;

} // namespace

ReportText::ReportText(int fd)
    : m_fd(fd)
{
    // Discards whatever an earlier ReportText left in the shared buffer.
    g_count = 0;
}

// Supports d, u, x, c, s and %%, with the flags - and 0, a width and l. The compiler does not
// check arguments against the pattern here, so each must have the expected type: l means long long
// for numbers and char16_t text for s. Width has no effect on c and s.
void ReportText::format(const char* pattern, ...)
{
    // Flushing happens only between calls, never in the middle of one.
    if (g_count > FlushThreshold)
        flush();
    m_callStart = g_count;
    va_list args;
    va_start(args, pattern);
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%') {
            put(static_cast<unsigned char>(*p));
            continue;
        }
        ++p;
        bool left = false;
        bool zeros = false;
        // Zeros before the width are flags: %08llx sets zeros and then reads the width 8.
        for (; *p == '-' || *p == '0'; ++p)
            (*p == '-' ? left : zeros) = true;
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + (*p - '0');
        bool wide = false;
        for (; *p == 'l'; ++p)
            wide = true;
        switch (*p) {
        case 'd': {
            const long long value = wide ? va_arg(args, long long) : va_arg(args, int);
            // Subtracting from zero as unsigned gives the right magnitude even for the smallest
            // long long, whose negation would overflow.
            const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                           : static_cast<unsigned long long>(value);
            number(magnitude, 10, value < 0, width, left, zeros);
            break;
        }
        case 'u':
        case 'x': {
            const unsigned long long value = wide ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
            number(value, *p == 'x' ? 16 : 10, false, width, left, zeros);
            break;
        }
        case 'c':
            put(static_cast<unsigned char>(va_arg(args, int)));
            break;
        case 's':
            if (wide)
                utf16(va_arg(args, const char16_t*));
            else
                utf8(va_arg(args, const char*));
            break;
        case '%':
            put(u'%');
            break;
        // An unknown conversion ends the call and drops the rest of the pattern. A lone % at the
        // end also lands here, before the loop could step past the terminator.
        default:
            va_end(args);
            return;
        }
    }
    va_end(args);
}

// The one way into the buffer. Characters beyond the 1024 of a call are dropped silently, so long
// texts are cut rather than overflowing.
void ReportText::put(char16_t c)
{
    if (g_count - m_callStart < CallLimit)
        g_buffer[g_count++] = c;
}

void ReportText::flush()
{
    // The count is in UTF-16 units, the write in bytes; the units go out in the machine's own byte
    // order.
    writeAll(m_fd, g_buffer, static_cast<size_t>(g_count) * sizeof(char16_t));
    g_count = 0;
}

void ReportText::number(unsigned long long value, unsigned base, bool negative, int width, bool left, bool zeros)
{
    char digits[24];
    int length = 0;
    // Digits are collected from the last to the first and put in reverse below. The do loop makes
    // the value 0 print one digit.
    do {
        digits[length++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    const int used = length + (negative ? 1 : 0);
    const int padding = width > used ? width - used : 0;
    // Blanks go before the sign, zeros after it: -5 with width 4 becomes "  -5" or "-005". With
    // the left flag the padding follows as blanks and the zeros flag is ignored.
    if (!left && !zeros)
        pad(padding, u' ');
    if (negative)
        put(u'-');
    if (!left && zeros)
        pad(padding, u'0');
    while (length > 0)
        put(static_cast<char16_t>(digits[--length]));
    if (left)
        pad(padding, u' ');
}

void ReportText::pad(int count, char16_t c)
{
    for (; count > 0; --count)
        put(c);
}

void ReportText::utf16(const char16_t* text)
{
    // A null text prints nothing.
    for (; text != nullptr && *text != u'\0'; ++text)
        put(*text);
}

void ReportText::utf8(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (p != nullptr && *p != 0) {
        char32_t c = *p++;
        // The lead byte tells how many continuation bytes follow; the mask then keeps 5, 4 or 3 of
        // its bits. A stray continuation byte becomes U+FFFD.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0)
            c &= 0x3F >> extra;
        else if (c >= 0x80)
            c = 0xFFFD;
        for (; extra > 0; --extra) {
            // The offending byte is not consumed and gets decoded afresh. This also stops at the
            // terminator when a sequence is cut off.
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // which gives D83D and DE00.
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
}

// "%d/%d/%d %02d:%02d:%02d" (month, day, year) of a UTC time in local time, to two seconds.
void formatLocalTime(char* text, std::time_t utc)
{
    const long long local = static_cast<long long>(utc) + g_setup.utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Division rounds toward zero, so times before 1970 need a step back: -1 becomes day -1 with
    // 86399 seconds.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from a day count (days since 1970-01-01).
    days += 719468;
    // Counts in 400-year eras of 146097 days with years that start in March, so a leap day falls
    // at a year's end. Day 0 of 1970 becomes 719468: era 4, year 369 of the era, day 306, shifted
    // month 10, hence 1/1/1970.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Seconds are rounded down to an even number: 59 prints as 58.
    const long long parts[] = {month, day, year, seconds / 3600, seconds / 60 % 60, seconds % 60 / 2 * 2};
    char* out = text;
    for (int i = 0; i < 6; ++i) {
        char digits[24];
        int length = 0;
        long long value = parts[i];
        do {
            digits[length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        // Only the time parts get a leading zero; it is appended because the digits are still in
        // reverse order.
        if (i >= 3 && length < 2)
            digits[length++] = '0';
        while (length > 0)
            *out++ = digits[--length];
        *out++ = i < 2 ? '/' : i == 2 ? ' ' : i < 5 ? ':' : '\0';
    }
}

} // namespace crash_detail
