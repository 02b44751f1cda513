#pragma once

#include <QtCore/QString>

#include <initializer_list>
#include <memory>

class QLibrary;
namespace zmlanguage {
class IZmLanguage;
}

// The texts of the plug-in host and the plug-ins list: the translation object of the plug-in
// translation server (libZmLanguage.so of the program folder) with the plug-in library's texts
// loaded. Without the library or its factory the texts stay English and nothing is reported.
class CZmPluginTexts
{
public:
    CZmPluginTexts();
    ~CZmPluginTexts();
    CZmPluginTexts(const CZmPluginTexts&) = delete;
    CZmPluginTexts& operator=(const CZmPluginTexts&) = delete;

    // The text stored for the English key, or the key itself.
    QString Translate(const QString& key) const;
    QString Translate(const char* key) const { return Translate(QString::fromUtf8(key)); }
    bool HasTranslator() const { return m_language != nullptr; }

    // The (translated) format with its "%s" and "%d" markers replaced by the values in order, as
    // printf would; a value is never scanned for markers itself, and markers without a value stay.
    static QString Format(const QString& format, std::initializer_list<QString> values);

private:
    std::unique_ptr<QLibrary> m_library;
    zmlanguage::IZmLanguage* m_language = nullptr;
};
