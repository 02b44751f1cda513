#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// A file-name field with a browse button beside it that opens a file dialog. The dialog's title
// and its filter are the caller's; the filter may be given in the "description|patterns|...||"
// form, which becomes the dialog's "description (patterns)" lines.
class CFileEditCtrl : public QWidget
{
    Q_OBJECT

public:
    // The file dialog: given the dialog's parent, title, the field's current path and the filter
    // (in the dialog's own form), answers the chosen path or nothing when cancelled.
    using FileChooser = std::function<std::optional<QString>(
        QWidget* parent, const QString& title, const QString& start, const QString& filter)>;
    // Replaces the file dialog of every field (tests put a scripted one in); an empty chooser
    // brings back the real dialog. Answers the one it replaces.
    static FileChooser SetFileChooser(FileChooser chooser);

    explicit CFileEditCtrl(QWidget* parent = nullptr);
    ~CFileEditCtrl() override;

    QString GetText() const;
    void SetText(const QString& path);

    void SetDialogTitle(const QString& title);
    QString GetDialogTitle() const;
    void SetFilter(const QString& filter);
    // The filter in the dialog's form ("description (patterns)" lines joined by ";;").
    QString GetFilter() const;
    // 0 hides the browse button (the owner then opens the dialog with FireButtonClick).
    void SetButtonWidth(int width);

    // Runs the file dialog as the browse button does; true when a file was chosen, which is then
    // the field's text.
    bool FireButtonClick();

    QLineEdit* edit() const;

signals:
    void fileChosen(const QString& path);

private:
    QPointer<QLineEdit> m_edit;
    QPointer<QToolButton> m_button;
    QString m_title;
    QString m_filter;
};
