// The Doble importer's nameplates (the text section, the two XML documents) and the conversion
// of a text file into a new measurement file.
#include "import/DobleImport.h"

#include "import/ImportFilters.h"
#include "import/ImportHandOver.h"
#include "import/ImportXml.h"

#include "common/bus/ZEMISend.h"
#include "common/files/StdioFileEx.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZmFormat.h"
#include "common/ui/FileChooser.h"
#include "platform/Prompt.h"

#include <QtWidgets/QWidget>

#include <tinyxml2.h>

#include <array>
#include <cmath>

namespace {

using tinyxml2::XMLElement;

// What a label of the text section does with its value.
enum class DobleLabelRole
{
    // The value goes into the map under the label's key.
    Store,
    // The value waits in a local array, since its key depends on a units line further down.
    HoldPower,
    // The held powers are stored under the keys of the unit named here.
    PowerUnits,
    Notes
};

// One row of the label table: the text to look for and what becomes of the value behind it.
struct DobleTextLabel
{
    // The comma belongs to the search text, so a line that matches has a comma to cut the value
    // at.
    const char* label;
    DobleLabelRole role;
    // The key stored, or the index of the held power.
    const char* key;
    // Index 0 to 2 into the three held powers; the other roles do not use it.
    int power = 0;
};

// Tested in this order: the first label a line holds decides ("Company," before "Company ID,").
constexpr DobleTextLabel kDobleTextLabels[] = {
    {"Company,", DobleLabelRole::Store, "Company"},
    {"Manufacturer,", DobleLabelRole::Store, "Manufacturer"},
    {"Location,", DobleLabelRole::Store, "Location"},
    {"Company ID,", DobleLabelRole::Store, "Object"},
    {"Tested By,", DobleLabelRole::Store, "Tester"},
    {"Reason,", DobleLabelRole::Store, "Reason"},
    {"Serial Number,", DobleLabelRole::Store, "SerialNumber"},
    {"Test Date,", DobleLabelRole::Store, "TestDate"},
    {"Year,", DobleLabelRole::Store, "Year"},
    {"Winding Config,", DobleLabelRole::Store, "WindingConfig"},
    {"Impedance,", DobleLabelRole::Store, "Impedance"},
    {"kV Primary,", DobleLabelRole::Store, "KV1"},
    {"kV Secondary,", DobleLabelRole::Store, "KV2"},
    {"kV Tertiary,", DobleLabelRole::Store, "KV3"},
    {"Power Primary,", DobleLabelRole::HoldPower, "", 0},
    {"Power Secondary,", DobleLabelRole::HoldPower, "", 1},
    {"Power Tertiary,", DobleLabelRole::HoldPower, "", 2},
    {"Power Units,", DobleLabelRole::PowerUnits, ""},
    {"DETC,", DobleLabelRole::Store, "NLTCPos"},
    {"LTC,", DobleLabelRole::Store, "LTCPos"},
    {"Notes,", DobleLabelRole::Notes, "Notes"},
};

// The search respects case and finds the label anywhere in the line. The result points into the
// constant table, so nobody frees it; null tells the caller to skip the line.
const DobleTextLabel* DobleLabelOfLine(const QString& line)
{
    for (const DobleTextLabel& label : kDobleTextLabels) {
        if (line.contains(QLatin1String(label.label)))
            return &label;
    }
    return nullptr;
}

// Cuts at the first comma, so later ones stay in the value: "Location,North, Hall 2" gives "North,
// Hall 2". Without a comma indexOf gives -1, the cut starts at 0 and the whole line comes back.
// Blanks are not trimmed.
QString DobleTextAfterComma(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char(',')) + 1);
}

bool IsDobleSectionEnd(const QString& line)
{
    return line.contains(QLatin1String("[nameplate end]"));
}

// The notes: the value and every further line up to the section's end, each with "\r\n". Notes
// that run to the end of the file are kept with what was read.
QString ReadDobleTextNotes(CStdioFileEx& file, const QString& firstValue)
{
    // The break also follows the last line: the value "a" and one further line "b" give
    // "a\r\nb\r\n".
    QString notes = firstValue + QStringLiteral("\r\n");
    QString line;
    // The section's end line is consumed here and left out of the notes, so the caller must not go
    // on looking for it.
    while (file.ReadString(line) && !IsDobleSectionEnd(line))
        notes += line + QStringLiteral("\r\n");
    return notes;
}

