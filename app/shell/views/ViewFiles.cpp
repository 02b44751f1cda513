#include "app/shell/views/ViewFiles.h"

#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <unistd.h>

namespace {

using namespace ZemiXML;

QString translatedText(const XmlNode& node)
{
    return CGettext::Get()->Translate(GetChildText(node));
}

// "Type": a decimal integer after optional blanks and a sign, read up to the first non-digit;
// no digits read as 0.
int leadingInteger(const QString& text)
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
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

// "1" for the first word, "0" for the second, empty for anything else; case does not matter.
QString flagText(const QString& text, const char* on, const char* off)
{
    if (text.compare(QLatin1String(on), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String(off), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return QString();
}

// The written word of a flag text: the first word for exactly "1", the second for "0".
QString flagWord(const QString& flag, const char* on, const char* off)
{
    if (flag == QLatin1String("1"))
        return QLatin1String(on);
    if (flag == QLatin1String("0"))
        return QLatin1String(off);
    return QString();
}

std::unique_ptr<tagGRAPH_TYPE> readGraph(const XmlNode& element)
{
    auto graph = std::make_unique<tagGRAPH_TYPE>();
    if (XmlNode type = GetFirstChild(element, QStringLiteral("Type")))
        graph->type = leadingInteger(GetChildText(type));
    if (XmlNode description = GetFirstChild(element, QStringLiteral("Description")))
        graph->description = translatedText(description);
    if (XmlNode minimum = GetFirstChild(element, QStringLiteral("Min")))
        graph->minimum = GetChildText(minimum);
    if (XmlNode maximum = GetFirstChild(element, QStringLiteral("Max")))
        graph->maximum = GetChildText(maximum);
    if (XmlNode mode = GetFirstChild(element, QStringLiteral("Mode")))
        graph->logarithmic = flagText(GetChildText(mode), "Log", "Lin");
    if (XmlNode autoScale = GetFirstChild(element, QStringLiteral("AutoScale")))
        graph->autoScale = flagText(GetChildText(autoScale), "Yes", "No");
    return graph;
}

void appendText(const XmlNode& parent, const char* name, const QString& text)
{
    SetChildText(AppendChild(parent, QLatin1String(name)), text);
}

XmlDocument viewDocument(const tagVIEW_SETTINGS& view)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("ZemicoreView"));
    AppendAttribute(root, QStringLiteral("version"), 1.0);
    appendText(root, "Name", view.name);
    appendText(root, "Description", view.description);
    // The shortcut is the user's: a rewrite keeps it.
    if (!view.modifier.isEmpty() || !view.key.isEmpty()) {
        XmlNode shortcut = AppendChild(root, QStringLiteral("ShortcutKey"));
        AppendAttribute(shortcut, QStringLiteral("modifier"), view.modifier);
        AppendAttribute(shortcut, QStringLiteral("key"), view.key);
    }
    for (const auto& graph : view.graphs) {
        XmlNode element = AppendChild(root, QStringLiteral("GraphType"));
        appendText(element, "Description", graph->description);
        appendText(element, "Type", QString::number(graph->type));
        appendText(element, "Min", graph->minimum);
        appendText(element, "Max", graph->maximum);
        appendText(element, "Mode", flagWord(graph->logarithmic, "Log", "Lin"));
        appendText(element, "AutoScale", flagWord(graph->autoScale, "Yes", "No"));
    }
    return document;
}

// Whether the file may be written, asked without touching it: the file when it exists, else the
// folder that will hold it. Opening it for writing here would empty it before the new text is
// ready.
bool mayWrite(const QString& path)
{
    const QString target = QFile::exists(path) ? path : ZEMIExtractFilePath(path);
    return !target.isEmpty() && ::access(QFile::encodeName(target).constData(), W_OK) == 0;
}

void reportWriteFailure(const QString& path)
{
    TransMessageBox(CGettext::Get()->Translate("Could not write to file %s.").replace(QLatin1String("%s"), path),
                    platform::prompt::IconStop);
}

QString replaceAll(QString text, const QString& characters, QChar replacement)
{
    for (QChar& c : text) {
        if (characters.contains(c))
            c = replacement;
    }
    return text;
}

} // namespace

ViewKeys MakeViewKeys(const QString& path, bool standard)
{
    const QString fileName = ZEMIExtractFileName(path).toLower();
    ViewKeys keys;
    keys.visibilitySection = standard ? QStringLiteral("StandardView") : QStringLiteral("CustomView");
    keys.visibilityKey = replaceAll(fileName, QStringLiteral(" "), QLatin1Char('_'));
    const qsizetype cut = fileName.indexOf(QLatin1String(".view"));
    const QString stem = cut < 0 ? fileName : fileName.left(cut);
    keys.presetPrefix = replaceAll(stem + (standard ? QStringLiteral("_standard") : QStringLiteral("_custom")),
                                   QStringLiteral(" /<>"), QLatin1Char('_'));
    return keys;
}

QString ViewFolderPath(const QString& folderName)
{
    return QDir(GetZmAppDataDir()).filePath(folderName);
}

std::unique_ptr<tagVIEW_SETTINGS> ReadViewFile(const QString& path, bool custom)
{
    XmlDocument document;
    if (!LoadDocument(document, path))
        return nullptr;

    auto view = std::make_unique<tagVIEW_SETTINGS>();
    view->file = path;
    view->fromFile = true;
    const ViewKeys keys = MakeViewKeys(path, !custom);
    view->shown = GetConfigString(keys.visibilitySection, keys.visibilityKey, QStringLiteral("0"))
                      .compare(QLatin1String("1"), Qt::CaseInsensitive)
        != 0;

    const XmlNode root = FindBestElementMS(GetFirstChild(document, QStringLiteral("ZemicoreView")), 1);
    if (!root)
        return nullptr;
    const XmlNode name = GetFirstChild(root, QStringLiteral("Name"));
    if (!name)
        return nullptr;
    view->name = translatedText(name);
    if (XmlNode description = GetFirstChild(root, QStringLiteral("Description")))
        view->description = translatedText(description);
    if (XmlNode shortcut = GetFirstChild(root, QStringLiteral("ShortcutKey"))) {
        view->modifier = GetAttributeText(shortcut, QStringLiteral("modifier"));
        view->key = GetAttributeText(shortcut, QStringLiteral("key"));
    }
    for (XmlNode graph = GetFirstChild(root, QStringLiteral("GraphType")); graph;
         graph = GetNextSibling(graph, QStringLiteral("GraphType")))
        view->graphs.push_back(readGraph(graph));

    if (view->name.isEmpty())
        return nullptr;
    return view;
}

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
    if (view.file.isEmpty())
        view.file = NextCustomViewPath();
    if (!mayWrite(view.file) || !SaveDocument(viewDocument(view), view.file)) {
        reportWriteFailure(view.file);
        return false;
    }
    return true;
}
