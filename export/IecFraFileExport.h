#pragma once

#include "export/ExportHelper.h"
#include "export/IBaseExport.h"

#include "platform/xml/ZemiXml.h"

// The IEC 60076-18 writer: the selected test, corrected in the test dialog, as an XML document
// of root "IECFraFile" with the transformer, the measurement set-up and one "Point" per stored
// point. One format, "*.xml".
class CIecFraFileExport : public IBaseExport, public CExportHelper
{
public:
    bool Export(const QString& path, int format) override;
    QString GetFilter(int format) override;
    QString GetDefaultExtension(int format) override;
    int GetFormatCount() override { return 1; }
    IBaseExport* CreateInstance() override { return new CIecFraFileExport(); }
    void Release() override { delete this; }

    // Gathers the test, writes it and says so; false when the gathering stops, the dialog is
    // cancelled or the file cannot be written (the user is told why, the target named).
    bool WriteFile(const QString& path);
    // Builds the document of the gathered test and saves it whole, taking the points out of the
    // list; false when the file cannot be written, `error` (when given) taking the system's reason.
    bool WriteGatheredTest(const QString& path, QString* error = nullptr);

    // An element of that name with the text, appended to the parent.
    static void AppendTextChild(const ZemiXML::XmlNode& parent, const QString& name, const QString& text);
    // The element, when always is set or the text is not empty; true.
    static bool AppendOptionalChild(const ZemiXML::XmlNode& parent, const QString& name, const QString& text,
                                    bool always);

private:
    // "Transformer" and its children; the time as the test's time is written.
    void WriteTransformer(const ZemiXML::XmlNode& root, const QString& time) const;
    void WriteMeasurementSetup(const ZemiXML::XmlNode& root) const;
    void WritePoints(const ZemiXML::XmlNode& root);
};