// The keys count from 1: the prefix "MVA" fills MVA1, MVA2 and MVA3. A power that had no line is
// stored as an empty text.
void StoreDoblePowers(DobleNameplateMap& nameplate, const char* prefix, const std::array<QString, 3>& powers)
{
    for (std::size_t i = 0; i < powers.size(); ++i)
        nameplate.insert(QString::fromLatin1(prefix) + QString::number(i + 1), powers[i]);
}

// An empty value leaves the map as it is, so a value already stored under the key survives; a text
// that is not empty replaces it.
void StoreDobleNonEmpty(DobleNameplateMap& nameplate, const char* key, const QString& value)
{
    if (!value.isEmpty())
        nameplate.insert(QString::fromLatin1(key), value);
}

// The element must not be null.
QString SfrxAttributeOf(const XMLElement* element, const char* name)
{
    return DecodeImportXmlText(element->Attribute(name));
}

// The text of the first child node of the first child element of that name: empty when either
// is missing or the node holds no text.
QString SfraChildText(const XMLElement* parent, const char* name)
{
    // A null parent passes through as an empty text, which lets callers chain lookups without
    // testing each level.
    const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const tinyxml2::XMLNode* first = child ? child->FirstChild() : nullptr;
    // For an element node Value would give the tag name; the ToText test keeps that out of the
    // nameplate.
    return first && first->ToText() ? DecodeImportXmlText(first->Value()) : QString();
}

// The five texts of a tap changer's nameplate, in the order the notes list them.
std::array<QString, 5> DobleTapChangerTexts(const XMLElement* transformer, const char* kind)
{
    // Null runs down the chain: a missing transformer, changer or nameplate ends as five empty
    // texts, which the notes then leave out.
    const XMLElement* changer = transformer ? transformer->FirstChildElement(kind) : nullptr;
    const XMLElement* nameplate = changer ? changer->FirstChildElement("tapChangerNameplate") : nullptr;
    // The order must match kChangerLabels in ReadSfraNameplate, where text and label are paired by
    // index.
    return {SfraChildText(nameplate, "serialNumber"), SfraChildText(nameplate, "manufacturer"),
            SfraChildText(nameplate, "manufactureYear"), SfraChildText(nameplate, "range"), SfraChildText(nameplate, "notes")};
}

// Answers come back in the record behind data: callers read ok, fileId, transaction, ident or
// color from it right after the call, so the message has to be handled before this returns.
void SendConversionMessage(const char* name, void* data)
{
    ZEMISendMessage(name, data);
}

} // namespace

// Works line by line: the label decides the role, the text behind the first comma is the value,
// and lines without a known label are skipped. A label that occurs twice keeps its last value,
// because QMap::insert replaces.
void CDobleImport::ReadTextNameplate(CStdioFileEx& file, DobleNameplateMap& nameplate)
{
    // Lives for this call alone, so the power lines must come before the units line; a power read
    // after it is not stored unless another units line follows.
    std::array<QString, 3> powers;
    QString line;
    while (file.ReadString(line) && !IsDobleSectionEnd(line)) {
        const DobleTextLabel* label = DobleLabelOfLine(line);
        if (label == nullptr)
            continue;
        const QString value = DobleTextAfterComma(line);
        switch (label->role) {
        case DobleLabelRole::Store:
            nameplate.insert(QString::fromLatin1(label->key), value);
            break;
        case DobleLabelRole::HoldPower:
            powers[std::size_t(label->power)] = value;
            break;
        case DobleLabelRole::PowerUnits:
            // The whole value must be the unit, in any case. With "40" and "20" held and no
            // tertiary line, "MVA" stores MVA1 = "40", MVA2 = "20" and an empty MVA3. Any other
            // unit stores none of them.
            if (value.compare(QLatin1String("MVA"), Qt::CaseInsensitive) == 0)
                StoreDoblePowers(nameplate, "MVA", powers);
            else if (value.compare(QLatin1String("kVA"), Qt::CaseInsensitive) == 0)
                StoreDoblePowers(nameplate, "KVA", powers);
            break;
        case DobleLabelRole::Notes:
            // The notes take the rest of the section including its end line, so the reading has to
            // stop here; another ReadString would run on behind the section.
            nameplate.insert(QString::fromLatin1(label->key), ReadDobleTextNotes(file, value));
            return;
        }
    }
}

