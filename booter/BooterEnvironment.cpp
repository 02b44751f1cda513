#include "booter/BooterEnvironment.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <limits.h>
#include <unistd.h>

namespace {

constexpr char kDomain[] = "Zemi";

// The catalogue folders are named for a language of its main country ("de-DE"); the environment
// says "de_DE.UTF-8", "de_AT@euro" or "de". Each entry gives its name in the folders' form, then
// its language alone, then the language of its main country, so that "de_AT" finds "de-DE".
QByteArray CatalogueLanguages(const QByteArray& environmentList)
{
    QByteArrayList names;
    for (QByteArray entry : environmentList.split(':')) {
        for (const char separator : {'.', '@'}) {
            const qsizetype at = entry.indexOf(separator);
            if (at >= 0)
                entry.truncate(at);
        }
        if (entry.isEmpty() || entry == "C" || entry == "POSIX")
            continue;
        entry.replace('_', '-');
        const QByteArray language = entry.left(entry.indexOf('-') < 0 ? entry.size() : entry.indexOf('-'));
        for (const QByteArray& name : {entry, language, language + '-' + language.toUpper()}) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names.join(':');
}

QByteArray EnvironmentLanguages()
{
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// The folder of the program file followed by "/", empty when the system does not tell it.
QString ProgramFileFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const QString file = QFile::decodeName(QByteArray(path, static_cast<qsizetype>(length)));
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

bool BindCatalogues()
{
    const QString folder = ProgramFileFolder();
    if (folder.isEmpty())
        return false;
    bindtextdomain(kDomain, QFile::encodeName(folder + QStringLiteral("Language")).constData());
    bind_textdomain_codeset(kDomain, "UTF-8");
    return true;
}

// gettext ignores LANGUAGE while the messages locale is "C"; the UTF-8 C locale, which every
// machine has, lets it look. Making the application sets the locale again, so this is done
// before every look-up.
void LetLanguageCount()
{
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
}

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

} // namespace

QString BooterFolder()
{
    const QString folder = ProgramFileFolder();
    if (folder.isEmpty()) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw BooterTranslate("Could not find the program's own file: %1").arg(reason);
    }
    return folder;
}

void EnsureBooterApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "ZEMI";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends or is replaced by the main program.
    new QApplication(argc, argv);
}

QString BooterTranslate(const char* key)
{
    static const bool bound = BindCatalogues();
    Q_UNUSED(bound);
    const QByteArray languages = CatalogueLanguages(EnvironmentLanguages());
    if (languages.isEmpty())
        return QString::fromUtf8(key);
    LetLanguageCount();
    const ScopedVariable language("LANGUAGE", languages);
    return QString::fromUtf8(dgettext(kDomain, key));
}
