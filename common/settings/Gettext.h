#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QMenu;
class QWidget;

// A Windows locale identifier ("de-DE" is 0x0407); the language dialog and the configuration
// speak in these, so the translator keeps a table of its own for them.
using LCID = unsigned int;

// The process's one translator: English keys written in UTF-8 in the code are looked up in the
// gettext catalogues of the domain "Zemi" under the program folder's Language folder.
class CGettext
{
public:
    // The instance; the first call binds the catalogue domain.
    static CGettext* Get();

    // The catalogue's translation of a UTF-8 key, or the key itself when there is none.
    QString Translate(const char* key) const;
    // Empty for an empty key; else as above with the key in UTF-8.
    QString Translate(const QString& key) const;
    // Keys are UTF-8 throughout, so this is the same as Translate.
    QString TranslateToUTF16(const char* key) const;

    // Translates the text of every action of the menu and of its sub-menus in place.
    void TranslateMenu(QMenu* menu) const;
    // Translates the widget's translatable text (see below); with recurse set also that of every
    // descendant widget. Returns the number of widgets visited.
    unsigned TranslateWnd(QWidget* wnd, bool recurse) const;

    // Switches the catalogue language; the decimal separator of number formatting stays ".".
    void SetLocale(LCID lcid);
    void SetLocale(const char* localeName);
    void SetLocale(const QString& localeName);

    // 0 for a name the table does not know.
    LCID CompatibleLocaleNameToLCID(const char* localeName) const;
    LCID CompatibleLocaleNameToLCID(const QString& localeName) const;
    // "de-DE" for 0x0407; empty for an unknown identifier.
    QString LCIDtoISO(LCID lcid) const;
    // "German (Germany)" for 0x0407; empty for an unknown identifier.
    QString LCIDtoText(LCID lcid) const;
    // Appends "en", then the name of every sub-folder of the program folder's Language folder.
    void GetInstalledLanguages(QStringList& languages) const;

    // Empty when the input is empty or not valid.
    static QString UTF8toUTF16(const QByteArray& text);
    static QByteArray UTF16toUTF8(const QString& text);

    CGettext(const CGettext&) = delete;
    CGettext& operator=(const CGettext&) = delete;

private:
    CGettext();

    void SetLanguages(const QStringList& names);
};

// The key translated into the configured language.
inline QString ZmTranslate(const char* key)
{
    return CGettext::Get()->Translate(key);
}

// The text of a widget that translation reads and rewrites: a top-level window's title, a
// button's, label's or group box's text; empty for other widgets, whose text is the user's.
QString GetTranslatableText(const QWidget* widget);
void SetTranslatableText(QWidget* widget, const QString& text);

// The system's message box: asks through the prompt service with the standard button captions
// translated into the configured language ("Settings"/"Language"). Returns the button pressed.
int TransMessageBox(const QString& text, unsigned type);
