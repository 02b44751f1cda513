// The template files of the templates page: the scan of MeasData, the reader and the writer.
#include "app/setup/newtest/MultipleSweepsTpl.h"

#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/settings/PropertyDeclarations.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QDir>

using namespace ZemiXML;

namespace {

const QString kTemplateRoot = QStringLiteral("ZemicoreAppData");
const QString kSweepGroup = QStringLiteral("SweepGroup");
const QString kGroup = QStringLiteral("Group");
const QString kTemplateName = QStringLiteral("Name");
const QString kTemplateDeclare = QStringLiteral("Declare");
const QString kTemplateSweep = QStringLiteral("Sweep");
const QString kTemplateProperties = QStringLiteral("Properties");
const QString kTemplateProperty = QStringLiteral("Property");
const QString kReadOnlyFile = QStringLiteral("Z_DefaultTemplates.xml");
constexpr int kTemplateVersion = 2;

// The groups that the reader skips (they have no name): they stay in the file when it is
// written again.
std::vector<pugi::xml_node> unnamedGroupsOf(const XmlNode& sweepGroup)
{
    std::vector<pugi::xml_node> unnamed;
    for (XmlNode group = GetFirstChild(sweepGroup, kGroup); group; group = GetNextSibling(group, kGroup)) {
        // The test is the same as the skip in LoadTemplateFile, a missing Name element. The two
        // have to stay alike, or a group would be lost or written twice on saving.
        if (!GetFirstChild(group, kTemplateName))
            unnamed.push_back(group.node());
    }
    return unnamed;
}

tagSWEEP_INFO testOfElement(const XmlNode& sweep)
{
    tagSWEEP_INFO test;
    const XmlNode name = GetFirstChild(sweep, kTemplateName);
    // A sweep comes in two forms: with a Name element, or with the name as its own text, so that
    // <Sweep>HV</Sweep> gives the raw name "HV".
    test.rawName = name ? GetChildText(name) : GetChildText(sweep);
    test.name = CGettext::Get()->Translate(test.rawName);
    // Only the exact text "false" unchecks a test.
    test.checked = GetAttributeText(sweep, QStringLiteral("checked")) != QLatin1String("false");
    const XmlNode properties = GetFirstChild(sweep, kTemplateProperties);
    for (XmlNode property = GetFirstChild(properties, kTemplateProperty); property;
         property = GetNextSibling(property, kTemplateProperty)) {
        // Names and values are appended in pairs, so index i means the same property in both
        // lists. A property without a name attribute adds to neither.
        if (!GetAttribute(property, QStringLiteral("name")))
            continue;
        test.propertyNames.append(GetAttributeText(property, QStringLiteral("name")));
        test.propertyValues.append(GetChildText(property));
    }
    return test;
}

// Writes the raw name, not the translated one, so that the file does not take on the language of
// the user. The name goes into a Name element, also for a test that was read from the plain text
// form.
void appendTestElement(const XmlNode& group, const tagSWEEP_INFO& test)
{
    const XmlNode sweep = AppendChild(group, kTemplateSweep);
    SetChildText(AppendChild(sweep, kTemplateName), test.rawName);
    AppendAttribute(sweep, QStringLiteral("checked"), test.checked ? QStringLiteral("true") : QStringLiteral("false"));
    const XmlNode properties = AppendChild(sweep, kTemplateProperties);
    for (qsizetype i = 0; i < test.propertyNames.size(); ++i) {
        const XmlNode property = AppendChild(properties, kTemplateProperty);
        AppendAttribute(property, QStringLiteral("name"), test.propertyNames[i]);
        // value(i) answers an empty string when there are fewer values than names, where an index
        // would be out of range.
        SetChildText(property, test.propertyValues.value(i));
    }
}

// The element of the root that the reader takes the groups from.
XmlNode readableSweepGroup(const XmlNode& root)
{
    // Reading and saving both choose the element here, so the unnamed groups that a save carries
    // over come from the element whose named groups were listed.
    return FindBestElementMS(GetFirstChild(root, kSweepGroup), kTemplateVersion);
}

} // namespace

