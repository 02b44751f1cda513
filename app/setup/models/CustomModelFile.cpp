// The .model file of a custom model: one XML document per model, root "ZemicoreModel" (version 1)
// with "Ident", "Name", "Description", "Constants" ("Const" name/value), "Calculations" ("Formula"
// text with its curve "type") and "Units" ("Unit" text with its curve "type").
#include "app/setup/models/CustomModel.h"

#include "app/setup/models/ModelMath.h"
#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIGuid.h"
#include "common/text/ZEMINumbers.h"
#include "platform/LogLine.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QFileInfo>

#include <limits>
#include <utility>

namespace {

const QString kModelRootName = QStringLiteral("ZemicoreModel");
// Written as the root's "version" attribute and passed to the root lookup when reading, so both
// directions follow this one number.
constexpr int kModelFileVersion = 1;

// The curve type of a "type" attribute: its leading decimal integer after blanks, as the files
// have always been read ("4.0" is 4, "abc" 0), kept to 16 bits.
std::uint16_t modelCurveType(const QString& text)
{
    // The cast wraps larger numbers: 65540 becomes 4.
    return static_cast<std::uint16_t>(ZmLeadingInteger(text));
}

// The elements of that name below the parent, in document order.
QList<ZemiXML::XmlNode> modelChildren(const ZemiXML::XmlNode& parent, const QString& name)
{
    using namespace ZemiXML;
    QList<XmlNode> children;
    for (XmlNode child = GetFirstChild(parent, name); child; child = GetNextSibling(child, name))
        children.append(child);
    return children;
}

void reportModelFileFailure(const char* text, const QString& path)
{
    // The path is put in after the translation, because the lookup needs the text with its "%s"
    // still in place.
    TransMessageBox(CGettext::Get()->Translate(text).replace(QLatin1String("%s"), path), platform::prompt::IconStop);
}

void logIgnoredUnit(std::uint16_t curveType)
{
    platform::writeLogLine(QByteArray("   The unit for type ") + QByteArray::number(curveType)
                           + QByteArray(". Was ignored... No calculation for that unit"));
}

} // namespace

bool CCustomModel::ReadModelFile(const QString& path)
{
    using namespace ZemiXML;
    XmlDocument document;
    // Loading comes before the lock and the clearing: a file that cannot be loaded leaves the
    // model unchanged, and calculations are not held up by the reading.
    if (!LoadDocument(document, path))
        return false;
    std::lock_guard lock(m_calculationLock);
    // From here on the earlier formulas and constants are gone; a false from ReadModelDocument()
    // does not bring them back.
    EmptyFormulaSet(m_committed, *m_pCalculation);
    return ReadModelDocument(document, path);
}

// "Name", "Constants", "Calculations" and "Units" must be present, though the last three may be
// empty; "Ident" and "Description" may be missing. The caller holds m_calculationLock, so nothing
// called from here may take it again.
bool CCustomModel::ReadModelDocument(const ZemiXML::XmlNode& document, const QString& path)
{
    using namespace ZemiXML;
    const XmlNode root = FindBestElementMS(GetFirstChild(document, kModelRootName), kModelFileVersion);
    if (!root)
        return false;
    const XmlNode ident = GetFirstChild(root, QStringLiteral("Ident"));
    const XmlNode name = GetFirstChild(root, QStringLiteral("Name"));
    const XmlNode description = GetFirstChild(root, QStringLiteral("Description"));
    if (!name)
        return false;
    CGettext* gettext = CGettext::Get();
    SetModelDesc(description ? gettext->Translate(GetChildText(description)) : QString());
    // The untranslated text is kept because LoadOptions() hands it to m_editRawName, which
    // WriteModelFile() writes. Saving a translated model therefore does not put the translation
    // into the file.
    m_rawName = GetChildText(name);
    SetModelName(gettext->Translate(m_rawName));
    // A file without an identifier gets a new one at every reading.
    SetUniqueIdent(ident ? GetChildText(ident) : ZEMIGenerateGUID());

    const XmlNode constants = GetFirstChild(root, QStringLiteral("Constants"));
    if (!constants)
        return false;
    for (const XmlNode& constant : modelChildren(constants, QStringLiteral("Const"))) {
        m_committed.constantNames.append(GetAttributeText(constant, QStringLiteral("name")));
        m_committed.constantValues.append(GetAttributeText(constant, QStringLiteral("value")));
    }

    const XmlNode calculations = GetFirstChild(root, QStringLiteral("Calculations"));
    if (!calculations)
        return false;
    QList<std::pair<std::uint16_t, QString>> formulas;
    for (const XmlNode& formula : modelChildren(calculations, QStringLiteral("Formula"))) {
        const std::uint16_t type = modelCurveType(GetAttributeText(formula, QStringLiteral("type")));
        // Types, units and descriptions are parallel lists, so each formula appends to all three.
        // The placeholder unit stays when no "Unit" element names the type.
        m_pCalculation->types.append(type);
        m_pCalculation->units.append(ZmTranslate("Unknown unit"));
        m_pCalculation->descriptions.append(ZmTranslate("Unknown description"));
        // Held back until "Units" has been found as well, so a refused document creates no formula
        // objects.
        formulas.append({type, GetChildText(formula)});
    }

    const XmlNode units = GetFirstChild(root, QStringLiteral("Units"));
    if (!units)
        return false;
    for (const XmlNode& unit : modelChildren(units, QStringLiteral("Unit"))) {
        const std::uint16_t type = modelCurveType(GetAttributeText(unit, QStringLiteral("type")));
        // Finds the first match only: with the types 4, 6, 4 a unit for 4 goes to position 0 and
        // the last entry keeps its placeholder.
        const qsizetype position = m_pCalculation->types.indexOf(type);
        if (position < 0)
            logIgnoredUnit(type);
        else
            m_pCalculation->units[position] = GetChildText(unit);
    }

    const qsizetype constantCount = std::min(m_committed.constantNames.size(), m_committed.constantValues.size());
    for (const auto& [type, text] : formulas) {
        for (qsizetype i = 0; i < constantCount; ++i)
            SetConstant(m_committed.objects, type, m_committed.constantNames.at(i),
                        strToFloat(m_committed.constantValues.at(i)));
        // The result is not used: a formula that does not parse keeps its text, and the file still
        // counts as read. When a type occurs twice, the later text replaces the earlier one.
        SetFormula(type, text, m_committed.objects, m_committed.texts);
    }
    // The model is bound to the file only after everything required was found; an early return
    // leaves path and flag as they were.
    m_filePath = path;
    m_fromFile = true;
    return true;
}

