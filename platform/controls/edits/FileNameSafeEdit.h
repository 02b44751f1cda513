#pragma once

#include <QtWidgets/QLineEdit>

// A field for a file name: the characters that no file name may hold on the systems the files
// travel to (\ / : * ? " < > |) are dropped as they are typed, pasted or set, and the rest of
// the text is kept.
class CFileNameSafeEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CFileNameSafeEdit(QWidget* parent = nullptr);
    ~CFileNameSafeEdit() override;

    // The text without the characters a file name may not hold.
    static QString SafeFileName(const QString& text);
};
