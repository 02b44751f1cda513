#pragma once

#include "import/IBaseImport.h"

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tinyxml2 {
class XMLElement;
}

// The importer of the Omicron analyser's files: format 0 a DsTransformersTests XML document
// (".fra"), format 1 a zip archive of such documents (".tfra"). Every document is read on a
// worker thread while the calling thread keeps serving the legend; each of its tests becomes a
// read-only file of the legend with its traces as coloured sweeps.
class COmicronImport : public IBaseImport
{
public:
    COmicronImport() = default;
    ~COmicronImport() override = default;

    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override;
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override;
    void Release() override;

    // The first line of the file (8-bit text) holds "<DsTransformersTests", or the file is
    // empty; false when it cannot be opened.
    static bool IsDsTransformersFile(const QString& path);
    // The archive opens and lists an entry whose name holds ".fra"; "No files" or "No .FRA file
    // found" otherwise (error icon, untranslated).
    static bool IsTfraArchive(const QString& path);
    bool ImportFra(const QString& path);
    // Every ".fra" entry in archive order, each extracted by its index into a private folder of
    // its own under a name of ours, read, and removed with its folder on every path.
    bool ImportTfra(const QString& path);

    // The document reader, run on a worker thread through ZEMICreateThreadedFunc: the path is a
    // const QString*, the importer is not used, the result a bool* set true only after a
    // complete read.
    static void LoadFileThreadProc(void* path, void* importer, void* result);
    // The same read on the calling thread; false when the document was refused (the files it had
    // allocated are closed again).
    static bool LoadDocument(const QByteArray& bytes);

    // The text of the node's first child element of that name; empty when there is none.
    static QString GetChildValue(const tinyxml2::XMLElement* node, const char* name);
    // The eleven nameplate entries of a transformer element, an empty value for a missing child.
    static void GetNameplateMap(const tinyxml2::XMLElement* transformer, QMap<QString, QString>& map);
    // "ZEMI_CloseFile" for each key, in list order.
    static void CloseAllocatedFiles(const QStringList& fileKeys);
    // -1 when b's frequency is greater, 1 when a's is, 0 otherwise.
    static int CompareFrequency(float a, float b);

    // The semicolon text form, which nothing offers: "Frequency(Hz);Gain(real);" in the first line
    // without blanks, or an empty file.
    static bool IsFraTextFile(const QString& path);
    static bool ImportFraText(const QString& path);
};

// An integer as the C library's _wtoi reads it: leading blanks, an optional sign, decimal
// digits; anything else ends it, nothing gives 0, and a number beyond the int range is held at
// its end.
int OmicronReadInteger(const QString& text);
