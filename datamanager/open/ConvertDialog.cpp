#include "datamanager/open/ConvertDialog.h"

#include "common/settings/Gettext.h"
#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/IZEMIComDataManager.h"
#include "common/messages/GraphMessages.h"
#include "platform/Prompt.h"

#include <QtCore/QStringList>

#include <utility>

namespace {

// True refuses the path: the legend has that file open. The legend empties the text it is sent
// when it holds a file of that path.
bool refusesOpenFile(const std::shared_ptr<ZEMIBusGuard>& busGuard, const QString& chosen)
{
    QString probe = chosen;
    if (ZEMIBusUse dm{busGuard})
        dm->SendMessageW(QString::fromLatin1(message::kGraphFileExists), 0, &probe, nullptr, -1);
    if (!probe.isEmpty() || chosen.isEmpty())
        return false;
    TransMessageBox(CGettext::Get()->Translate("File already opened."), platform::prompt::Ok);
    return true;
}

} // namespace

FileChoiceRequest ConvertPathRequest(IZEMIComDataManager* dataManager, const QString& proposedPath)
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.nameFilters = QStringList{QStringLiteral("ZEMI Files (*.vey *.zemi)")};
    request.defaultSuffix = QStringLiteral("zemi");
    request.proposedPath = proposedPath;
    // The dialog runs its own event loop, in which the data manager can go.
    std::shared_ptr<ZEMIBusGuard> busGuard = dataManager != nullptr ? dataManager->GetBusGuard() : nullptr;
    request.refuses = [busGuard](const QString& chosen) { return refusesOpenFile(busGuard, chosen); };
    return request;
}

CConvertDialog::CConvertDialog(IZEMIComDataManager* dataManager, const QString& proposedPath)
    : CZmFileDialog(ConvertPathRequest(dataManager, proposedPath))
    , m_busGuard(dataManager != nullptr ? dataManager->GetBusGuard() : nullptr)
{
}

bool CConvertDialog::OnFileNameOK()
{
    return refusesOpenFile(m_busGuard, selectedFiles().value(0));
}

QString ChooseConvertPath(const QString& proposedPath, IZEMIComDataManager* dataManager)
{
    return ChooseFiles(ConvertPathRequest(dataManager, proposedPath)).paths.value(0);
}
