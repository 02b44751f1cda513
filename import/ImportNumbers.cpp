#include "import/ImportNumbers.h"

#include "common/text/NumberToken.h"
#include "platform/NumberText.h"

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
