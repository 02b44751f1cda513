/*
 * Turns graph view files into tagVIEW_SETTINGS records and back, and derives the configuration
 * keys that belong to a view file. Reading loads the XML, asks the configuration whether the view
 * is hidden, then fills one graph record per "GraphType" element. Writing picks a path if the
 * record has none, builds a whole new document from the record and saves it. The flag helpers
 * mirror each other, so "Log" is held as "1" and written as "Log" again, while an unknown word is
 * held as empty and written as an empty element.
 */
#include "app/shell/views/ViewFiles.h"

#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <limits>

namespace {

using namespace ZemiXML;

// Names and descriptions pass through the translation lookup on reading, whereas axis limits and
// flags are kept as the file spells them.
QString translatedViewText(const XmlNode& node)
{
    return CGettext::Get()->Translate(GetChildText(node));
}

// "Type": a decimal integer after optional blanks and a sign, read up to the first non-digit;
// no digits read as 0.
int leadingViewInteger(const QString& text)
{
    int position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == QLatin1Char('-') || text.at(position) == QLatin1Char('+'))) {
        negative = text.at(position) == QLatin1Char('-');
        ++position;
    }
    long long value = 0;
    for (; position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9');
         ++position) {
        value = value * 10 + (text.at(position).unicode() - '0');
        // Tested after each digit, so value cannot grow far enough to overflow long long. With
        // "99999999999" the tenth digit makes 9999999999, and the result is the largest int, or
        // the smallest after a minus sign.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

// "1" for the first word, "0" for the second, empty for anything else; case does not matter.
QString viewFlagText(const QString& text, const char* on, const char* off)
{
    if (text.compare(QLatin1String(on), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String(off), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return QString();
}

// The written word of a flag text: the first word for exactly "1", the second for "0".
QString viewFlagWord(const QString& flag, const char* on, const char* off)
{
    if (flag == QLatin1String("1"))
        return QLatin1String(on);
    if (flag == QLatin1String("0"))
        return QLatin1String(off);
    return QString();
}

// A missing child element is no error: its field keeps the default, which is 0 for the type and an
// empty text for the others.
std::unique_ptr<tagGRAPH_TYPE> readViewGraph(const XmlNode& element)
{
    auto graph = std::make_unique<tagGRAPH_TYPE>();
    if (XmlNode type = GetFirstChild(element, QStringLiteral("Type")))
        graph->type = leadingViewInteger(GetChildText(type));
    if (XmlNode description = GetFirstChild(element, QStringLiteral("Description")))
        graph->description = translatedViewText(description);
    if (XmlNode minimum = GetFirstChild(element, QStringLiteral("Min")))
        graph->minimum = GetChildText(minimum);
    if (XmlNode maximum = GetFirstChild(element, QStringLiteral("Max")))
        graph->maximum = GetChildText(maximum);
    if (XmlNode mode = GetFirstChild(element, QStringLiteral("Mode")))
        graph->logarithmic = viewFlagText(GetChildText(mode), "Log", "Lin");
    if (XmlNode autoScale = GetFirstChild(element, QStringLiteral("AutoScale")))
        graph->autoScale = viewFlagText(GetChildText(autoScale), "Yes", "No");
    return graph;
}

// The element is added even when the text is empty, so a graph without limits still gets its "Min"
// and "Max".
void appendViewText(const XmlNode& parent, const char* name, const QString& text)
{
    SetChildText(AppendChild(parent, QLatin1String(name)), text);
}

XmlDocument viewFileDocument(const tagVIEW_SETTINGS& view)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("ZemicoreView"));
    // Must stay within the highest version ReadViewFile accepts, which is 1, or a written file
    // could not be loaded again.
    AppendAttribute(root, QStringLiteral("version"), 1.0);
    appendViewText(root, "Name", view.name);
    appendViewText(root, "Description", view.description);
    // The shortcut is the user's: a rewrite keeps it.
    if (!view.modifier.isEmpty() || !view.key.isEmpty()) {
        XmlNode shortcut = AppendChild(root, QStringLiteral("ShortcutKey"));
        AppendAttribute(shortcut, QStringLiteral("modifier"), view.modifier);
        AppendAttribute(shortcut, QStringLiteral("key"), view.key);
    }
    // Graphs are written in vector order and read back in document order, so the stacking of the
    // view survives a rewrite.
    for (const auto& graph : view.graphs) {
        XmlNode element = AppendChild(root, QStringLiteral("GraphType"));
        appendViewText(element, "Description", graph->description);
        appendViewText(element, "Type", QString::number(graph->type));
        appendViewText(element, "Min", graph->minimum);
        appendViewText(element, "Max", graph->maximum);
        appendViewText(element, "Mode", viewFlagWord(graph->logarithmic, "Log", "Lin"));
        appendViewText(element, "AutoScale", viewFlagWord(graph->autoScale, "Yes", "No"));
    }
    return document;
}

// The path is put in after the translation, so a translated text has to keep the "%s" for the path
// to appear.
void reportViewWriteFailure(const QString& path)
{
    TransMessageBox(CGettext::Get()->Translate("Could not write to file %s.").replace(QLatin1String("%s"), path),
                    platform::prompt::IconStop);
}

QString replaceViewKeyCharacters(QString text, const QString& characters, QChar replacement)
{
    for (QChar& c : text) {
        if (characters.contains(c))
            c = replacement;
    }
    return text;
}

} // namespace