bool CCustomModel::WriteModelFile(const QString& path)
{
    using namespace ZemiXML;
    // The target is checked, not opened: opening it for writing would empty it, and a save that
    // failed then would leave an empty model behind. The document replaces it whole.
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || !QFileInfo(target.absolutePath()).isDir()) {
        reportModelFileFailure("Could not open file %s.", path);
        return false;
    }

    XmlDocument document = CreateDocument();
    const XmlNode root = AppendChild(document, kModelRootName);
    AppendAttribute(root, QStringLiteral("version"), static_cast<double>(kModelFileVersion));
    SetChildText(AppendChild(root, QStringLiteral("Ident")), GetUniqueIdent());
    // Name, constants, formulas and units come from the edit side, so changes not yet committed
    // are written too. Identity and description have no edit copy and come from the model itself.
    SetChildText(AppendChild(root, QStringLiteral("Name")), m_editRawName);
    SetChildText(AppendChild(root, QStringLiteral("Description")), GetModelDesc());

    const XmlNode constants = AppendChild(root, QStringLiteral("Constants"));
    const qsizetype constantCount = std::min(m_edit.constantNames.size(), m_edit.constantValues.size());
    for (qsizetype i = 0; i < constantCount; ++i) {
        const XmlNode constant = AppendChild(constants, QStringLiteral("Const"));
        AppendAttribute(constant, QStringLiteral("name"), m_edit.constantNames.at(i));
        // The value goes out as the user's own text, so no digits change through a conversion.
        AppendAttribute(constant, QStringLiteral("value"), m_edit.constantValues.at(i));
    }

    const XmlNode calculations = AppendChild(root, QStringLiteral("Calculations"));
    // Follows the record's order, which the map of texts would lose by sorting on the type. A type
    // without a text is skipped here, yet its unit is written below: with the types 4 and 9 and a
    // text for 4 only, the file gets one formula and two units, and reading it back logs the unit
    // for 9 as ignored.
    for (std::uint16_t type : std::as_const(m_editCalculation.types)) {
        const auto formula = m_edit.texts.constFind(type);
        if (formula == m_edit.texts.cend())
            continue;
        const XmlNode element = AppendChild(calculations, QStringLiteral("Formula"));
        // Written from a double; "4" and "4.0" both read back as 4 through modelCurveType().
        AppendAttribute(element, QStringLiteral("type"), static_cast<double>(type));
        SetChildText(element, *formula);
    }

    const XmlNode units = AppendChild(root, QStringLiteral("Units"));
    const qsizetype unitCount = std::min(m_editCalculation.types.size(), m_editCalculation.units.size());
    for (qsizetype i = 0; i < unitCount; ++i) {
        const XmlNode unit = AppendChild(units, QStringLiteral("Unit"));
        AppendAttribute(unit, QStringLiteral("type"), static_cast<double>(m_editCalculation.types.at(i)));
        SetChildText(unit, m_editCalculation.units.at(i));
    }

    // The permission check runs first, and a refusal there means SaveDocument() is not called and
    // the existing file is not touched.
    if (!ZmMayWriteFile(path) || !SaveDocument(document, path)) {
        reportModelFileFailure("Could not write to file %s.", path);
        return false;
    }
    return true;
}
