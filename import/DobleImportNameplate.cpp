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
enum class TextLabelRole
{
    Store,
    HoldPower,
    PowerUnits,
    Notes
};

struct TextLabel
{
    const char* label;
    TextLabelRole role;
    // The key stored, or the index of the held power.
    const char* key;
    int power = 0;
};

// Tested in this order: the first label a line holds decides ("Company," before "Company ID,").
constexpr TextLabel kTextLabels[] = {
    {"Company,", TextLabelRole::Store, "Company"},
    {"Manufacturer,", TextLabelRole::Store, "Manufacturer"},
    {"Location,", TextLabelRole::Store, "Location"},
    {"Company ID,", TextLabelRole::Store, "Object"},
    {"Tested By,", TextLabelRole::Store, "Tester"},
    {"Reason,", TextLabelRole::Store, "Reason"},
    {"Serial Number,", TextLabelRole::Store, "SerialNumber"},
    {"Test Date,", TextLabelRole::Store, "TestDate"},
    {"Year,", TextLabelRole::Store, "Year"},
    {"Winding Config,", TextLabelRole::Store, "WindingConfig"},
    {"Impedance,", TextLabelRole::Store, "Impedance"},
    {"kV Primary,", TextLabelRole::Store, "KV1"},
    {"kV Secondary,", TextLabelRole::Store, "KV2"},
    {"kV Tertiary,", TextLabelRole::Store, "KV3"},
    {"Power Primary,", TextLabelRole::HoldPower, "", 0},
    {"Power Secondary,", TextLabelRole::HoldPower, "", 1},
    {"Power Tertiary,", TextLabelRole::HoldPower, "", 2},
    {"Power Units,", TextLabelRole::PowerUnits, ""},
    {"DETC,", TextLabelRole::Store, "NLTCPos"},
    {"LTC,", TextLabelRole::Store, "LTCPos"},
    {"Notes,", TextLabelRole::Notes, "Notes"},
};

const TextLabel* LabelOfLine(const QString& line)
{
    for (const TextLabel& label : kTextLabels) {
        if (line.contains(QLatin1String(label.label)))
            return &label;
    }
    return nullptr;
}

QString TextAfterFirstComma(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char(',')) + 1);
}

bool IsSectionEnd(const QString& line)
{
    return line.contains(QLatin1String("[nameplate end]"));
}

// The notes: the value and every further line up to the section's end, each with "\r\n". Notes
// that run to the end of the file are kept with what was read.
QString ReadTextNotes(CStdioFileEx& file, const QString& firstValue)
{
    QString notes = firstValue + QStringLiteral("\r\n");
    QString line;
    while (file.ReadString(line) && !IsSectionEnd(line))
        notes += line + QStringLiteral("\r\n");
    return notes;
}

void StorePowers(DobleNameplateMap& nameplate, const char* prefix, const std::array<QString, 3>& powers)
{
    for (std::size_t i = 0; i < powers.size(); ++i)
        nameplate.insert(QString::fromLatin1(prefix) + QString::number(i + 1), powers[i]);
}

void StoreNonEmpty(DobleNameplateMap& nameplate, const char* key, const QString& value)
{
    if (!value.isEmpty())
        nameplate.insert(QString::fromLatin1(key), value);
}

QString AttributeOf(const XMLElement* element, const char* name)
{
    return DecodeImportXmlText(element->Attribute(name));
}

// The text of the first child node of the first child element of that name: empty when either
// is missing or the node holds no text.
QString ChildText(const XMLElement* parent, const char* name)
{
    const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const tinyxml2::XMLNode* first = child ? child->FirstChild() : nullptr;
    return first && first->ToText() ? DecodeImportXmlText(first->Value()) : QString();
}

// The five texts of a tap changer's nameplate, in the order the notes list them.
std::array<QString, 5> TapChangerTexts(const XMLElement* transformer, const char* kind)
{
    const XMLElement* changer = transformer ? transformer->FirstChildElement(kind) : nullptr;
    const XMLElement* nameplate = changer ? changer->FirstChildElement("tapChangerNameplate") : nullptr;
    return {ChildText(nameplate, "serialNumber"), ChildText(nameplate, "manufacturer"),
            ChildText(nameplate, "manufactureYear"), ChildText(nameplate, "range"), ChildText(nameplate, "notes")};
}