// The list is built on the first call and shared afterwards, so the reference stays valid. The
// sign in "[0º]" is U+00BA and not the degree sign U+00B0, which would make it a different text.
const QStringList& CMultipleSweepsTpl::CatalogueNames()
{
    static const QStringList names = {
        QStringLiteral("Test"),
        QStringLiteral("1-phase Auto with tertiary"),
        QStringLiteral("Verification test [RKV-303]"),
        QStringLiteral("1-phase Auto with buried tertiary"),
        QStringLiteral("1-phase Auto without tertiary"),
        QStringLiteral("1-phase 2-winding"),
        QStringLiteral("1-phase 3-winding"),
        QStringLiteral("Auto with tertiary [YNad]"),
        QStringLiteral("Auto with buried tertiary [YNa+d]"),
        QStringLiteral("Auto without tertiary [YNa]"),
        QStringLiteral("2-winding [YNd]"),
        QStringLiteral("2-winding [Dd]"),
        QStringLiteral("2-winding [Dyn]"),
        QStringLiteral("2-winding [YNyn]"),
        QStringLiteral("3-winding [YNdd]"),
        QStringLiteral("3-winding [YNdyn]"),
        QStringLiteral("3-winding [YNynd]"),
        QStringLiteral("3-winding [YNynyn]"),
        QStringLiteral("3-winding [Dynyn]"),
        QStringLiteral("3-winding [Dynd]"),
        QStringLiteral("3-winding [Ddyn]"),
        QStringLiteral("3-winding [Ddd]"),
        QStringLiteral("VEY Transformer Demo Box"),
        QStringLiteral("LV, damaged core"),
        QStringLiteral("Auto without tertiary"),
        QStringLiteral("Auto with tertiary"),
        QStringLiteral("Auto with buried tertiary"),
        QStringLiteral("2-winding Y-Y [0\u00BA]"),
        QStringLiteral("2-winding Y-D [30\u00BA lag]"),
        QStringLiteral("2-winding D-Y [30\u00BA lag]"),
        QStringLiteral("2-winding D-D [0\u00BA]"),
        QStringLiteral("3-winding Y-Y-Y [0\u00BA]"),
        QStringLiteral("3-winding Y-D-D [30\u00BA lag]"),
        QStringLiteral("3-winding Y-D-Y [30\u00BA lag]"),
        QStringLiteral("3-winding Y-Y-D [30\u00BA lag]"),
        QStringLiteral("3-winding D-Y-D [30\u00BA lag]"),
        QStringLiteral("3-winding D-D-Y [30\u00BA lag]"),
        QStringLiteral("3-winding D-D-D [0\u00BA]"),
    };
    return names;
}

// Appends to names and returns the length of the whole list, not the number of new matches: two
// names before and three matches give 5. Pass an empty list to get the count of one folder.
int CMultipleSweepsTpl::ListFiles(const QString& folder, QStringList& names, const QString& pattern)
{
    // Names stay as on disk, so that the paths built from them open on a case-sensitive system;
    // matching and order disregard case as the files' first system did. Folders and dangling
    // links are no files.
    const QDir dir(folder);
    // QDir::CaseSensitive is not among the filters, so "*.xml" finds "A.XML" too.
    names.append(dir.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
    return static_cast<int>(names.size());
}

// Lists the base folder and the folder of the configured standard, then loads one file for each
// name of the base folder. With the standard "IEEE" a base file "x.xml" is replaced by
// "IEEE/X.xml" when that exists.
bool CMultipleSweepsTpl::ScanTemplateFiles()
{
    const QString base = GetZmAppDataDir() + QStringLiteral("/MeasData/");
    ZEMICreateDirectory(base);
    QStringList baseNames;
    ListFiles(base, baseNames, QStringLiteral("*.xml"));

    const QString standard = GetConfigString(QStringLiteral("Settings"), QStringLiteral("Standard"), QStringLiteral("IEEE"));
    const QString standardFolder = base + standard + QLatin1Char('/');
    ZEMICreateDirectory(standardFolder);
    QStringList standardNames;
    ListFiles(standardFolder, standardNames, QStringLiteral("*.xml"));

    // Starts empty, so it stays empty when the base folder has no UserTemplates.xml. The groups
    // are not reset here: LoadTemplateFile appends to those already held.
    m_readUserTemplates.clear();
    for (const QString& name : baseNames) {
        // A file of the standard's folder stands in for the one of the same name; files only
        // there are not read.
        QString path = base + name;
        // The loop runs on after a match, so of two names that differ in case alone the later one
        // in the list is taken.
        for (const QString& shadow : standardNames) {
            if (shadow.compare(name, Qt::CaseInsensitive) == 0)
                path = standardFolder + shadow;
        }
        if (name.compare(QStringLiteral("UserTemplates.xml"), Qt::CaseInsensitive) == 0)
            m_readUserTemplates = path;
        // The result is not looked at, so a file that cannot be read, or that has no groups, does
        // not stop the scan.
        LoadTemplateFile(path, name.compare(kReadOnlyFile, Qt::CaseInsensitive) == 0);
    }
    return true;
}

// Appends one entry per named group to m_groups and one row to the grid. The answer is false when
// the document does not load or has no Group element; a file with unnamed groups alone gives true
// and adds nothing.
bool CMultipleSweepsTpl::LoadTemplateFile(const QString& path, bool readOnly)
{
    for (const QString& text : CatalogueNames())
        CGettext::Get()->Translate(text);

    XmlDocument document;
    if (!LoadDocument(document, path))
        return false;
    const XmlNode sweepGroup = readableSweepGroup(GetFirstChild(document, kTemplateRoot));
    XmlNode element = GetFirstChild(sweepGroup, kGroup);
    if (!element)
        return false;

    for (; element; element = GetNextSibling(element, kGroup)) {
        const XmlNode name = GetFirstChild(element, kTemplateName);
        if (!name)
            continue;
        TemplateGroup group;
        group.sourceFile = path;
        group.rawName = GetChildText(name);
        group.shownName = CGettext::Get()->Translate(group.rawName);
        group.readOnly = readOnly;
        if (const XmlNode declare = GetFirstChild(element, kTemplateDeclare))
            ZEMIExtractPropertiesDeclarationsMS(group.declarations, declare);
        for (XmlNode sweep = GetFirstChild(element, kTemplateSweep); sweep;
             sweep = GetNextSibling(sweep, kTemplateSweep)) {
            tagSWEEP_INFO test = testOfElement(sweep);
            // A sweep without any name text is not listed as a test.
            if (!test.rawName.isEmpty())
                group.tests.push_back(std::move(test));
        }
        // The row and the entry are added together, because GetWrittenGroupName finds the row of a
        // group from its index. Adding or removing one without the other would give groups the
        // names of their neighbours.
        m_groupsGrid.InsertRow(group.shownName);
        m_groups.push_back(std::move(group));
        noteTemplateFile(path);
    }
    return true;
}

// Runs once per named group, so the check keeps a file with several groups to a single entry.
void CMultipleSweepsTpl::noteTemplateFile(const QString& path)
{
    if (!m_templateFiles.contains(path))
        m_templateFiles.append(path);
}

QString CMultipleSweepsTpl::GetWrittenGroupName(int group) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return QString();
    // The grid holds the name as shown; a name the user left alone goes back as the file held
    // it, so that a catalogue key stays one in every language.
    const TemplateGroup& entry = m_groups[static_cast<std::size_t>(group)];
    // Row 0 is the header, so group 0 stands in row 1.
    const QString shown = m_groupsGrid.GetItemText(group + 1, 0);
    // With the raw name "Test" shown as "Prüfung", an untouched row gives "Test" and a row renamed
    // to "X" gives "X".
    return shown == entry.shownName ? entry.rawName : shown;
}

