// The Doble importer's XML readers: the "sfraData" document (.sfra) and the "SFRADataModel"
// document (.sfrx).
#include "import/DobleImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportPathCase.h"
#include "import/ImportXml.h"

#include "common/bus/ZEMISend.h"
#include "common/files/StdioFileEx.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/text/NumberToken.h"
#include "common/ui/WaitCursor.h"

#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <string_view>

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// The two readers convert degrees on their own terms: the .sfra points divide by this
// single-precision value, the .sfrx points multiply by the double below and narrow afterwards.
// Sharing one constant would shift the last digits of the phases.
constexpr float kSfraDegreesPerRadian = 57.2957763671875f;
constexpr double kSfrxRadiansPerDegree = 0.017453292519943295;

// The path is turned into its on-disk form here, so callers hand over the path as they received
// it.
bool LoadDobleXml(tinyxml2::XMLDocument& document, const QString& path)
{
    return LoadImportXmlDocument(document, ImportPathOnDisk(path));
}

// Parses the complete document just to look at its top level, so asking about a large file costs
// as much as loading it. A file that does not load answers false, the same as a wrong root.
bool DobleHasRootNamed(const QString& path, const char* rootName)
{
    tinyxml2::XMLDocument document;
    return LoadDobleXml(document, path) && document.FirstChildElement(rootName) != nullptr;
}

// A null element gives an empty string, so a failed child lookup can be passed in without a check.
QString DobleAttributeText(const XMLElement* element, const char* name)
{
    return element ? DecodeImportXmlText(element->Attribute(name)) : QString();
}

