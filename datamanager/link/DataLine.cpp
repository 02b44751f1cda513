/*
 * Turns one line of instrument text into a measured point and prints numbers in the matching
 * six-digit form. ReadDataLine splits the line, reads the frequency leniently from the first field
 * and each value strictly from the next six. A bad frequency gives up the whole line, while a bad
 * value only costs that field, which takes a default or a ratio. The strict reading depends on
 * FormatDataValue, so a change to the printed precision also changes which fields are accepted.
 */
#include "datamanager/link/DataLine.h"

#include "common/text/NumberToken.h"

#include <charconv>
#include <string>

QStringList SplitDataLine(const QString& line)
{
    QString text = line.trimmed();
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList fields = text.split(QLatin1Char(','));
    // Only one empty field is dropped. An empty field in the middle stays, so the values after it
    // keep their positions.
    if (text.endsWith(QLatin1Char(',')))
        fields.removeLast();
    return fields;
}

std::optional<double> ReadFrequencyField(const QString& field)
{
    const QByteArray text = field.trimmed().toUtf8();
    double value = 0;
    if (ReadNumberPrefix(text.constData(), text.constData() + text.size(), value) == nullptr)
        return std::nullopt;
    return value;
}

namespace {

std::optional<double> ReadWholeText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return ReadWholeNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

std::optional<double> ReadValueField(const QString& field)
{
    const std::optional<double> value = ReadWholeText(field.trimmed());
    // The numbers are compared, not the texts: "1.50" prints as "1.5" and passes, while
    // "12.3456789" prints as "12.3457", reads back different and is refused.
    if (!value || ReadWholeText(FormatDataValue(*value, 2)) != value)
        return std::nullopt;
    return value;
}

QString FormatDataValue(double value, int exponentDigits)
{
    // Six significant digits with sign and exponent, such as "-1.23457e+100", stay far below 64
    // characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    const std::string printed(buffer, result.ptr);
    std::size_t letter = printed.find('e');
    if (letter == std::string::npos)
        letter = printed.find('E');
    if (letter == std::string::npos)
        return QString::fromStdString(printed);
    std::string exponent = printed.substr(letter + 1);
    std::string sign;
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
        sign = exponent.substr(0, 1);
        exponent.erase(0, 1);
    }
    // At least one digit remains for -1, so "1.5e-05" becomes "1.5e-5". With 2 it is unchanged,
    // and "1e-100" keeps all three digits because its exponent has no leading zero.
    const std::size_t keep = exponentDigits < 0 ? 1 : static_cast<std::size_t>(exponentDigits);
    while (exponent.size() > keep && exponent.front() == '0')
        exponent.erase(0, 1);
    return QString::fromStdString(printed.substr(0, letter + 1) + sign + exponent);
}

std::optional<tagMEASVALUES_DATA> ReadDataLine(const QString& line, const DataLineDefaults& defaults,
                                               const std::function<void(const QString&)>& rejected)
{
    if (!line.contains(QLatin1Char(',')))
        return std::nullopt;
    const QStringList fields = SplitDataLine(line);
    const std::optional<double> frequency = ReadFrequencyField(fields.value(0));
    if (!frequency)
        return std::nullopt;
    tagMEASVALUES_DATA point;
    point.frequency = static_cast<float>(*frequency);
    // Filling in the defaults first means a refused field needs no further step, and fixes the
    // count at six.
    point.values.assign(defaults.begin(), defaults.end());
    for (std::size_t i = 0; i < point.values.size(); ++i) {
        // Field 0 is the frequency, hence the shift by one. A field past the line's end reads as
        // empty text and is refused like a bad one.
        const QString field = fields.value(static_cast<qsizetype>(i) + 1);
        if (const std::optional<double> value = ReadValueField(field)) {
            point.values[i] = static_cast<float>(*value);
            continue;
        }
        if (rejected)
            rejected(field);
        // Values 0 and 1 are already settled here, possibly as defaults, so the loop must run
        // upwards. "2000,2,1,x,4,5,6," gives 1 / 2 = 0.5.
        if (i == 2)
            point.values[2] = point.values[1] / point.values[0];
    }
    return point;
}