void SendToStore(const char* name, void* data)
{
    ZEMISendMessage(name, data);
}

} // namespace

void CDobleImport::ReadTextNameplate(CStdioFileEx& file, DobleNameplateMap& nameplate)
{
    std::array<QString, 3> powers;
    QString line;
    while (file.ReadString(line) && !IsSectionEnd(line)) {
        const TextLabel* label = LabelOfLine(line);
        if (label == nullptr)
            continue;
        const QString value = TextAfterFirstComma(line);
        switch (label->role) {
        case TextLabelRole::Store:
            nameplate.insert(QString::fromLatin1(label->key), value);
            break;
        case TextLabelRole::HoldPower:
            powers[std::size_t(label->power)] = value;
            break;
        case TextLabelRole::PowerUnits:
            if (value.compare(QLatin1String("MVA"), Qt::CaseInsensitive) == 0)
                StorePowers(nameplate, "MVA", powers);
            else if (value.compare(QLatin1String("kVA"), Qt::CaseInsensitive) == 0)
                StorePowers(nameplate, "KVA", powers);
            break;
        case TextLabelRole::Notes:
            nameplate.insert(QString::fromLatin1(label->key), ReadTextNotes(file, value));
            return;
        }
    }
}

void CDobleImport::ReadSfrxNameplate(const XMLElement* root, DobleNameplateMap& nameplate)
{
    const XMLElement* source = root ? root->FirstChildElement("two-winding-transformer-nameplate") : nullptr;
    if (source == nullptr)
        return;
    const std::pair<const char*, const char*> attributes[] = {
        {"mfr", "Manufacturer"},       {"year-mfg", "Year"},         {"serial-num", "SerialNumber"},
        {"special-id", "Object"},      {"mfr-location", "Location"}, {"apparatus-type", "ShellCore"},
        {"config", "WindingConfig"},   {"class", "Cooling"},         {"kV-0", "KV1"},
        {"kV-1", "KV2"},               {"kV-2", "KV3"},              {"pct-impedance", "Impedance"},
        {"Va-0", "MVA1"},              {"Va-1", "MVA2"},             {"Va-2", "MVA3"}};
    for (const auto& [attribute, key] : attributes)
        StoreNonEmpty(nameplate, key, AttributeOf(source, attribute));
}

void CDobleImport::ReadSfrxTestConditions(const XMLElement* conditions, DobleNameplateMap& nameplate)
{
    const std::pair<const char*, const char*> attributes[] = {
        {"weather", "Weather"}, {"internal-temp", "TopOilTemp"}, {"air-temp", "AmbientTemp"}, {"humidity", "RH"}};
    for (const auto& [attribute, key] : attributes)
        StoreNonEmpty(nameplate, key, AttributeOf(conditions, attribute));
}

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
            store(key, ChildText(transformer, child));
        notes = ChildText(transformer, "notes");
    }
    if (const XMLElement* location = root->FirstChildElement("apparatusLocation"))
        store("Location", ChildText(location, "location"));
    if (const XMLElement* setup = root->FirstChildElement("testSetup")) {
        store("Company", ChildText(setup, "testingCompany"));
        store("Tester", ChildText(setup, "testedBy"));
        notes += QLatin1Char('\n') + ChildText(setup, "notes");
        if (const XMLElement* setting = setup->FirstChildElement("testSetting")) {
            store("LTCPos", ChildText(setting, "ltcPosition"));
            store("NLTCPos", ChildText(setting, "detcPosition"));
        }
    }
    notes += QLatin1Char('\n');
    const std::array<QString, 5> ltc = TapChangerTexts(transformer, "ltc");
    const std::array<QString, 5> detc = TapChangerTexts(transformer, "detc");
    static constexpr const char* kChangerLabels[] = {"serial number: ", "manufacturer: ", "manufacture year: ",
                                                     "range: ", "notes: "};
    for (const auto& [prefix, texts] : {std::pair{"\nLTC ", ltc}, std::pair{"\nDLTC ", detc}}) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].isEmpty())
                notes += QString::fromLatin1(prefix) + QString::fromLatin1(kChangerLabels[i]) + texts[i];
        }
    }
    store("Notes", notes);
}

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
    const unsigned type = unsigned{platform::prompt::YesNoCancel} | platform::prompt::IconQuestion
                          | platform::prompt::DefaultSecond;
    return TransMessageBox(question, type) == platform::prompt::AnswerYes;
}

