#include "import/ImportManager.h"

#include "import/CustomImport.h"
#include "import/DobleImport.h"
#include "import/HP8751AImport.h"
#include "import/FramitImport.h"
#include "import/IBaseImport.h"
#include "import/ImportFilters.h"
#include "import/ImportHandOver.h"
#include "import/IecImport.h"
#include "import/NorthChinaImport.h"
#include "import/ShangDongImport.h"
#include "import/TettexImport.h"
#include "import/WuGaoShoImport.h"
#include "import/XfraImport.h"
#include "import/OmicronImport.h"
#include "import/TDTImport.h"
#include "import/ULVOImport.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/ImportMessages.h"
#include "common/settings/Gettext.h"
#include "common/ui/FileChooser.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "platform/Prompt.h"

#include <initializer_list>
#include <new>

ZEMI_BEGIN_SUBMAP(CImportManager)
    ZEMI_ON_MESSAGE(message::kZemiImport, 0, OnImport)
    ZEMI_ON_MESSAGE(message::kZemiRegisterImport, 0, OnRegisterImport)
    ZEMI_ON_MESSAGE(message::kZemiUnregisterImport, 0, OnUnregisterImport)
ZEMI_END_SUBMAP()

CImportManager::CImportManager() = default;

CImportManager::~CImportManager()
{
    // The window leaves the bus while this object is still whole.
    DestroyManagerWindow();
    for (IBaseImport* importer : std::as_const(m_importers)) {
        if (importer)
            importer->Release();
    }
}

void CImportManager::CreateImporters()
{
    // The built-in importers, in this order: Omicron, HP8751A, Doble, Framit, TDT, Tettex,
    // WuGaoSho, ULVO, ShangDong, North China, CIGRE TB342, IEC 60076-18. Each takes its place in
    // this list when it is built; a null entry is skipped.
    const std::initializer_list<IBaseImport*> builtIn = {
        new (std::nothrow) COmicronImport(),
        new (std::nothrow) CHP8751AImport(),
        new (std::nothrow) CDobleImport(),
        new (std::nothrow) CFramitImport(),
        new (std::nothrow) CTDTImport(),
        new (std::nothrow) CTettexImport(),
        new (std::nothrow) CWuGaoShoImport(),
        new (std::nothrow) CULVOImport(),
        new (std::nothrow) CShangDongImport(),
        new (std::nothrow) CNorthChinaImport(),
        new (std::nothrow) CXfraImport(),
        new (std::nothrow) CIecImport(),
    };
    // The custom column importer exists but is never offered: it is made and dropped at once.
    delete new (std::nothrow) CCustomImport();
    for (IBaseImport* importer : builtIn) {
        if (importer)
            m_importers.append(importer);
    }
}

bool CImportManager::AttachToBus()
{
    QWidget* window = GetManagerWindow();
    return window != nullptr && AttachDataManager(window);
}

bool CImportManager::OnManagerWindowEvent(QEvent* event)
{
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM)) {
        message->setResult(OnDataItemMessage(reinterpret_cast<IZEMIDataItem*>(message->wParam()),
                                             static_cast<long>(message->lParam())));
        return true;
    }
    return false;
}

void CImportManager::OnManagerWindowDestroyed()
{
    // The main window may destroy the window first at shut-down: the client leaves the bus then.
    OnDestroyDataClient();
}

void CImportManager::OnImport(IZEMIDataItem*)
{
    CZEMIWaitDialog wait;
    wait.StartModal();
    wait.SetMessage(ZmTranslate("Importing..."));
    ResetCurrentFile();
    SelectImportFile();
    wait.StopModal();
}

void CImportManager::SelectImportFile()
{
    const ImportFilterList filters = BuildImportFilterList(m_importers, ZmTranslate("All Supported Files|"));
    m_filterMap = filters.importers;

    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenMany;
    request.title = ZmTranslate("Import File");
    request.nameFilters = ImportQtNameFilters(filters.entries);
    request.filterIndex = 1;
    const FileChoice choice = ChooseFiles(request, qobject_cast<QWidget*>(ZEMIGetMainWnd()));
    if (choice.cancelled())
        return;
    for (const QString& path : choice.paths)
        DispatchImportFile(path, choice.filterIndex, filters.formats);
}

void CImportManager::DispatchImportFile(const QString& path, int filterIndex, const QMap<int, int>& formats)
{
    m_currentPath = path;
    const QString lowerPath = path.toLower();
    if (filterIndex == 1) {
        // A copy: an importer may register or unregister importers while it is asked.
        const QList<IBaseImport*> importers = m_importers;
        for (IBaseImport* importer : importers) {
            if (importer == nullptr)
                continue;
            const int format = importer->Identify(lowerPath);
            if (format != -1) {
                m_currentFormat = format;
                m_currentImporter = importer;
                break;
            }
        }
    } else {
        m_currentImporter = m_filterMap.value(filterIndex, nullptr);
        m_currentFormat = formats.value(filterIndex, -1);
        // An importer that was unregistered while the earlier files were read has gone back to
        // its owner, who may have destroyed it.
        if (!m_importers.contains(m_currentImporter))
            m_currentImporter = nullptr;
    }

    if (m_currentFormat >= 0 && !m_currentPath.isEmpty() && m_currentImporter != nullptr) {
        // The importer reports its own failures.
        m_currentImporter->Import(m_currentPath, m_currentFormat);
    } else {
        // Shown untranslated, as the importers' own read errors are.
        TransMessageBox(QStringLiteral("An error occured when trying to read the file ") + ImportDisplayName(path)
                            + QStringLiteral(".\nThe import operation failed."),
                        unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
    }
    ResetCurrentFile();
}

void CImportManager::ResetCurrentFile()
{
    m_currentFormat = -1;
    m_currentPath.clear();
    m_currentImporter = nullptr;
}

void CImportManager::OnRegisterImport(IZEMIDataItem* item)
{
    auto* importer = item ? static_cast<IBaseImport*>(item->GetData()) : nullptr;
    if (importer)
        m_importers.append(importer);
}

void CImportManager::OnUnregisterImport(IZEMIDataItem* item)
{
    auto* importer = item ? static_cast<IBaseImport*>(item->GetData()) : nullptr;
    if (importer)
        m_importers.removeOne(importer);
}
