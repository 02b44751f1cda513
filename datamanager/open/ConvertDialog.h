#pragma once

#include <QtCore/QString>
#include <QtWidgets/QFileDialog>

#include <functional>
#include <memory>

class IZEMIComDataManager;
class ZEMIBusGuard;

// The save dialog in which the user names the measurement file an older test is converted into.
// It refuses a file that the legend has open.
class CConvertDialog : public QFileDialog
{
public:
    // The proposal is the path the dialog starts on, without extension.
    CConvertDialog(IZEMIComDataManager* dataManager, const QString& proposedPath);

    // True refuses the chosen file: it is open in the legend ("File already opened." is shown).
    bool OnFileNameOK();

    void accept() override;

private:
    // The dialog runs its own event loop, in which the data manager can go.
    std::shared_ptr<ZEMIBusGuard> m_busGuard;
};

// Where the conversion of an older test is saved: the proposed path without extension in, the
// chosen path out, empty when the user gave none.
using ConvertPathChooser = std::function<QString(const QString& proposedPath, IZEMIComDataManager* dataManager)>;

// Asks the installed chooser, or else the user with a CConvertDialog.
QString ChooseConvertPath(const QString& proposedPath, IZEMIComDataManager* dataManager);
// Puts a chooser in place of the dialog (tests answer without a dialog) and returns the one it
// replaces; an empty chooser brings the dialog back.
ConvertPathChooser SetConvertPathChooser(ConvertPathChooser chooser);