// For "C:/x/My View.view" as a standard view the visibility key is "my_view.view" and the preset
// prefix "my_view_standard". Changing these rules would cut users off from the settings already
// stored under the old keys.
ViewKeys MakeViewKeys(const QString& path, bool standard)
{
    const QString fileName = ZEMIExtractFileName(path).toLower();
    ViewKeys keys;
    keys.visibilitySection = standard ? QStringLiteral("StandardView") : QStringLiteral("CustomView");
    keys.visibilityKey = replaceViewKeyCharacters(fileName, QStringLiteral(" "), QLatin1Char('_'));
    // The name is already in lower case here, so ".VIEW" is cut as well. Without the extension the
    // whole name becomes the stem.
    const qsizetype cut = fileName.indexOf(QLatin1String(".view"));
    const QString stem = cut < 0 ? fileName : fileName.left(cut);
    keys.presetPrefix = replaceViewKeyCharacters(stem + (standard ? QStringLiteral("_standard") : QStringLiteral("_custom")),
                                   QStringLiteral(" /<>"), QLatin1Char('_'));
    return keys;
}

QString ViewFolderPath(const QString& folderName)
{
    return QDir(GetZmAppDataDir()).filePath(folderName);
}

// The custom argument only selects the configuration keys. The record's standard flag is left at
// false, so the caller has to set it before anything derives keys from the record.
std::unique_ptr<tagVIEW_SETTINGS> ReadViewFile(const QString& path, bool custom)
{
    XmlDocument document;
    if (!LoadDocument(document, path))
        return nullptr;

    auto view = std::make_unique<tagVIEW_SETTINGS>();
    view->file = path;
    view->fromFile = true;
    const ViewKeys keys = MakeViewKeys(path, !custom);
    // Only a stored "1" hides a view; with no entry the default "0" applies and the view is shown.
    view->shown = GetConfigString(keys.visibilitySection, keys.visibilityKey, QStringLiteral("0"))
                      .compare(QLatin1String("1"), Qt::CaseInsensitive)
        != 0;

    const XmlNode root = FindBestElementMS(GetFirstChild(document, QStringLiteral("ZemicoreView")), 1);
    if (!root)
        return nullptr;
    const XmlNode name = GetFirstChild(root, QStringLiteral("Name"));
    if (!name)
        return nullptr;
    view->name = translatedViewText(name);
    if (XmlNode description = GetFirstChild(root, QStringLiteral("Description")))
        view->description = translatedViewText(description);
    if (XmlNode shortcut = GetFirstChild(root, QStringLiteral("ShortcutKey"))) {
        view->modifier = GetAttributeText(shortcut, QStringLiteral("modifier"));
        view->key = GetAttributeText(shortcut, QStringLiteral("key"));
    }
    for (XmlNode graph = GetFirstChild(root, QStringLiteral("GraphType")); graph;
         graph = GetNextSibling(graph, QStringLiteral("GraphType")))
        view->graphs.push_back(readViewGraph(graph));

    // A "Name" element may be present and still give an empty text, which is refused just like a
    // missing one.
    if (view->name.isEmpty())
        return nullptr;
    return view;
}

// The path is not reserved: until a file is written there, a second call returns the same one.
// Gaps are filled first, so with View1 and View3 on disk the answer is View2.
QString NextCustomViewPath()
{
    const QString folder = ViewFolderPath(QLatin1String(kCustomViewsFolder));
    ZEMICreateDirectory(folder);
    for (int number = 1;; ++number) {
        const QString path = QDir(folder).filePath(QStringLiteral("View%1.view").arg(number));
        if (!ZEMIFileExists(path))
            return path;
    }
}

bool WriteViewFile(tagVIEW_SETTINGS& view)
{
    // The chosen path stays in the record even if the save below fails, so another attempt goes to
    // the same file.
    if (view.file.isEmpty())
        view.file = NextCustomViewPath();
    // The permission check comes first and stops the save when it refuses; both failures give the
    // user the same message.
    if (!ZmMayWriteFile(view.file) || !SaveDocument(viewFileDocument(view), view.file)) {
        reportViewWriteFailure(view.file);
        return false;
    }
    return true;
}
