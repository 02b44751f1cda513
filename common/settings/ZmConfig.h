#pragma once

#include "common/settings/ZmGlobal.h"
#include "common/bus/ZmThreadSafe.h"

#include "platform/xml/ZemiXml.h"

#include <QtCore/QString>

// An application-data object that, once registered in the global registry, takes over every read
// and write of CZmConfig.
class IAppDataGlobal : public IZmGlobal
{
public:
    virtual QString GetConfigString(const QString& section, const QString& name, const QString& defaultValue,
                                    int flags) = 0;
    virtual void SetConfigString(const QString& section, const QString& name, const QString& value, int flags) = 0;
};

// The configuration session: entries are read from the session document "<session>_Config.xml",
// then "UserAppData.xml", then "AppData.xml" in the application-data folder; every value found
// (or non-empty default) is copied into the session document, and writes go there only. An object
// is a reference on the process-wide state: the first one loads the documents, the last one saves
// the session document. Without a live object reads give the default and writes do nothing.
class CZmConfig
{
public:
    CZmConfig();
    virtual ~CZmConfig();
    CZmConfig(const CZmConfig&) = delete;
    CZmConfig& operator=(const CZmConfig&) = delete;

    QString GetConfigString(const QString& section, const QString& name, const QString& defaultValue);
    void SetConfigString(const QString& section, const QString& name, const QString& value);

    // Names the three documents after the session and the application-data folder of this moment.
    static void SetSession(const QString& session);
    static QString GetSession();

protected:
    static int AddRef();
    static int Release();
    static void CreateSession();
    // Loads the application and user documents again, so every new reference sees them as on disk.
    static void UpdateDataFiles();

private:
    class Guard;

    static QString m_sSession;
    static QString m_sFileName;
    static QString m_sAppDataFile;
    static QString m_sUserDataFile;
    // Null while no object lives.
    static ZemiXML::XmlDocument m_SessionDoc;
    static ZemiXML::XmlDocument m_AppDataDoc;
    static ZemiXML::XmlDocument m_UserDataDoc;
    static int m_nRef;
    static CZmThreadSafe m_cs;
    static IAppDataGlobal* m_AppData;
};
