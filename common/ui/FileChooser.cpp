#include "common/ui/FileChooser.h"

#include <QtCore/QFileInfo>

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
    case FileChoiceRequest::Mode::Save:
        break;
    }
    return QFileDialog::AnyFile;
}

} // namespace

CZmFileDialog::CZmFileDialog(const FileChoiceRequest& request, QWidget* parent)
    : QFileDialog(parent)
    , m_refuses(request.refuses)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(request.mode == FileChoiceRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    setFileMode(fileModeOf(request.mode));
    if (!request.title.isEmpty())
        setWindowTitle(request.title);
    if (!request.nameFilters.isEmpty()) {
        setNameFilters(request.nameFilters);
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
    const qsizetype filter = nameFilters().indexOf(selectedNameFilter());
    return {selectedFiles(), filter >= 0 ? static_cast<int>(filter) + 1 : 1};
}

void CZmFileDialog::accept()
{
    if (m_refuses) {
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
