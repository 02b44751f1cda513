#include "import/ImportNumbers.h"

#include "common/text/NumberToken.h"
#include "platform/NumberText.h"

#include <QtCore/QString>

#include <algorithm>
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
    const bool plain = std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain) {
        if (const std::optional<double> value = ReadWholeNumber(field))
            return value;
    }
    return ImportLeadingNumber(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
}
