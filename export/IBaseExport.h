#pragma once

#include <QtCore/QString>

// One writer of the export library. A writer may offer several formats, numbered from 0; every
// operation that takes a format answers false or an empty text for one it does not offer.
class IBaseExport
{
public:
    // Writes the selected test or the curves shown into the path in that format; true when the
    // file was written. False for a format not offered, when the user cancels one of the writer's
    // dialogs, when nothing suitable is selected and when the file cannot be written; the writer
    // tells the user why itself.
    virtual bool Export(const QString& path, int format) = 0;
    // The save dialog's entry of the format: the translated display name and the pattern pair,
    // ending in "|", e.g. "CIGRE TB342 (*.xfra)|*.xfra|".
    virtual QString GetFilter(int format) = 0;
    // The extension with its dot, e.g. ".xfra".
    virtual QString GetDefaultExtension(int format) = 0;
    virtual int GetFormatCount() = 0;
    // A new writer of the same class.
    virtual IBaseExport* CreateInstance() = 0;
    // Destroys the writer.
    virtual void Release() = 0;
    virtual ~IBaseExport() = default;
};
