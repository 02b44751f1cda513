/*
 * Serves configuration strings from XML documents shared by all CZmConfig objects, or passes each
 * read and write to a registered IAppDataGlobal. SetSession builds the file names, so it must run
 * before the first object loads them. AddRef chooses the route and Release ends the session.
 * CreateSession and UpdateDataFiles take no lock themselves: AddRef calls them with it held.
 */
#include "common/settings/ZmConfig.h"

#include "common/settings/ZEMIAppValues.h"
#include "config/ConfigDocument.h"
#include "platform/LogLine.h"

using namespace ZemiXML;

namespace {

void appendEntry(const XmlDocument& document, const QString& section, const QString& name, const QString& value)
{
    SetChildText(AppendConfigEntry(document, section, name), value);
}

} // namespace

QString CZmConfig::m_sSession;
QString CZmConfig::m_sFileName;
QString CZmConfig::m_sAppDataFile;
QString CZmConfig::m_sUserDataFile;
XmlDocument CZmConfig::m_SessionDoc;
XmlDocument CZmConfig::m_AppDataDoc;
XmlDocument CZmConfig::m_UserDataDoc;
int CZmConfig::m_nRef = 0;
CZmThreadSafe CZmConfig::m_cs(QStringLiteral("CZmConfig"), -1);
IAppDataGlobal* CZmConfig::m_AppData = nullptr;

class CZmConfig::Guard
{
public:
    Guard() { m_cs.Enter(false); }
    ~Guard() { m_cs.Leave(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

CZmConfig::CZmConfig()
{
    AddRef();
}

CZmConfig::~CZmConfig()
{
    Release();
}

void CZmConfig::SetSession(const QString& session)
{
    Guard guard;
    const QString folder = GetZmAppDataDir();
    m_sSession = session;
    m_sFileName = folder + u'/' + session + QStringLiteral("_Config.xml");
    m_sAppDataFile = folder + QStringLiteral("/AppData.xml");
    m_sUserDataFile = folder + QStringLiteral("/UserAppData.xml");
}

QString CZmConfig::GetSession()
{
    Guard guard;
    return m_sSession;
}

int CZmConfig::AddRef()
{
    Guard guard;
    // The registry is asked again on each new reference until it answers. The pointer found is not
    // owned here, so the registered object must live until the last Release.
    if (!m_AppData)
        m_AppData = dynamic_cast<IAppDataGlobal*>(CZmGlobal::_Query(new CZmTypeInfo<IAppDataGlobal>()));
    if (!m_AppData) {
        CreateSession();
        UpdateDataFiles();
    }
    return ++m_nRef;
}

int CZmConfig::Release()
{
    Guard guard;
    // The session document is saved before it is cleared. A registered object stores its own
    // values, so nothing is saved then. Resetting the count to 0 keeps an extra Release from
    // leaving it negative.
    if (--m_nRef > 0)
        return m_nRef;
    if (!m_AppData && m_SessionDoc && !SaveDocument(m_SessionDoc, m_sFileName)) {
        platform::writeLogLine("CZmConfig: cannot save " + m_sFileName.toUtf8());
    }
    m_SessionDoc = {};
    m_AppDataDoc = {};
    m_UserDataDoc = {};
    m_AppData = nullptr;
    m_nRef = 0;
    return m_nRef;
}

void CZmConfig::CreateSession()
{
    // A later reference keeps the loaded document, since loading it again would drop writes that
    // are not saved yet.
    if (m_SessionDoc)
        return;
    if (!LoadDocument(m_SessionDoc, m_sFileName))
        SetDeclaration(m_SessionDoc, QStringLiteral("utf-8"));
}

void CZmConfig::UpdateDataFiles()
{
    LoadDocument(m_AppDataDoc, m_sAppDataFile);
    LoadDocument(m_UserDataDoc, m_sUserDataFile);
}

QString CZmConfig::GetConfigString(const QString& section, const QString& name, const QString& defaultValue)
{
    Guard guard;
    if (m_AppData)
        return m_AppData->GetConfigString(section, name, defaultValue, 1);
    if (!m_SessionDoc)
        return defaultValue;
    if (const XmlNode entry = FindConfigEntry(m_SessionDoc, section, name))
        return GetChildText(entry);
    XmlNode found = FindConfigEntry(m_UserDataDoc, section, name);
    if (!found)
        found = FindConfigEntry(m_AppDataDoc, section, name);
    const QString value = found ? GetChildText(found) : defaultValue;
    // Once copied, an entry is found in the session document first, so later changes in the other
    // two files no longer affect it. An empty value is not stored, and the next read searches
    // again.
    if (!value.isEmpty())
        appendEntry(m_SessionDoc, section, name, value);
    return value;
}

void CZmConfig::SetConfigString(const QString& section, const QString& name, const QString& value)
{
    Guard guard;
    if (m_AppData) {
        m_AppData->SetConfigString(section, name, value, 1);
        return;
    }
    if (!m_SessionDoc)
        return;
    if (const XmlNode entry = FindConfigEntry(m_SessionDoc, section, name))
        SetChildText(entry, value);
    else
        appendEntry(m_SessionDoc, section, name, value);
}
