/*
 * Translates English keys through gettext and rewrites the texts of menus and widgets in place.
 * The language is process-wide state: the SetLocale overloads end in SetLanguages, which writes a
 * list of names to the LANGUAGE environment variable that gettext consults on later lookups. The
 * constructor binds the catalogue domain, so callers go through Get. Two fixed tables convert
 * between numeric locale identifiers and names, and TransMessageBox switches to the configured
 * language before it asks.
 */
#include "common/settings/Gettext.h"

#include "config/ZemiConfig.h"
#include "platform/Library.h"
#include "platform/Prompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <libintl.h>

#include <clocale>
#include <cstring>

namespace {

constexpr const char* kDomain = "Zemi";

struct LocaleEntry
{
    LCID lcid;
    const char* name;
    // Can hold characters outside ASCII, so LCIDtoText decodes it as UTF-8; the names are plain
    // ASCII.
    const char* text;
};

// The locales the language dialog can offer, with their Windows identifiers.
constexpr LocaleEntry kLocales[] = {
    {0x0401, "ar-SA", "Arabic (Saudi Arabia)"},
    {0x0402, "bg-BG", "Bulgarian (Bulgaria)"},
    {0x0404, "zh-TW", "Chinese (Taiwan)"},
    {0x0405, "cs-CZ", "Czech (Czech Republic)"},
    {0x0406, "da-DK", "Danish (Denmark)"},
    {0x0407, "de-DE", "German (Germany)"},
    {0x0408, "el-GR", "Greek (Greece)"},
    {0x0409, "en-US", "English (United States)"},
    {0x040B, "fi-FI", "Finnish (Finland)"},
    {0x040C, "fr-FR", "French (France)"},
    {0x040D, "he-IL", "Hebrew (Israel)"},
    {0x040E, "hu-HU", "Hungarian (Hungary)"},
    {0x0410, "it-IT", "Italian (Italy)"},
    {0x0411, "ja-JP", "Japanese (Japan)"},
    {0x0412, "ko-KR", "Korean (Korea)"},
    {0x0413, "nl-NL", "Dutch (Netherlands)"},
    {0x0414, "nb-NO", "Norwegian Bokm\u00e5l (Norway)"},
    {0x0415, "pl-PL", "Polish (Poland)"},
    {0x0416, "pt-BR", "Portuguese (Brazil)"},
    {0x0418, "ro-RO", "Romanian (Romania)"},
    {0x0419, "ru-RU", "Russian (Russia)"},
    {0x041A, "hr-HR", "Croatian (Croatia)"},
    {0x041B, "sk-SK", "Slovak (Slovakia)"},
    {0x041D, "sv-SE", "Swedish (Sweden)"},
    {0x041E, "th-TH", "Thai (Thailand)"},
    {0x041F, "tr-TR", "Turkish (Turkey)"},
    {0x0421, "id-ID", "Indonesian (Indonesia)"},
    {0x0422, "uk-UA", "Ukrainian (Ukraine)"},
    {0x0424, "sl-SI", "Slovenian (Slovenia)"},
    {0x042A, "vi-VN", "Vietnamese (Vietnam)"},
    {0x0439, "hi-IN", "Hindi (India)"},
    {0x0804, "zh-CN", "Chinese (China)"},
    {0x0807, "de-CH", "German (Switzerland)"},
    {0x0809, "en-GB", "English (United Kingdom)"},
    {0x080A, "es-MX", "Spanish (Mexico)"},
    {0x080C, "fr-BE", "French (Belgium)"},
    {0x0816, "pt-PT", "Portuguese (Portugal)"},
    {0x0C07, "de-AT", "German (Austria)"},
    {0x0C0A, "es-ES", "Spanish (Spain)"},
    {0x0C0C, "fr-CA", "French (Canada)"},
};

// A language without a region, such as "de". It has an identifier of its own but no display text.
struct NeutralEntry
{
    LCID lcid;
    const char* name;
    // The specific locale whose names a bare language takes.
    LCID specific;
};

// The specific locale cannot be had by adding 0x0400: "zh" goes to 0x0804 (zh-CN) and "es" to
// 0x0C0A (es-ES). Each one must also stand in kLocales, or findLocale finds nothing for the bare
// language.
constexpr NeutralEntry kNeutralLocales[] = {
    {0x0001, "ar", 0x0401}, {0x0002, "bg", 0x0402}, {0x0004, "zh", 0x0804}, {0x0005, "cs", 0x0405},
    {0x0006, "da", 0x0406}, {0x0007, "de", 0x0407}, {0x0008, "el", 0x0408}, {0x0009, "en", 0x0409},
    {0x000A, "es", 0x0C0A}, {0x000B, "fi", 0x040B}, {0x000C, "fr", 0x040C}, {0x000D, "he", 0x040D},
    {0x000E, "hu", 0x040E}, {0x0010, "it", 0x0410}, {0x0011, "ja", 0x0411}, {0x0012, "ko", 0x0412},
    {0x0013, "nl", 0x0413}, {0x0015, "pl", 0x0415}, {0x0016, "pt", 0x0416}, {0x0018, "ro", 0x0418},
    {0x0019, "ru", 0x0419}, {0x001A, "hr", 0x041A}, {0x001B, "sk", 0x041B}, {0x001D, "sv", 0x041D},
    {0x001E, "th", 0x041E}, {0x001F, "tr", 0x041F}, {0x0021, "id", 0x0421}, {0x0022, "uk", 0x0422},
    {0x0024, "sl", 0x0424}, {0x002A, "vi", 0x042A}, {0x0039, "hi", 0x0439},
};

// Swaps a bare language for its specific locale before searching, so 0x0007 becomes 0x0407 and
// yields the "de-DE" entry. The result points into the static table and is null for an unknown
// identifier, 0 included.
const LocaleEntry* findLocale(LCID lcid)
{
    for (const NeutralEntry& neutral : kNeutralLocales) {
        if (neutral.lcid == lcid) {
            lcid = neutral.specific;
            break;
        }
    }
    for (const LocaleEntry& entry : kLocales) {
        if (entry.lcid == lcid)
            return &entry;
    }
    return nullptr;
}

// gettext ignores LANGUAGE while the messages locale is "C"; the UTF-8 C locale is the one
// every machine has. Numbers are always formatted with "." whatever the language.
void prepareProcessLocale()
{
    // With a null locale setlocale only reports the current setting and changes nothing.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

CGettext::CGettext()
{
    prepareProcessLocale();
    // bindtextdomain wants the path in the file system's byte encoding and keeps its own copy, so
    // the local array may go afterwards.
    const QByteArray folder = QFile::encodeName(QDir(platform::programFolder()).filePath(QStringLiteral("Language")));
    bindtextdomain(kDomain, folder.constData());
    // Makes lookups return UTF-8 whatever character set the locale has; Translate decodes on that
    // assumption.
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

CGettext* CGettext::Get()
{
    // Initialised once even if threads race for the first call, and never deleted, so it can still
    // be used while other static objects are being destroyed.
    static CGettext* const instance = new CGettext;
    return instance;
}

QString CGettext::Translate(const char* key) const
{
    if (key == nullptr)
        return {};
    // Without a translation dgettext returns the key pointer itself; fromUtf8 copies the text, so
    // the result does not depend on the key's lifetime.
    return QString::fromUtf8(dgettext(kDomain, key));
}

QString CGettext::Translate(const QString& key) const
{
    // gettext answers an empty key with the catalogue's header entry, which must not appear as
    // text.
    if (key.isEmpty())
        return {};
    return Translate(key.toUtf8().constData());
}

QString CGettext::TranslateToUTF16(const char* key) const
{
    return Translate(key);
}

// The text on display serves as the key, so it should still be the English one when this runs.
void CGettext::TranslateMenu(QMenu* menu) const
{
    if (menu == nullptr)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const QString text = action->text();
        if (!text.isEmpty()) {
            const QString translation = Translate(text);
            if (!translation.isEmpty() && translation != text)
                action->setText(translation);
        }
        // A sub-menu's title is the text of this action and is done by now; the recursion handles
        // the entries inside it.
        if (QMenu* subMenu = action->menu())
            TranslateMenu(subMenu);
    }
}

unsigned CGettext::TranslateWnd(QWidget* wnd, bool recurse) const
{
    if (wnd == nullptr)
        return 0;
    const QString text = GetTranslatableText(wnd);
    const QString translation = Translate(text);
    // A widget without translatable text gives two empty strings here and is left alone, yet it
    // still counts as visited.
    if (translation != text)
        SetTranslatableText(wnd, translation);
    unsigned visited = 1;
    if (recurse) {
        // Only direct children, because the recursion goes deeper by itself; searching all
        // descendants at each level would visit widgets repeatedly and inflate the count. A dialog
        // holding a group box with one label gives 3.
        const QList<QWidget*> children = wnd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            visited += TranslateWnd(child, true);
    }
    return visited;
}

void CGettext::SetLocale(LCID lcid)
{
    // An unknown identifier gives an empty name, which SetLanguages drops, leaving LANGUAGE empty.
    SetLanguages({LCIDtoISO(lcid)});
}

void CGettext::SetLocale(const char* localeName)
{
    const QString name = QString::fromUtf8(localeName);
    // The name as given comes first and the table's spelling second: "de" sets LANGUAGE to
    // "de:de-DE", "de-DE" stays a single entry, and a name missing from the table stands alone.
    SetLanguages({name, LCIDtoISO(CompatibleLocaleNameToLCID(name))});
}

void CGettext::SetLocale(const QString& localeName)
{
    SetLocale(localeName.toUtf8().constData());
}

void CGettext::SetLanguages(const QStringList& names)
{
    // The order matters, since gettext tries the names in LANGUAGE from left to right.
    QStringList languages;
    for (const QString& name : names) {
        if (!name.isEmpty() && !languages.contains(name))
            languages.append(name);
    }
    // Repeated on each switch because Qt's application object sets all locale categories from the
    // environment on Unix, which can bring back a "C" messages locale or a decimal comma.
    prepareProcessLocale();
    qputenv("LANGUAGE", languages.join(u':').toUtf8());
    // Choosing the domain again makes gettext drop the translations it has cached.
    textdomain(kDomain);
}

LCID CGettext::CompatibleLocaleNameToLCID(const char* localeName) const
{
    return CompatibleLocaleNameToLCID(QString::fromUtf8(localeName));
}

// A bare language returns its own identifier, not the specific one: "de" gives 0x0007, which
// LCIDtoISO then turns into "de-DE". Case is ignored.
LCID CGettext::CompatibleLocaleNameToLCID(const QString& localeName) const
{
    for (const LocaleEntry& entry : kLocales) {
        if (localeName.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.lcid;
    }
    for (const NeutralEntry& neutral : kNeutralLocales) {
        if (localeName.compare(QLatin1String(neutral.name), Qt::CaseInsensitive) == 0)
            return neutral.lcid;
    }
    return 0;
}

QString CGettext::LCIDtoISO(LCID lcid) const
{
    const LocaleEntry* entry = findLocale(lcid);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString CGettext::LCIDtoText(LCID lcid) const
{
    const LocaleEntry* entry = findLocale(lcid);
    return entry ? QString::fromUtf8(entry->text) : QString();
}

void CGettext::GetInstalledLanguages(QStringList& languages) const
{
    // The keys are English themselves, so this language needs no catalogue and is offered even if
    // the folder is missing.
    languages.append(QStringLiteral("en"));
    const QDir folder(QDir(platform::programFolder()).filePath(QStringLiteral("Language")));
    languages.append(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

QString CGettext::UTF8toUTF16(const QByteArray& text)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a proxy that does its work when converted to QString. The named type is
    // therefore needed: with auto, hasError would be asked before anything was decoded.
    QString result = decoder.decode(text);
    return decoder.hasError() ? QString() : result;
}

QByteArray CGettext::UTF16toUTF8(const QString& text)
{
    // An unpaired surrogate counts as an error, so such a text gives an empty result. The
    // conversion has to happen before hasError here too.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray result = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : result;
}

QString GetTranslatableText(const QWidget* widget)
{
    if (widget == nullptr)
        return {};
    // Tested before the widget's class, so a button or label that is its own window goes by its
    // title. SetTranslatableText keeps the same order; if they differed, TranslateWnd would read
    // one text and overwrite another.
    if (widget->isWindow())
        return widget->windowTitle();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return {};
}

void SetTranslatableText(QWidget* widget, const QString& text)
{
    if (widget == nullptr)
        return;
    if (widget->isWindow())
        widget->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
}

// The language switch stays in force after the box closes. The message is shown as passed in; only
// the button captions go through the translator.
int TransMessageBox(const QString& text, unsigned type)
{
    CGettext* translator = CGettext::Get();
    translator->SetLocale(
        GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("en")));

    platform::Prompt prompt;
    prompt.text = text;
    prompt.caption = QCoreApplication::applicationName();
    prompt.type = type;
    prompt.translateButton = [translator](const char* englishCaption) {
        return translator->Translate(englishCaption);
    };
    return platform::showPrompt(prompt);
}
