#pragma once

#include <QtCore/QString>

// One importer of a foreign file format. Format numbers run from 0 to GetFormatCount() - 1.
class IBaseImport
{
public:
    // Reads the file at the full path as that format and hands it to the legend and the file
    // store; true on success. A format number the importer lacks gives false and leaves the file
    // alone. The importer shows its own messages.
    virtual bool Import(const QString& path, int format) = 0;
    // The open dialog's entry of one format: "Name (*.x, *.y)|*.x;*.y|"; empty out of range.
    virtual QString GetFilter(int format) = 0;
    virtual int GetFormatCount() = 0;
    // The format of the file at the path (given in lower case), or -1.
    virtual int Identify(const QString& path) = 0;
    // A new importer of the same class.
    virtual IBaseImport* CreateInstance() = 0;
    // Destroys the importer through its virtual destructor.
    virtual void Release() = 0;
    virtual ~IBaseImport() = default;
};
