#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// The plug-in translation server: one table of key and text pairs read from a plug-in's text
// file (".lng", UTF-8, one line `key = {text}` per entry). A key asked for with a default but
// missing is added to the table and the file, so the file collects every text a plug-in uses.
namespace zmlanguage {

class IZmLanguage
{
public:
    // Empties the table, remembers the path and reads the file.
    virtual void LoadLanguage(const QString& filePath) = 0;
    // Reads "<application-data folder>/Language/Plugins/<plug-in>/<language>.lng".
    virtual void LoadPlugin(const QString& pluginName) = 0;
    // Replaces every text of the widget and its descendants that is a key by the stored text.
    virtual void TranslateWnd(QWidget* wnd) = 0;
    // The key's text with its escapes resolved; a missing key is added with the default, the
    // file is rewritten and the default returned.
    virtual QString GetText(const QString& key, const QString& defaultText) = 0;
    // The key's text with its escapes resolved; the key itself when it is missing.
    virtual QString GetText(const QString& key) = 0;
    // Stores the text as it is (no escaping) in memory only.
    virtual void SetText(const QString& key, const QString& text) = 0;
    // Destroys the object.
    virtual void Delete() = 0;

protected:
    virtual ~IZmLanguage() = default;
};

class CLanguage final : public IZmLanguage
{
public:
    void LoadLanguage(const QString& filePath) override;
    void LoadPlugin(const QString& pluginName) override;
    void TranslateWnd(QWidget* wnd) override;
    QString GetText(const QString& key, const QString& defaultText) override;
    QString GetText(const QString& key) override;
    void SetText(const QString& key, const QString& text) override;
    void Delete() override;

private:
    void WriteFile() const;

    QString m_filePath;
    // Stored texts keep their escapes; the file is written in the order of m_keys, which is
    // the order of the file read with new keys last.
    QHash<QString, QString> m_texts;
    QStringList m_keys;
};

} // namespace zmlanguage

// Loaded by name from the program folder (libZmLanguage.so); the caller ends the object with
// Delete. Null when it cannot be made.
extern "C" zmlanguage::IZmLanguage* CreateZmLanguage();