// A null root or a document without this nameplate element leaves the map untouched. Absent or
// empty attributes add no key.
void CDobleImport::ReadSfrxNameplate(const XMLElement* root, DobleNameplateMap& nameplate)
{
    const XMLElement* source = root ? root->FirstChildElement("two-winding-transformer-nameplate") : nullptr;
    if (source == nullptr)
        return;
    // Pairs of source attribute and nameplate key. The source counts windings from 0 and the keys
    // count from 1: kV-0 becomes KV1 and kV-2 becomes KV3.
    const std::pair<const char*, const char*> attributes[] = {
        {"mfr", "Manufacturer"},       {"year-mfg", "Year"},         {"serial-num", "SerialNumber"},
        {"special-id", "Object"},      {"mfr-location", "Location"}, {"apparatus-type", "ShellCore"},
        {"config", "WindingConfig"},   {"class", "Cooling"},         {"kV-0", "KV1"},
        {"kV-1", "KV2"},               {"kV-2", "KV3"},              {"pct-impedance", "Impedance"},
        {"Va-0", "MVA1"},              {"Va-1", "MVA2"},             {"Va-2", "MVA3"}};
    for (const auto& [attribute, key] : attributes)
        StoreDobleNonEmpty(nameplate, key, SfrxAttributeOf(source, attribute));
}

// The element must not be null. Called again with the same map, it replaces the values for which
// the new element has a text and keeps the others.
void CDobleImport::ReadSfrxTestConditions(const XMLElement* conditions, DobleNameplateMap& nameplate)
{
    const std::pair<const char*, const char*> attributes[] = {
        {"weather", "Weather"}, {"internal-temp", "TopOilTemp"}, {"air-temp", "AmbientTemp"}, {"humidity", "RH"}};
    for (const auto& [attribute, key] : attributes)
        StoreDobleNonEmpty(nameplate, key, SfrxAttributeOf(conditions, attribute));
}

// The root must not be null. Unlike the attribute readers above, this one stores empty texts too:
// once a parent element exists, its keys are in the map even where a child is missing. A missing
// parent adds none of its keys. The notes are gathered from several places and stored once at the
// end.
void CDobleImport::ReadSfraNameplate(const XMLElement* root, DobleNameplateMap& nameplate)
{
    const auto store = [&nameplate](const char* key, const QString& value) {
        nameplate.insert(QString::fromLatin1(key), value);
    };
    QString notes;
    const XMLElement* transformer = root->FirstChildElement("transformerNameplate");
    if (transformer) {
        const std::pair<const char*, const char*> children[] = {
            {"manufacturer", "Manufacturer"}, {"serialNumber", "SerialNumber"}, {"manufactureYear", "Year"},
            {"specialId", "Object"},          {"hv", "KV1"},                    {"lv1", "KV2"},
            {"lv2", "KV3"},                   {"impedanceHV_LV1", "Impedance"}, {"mva1", "MVA1"},
            {"mva2", "MVA2"},                 {"mva3", "MVA3"}};
        for (const auto& [child, key] : children)
            store(key, SfraChildText(transformer, child));
        // Kept in the local text instead of the map, because the setup's notes and the tap
        // changers' data are still to be added.
        notes = SfraChildText(transformer, "notes");
    }
    if (const XMLElement* location = root->FirstChildElement("apparatusLocation"))
        store("Location", SfraChildText(location, "location"));
    if (const XMLElement* setup = root->FirstChildElement("testSetup")) {
        store("Company", SfraChildText(setup, "testingCompany"));
        store("Tester", SfraChildText(setup, "testedBy"));
        // The break is added even when there are no transformer notes, so the text then starts
        // with it.
        notes += QLatin1Char('\n') + SfraChildText(setup, "notes");
        if (const XMLElement* setting = setup->FirstChildElement("testSetting")) {
            store("LTCPos", SfraChildText(setting, "ltcPosition"));
            store("NLTCPos", SfraChildText(setting, "detcPosition"));
        }
    }
    // Together with the break at the start of each tap changer entry this leaves a blank line:
    // notes "A" and "B" and an LTC serial number 5 give "A\nB\n\nLTC serial number: 5".
    notes += QLatin1Char('\n');
    // The transformer may be null here; the helper answers that with empty texts.
    const std::array<QString, 5> ltc = DobleTapChangerTexts(transformer, "ltc");
    const std::array<QString, 5> detc = DobleTapChangerTexts(transformer, "detc");
    static constexpr const char* kChangerLabels[] = {"serial number: ", "manufacturer: ", "manufacture year: ",
                                                     "range: ", "notes: "};
    for (const auto& [prefix, texts] : {std::pair{"\nLTC ", ltc}, std::pair{"\nDLTC ", detc}}) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // An empty text is dropped together with its label, so a document without tap changers
            // adds no entries.
            if (!texts[i].isEmpty())
                notes += QString::fromLatin1(prefix) + QString::fromLatin1(kChangerLabels[i]) + texts[i];
        }
    }
    // Stored in every case, even when the text holds nothing but the line break added above.
    store("Notes", notes);
}

