/*
 * Looks entries up in three XML documents by priority and writes them back to one of two. All
 * calls share one process-wide state behind a lock: inside a bracket they work on the documents
 * held there, outside it each call loads its own copy from disk. Brackets nest through a counter,
 * and the end that brings it to zero saves and lets go of the documents. The number variants sit
 * on top of the string functions and only swap the separator.
 */
#include "config/ZemiConfig.h"

#include "config/ConfigDocument.h"

#include "platform/Library.h"
#include "platform/xml/ZemiXml.h"
#include "platform/LogLine.h"

#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>

#include <mutex>

using namespace ZemiXML;

namespace {

const QString kStoredSeparator = QStringLiteral(":");

enum class Document
{
    Boot,
    User,
    Application,
};

// The state belongs to the process, not to a thread: overlapping brackets of two threads count as
// nested, and whichever ends last does the saving.
struct ConfigState
{
    // Guards every field below. Reads and writes of entries keep it through loading and saving, so
    // no other call of the store can slip in between.
    std::recursive_mutex lock;
    // Number of open brackets; documents are loaded on the step from 0 to 1 and saved on the step
    // back to 0.
    int nesting = 0;
    QString session;
    QString bootPath;
    // Null unless a bracket holds them.
    XmlDocument boot;
    XmlDocument user;
    XmlDocument application;
    // A write inside the bracket went to the held boot document.
    bool bootChanged = false;
    double outputVoltageFactor = 1.0;

    XmlDocument& held(Document which)
    {
        switch (which) {
        case Document::Boot: return boot;
        case Document::User: return user;
        case Document::Application: break;
        }
        return application;
    }

    // Leaves nesting alone, because an open bracket still has its end to come.
    void release()
    {
        boot = {};
        user = {};
        application = {};
        bootChanged = false;
    }
};

ConfigState& state()
{
    static ConfigState instance;
    return instance;
}

// Worked out anew at every load and save, so a change of session takes effect at once.
QString documentFolder(const ConfigState& config)
{
    if (config.session.isEmpty())
        return platform::programFolder();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + config.session;
}

// With the session "ZEMI" the user document is ZEMI/UserAppData.xml below the generic data
// location. The boot path is used as given, whatever the session.
QString documentPath(const ConfigState& config, Document which)
{
    switch (which) {
    case Document::Boot: return config.bootPath;
    case Document::User: return documentFolder(config) + QStringLiteral("/UserAppData.xml");
    case Document::Application: break;
    }
    return documentFolder(config) + QStringLiteral("/AppData.xml");
}

// A file that is missing or no XML, or no boot path, reads as an empty document.
XmlDocument loadDocument(const ConfigState& config, Document which)
{
    const QString path = documentPath(config, which);
    if (path.isEmpty())
        return CreateDocument();
    XmlDocument document;
    LoadDocument(document, path);
    return document;
}

// The held document, else one loaded for this call alone.
XmlDocument documentForCall(ConfigState& config, Document which)
{
    const XmlDocument& held = config.held(which);
    // A returned copy shares its tree with the held document. SetConfigString depends on this: it
    // edits the copy, and the bracket end saves the held one.
    return held ? held : loadDocument(config, which);
}

void saveAtBracketEnd(const ConfigState& config, const XmlDocument& document, Document which)
{
    const QString path = documentPath(config, which);
    if (SaveDocument(document, path))
        return;
    platform::writeLogLine("ZemiConfig - EndConfigWrite: cannot save " + path.toUtf8());
}

std::mutex g_userLocaleMutex;
std::optional<QLocale> g_userLocale;

QString userDecimalSeparator()
{
    const QString separator = GetUserLocale().decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

// An empty separator leaves the text as it is (an empty pattern would match between every
// character).
QString replaced(QString text, const QString& from, const QString& to)
{
    return from.isEmpty() ? text : text.replace(from, to);
}

} // namespace

QLocale GetUserLocale()
{
    // This mutex is separate from the store's lock and is released before the number functions go
    // on to take that one, so the two are not held together.
    const std::lock_guard lock(g_userLocaleMutex);
    return g_userLocale.value_or(QLocale::system());
}

void SetUserLocale(const std::optional<QLocale>& locale)
{
    const std::lock_guard lock(g_userLocaleMutex);
    g_userLocale = locale;
}

void StartConfigRead()
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    // Inner starts only count. Loading again here would replace the shared documents and lose what
    // was written since the outermost start.
    if (config.nesting > 0) {
        ++config.nesting;
        return;
    }
    config.release();
    config.boot = loadDocument(config, Document::Boot);
    config.application = loadDocument(config, Document::Application);
    config.user = loadDocument(config, Document::User);
    config.nesting = 1;
}