// Writes the groups that came from this path back to it, in the order of m_groups, and carries
// over what the reader does not list. A file left without any group is deleted instead.
bool CMultipleSweepsTpl::SaveTemplateFile(const QString& path)
{
    std::vector<int> groups;
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        const TemplateGroup& group = m_groups[static_cast<std::size_t>(i)];
        if (group.sourceFile.compare(path, Qt::CaseInsensitive) != 0)
            continue;
        // Leaves before the document is loaded, so a read-only file is not touched.
        if (group.readOnly)
            return false;
        groups.push_back(i);
    }

    XmlDocument document;
    // Loading first keeps the other content under the root. A path that does not load, such as a
    // file not made yet, starts from a new document.
    const bool loaded = LoadDocument(document, path);
    if (!loaded)
        document = CreateDocument();
    XmlNode root = GetFirstChild(document, kTemplateRoot);
    // These are handles into the document and not copies, so the old groups have to stay in it
    // until the copies below are made.
    const std::vector<pugi::xml_node> unnamed = unnamedGroupsOf(readableSweepGroup(root));
    if (groups.empty() && unnamed.empty()) {
        ZEMIDeleteFile(path);
        return true;
    }
    if (!root)
        root = AppendChild(document, kTemplateRoot);

    // The new element is added beside the old ones, which still hold the unnamed groups.
    const XmlNode sweepGroup = AppendChild(root, kSweepGroup);
    // The version is the one that readableSweepGroup asks for when the file is read again.
    AppendAttribute(sweepGroup, QStringLiteral("version"), double(kTemplateVersion));
    for (int i : groups) {
        const TemplateGroup& group = m_groups[static_cast<std::size_t>(i)];
        const XmlNode element = AppendChild(sweepGroup, kGroup);
        SetChildText(AppendChild(element, kTemplateName), GetWrittenGroupName(i));
        ZEMIInsertPropertiesDeclarationsMS(group.declarations, true, AppendChild(element, kTemplateDeclare));
        for (const tagSWEEP_INFO& test : group.tests)
            appendTestElement(element, test);
    }
    // The copy takes the whole subtree. Unnamed groups end up after the named ones, wherever they
    // stood before.
    for (const pugi::xml_node& group : unnamed)
        sweepGroup.node().append_copy(group);
    // The new groups replace the old ones.
    for (pugi::xml_node old = root.node().child("SweepGroup"); old;) {
        // Removing a node ends its link to its siblings, so the next one is fetched first.
        const pugi::xml_node next = old.next_sibling("SweepGroup");
        // Each other SweepGroup goes, whatever its version; elements of the root with other names
        // stay.
        if (old != sweepGroup.node())
            root.node().remove_child(old);
        old = next;
    }

    if (!SaveDocument(document, path)) {
        TransMessageBox(QStringLiteral("Could not write to file %1.").arg(path),
                        unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
        return false;
    }
    return true;
}
