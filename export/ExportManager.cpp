#include "export/ExportManager.h"

#include "export/BasicExport.h"
#include "export/DobleExport.h"
#include "export/ExportFailures.h"
#include "export/SelectedTest.h"
#include "export/IBaseExport.h"
#include "export/IecFraFileExport.h"
#include "export/XfraExport.h"

#include "common/bus/ZEMISend.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/ExportMessages.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <new>

ZEMI_BEGIN_SUBMAP(CExportManager)
    ZEMI_ON_MESSAGE(message::kZemiExport, 0, OnExport)
ZEMI_END_SUBMAP()

namespace {

const QString kExportFolderSection = QStringLiteral("Settings");
const QString kExportFolderKey = QStringLiteral("ExportFilePath");

// The proposed file: the folder with the name behind it, or the folder alone without a name.
QString ProposedExportPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || folder.isEmpty())
        return folder + name;
    const bool separated = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    return separated ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

ExportFilterList BuildExportFilterList(const QList<IBaseExport*>& exporters)
{
    ExportFilterList list;
    int index = 1;
    for (IBaseExport* exporter : exporters) {
        if (exporter == nullptr)
            continue;
        const int count = exporter->GetFormatCount();
        for (int format = 0; format < count; ++format) {
            const QString entry = exporter->GetFilter(format);
            list.entries.append(entry);
            list.text += entry;
            list.exporters.insert(index, exporter);
            list.formats.insert(index, format);
            ++index;
        }
    }
    return list;
}

QString PathWithExportExtension(const QString& path, const QString& extension)
{
    if (extension.isEmpty() || path.contains(extension, Qt::CaseSensitive))
        return path;
    return path + extension;
}

QString ExportFolderOf(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.left(separator + 1);
}

CExportManager::CExportManager() = default;

CExportManager::~CExportManager()
{
    // The window leaves the bus while this object is still whole.
    DestroyManagerWindow();
    while (!m_exporters.isEmpty()) {
        IBaseExport* exporter = m_exporters.takeFirst();
        if (exporter)
            exporter->Release();
    }
}

void CExportManager::CreateExporters()
{
    // The writers are made in the order CXfraExport, CIecFraFileExport, CBasicExport,
    // CDobleExport and listed as the save dialog shows them: IEC 60076-18, CIGRE TB342, Doble,
    // Data shown in SW. Each takes its place here when it is built; a writer that could not be
    // made stays a null entry, which every walk of the list skips.
    IBaseExport* xfra = new (std::nothrow) CXfraExport();
    IBaseExport* iecFra = new (std::nothrow) CIecFraFileExport();
    IBaseExport* basic = new (std::nothrow) CBasicExport();
    IBaseExport* doble = new (std::nothrow) CDobleExport();
    for (IBaseExport* exporter : {iecFra, xfra, doble, basic})
        m_exporters.append(exporter);
}

void CExportManager::AppendExporter(IBaseExport* exporter)
{
    m_exporters.append(exporter);
}

bool CExportManager::AttachToBus()
{
    QWidget* window = GetManagerWindow();
    return window != nullptr && AttachDataManager(window);
}

bool CExportManager::OnManagerWindowEvent(QEvent* event)
{
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM)) {
        message->setResult(OnDataItemMessage(reinterpret_cast<IZEMIDataItem*>(message->wParam()),
                                             static_cast<long>(message->lParam())));
        return true;
    }
    return false;
}

void CExportManager::OnManagerWindowDestroyed()
{
    // The main window may destroy the window first at shut-down: the client leaves the bus then.
    OnDestroyDataClient();
}

void CExportManager::ResetChoice()
{
    m_chosenFormat = -1;
    m_chosenPath.clear();
    m_chosenExporter = nullptr;
}