// Null passes through, so lookups can be nested: asking for "d" inside "data" gives null whether
// "data" or "d" is absent.
const XMLElement* DobleChildElement(const XMLNode* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

// The bytes of a node's text: a text node's value, nothing for any other kind of node.
std::string_view DobleNodeBytes(const XMLNode* node)
{
    // The kind of node has to be tested first, because Value() of an element is its tag name,
    // which would otherwise be read as content. The view points into the document's memory and
    // must not outlive the document.
    const char* text = node && node->ToText() ? node->Value() : nullptr;
    return text ? std::string_view(text) : std::string_view();
}

// The next field of a record split at a separator, where a run of separators counts as one and
// separators at the start are skipped; empty when none is left.
std::string_view DobleNextToken(std::string_view& rest, char separator)
{
    // For the rest ";;a;b" and the separator ';' this returns "a" and leaves ";b"; the next call
    // skips that separator and returns "b".
    const std::size_t start = rest.find_first_not_of(separator);
    if (start == std::string_view::npos) {
        rest = std::string_view();
        return rest;
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(separator);
    const std::string_view token = rest.substr(0, end);
    // When no separator is left, end is npos, and removing that many characters would be
    // undefined; the rest is emptied by its real size instead.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return token;
}

// The first fields of a record; fields the record lacks are empty.
template <std::size_t Count>
std::array<double, Count> DobleRecordFields(std::string_view record)
{
    std::array<double, Count> values{};
    for (double& value : values) {
        // Because runs of commas count as one, a blank field does not hold its place: "10,,5"
        // fills the first two values with 10 and 5 and leaves the others 0.
        const std::string_view token = DobleNextToken(record, ',');
        value = token.empty() ? 0.0 : ReadNumberToken(token);
    }
    return values;
}

// Cuts the element's text at semicolons and calls perRecord with a view of one record at a time.
// An empty record can end the loop because a run of separators counts as one: "1,2,3;;4,5,6;"
// gives two calls. The block must not be null.
template <class PerRecord>
void ForEachDobleRecord(const XMLElement* block, PerRecord perRecord)
{
    // GetText() is null for an element without text, and a string_view must not be built from
    // null; the empty text gives no records.
    std::string_view rest(block->GetText() ? block->GetText() : "");
    for (std::string_view record = DobleNextToken(rest, ';'); !record.empty(); record = DobleNextToken(rest, ';'))
        perRecord(record);
}

// Multiplies in double and narrows last; 180 degrees become about 3.14159.
float SfrxPhase(double degrees)
{
    return static_cast<float>(degrees * kSfrxRadiansPerDegree);
}

// Records of seven fields: frequency, reference level, -, response level, -, -, phase in degrees.
void SendM5500Records(CImportHandOver& handOver, const QString& sweepKey, const XMLElement* block)
{
    ForEachDobleRecord(block, [&](std::string_view record) {
        // Seven fields are read because the phase is at index 6. In a shorter record the absent
        // ones are 0, so a record that ends before its reference level is dropped by the test
        // below.
        const std::array<double, 7> fields = DobleRecordFields<7>(record);
        // A zero reference level gives no ratio.
        if (static_cast<float>(fields[1]) == 0.0f)
            return;
        const float ratio = static_cast<float>(fields[3]) / static_cast<float>(fields[1]);
        // The ratio goes to dB and back in single precision, which rounds the magnitude: levels
        // 0.5 over 5 give 0.1, then -20 dB, then 0.1 again. A zero response level gives minus
        // infinity here and magnitude 0 in the next step.
        const float dB = 20.0f * std::log10(ratio);
        const double magnitude = std::pow(10.0, double(dB / 20.0f));
        handOver.SendPoint(sweepKey, fields[0], magnitude, SfrxPhase(fields[6]));
    });
}

// Records of three fields: frequency, dB, degrees.
void SendResultRecords(CImportHandOver& handOver, const QString& sweepKey, const XMLElement* block)
{
    ForEachDobleRecord(block, [&](std::string_view record) {
        const std::array<double, 3> fields = DobleRecordFields<3>(record);
        // Undoes the dB scale: 0 dB gives 1 and -20 dB gives 0.1. A record without a second field
        // therefore counts as 0 dB, magnitude 1.
        const double magnitude = std::pow(10.0, double(static_cast<float>(fields[1]) / 20.0f));
        handOver.SendPoint(sweepKey, fields[0], magnitude, SfrxPhase(fields[2]));
    });
}

// Walks the rows of one test set of a transformer: the notes blocks of each row, then its
// results; the dates of the results go to the visitor.
template <class PerDate>
void ReadSfrxRows(const XMLElement* transformer, const char* setName, const char* rowName, const QString& fileKey,
                  QString& notes, PerDate perDate)
{
    // The row name selects the first row; after that any sibling element is taken as a row,
    // whatever its name. A transformer without this set leaves the loop unentered and the notes
    // unchanged.
    for (const XMLElement* row = DobleChildElement(DobleChildElement(transformer, setName), rowName); row;
         row = row->NextSiblingElement()) {
        notes += CDobleImport::FormatTestRow(row) + CDobleImport::FormatTapChangers(row) + QLatin1Char('\n');
        const XMLElement* results = DobleChildElement(row, "sfra-test-result-set");
        for (const XMLElement* result = DobleChildElement(results, "sfra-test-result"); result;
             result = result->NextSiblingElement())
            perDate(CDobleImport::ReadSfrxTestResult(result, fileKey));
    }
}

// Notes and nameplate belong to the whole file and pass through here once per transformer, so text
// is appended and a later transformer's test date takes the place of an earlier one. Standard rows
// come before custom rows, which fixes the order of both the notes and the sweeps.
void ReadSfrxTransformer(const XMLElement* transformer, const QString& fileKey, QString& notes,
                         DobleNameplateMap& nameplate)
{
    if (const XMLElement* admin = DobleChildElement(transformer, "admin-data")) {
        const QString top = DobleAttributeText(admin, "top_sn");
        // The separating space is added only behind a top number: "12" and "34" give "12 34",
        // while a missing top number gives just "34".
        if (!top.isEmpty())
            notes += top + QLatin1Char(' ');
        notes += DobleAttributeText(admin, "bottom-sn") + QStringLiteral("\n\n");
    }
    if (const XMLElement* conditions = DobleChildElement(transformer, "test-conditions"))
        CDobleImport::ReadSfrxTestConditions(conditions, nameplate);
    // The test date is that of the last dated result of the standard rows.
    ReadSfrxRows(transformer, "sfra-standard-test-set", "sfra-standard-test-row-set", fileKey, notes,
                 [&nameplate](const QString& date) {
                     // An undated result must not wipe out the date of an earlier one.
                     if (!date.isEmpty())
                         nameplate.insert(QStringLiteral("TestDate"), date);
                 });
    ReadSfrxRows(transformer, "sfra-custom-test-set", "sfra-custom-test-row-set", fileKey, notes,
                 [](const QString&) {});
}

// The three fields of a "d" text: the first ends at the first comma, the second at the next,
// the third is the rest. A field without its comma is empty and leaves the rest whole.
std::array<std::string_view, 3> SfraPointFields(std::string_view text)
{
    // Each call shortens text, so the order of the calls decides which field is which, and text is
    // the third field only after both cuts. "1000,-20.5,45" gives "1000", "-20.5" and "45".
    const auto cut = [&text]() {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::string_view();
        const std::string_view field = text.substr(0, comma);
        text.remove_prefix(comma + 1);
        return field;
    };
    const std::string_view frequency = cut();
    const std::string_view magnitude = cut();
    return {frequency, magnitude, text};
}

// Answers 0 for an empty field itself, so the number reader is not called with an empty view.
double SfraNumber(std::string_view field)
{
    return field.empty() ? 0.0 : ReadNumberToken(field);
}

// Sends the points of the "d" elements; false at the first one without content.
bool SendSfraPoints(CImportHandOver& handOver, const QString& sweepKey, const XMLElement* first)
{
    // Points are sent as they are read, so when false is returned the earlier ones are already in
    // the sweep and the caller has to close the file. Elements after the first are taken whatever
    // their name.
    for (const XMLElement* point = first; point; point = point->NextSiblingElement()) {
        if (point->FirstChild() == nullptr)
            return false;
        const std::array<std::string_view, 3> fields = SfraPointFields(DobleNodeBytes(point->FirstChild()));
        const double magnitude = std::pow(10.0, double(static_cast<float>(SfraNumber(fields[1])) / 20.0f));
        // The phase leaves here in radians: 90 degrees divided by the constant is about 1.5708.
        const float phase = static_cast<float>(SfraNumber(fields[2])) / kSfraDegreesPerRadian;
        handOver.SendPoint(sweepKey, SfraNumber(fields[0]), magnitude, phase);
    }
    return true;
}

} // namespace

// Looks at the first line alone and wants the version in double quotes exactly as spelled here.
// Using contains lets other characters stand before the declaration. The tests run in order, so
// nothing is read from a file that did not open.
bool CDobleImport::HasXmlDeclaration(const QString& path)
{
    CStdioFileEx file;
    QString firstLine;
    return file.Open(ImportPathOnDisk(path), CStdioFileEx::modeRead | CStdioFileEx::typeText)
           && file.ReadString(firstLine) && firstLine.contains(QLatin1String("<?xml version=\"1.0\""));
}

// Tests the root name alone. A file accepted here can still be refused by ReadSfraFile, which also
// checks the declaration, the version, the trace name and the points.
bool CDobleImport::IsSfraData(const QString& path)
{
    return DobleHasRootNamed(path, "sfraData");
}

bool CDobleImport::IsSfrxData(const QString& path)
{
    return DobleHasRootNamed(path, "SFRADataModel");
}

// Every refusal comes before the file is allocated, so a false result leaves nothing to close.
// Once allocation is done the walk has no failing exit, and missing parts merely add no rows,
// sweeps or notes.
bool CDobleImport::ReadSfrxFile(const QString& path)
{
    const CWaitCursor waitCursor;
    tinyxml2::XMLDocument document;
    if (!HasXmlDeclaration(path) || !LoadDobleXml(document, path))
        return false;
    const XMLElement* root = document.FirstChildElement("SFRADataModel");
    if (root == nullptr)
        return false;
    QString notes = QStringLiteral("\n\n");
    DobleNameplateMap nameplate;
    ReadSfrxNameplate(root, nameplate);
    // Looked up before anything is handed over, so that a document without a session is refused
    // without creating an empty file entry.
    const XMLElement* firstSession = DobleChildElement(DobleChildElement(root, "dta-sessions"), "dta-session");
    if (firstSession == nullptr)
        return false;

    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(ImportDisplayName(path));
    handOver.SetReadOnly(fileKey);
    for (const XMLElement* session = firstSession; session; session = session->NextSiblingElement()) {
        for (const XMLElement* transformer = DobleChildElement(session, "two-winding-transformer"); transformer;
             transformer = transformer->NextSiblingElement())
            ReadSfrxTransformer(transformer, fileKey, notes, nameplate);
    }
    // The notes and the test date are gathered while the sessions are walked, so the nameplate can
    // be completed and handed over only after the loops.
    nameplate.insert(QStringLiteral("Notes"), notes);
    HandOverNameplate(fileKey, nameplate);
    handOver.SelectFile(fileKey);
    handOver.Repaint();
    return true;
}

// Turns one result into one sweep under fileKey and returns its date text, empty when there is
// none, leaving the caller to decide whether it counts. The hand-over object is a separate one
// from the caller's; the file key is what ties the sweep to the file.
QString CDobleImport::ReadSfrxTestResult(const XMLElement* result, const QString& fileKey)
{
    // The colour is not used, but asking moves the legend's colour cycle on, as every trace does.
    tagNEXTCOLOR_DATA colour;
    ZEMISendMessage(message::kGraphGetNextColor, &colour);
    const QString traceName = DobleAttributeText(result, "trace-name");
    const QString date = DobleAttributeText(result, "date-tested-utc");

    CImportHandOver handOver;
    const QString sweepKey = handOver.AllocateSweep(fileKey, traceName);
    handOver.SetReadOnly(sweepKey);
    handOver.MarkMeasured(sweepKey);
    // The two kinds of result block are not alternatives: if both are present, their points go
    // into the same sweep, these first.
    if (const XMLElement* m5500 = DobleChildElement(result, "instrument-results-m5500"))
        SendM5500Records(handOver, sweepKey, m5500);
    if (const XMLElement* results = DobleChildElement(result, "instrument-results"))
        SendResultRecords(handOver, sweepKey, results);
    return date;
}

// Builds the identifier line and the indented lead lines, which appear even when their attributes
// are empty; the shorted and grounded lines appear only with a value. The extra newline at the end
// leaves a blank line behind the block.
QString CDobleImport::FormatTestRow(const XMLElement* row)
{
    QString block = DobleAttributeText(row, "test-identifier") + QStringLiteral("\n\tRed: ") + DobleAttributeText(row, "red-lead")
                    + QStringLiteral("\n\tBlack: ") + DobleAttributeText(row, "black-lead") + QLatin1Char('\n');
    const QString shorted = DobleAttributeText(row, "shorted");
    if (!shorted.isEmpty())
        block += QStringLiteral("\tShorted: ") + shorted + QLatin1Char('\n');
    const QString grounded = DobleAttributeText(row, "grounded");
    if (!grounded.isEmpty())
        block += QStringLiteral("\tGrounded: ") + grounded + QLatin1Char('\n');
    return block + QLatin1Char('\n');
}

// Gives one line per reference, such as "A position: 3" for type "A" and position "3". A row
// without references gives an empty string, so the caller can append the result unconditionally.
QString CDobleImport::FormatTapChangers(const XMLElement* row)
{
    QString block;
    const XMLElement* set = DobleChildElement(DobleChildElement(row, "tc-references"), "tc-reference-set");
    for (const XMLElement* reference = DobleChildElement(set, "tc-reference"); reference;
         reference = reference->NextSiblingElement())
        block += DobleAttributeText(reference, "tapchanger-type") + QStringLiteral(" position: ")
                 + DobleAttributeText(reference, "tapchanger-position") + QLatin1Char('\n');
    return block;
}

// Takes back a file that ReadSfraFile allocated before its points proved unusable.
void CDobleImport::CloseAllocatedFile(const QString& fileKey)
{
    CImportHandOver().CloseFiles({fileKey});
}

bool CDobleImport::ReadSfraFile(const QString& path)
{
    const CWaitCursor waitCursor;
    tinyxml2::XMLDocument document;
    if (!HasXmlDeclaration(path) || !LoadDobleXml(document, path))
        return false;
    const XMLElement* root = document.FirstChildElement("sfraData");
    if (root == nullptr)
        return false;
    // The version is compared as text, so "2.0" is refused although it equals 2 as a number.
    const QString version = DobleAttributeText(root, "version");
    if (version != QLatin1String("2") && version != QLatin1String("3"))
        return false;
    DobleNameplateMap nameplate;
    ReadSfraNameplate(root, nameplate);
    const XMLElement* traceName = DobleChildElement(DobleChildElement(root, "testSetup"), "traceName");
    // A trace name element without any content refuses the file, whereas one whose first child is
    // not text, such as a comment, gets the default name below.
    if (traceName == nullptr || traceName->FirstChild() == nullptr)
        return false;
    const std::string_view nameBytes = DobleNodeBytes(traceName->FirstChild());
    // The decoder takes a zero-terminated string, which a view does not promise, hence the copy;
    // it lives until the call has returned.
    const QString sweepName = nameBytes.empty() ? QStringLiteral("Sweep")
                                                : DecodeImportXmlText(std::string(nameBytes).c_str());

    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(ImportDisplayName(path));
    handOver.SetReadOnly(fileKey);
    const QString sweepKey = handOver.AllocateSweep(fileKey, sweepName);
    handOver.SetReadOnly(sweepKey);
    const XMLElement* firstPoint = DobleChildElement(DobleChildElement(root, "data"), "d");
    // The points are checked while they are sent, after the file and sweep exist. Both a missing
    // first point and a later empty one must therefore close the allocated file before refusing
    // it.
    if (firstPoint == nullptr || !SendSfraPoints(handOver, sweepKey, firstPoint)) {
        CloseAllocatedFile(fileKey);
        return false;
    }
    HandOverNameplate(fileKey, nameplate);
    handOver.SelectFile(fileKey);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
