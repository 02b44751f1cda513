/*
 * Keeps a table of texts in step with a text file. LoadLanguage parses the file line by line into
 * m_texts and m_keys, and both GetText forms look a key up there and resolve its escapes on the
 * way out. A miss with a default stores the escaped default and rewrites the whole file. Code that
 * adds a key must update m_keys and m_texts together, because WriteFile walks the one and takes
 * the texts from the other.
 */
#include "language/ZmLanguage/ZmLanguage.h"

#include "common/settings/Gettext.h"
#include "common/files/StdioFileEx.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/files/ZEMIPaths.h"
#include "config/ZemiConfig.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtWidgets/QWidget>

#include <new>
#include <optional>

namespace zmlanguage {

namespace {

constexpr int kUtf8CodePage = 65001;
// Stands for an escape the file format does not know.
constexpr char16_t kUnknownEscape = u'\u00A4';

struct Entry
{
    QString key;
    QString text;
};

// `key = {text}`: the key before the first "=", the text between the first "{" and the last "}",
// both trimmed. No entry for a line without a key.
std::optional<Entry> parseLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    Entry entry{line.left(equals).trimmed(), QString()};
    if (entry.key.isEmpty())
        return std::nullopt;
    // The last brace closes the text, so `Ok = {a}b}` gives `a}b`. Without a proper pair the text
    // stays empty, but the key is still kept.
    const qsizetype open = line.indexOf(u'{');
    const qsizetype close = line.lastIndexOf(u'}');
    if (open >= 0 && close > open)
        entry.text = line.mid(open + 1, close - open - 1).trimmed();
    return entry;
}

QString resolveEscapes(const QString& stored)
{
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) != u'\\') {
            text += stored.at(i);
            continue;
        }
        // Steps onto the character after the backslash. At the end of the text there is none, so a
        // stored `a\` gives `a¤`.
        if (++i == stored.size()) {
            text += kUnknownEscape;
            break;
        }
        switch (stored.at(i).unicode()) {
        case u'n': text += u'\n'; break;
        case u'r': text += u'\r'; break;
        case u't': text += u'\t'; break;
        case u'\\': text += u'\\'; break;
        default: text += kUnknownEscape; break;
        }
    }
    return text;
}

// A backslash is doubled too, so that a text such as a Windows path reads back as it was given.
QString escape(const QString& text)
{
    QString stored;
    stored.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n': stored += QLatin1String("\\n"); break;
        case u'\r': stored += QLatin1String("\\r"); break;
        case u'\t': stored += QLatin1String("\\t"); break;
        // Left single, the backslash in `C:\temp` would read back together with the t as a tab.
        case u'\\': stored += QLatin1String("\\\\"); break;
        default: stored += c; break;
        }
    }
    return stored;
}

} // namespace

void CLanguage::LoadLanguage(const QString& filePath)
{
    m_texts.clear();
    m_keys.clear();
    m_filePath = filePath;

    CStdioFileEx file;
    file.SetCodePage(kUtf8CodePage);
    // A file that cannot be opened leaves the table empty but the path set, so the next missing
    // key with a default tries to write it.
    if (!file.Open(filePath, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return;
    for (QString line; file.ReadString(line); line.clear()) {
        const std::optional<Entry> entry = parseLine(line);
        if (!entry)
            continue;
        // A key that occurs twice keeps its first place in the order and takes the last text.
        if (!m_texts.contains(entry->key))
            m_keys.append(entry->key);
        m_texts.insert(entry->key, entry->text);
    }
}

void CLanguage::LoadPlugin(const QString& pluginName)
{
    // The main program never names a language of its own, so the configured one applies.
    QString language = GetZmLanguage();
    if (language.isEmpty())
        language = GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("en"));
    const QString folder = GetZmAppDataDir() + QStringLiteral("/Language/Plugins/") + pluginName;
    LoadLanguage(folder + u'/' + language + QStringLiteral(".lng"));
}

void CLanguage::TranslateWnd(QWidget* wnd)
{
    if (wnd == nullptr)
        return;
    const auto found = m_texts.constFind(GetTranslatableText(wnd));
    if (found != m_texts.cend())
        SetTranslatableText(wnd, found.value());
    // The recursion reaches the deeper levels. A full search here would visit nested widgets
    // repeatedly and could translate a translation that is itself a key.
    const QList<QWidget*> children = wnd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        TranslateWnd(child);
}

QString CLanguage::GetText(const QString& key, const QString& defaultText)
{
    const auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return resolveEscapes(found.value());
    m_keys.append(key);
    m_texts.insert(key, escape(defaultText));
    // The result of the write is not reported: the entry stays in memory and the default is
    // returned either way.
    WriteFile();
    return defaultText;
}

QString CLanguage::GetText(const QString& key)
{
    const auto found = m_texts.constFind(key);
    return found != m_texts.cend() ? resolveEscapes(found.value()) : key;
}

// The text must already be in the file's escaped form, because GetText resolves it later. It
// reaches the file with the next added key that triggers a write.
void CLanguage::SetText(const QString& key, const QString& text)
{
    if (!m_texts.contains(key))
        m_keys.append(key);
    m_texts.insert(key, text);
}

void CLanguage::Delete()
{
    delete this;
}

void CLanguage::WriteFile() const
{
    if (m_filePath.isEmpty() || !ZEMICreateDirectory(QFileInfo(m_filePath).path()))
        return;
    QString content;
    for (const QString& key : m_keys)
        content += key + QStringLiteral(" = {") + m_texts.value(key) + QStringLiteral("}\r\n");
    // QSaveFile collects the content in a temporary file and replaces the target only in commit,
    // so a failed write leaves the old file whole.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(CStdioFileEx::GetMultiByteStringFromUnicodeString(content, kUtf8CodePage));
    file.commit();
}

} // namespace zmlanguage

extern "C" zmlanguage::IZmLanguage* CreateZmLanguage()
{
    return new (std::nothrow) zmlanguage::CLanguage;
}
