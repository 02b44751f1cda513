/*
 * Filters a file-name field through a validator that repairs the text instead of refusing it. The
 * validator and outside callers share SafeFileName, so both drop the same characters.
 */
#include "platform/controls/edits/FileNameSafeEdit.h"

#include <QtGui/QValidator>

namespace {

bool isForbidden(QChar c)
{
    return QStringLiteral("\\/:*?\"<>|").contains(c);
}

// Takes the forbidden characters out of every change and keeps the cursor where it was among
// the characters that remain.
class FileNameValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        // Counted before the text is cleaned, because pos refers to the uncleaned text. With
        // "a:b?" and the cursor at 3, one character goes before it, giving "ab" with the cursor at
        // 2.
        int removedBeforeCursor = 0;
        for (int i = 0; i < static_cast<int>(input.size()) && i < pos; ++i)
            removedBeforeCursor += isForbidden(input[i]) ? 1 : 0;
        input = CFileNameSafeEdit::SafeFileName(input);
        pos = qMax(0, pos - removedBeforeCursor);
        return Acceptable;
    }
};

} // namespace

CFileNameSafeEdit::CFileNameSafeEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new FileNameValidator(this));
}

CFileNameSafeEdit::~CFileNameSafeEdit() = default;

QString CFileNameSafeEdit::SafeFileName(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        if (!isForbidden(c))
            safe += c;
    }
    return safe;
}
