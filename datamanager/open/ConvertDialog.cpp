#include "datamanager/open/ConvertDialog.h"

#include "common/settings/Gettext.h"
#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/IZEMIComDataManager.h"
#include "common/messages/GraphMessages.h"
#include "platform/Prompt.h"

#include <QtCore/QStringList>

#include <utility>

namespace {

ConvertPathChooser& installedChooser()
{
    static ConvertPathChooser chooser;
    return chooser;
}

} // namespace

CConvertDialog::CConvertDialog(IZEMIComDataManager* dataManager, const QString& proposedPath)
    : QFileDialog(nullptr)
    , m_busGuard(dataManager != nullptr ? dataManager->GetBusGuard() : nullptr)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("ZEMI Files (*.vey *.zemi)"));
    setDefaultSuffix(QStringLiteral("zemi"));
    selectFile(proposedPath);
}

bool CConvertDialog::OnFileNameOK()
{
    const QString chosen = selectedFiles().value(0);
    // The legend empties the text when it has a file of that path open.
    QString probe = chosen;
    if (ZEMIBusUse dm{m_busGuard})
        dm->SendMessageW(QString::fromLatin1(message::kGraphFileExists), 0, &probe, nullptr, -1);
    if (!probe.isEmpty() || chosen.isEmpty())
        return false;
    TransMessageBox(CGettext::Get()->Translate("File already opened."), platform::prompt::Ok);
    return true;
}

void CConvertDialog::accept()
{
    if (OnFileNameOK())
        return;
    QFileDialog::accept();
}

QString ChooseConvertPath(const QString& proposedPath, IZEMIComDataManager* dataManager)
{
    if (const ConvertPathChooser& chooser = installedChooser())
        return chooser(proposedPath, dataManager);
    CConvertDialog dialog(dataManager, proposedPath);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

ConvertPathChooser SetConvertPathChooser(ConvertPathChooser chooser)
{
    return std::exchange(installedChooser(), std::move(chooser));
}