void StartConfigWrite()
{
    StartConfigRead();
}

void EndConfigWrite()
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    if (--config.nesting > 0)
        return;
    // An end without a start has brought the counter to -1; this puts it back to 0.
    config.nesting = 0;
    // The boot file is rewritten only if a write went to it. Saving has to come before release(),
    // which clears both the documents and this flag.
    if (config.boot && config.bootChanged)
        saveAtBracketEnd(config, config.boot, Document::Boot);
    if (config.user)
        saveAtBracketEnd(config, config.user, Document::User);
    config.release();
}

void EndConfigRead()
{
    EndConfigWrite();
}

QString GetConfigString(const QString& section, const QString& name, const QString& defaultValue)
{
    if (!IsXmlName(section))
        return defaultValue;
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    // The first document that has the entry decides, even when its text is empty. Outside a
    // bracket the later documents are then not even loaded.
    for (Document which : {Document::Boot, Document::User, Document::Application}) {
        if (const XmlNode entry = FindConfigEntry(documentForCall(config, which), section, name))
            return GetChildText(entry);
    }
    return defaultValue;
}

QString GetConfigStringNumSep(const QString& separator, const QString& section, const QString& name,
                              const QString& defaultValue)
{
    QString text = GetConfigString(section, name, defaultValue);
    if (text.isEmpty())
        text = defaultValue;
    // The default passes through here too, so it may be given in stored form: "1:5" with the
    // separator "." comes out as "1.5".
    return text.replace(kStoredSeparator, separator);
}

QString GetConfigStringNumSep(const QString& section, const QString& name, const QString& defaultValue)
{
    return GetConfigStringNumSep(userDecimalSeparator(), section, name, defaultValue);
}

int SetConfigString(const QString& section, const QString& name, const QString& value)
{
    if (!IsXmlName(section))
        return 0;
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    Document target = Document::Boot;
    XmlDocument document = documentForCall(config, target);
    XmlNode entry = FindConfigEntry(document, section, name);
    if (!entry) {
        // Target and document change together, since the target later picks both the held document
        // and the path to save to.
        target = Document::User;
        document = documentForCall(config, target);
        entry = FindConfigEntry(document, section, name);
        if (!entry)
            entry = AppendConfigEntry(document, section, name);
    }
    if (!entry)
        return 0;
    SetChildText(entry, value);
    // In a bracket, 1 means the shared tree was changed. The file follows at the outermost end,
    // where a failed save is only logged.
    if (config.held(target)) {
        config.bootChanged = config.bootChanged || target == Document::Boot;
        return 1;
    }
    return SaveDocument(document, documentPath(config, target)) ? 1 : 0;
}

int SetConfigStringNumSep(const QString& separator, const QString& section, const QString& name,
                          const QString& value)
{
    // With the separator ",", "2,5" is stored as "2:5", and a reader that uses "." gets "2.5".
    return SetConfigString(section, name, replaced(value, separator, kStoredSeparator));
}

int SetConfigStringNumSep(const QString& section, const QString& name, const QString& value)
{
    return SetConfigStringNumSep(userDecimalSeparator(), section, name, value);
}

void InitializeConfig()
{
}

void UninitializeConfig()
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    // The counter stays, so an open bracket still needs its end. Until then calls load and save
    // one by one, and that end finds nothing to save.
    config.release();
}

void SetBootFile(const QString& path)
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    config.bootPath = path;
}

void SetSession(const QString& session)
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    config.session = session;
}

double GetOutputVoltageFactor()
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    return config.outputVoltageFactor;
}

void SetOutputVoltageFactor(double factor)
{
    ConfigState& config = state();
    std::lock_guard guard(config.lock);
    config.outputVoltageFactor = factor;
}
