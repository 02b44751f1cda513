/*
 * Gets the translation object from a factory function found by name in a library loaded at run
 * time. If the library, the factory or the object is missing, m_language stays null and Translate
 * hands the key back. Format works without that object and fills markers in one pass from left to
 * right.
 */
#include "app/shell/plugins/PluginTexts.h"

#include "language/ZmLanguage/ZmLanguage.h"
#include "platform/Library.h"

#include <QtCore/QLibrary>

namespace {

using CreateZmLanguageFn = zmlanguage::IZmLanguage* (*)();

constexpr char kTranslationServer[] = "libZmLanguage.so";
constexpr char kPluginLibraryTexts[] = "ZmPluginLib";

} // namespace

CZmPluginTexts::CZmPluginTexts()
    : m_library(platform::loadProgramLibrary(QString::fromLatin1(kTranslationServer)))
{
    if (!m_library)
        return;
    auto create = reinterpret_cast<CreateZmLanguageFn>(m_library->resolve("CreateZmLanguage"));
    if (create == nullptr)
        return;
    m_language = create();
    if (m_language != nullptr)
        m_language->LoadPlugin(QString::fromLatin1(kPluginLibraryTexts));
}

CZmPluginTexts::~CZmPluginTexts()
{
    // The object's code lives in the library, which the member frees after this body.
    if (m_language != nullptr)
        m_language->Delete();
}

QString CZmPluginTexts::Translate(const QString& key) const
{
    return m_language != nullptr ? m_language->GetText(key) : key;
}

QString CZmPluginTexts::Format(const QString& format, std::initializer_list<QString> values)
{
    QString result;
    auto value = values.begin();
    for (qsizetype index = 0; index < format.size(); ++index) {
        // The last character has no follower; the null QChar matches neither letter, so a "%" at
        // the end is copied as it is.
        const QChar marker = index + 1 < format.size() ? format.at(index + 1) : QChar();
        if (format.at(index) == QLatin1Char('%') && value != values.end()
            && (marker == QLatin1Char('s') || marker == QLatin1Char('d'))) {
            result += *value++;
            // Steps over the marker letter as well: "%d.%d" with "1" and "2" becomes "1.2".
            ++index;
            continue;
        }
        result += format.at(index);
    }
    return result;
}