// Both the read-only import and the conversion build their list here, which keeps keys and order
// the same on the two routes.
void CDobleImport::BuildNameplateList(tagNAMEPLATELIST_DATA& payload, const DobleNameplateMap& nameplate)
{
    for (auto entry = nameplate.cbegin(); entry != nameplate.cend(); ++entry)
        AddNameplateText(payload, entry.key(), entry.value());
}

void CDobleImport::HandOverNameplate(const QString& fileKey, const DobleNameplateMap& nameplate)
{
    tagNAMEPLATELIST_DATA payload;
    BuildNameplateList(payload, nameplate);
    CImportHandOver().WriteNameplate(fileKey, payload);
}

QString DobleConvertedFileName(const QString& textPath)
{
    // Only the part behind the last dot is replaced: "T1.test.csv" becomes "T1.test.zemi".
    const qsizetype dot = textPath.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? QString() : textPath.left(dot)) + QStringLiteral(".zemi");
}

bool CDobleConversion::AskToConvert(const QString& path)
{
    const QString question = ZmFormatTexts(
        QStringLiteral("The file \"%s\" was created by an incompatible application.\nBefore you can modify or add any "
                       "new measurements, it must be converted\ninto a new file (the original file will still be "
                       "kept).\nNo conversion is necessary to just view the data.\nConvert file?"),
        {ImportDisplayName(path)});
    // The second of the three buttons is the default, so confirming the question without choosing
    // does not start a conversion.
    const unsigned type = unsigned{platform::prompt::YesNoCancel} | platform::prompt::IconQuestion
                          | platform::prompt::DefaultSecond;
    // No and Cancel both give false, and the caller then shows the file read-only.
    return TransMessageBox(question, type) == platform::prompt::AnswerYes;
}

// First step of a conversion. On Read the document stays open in m_file, and the caller has to end
// it with Finish or Abandon; on the other results nothing is left to close.
CDobleImport::ReadResult CDobleConversion::OpenNewFile(const QString& textPath)
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.nameFilters =
        ImportQtNameFilters({ZmTranslate("ZEMI Files") + QStringLiteral(" (*.vey, *.zemi)|*.vey;*.zemi||")});
    request.proposedPath = DobleConvertedFileName(textPath);
    request.defaultSuffix = QStringLiteral("zemi");
    const FileChoice choice = ChooseFiles(request, qobject_cast<QWidget*>(ZEMIGetMainWnd()));
    // No document has been requested yet, so there is nothing to undo.
    if (choice.cancelled())
        return CDobleImport::ReadResult::Cancelled;

    // A fresh record, so that no field of an earlier use reaches the store.
    m_file = tagFILE_DATA();
    m_file.path = choice.paths.first();
    m_file.create = true;
    // The user chose to replace that file: the store may ask to clear a read-only mark first.
    m_file.askWriteEnable = true;
    SendConversionMessage(message::kDataOpenFile, &m_file);
    if (!m_file.ok) {
        SendConversionMessage(message::kDataCloseFile, &m_file);
        return CDobleImport::ReadResult::Failed;
    }
    return CDobleImport::ReadResult::Read;
}

