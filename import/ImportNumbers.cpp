#include "import/ImportNumbers.h"

#include "common/text/NumberToken.h"
#include "platform/NumberText.h"

#include <QtCore/QString>

#include <string_view>

std::optional<double> ImportLeadingNumber(QStringView field)
{
    char bytes[48];
    if (field.size() <= qsizetype(sizeof bytes)) {
        bool plain = true;
        for (qsizetype i = 0; i < field.size() && plain; ++i) {
            plain = field[i].unicode() < 0x80;
            bytes[i] = static_cast<char>(field[i].unicode());
        }
        if (plain) {
            if (const std::optional<double> value =
                    ReadWholeNumber(std::string_view(bytes, static_cast<std::size_t>(field.size()))))
                return value;
        }
    }
    return platform::readLeadingNumberIfAny(field.toString());
}

std::optional<double> ImportLeadingNumber(std::string_view field)
{
    // No byte of a multi-byte UTF-8 character is part of a number: a field that is one plain
    // number reads straight, any other goes to the system's reader.
    if (const std::optional<double> value = ReadWholeNumber(field))
        return value;
    return platform::readLeadingNumberIfAny(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
}