void CExportManager::OnExport(IZEMIDataItem*)
{
    ResetChoice();
    if (!SelectExportFile() || m_chosenExporter == nullptr || m_chosenPath.isEmpty() || m_chosenFormat < 0)
        return;
    // A writer that showed why it wrote nothing, or whose dialog the user cancelled, has said
    // all there is to say; a failure that said nothing gets the manager's word.
    BeginExportEnd();
    if (!m_chosenExporter->Export(m_chosenPath, m_chosenFormat) && ExportEndSoFar() == ExportEndTold::Nothing)
        TransMessageBox(ZmTranslate("Export operation failed."), platform::prompt::Ok);
}

QStringList CExportManager::BuildFilter(QMap<int, int>& formatOfIndex)
{
    ExportFilterList list = BuildExportFilterList(m_exporters);
    m_filterMap = std::move(list.exporters);
    formatOfIndex = std::move(list.formats);
    return list.entries;
}

FileChoice CExportManager::ShowSaveDialog(const QStringList& entries)
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.title = ZmTranslate("Export to File");
    request.nameFilters = QtNameFiltersOfEntries(entries);
    request.filterIndex = m_lastFilterIndex;
    request.proposedPath = ProposedExportPath(StartFolder(), ProposedFileName());
    // No default suffix: the extension rule below names the file after the chosen format.
    return ChooseFiles(request, GetManagerWindow());
}

bool CExportManager::SelectExportFile()
{
    QMap<int, int> formatOfIndex;
    const QStringList entries = BuildFilter(formatOfIndex);
    const FileChoice choice = ShowSaveDialog(entries);
    if (choice.cancelled())
        return false;

    m_chosenPath = choice.paths.first();
    m_chosenExporter = m_filterMap.value(choice.filterIndex, nullptr);
    m_chosenFormat = formatOfIndex.value(choice.filterIndex, -1);
    m_lastFilterIndex = choice.filterIndex;

    if (m_chosenExporter == nullptr) {
        // Shown untranslated, as the importers' read errors are.
        TransMessageBox(QStringLiteral("An error occured when trying to export to the file.\nThe export operation failed."),
                        unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
        return false;
    }
    if (m_chosenFormat != -1) {
        const QString chosenPath = m_chosenPath;
        m_chosenPath = PathWithExportExtension(chosenPath, m_chosenExporter->GetDefaultExtension(m_chosenFormat));
        if (!MayReplaceRenamedFile(chosenPath))
            return false;
    }
    SetConfigString(kExportFolderSection, kExportFolderKey, ExportFolderOf(m_chosenPath));
    return true;
}

bool CExportManager::MayReplaceRenamedFile(const QString& chosenPath) const
{
    // The dialog confirmed replacing the name the user typed; a file of the name the extension
    // rule made has not been asked about.
    if (m_chosenPath == chosenPath || !QFileInfo::exists(m_chosenPath))
        return true;
    const QString question = ZmTranslate("%s already exists.\nDo you want to replace it?");
    const int answer = TransMessageBox(QString(question).replace(QLatin1String("%s"), m_chosenPath),
                                       unsigned{platform::prompt::YesNo} | platform::prompt::IconWarning);
    return answer == platform::prompt::AnswerYes;
}

QString CExportManager::GetDefaultFileName() const
{
    return DefaultExportFileName();
}

QString CExportManager::StartFolder() const
{
    // A folder that is gone (moved, a removed stick) cannot be proposed: the dialog would read the
    // proposed path against the program's working folder, the write would fail and that wrong
    // folder would be stored for every later export.
    const QString stored = GetConfigString(kExportFolderSection, kExportFolderKey, QString());
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : ZmGetZemiDocumentsPath();
}

QString CExportManager::ProposedFileName() const
{
    const QString name = GetDefaultFileName();
    if (name.isEmpty())
        return name;
    // The default name often ends in a time ("08.47"): without an extension of its own the
    // dialog would take ".47" for one and replace it when the user picks another format.
    const ExportFilterList list = BuildExportFilterList(m_exporters);
    IBaseExport* exporter = list.exporters.value(m_lastFilterIndex, nullptr);
    const int format = list.formats.value(m_lastFilterIndex, -1);
    return exporter != nullptr && format >= 0 ? name + exporter->GetDefaultExtension(format) : name;
}
