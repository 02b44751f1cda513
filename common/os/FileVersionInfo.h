/*
 * Answers version queries with fixed blank values, as the class keeps no fields. Create only calls
 * the virtual Reset and returns 0, so the getters give the same answers before and after it and no
 * order of calls matters.
 */
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The version resource of a file. Executables and libraries here carry none, so Create always
// fails and every text is empty, every number 0 and the date the time value 0.
class CFileVersionInfo
{
public:
    CFileVersionInfo() = default;
    CFileVersionInfo(const CFileVersionInfo&) = default;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = default;
    virtual ~CFileVersionInfo() = default;

    int Create(const QString& path);
    int Create(quintptr module);

    QString GetCompanyName() const { return {}; }
    QString GetFileDescription() const { return {}; }
    QString GetFileVersion() const { return {}; }
    QString GetInternalName() const { return {}; }
    QString GetLegalCopyright() const { return {}; }
    QString GetOriginalFileName() const { return {}; }
    QString GetProductName() const { return {}; }
    QString GetProductVersion() const { return {}; }
    QString GetComments() const { return {}; }
    QString GetLegalTrademarks() const { return {}; }
    QString GetPrivateBuild() const { return {}; }
    QString GetSpecialBuild() const { return {}; }

    // The argument is ignored, so an index out of range gives 0 too.
    quint16 GetFileVersion(int) const { return 0; }
    quint16 GetProductVersion(int) const { return 0; }
    quint32 GetFileFlags() const { return 0; }
    quint32 GetFileFlagsMask() const { return 0; }
    quint32 GetFileOs() const { return 0; }
    quint32 GetFileType() const { return 0; }
    quint32 GetFileSubtype() const { return 0; }
    QDateTime GetFileDate() const { return QDateTime::fromSecsSinceEpoch(0); }

protected:
    // Empty because there is no state here to clear. A derived class with fields of its own can
    // override it, and Create then runs that override.
    virtual void Reset() {}
};