// Needs the fileId that a successful OpenNewFile left in m_file.
void CDobleConversion::Start()
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_file.fileId;
    SendConversionMessage(message::kDataBeginTransaction, &transaction);
    // Kept for the whole conversion: the sweeps, their properties and the nameplate are all
    // addressed through this identifier.
    m_transaction = transaction.transaction;
    tagRECORD_DATA record;
    record.transaction = m_transaction;
    SendConversionMessage(message::kDataZemiAddRecord, &record);
}

// Start must have run. The sweep is added first, because the later messages work on it. The
// properties, bands and points carry the transaction but no sweep ident, so they have to be sent
// before the next sweep is added.
void CDobleConversion::AddSweep(const QString& name, const DobleSweepLists& sweep)
{
    tagSWEEPIDENT_DATA added;
    added.transaction = m_transaction;
    added.name = name;
    SendConversionMessage(message::kDataZemiAddSweep, &added);

    tagSWEEPINFO_DATA info;
    info.transaction = m_transaction;
    // The ident was filled in by the store when the sweep was added.
    info.ident = added.ident;
    // The current information is fetched first, because the same record is sent back below with
    // the colour changed.
    SendConversionMessage(message::kDataZemiGetSweepInfo, &info);
    tagNEXTCOLOR_DATA colour;
    SendConversionMessage(message::kGraphGetNextColor, &colour);
    info.color = colour.color;
    // Of colour and width, only the colour is flagged for writing.
    info.writeColor = true;
    info.writeWidth = false;
    info.systemInfo = false;
    SendConversionMessage(message::kDataZemiSetSweepInfo, &info);

    CSweepDataList points;
    // The list's name field carries the transaction here, not the name of the sweep.
    points.name = m_transaction;
    // The three lists can differ in length; the shortest counts, so 401 frequencies with 400
    // phases give 400 points and no read past an end.
    const qsizetype count = std::min({sweep.frequencies.size(), sweep.magnitudes.size(), sweep.phases.size()});
    for (qsizetype i = 0; i < count; ++i) {
        const double magnitude = sweep.magnitudes[i];
        const double phase = sweep.phases[i];
        // The text has one magnitude and one phase per point, while the record takes three of
        // each: the magnitudes come first, then the phases, each value repeated.
        tagSWEEPDATA_DATA point{QString(), sweep.frequencies[i], {magnitude, magnitude, magnitude, phase, phase, phase}};
        // As with a read-only import, no undefined number reaches the file.
        if (std::isfinite(point.frequency) && std::isfinite(magnitude) && std::isfinite(phase))
            points.AddTail(std::move(point));
    }

    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = m_transaction;
    properties.names = QStringList{QStringLiteral("Converted")};
    properties.values = QStringList{QStringLiteral("Doble")};
    SendConversionMessage(message::kDataZemiSetSweepProperties, &properties);

    // The text holds no measurement settings: every converted sweep gets the standard band.
    CSweepBandList bands;
    // As with the points, the name field carries the transaction.
    bands.name = m_transaction;
    bands.inverted = false;
    bands.AddTail(tagSWEEPBAND_DATA{20.0, 2000000.0, 200, 0.03, 12.0, 0.01, 1.0, true});
    SendConversionMessage(message::kDataZemiSetSweepBands, &bands);
    SendConversionMessage(message::kDataZemiSetSweepData, &points);
}

// The order matters: the nameplate is addressed through the transaction and must go out before
// that ends, and the commit comes before the close. The file is then opened by its path like any
// other, since the document used for writing is closed by then.
void CDobleConversion::Finish(const DobleNameplateMap& nameplate)
{
    tagNAMEPLATELIST_DATA payload;
    payload.transaction = m_transaction;
    CDobleImport::BuildNameplateList(payload, nameplate);
    SendConversionMessage(message::kDataSetAllNameplateData, &payload);
    SendConversionMessage(message::kDataEndTransaction, &m_transaction);
    SendConversionMessage(message::kDataCommitFile, &m_file);
    SendConversionMessage(message::kDataCloseFile, &m_file);
    tagOPENFILE_DATA open{true, m_file.path};
    SendConversionMessage(message::kZemiOpenFile, &open);
}

// Closes without a commit. The caller uses it before Start, so no transaction is open at this
// point.
void CDobleConversion::Abandon()
{
    SendConversionMessage(message::kDataCloseFile, &m_file);
}
