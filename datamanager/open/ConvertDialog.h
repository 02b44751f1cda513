#pragma once

#include "common/ui/FileChooser.h"

#include <QtCore/QString>

#include <memory>

class IZEMIComDataManager;
class ZEMIBusGuard;

// The save dialog in which the user names the measurement file an older test is converted into.
// It refuses a file that the legend has open.
class CConvertDialog : public CZmFileDialog
{
public:
    // The proposal is the path the dialog starts on, without extension.
    CConvertDialog(IZEMIComDataManager* dataManager, const QString& proposedPath);

    // True refuses the chosen file: it is open in the legend ("File already opened." is shown).
    bool OnFileNameOK();

private:
    // The dialog runs its own event loop, in which the data manager can go.
    std::shared_ptr<ZEMIBusGuard> m_busGuard;
};

// What the conversion of an older test asks of the file chooser: a save dialog for a measurement
// file, starting on the proposed path (without extension), that refuses a file the legend has open.
FileChoiceRequest ConvertPathRequest(IZEMIComDataManager* dataManager, const QString& proposedPath);

// Asks the installed file chooser, or else the user, where the conversion is saved; empty when the
// user gave no path.
QString ChooseConvertPath(const QString& proposedPath, IZEMIComDataManager* dataManager);
