#pragma once

#include "import/IBaseImport.h"
#include "import/ImportHandOver.h"

#include "platform/xml/ZemiXml.h"

// The IEC 60076-18 importer: an XML document of root "IECFraFile", version "1.0", with the
// transformer, the measurement set-up and the points of one sweep, handed over as a read-only
// file with its nameplate. One format, "*.xml".
class CIecImport : public IBaseImport
{
public:
    // Reads and hands over the file; a file that is refused gets the read-failure message and
    // leaves nothing in the legend or the store.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".xml" anywhere and the content is an IEC document.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CIecImport(); }
    void Release() override { delete this; }

    // The document at the path when it loads and its root is "IECFraFile" with "Version" (else
    // "version") "1.0" in any case; null otherwise.
    static ZemiXML::XmlNode LoadIecRoot(const QString& path);

    // The whole reading: false when the document is refused or has no "MeasurementResult".
    static bool ReadIecDocument(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep);
};