CDobleImport::ReadResult CDobleConversion::OpenNewFile(const QString& textPath)
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.nameFilters =
        ImportQtNameFilters({ZmTranslate("ZEMI Files") + QStringLiteral(" (*.vey, *.zemi)|*.vey;*.zemi||")});
    request.proposedPath = DobleConvertedFileName(textPath);
    request.defaultSuffix = QStringLiteral("zemi");
    const FileChoice choice = ChooseFiles(request, qobject_cast<QWidget*>(ZEMIGetMainWnd()));
    if (choice.cancelled())
        return CDobleImport::ReadResult::Cancelled;

    m_file = tagFILE_DATA();
    m_file.path = choice.paths.first();
    m_file.create = true;
    // The user chose to replace that file: the store may ask to clear a read-only mark first.
    m_file.askWriteEnable = true;
    SendToStore(message::kDataOpenFile, &m_file);
    if (!m_file.ok) {
        SendToStore(message::kDataCloseFile, &m_file);
        return CDobleImport::ReadResult::Failed;
    }
    return CDobleImport::ReadResult::Read;
}

void CDobleConversion::Start()
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_file.fileId;
    SendToStore(message::kDataBeginTransaction, &transaction);
    m_transaction = transaction.transaction;
    tagRECORD_DATA record;
    record.transaction = m_transaction;
    SendToStore(message::kDataZemiAddRecord, &record);
}

void CDobleConversion::AddSweep(const QString& name, const DobleSweepLists& sweep)
{
    tagSWEEPIDENT_DATA added;
    added.transaction = m_transaction;
    added.name = name;
    SendToStore(message::kDataZemiAddSweep, &added);

    tagSWEEPINFO_DATA info;
    info.transaction = m_transaction;
    info.ident = added.ident;
    SendToStore(message::kDataZemiGetSweepInfo, &info);
    tagNEXTCOLOR_DATA colour;
    SendToStore(message::kGraphGetNextColor, &colour);
    info.color = colour.color;
    info.writeColor = true;
    info.writeWidth = false;
    info.systemInfo = false;
    SendToStore(message::kDataZemiSetSweepInfo, &info);

    CSweepDataList points;
    points.name = m_transaction;
    const qsizetype count = std::min({sweep.frequencies.size(), sweep.magnitudes.size(), sweep.phases.size()});
    for (qsizetype i = 0; i < count; ++i) {
        const double magnitude = sweep.magnitudes[i];
        const double phase = sweep.phases[i];
        tagSWEEPDATA_DATA point{QString(), sweep.frequencies[i], {magnitude, magnitude, magnitude, phase, phase, phase}};
        // As with a read-only import, no undefined number reaches the file.
        if (std::isfinite(point.frequency) && std::isfinite(magnitude) && std::isfinite(phase))
            points.AddTail(std::move(point));
    }

    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = m_transaction;
    properties.names = QStringList{QStringLiteral("Converted")};
    properties.values = QStringList{QStringLiteral("Doble")};
    SendToStore(message::kDataZemiSetSweepProperties, &properties);

    // The text holds no measurement settings: every converted sweep gets the standard band.
    CSweepBandList bands;
    bands.name = m_transaction;
    bands.inverted = false;
    bands.AddTail(tagSWEEPBAND_DATA{20.0, 2000000.0, 200, 0.03, 12.0, 0.01, 1.0, true});
    SendToStore(message::kDataZemiSetSweepBands, &bands);
    SendToStore(message::kDataZemiSetSweepData, &points);
}

void CDobleConversion::Finish(const DobleNameplateMap& nameplate)
{
    tagNAMEPLATELIST_DATA payload;
    payload.transaction = m_transaction;
    CDobleImport::BuildNameplateList(payload, nameplate);
    SendToStore(message::kDataSetAllNameplateData, &payload);
    SendToStore(message::kDataEndTransaction, &m_transaction);
    SendToStore(message::kDataCommitFile, &m_file);
    SendToStore(message::kDataCloseFile, &m_file);
    tagOPENFILE_DATA open{true, m_file.path};
    SendToStore(message::kZemiOpenFile, &open);
}

void CDobleConversion::Abandon()
{
    SendToStore(message::kDataCloseFile, &m_file);
}
