/*
 * Turns a description of a file question into an answer. ChooseFiles hands the request to a
 * replacement chooser when one is installed; otherwise it runs a CZmFileDialog modally and reads
 * its choice. The replacement sits in one function-local static that SetFileChooser swaps. Apart
 * from that, QtNameFiltersOfEntries rewrites system filter entries as Qt name filters, one for
 * one, so that filter numbers stay the same.
 */
#include "common/ui/FileChooser.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <utility>

namespace {

FileChooser& installedFileChooser()
{
    static FileChooser chooser;
    return chooser;
}

QFileDialog::FileMode fileModeOf(FileChoiceRequest::Mode mode)
{
    switch (mode) {
    case FileChoiceRequest::Mode::OpenOne:
        return QFileDialog::ExistingFile;
    case FileChoiceRequest::Mode::OpenMany:
        return QFileDialog::ExistingFiles;
    // A name to save under need not exist yet, hence AnyFile after the switch.
    case FileChoiceRequest::Mode::Save:
        break;
    }
    return QFileDialog::AnyFile;
}

// "A2 (*.b, *.bb)" -> "A2"; a name without a closing parenthesised list stays as it is.
QString DisplayNameOfEntry(const QString& entry)
{
    const QString name = entry.section(QLatin1Char('|'), 0, 0);
    // The list must close the name and hold no inner parentheses, so just the last one is cut:
    // "Raw (x) (*.b)" gives "Raw (x)".
    static const QRegularExpression parenthesised(QStringLiteral("^(.*?)\\s*\\([^()]*\\)\\s*$"));
    const QRegularExpressionMatch match = parenthesised.match(name);
    return (match.hasMatch() ? match.captured(1) : name).trimmed();
}

QStringList QtPatternsOfEntry(const QString& entry)
{
    QStringList patterns;
    for (QString pattern : FilterEntryPattern(entry).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (!pattern.isEmpty() && !patterns.contains(pattern))
            patterns.append(pattern);
    }
    // The loop appends to patterns, so it walks a copy. "*.b;*.bb" becomes *.b, *.bb, *.B, *.BB,
    // while "*" equals its upper case and is not doubled.
    const QStringList lower = patterns;
    for (const QString& pattern : lower) {
        const QString upper = pattern.toUpper();
        if (!patterns.contains(upper))
            patterns.append(upper);
    }
    // An entry that names no pattern matches nothing particular; it still takes its place.
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return patterns;
}

} // namespace

CZmFileDialog::CZmFileDialog(const FileChoiceRequest& request, QWidget* parent)
    : QFileDialog(parent)
    , m_refuses(request.refuses)
{
    // Set before the other properties, as Qt asks for this option.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(request.mode == FileChoiceRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    setFileMode(fileModeOf(request.mode));
    if (!request.title.isEmpty())
        setWindowTitle(request.title);
    if (!request.nameFilters.isEmpty()) {
        setNameFilters(request.nameFilters);
        // Counted from 1 in the request, from 0 in the list. A number outside the list leaves Qt's
        // own selection.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < request.nameFilters.size())
            selectNameFilter(request.nameFilters.at(index));
    }
    if (!request.defaultSuffix.isEmpty())
        setDefaultSuffix(request.defaultSuffix);
    if (!request.proposedPath.isEmpty()) {
        const QFileInfo proposed(request.proposedPath);
        if (proposed.isDir())
            setDirectory(request.proposedPath);
        else
            selectFile(request.proposedPath);
    }
}

FileChoice CZmFileDialog::choice() const
{
    if (result() != QDialog::Accepted)
        return {};
    // Back to counting from 1: position 2 is reported as 3. A filter that is not in the list
    // counts as the first.
    const qsizetype filter = nameFilters().indexOf(selectedNameFilter());
    return {selectedFiles(), filter >= 0 ? static_cast<int>(filter) + 1 : 1};
}

void CZmFileDialog::accept()
{
    if (m_refuses) {
        // One refused path is enough. Returning without the base call keeps the dialog open, and
        // Qt's question about overwriting comes after this check.
        for (const QString& path : selectedFiles()) {
            if (m_refuses(path))
                return;
        }
    }
    QFileDialog::accept();
}

FileChoice ChooseFiles(const FileChoiceRequest& request, QWidget* parent)
{
    if (const FileChooser& chooser = installedFileChooser())
        return chooser(request);
    CZmFileDialog dialog(request, parent);
    dialog.exec();
    return dialog.choice();
}

FileChooser SetFileChooser(FileChooser chooser)
{
    return std::exchange(installedFileChooser(), std::move(chooser));
}

QString FilterEntryPattern(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    QString pattern = bar < 0 ? entry : entry.mid(bar);
    pattern.remove(QLatin1Char('|'));
    return pattern;
}

QStringList QtNameFiltersOfEntries(const QStringList& entries)
{
    QStringList filters;
    // Both arguments go in with one arg() call, so a "%2" inside a display name is not taken for a
    // placeholder.
    for (const QString& entry : entries)
        filters.append(QStringLiteral("%1 (%2)").arg(DisplayNameOfEntry(entry), QtPatternsOfEntry(entry).join(QLatin1Char(' '))));
    return filters;
}
