#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QFileDialog>

#include <functional>

class QWidget;

// Every open and save dialog of the program goes through this one seam: the caller describes what
// it asks (title, filters, the file or folder to start from), the chooser answers with the chosen
// paths and filter. Tests install a chooser of their own and script the answers; the program runs
// a CZmFileDialog.
struct FileChoiceRequest
{
    enum class Mode
    {
        OpenOne,  // one existing file
        OpenMany, // one or several existing files
        Save      // a file name to write, an existing one confirmed by the dialog
    };

    Mode mode = Mode::OpenOne;
    QString title;
    // Qt name filters in the caller's order, e.g. "ZEMI Files (*.vey *.zemi)".
    QStringList nameFilters;
    // The filter selected at the start, counted from 1 as the system's filter lists count.
    int filterIndex = 1;
    // The folder to start in, or a file (with or without its folder) to propose.
    QString proposedPath;
    // Added to a typed name without an extension.
    QString defaultSuffix;
    // Asked when the user accepts a path: true refuses it and keeps the dialog open. The function
    // tells the user why itself.
    std::function<bool(const QString& path)> refuses;
};

struct FileChoice
{
    // Empty when the user cancelled.
    QStringList paths;
    // The filter the user had selected, counted from 1; 0 when cancelled.
    int filterIndex = 0;

    bool cancelled() const { return paths.isEmpty(); }
};

using FileChooser = std::function<FileChoice(const FileChoiceRequest& request)>;

// The system's filter entries, "Name (*.a;*.b)|*.a;*.b|", as the importers and exporters give
// them, read for Qt's file dialog.

// The patterns of an entry: everything after its first "|" with every "|" removed; an entry
// without a bar is its own pattern.
QString FilterEntryPattern(const QString& entry);

// Qt name filters, one per entry in order, so that Qt's filter index equals the list's: the
// entry's display name (without its parenthesised list) and its patterns separated by blanks,
// then the same patterns in upper case, since instrument files often carry upper-case
// extensions and names match with case here; "*.*" becomes "*".
QStringList QtNameFiltersOfEntries(const QStringList& entries);

// Asks the installed chooser, or else the user with a modal CZmFileDialog over the parent.
FileChoice ChooseFiles(const FileChoiceRequest& request, QWidget* parent = nullptr);

// Puts a chooser in place of the dialog (tests answer without a dialog) and returns the one it
// replaces; an empty chooser brings the dialog back. Main thread only.
FileChooser SetFileChooser(FileChooser chooser);

// The program's file dialog: Qt's own (not the desktop's, so that every platform behaves alike and
// tests can drive it) set up from a request, refusing what the request refuses.
class CZmFileDialog : public QFileDialog
{
public:
    explicit CZmFileDialog(const FileChoiceRequest& request, QWidget* parent = nullptr);

    // The answer of an accepted dialog; a cancelled one gives an empty choice.
    FileChoice choice() const;

    void accept() override;

private:
    std::function<bool(const QString&)> m_refuses;
};
