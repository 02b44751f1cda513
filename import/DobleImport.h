#pragma once

#include "import/IBaseImport.h"

#include "common/messages/DataFileRecords.h"
#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace tinyxml2 {
class XMLElement;
class XMLNode;
} // namespace tinyxml2

class CStdioFileEx;

// The nameplate the Doble readers collect, under the system's nameplate names. A QMap, so the
// list handed to the store is in the keys' own (sorted) order whatever the order of the source.
using DobleNameplateMap = QMap<QString, QString>;

// The importer of the other maker's instrument files: format 0 the "sfraData" XML document
// (.sfra), format 1 the "[FRA Data]" export text (.csv, .dat, .txt), format 2 the
// "SFRADataModel" XML document (.sfrx). A text file is shown read-only or, at the user's choice,
// converted into a new measurement file that is then opened like any other.
class CDobleImport : public IBaseImport
{
public:
    // How a reader ended: the user cancelling the conversion's save dialog is no failure of the
    // file and shows no message.
    enum class ReadResult
    {
        Read,
        Failed,
        Cancelled
    };

    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override;
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override;
    void Release() override;

    // Identification and the text format.
    static bool IsFraDataText(const QString& path);
    static ReadResult ReadFraDataText(const QString& path);

    // The XML formats.
    static bool HasXmlDeclaration(const QString& path);
    static bool IsSfraData(const QString& path);
    static bool IsSfrxData(const QString& path);
    static bool ReadSfraFile(const QString& path);
    static bool ReadSfrxFile(const QString& path);
    // Reads one trace into a new sweep of the file; its "date-tested-utc" (empty when absent).
    static QString ReadSfrxTestResult(const tinyxml2::XMLElement* result, const QString& fileKey);
    // The notes blocks of one test row.
    static QString FormatTestRow(const tinyxml2::XMLElement* row);
    static QString FormatTapChangers(const tinyxml2::XMLElement* row);
    // "ZEMI_CloseFile" for a file the sfraData reader gave up on.
    static void CloseAllocatedFile(const QString& fileKey);

    // The nameplate sources.
    // Reads the lines after the "[nameplate" line up to "[nameplate end]" or the end of the file.
    static void ReadTextNameplate(CStdioFileEx& file, DobleNameplateMap& nameplate);
    static void ReadSfrxNameplate(const tinyxml2::XMLElement* root, DobleNameplateMap& nameplate);
    static void ReadSfraNameplate(const tinyxml2::XMLElement* root, DobleNameplateMap& nameplate);
    // The "test-conditions" attributes of one transformer of an SFRADataModel document.
    static void ReadSfrxTestConditions(const tinyxml2::XMLElement* conditions, DobleNameplateMap& nameplate);
    // One text item per entry, in the map's order.
    static void BuildNameplateList(tagNAMEPLATELIST_DATA& payload, const DobleNameplateMap& nameplate);
    // The nameplate document of an imported file in the store ("DATA_CreateFile",
    // "DATA_BeginTransaction", "DATA_SetAllNameplateData"); the transaction stays open.
    static void HandOverNameplate(const QString& fileKey, const DobleNameplateMap& nameplate);
};

// The points of one sweep of the text format, in single precision: Hz, linear ratio, radians.
struct DobleSweepLists
{
    QList<float> frequencies;
    QList<float> magnitudes;
    QList<float> phases;
};

// The conversion of a text file into a new measurement file through the file store.
class CDobleConversion
{
public:
    // Asks whether to convert the file; true on Yes only.
    static bool AskToConvert(const QString& path);
    // The save dialog and the new document: Cancelled when the dialog is not confirmed, Failed
    // when the store opens no document (the record is closed again).
    CDobleImport::ReadResult OpenNewFile(const QString& textPath);
    // The transaction and the test record the sweeps go into.
    void Start();
    // One sweep with its colour, points, the "Converted" property and the fixed band.
    void AddSweep(const QString& name, const DobleSweepLists& sweep);
    // The nameplate, the end of the transaction, the save and close, then the opening of the file.
    void Finish(const DobleNameplateMap& nameplate);
    // Drops the new document when the text turns out to hold nothing to convert.
    void Abandon();

    const QString& path() const { return m_file.path; }

private:
    tagFILE_DATA m_file;
    QString m_transaction;
};

// The proposed name of the converted file: the path cut before its last "." with ".zemi".
QString DobleConvertedFileName(const QString& textPath);
