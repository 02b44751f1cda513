#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

struct zip;

// One entry of an archive. Asking with index -1 gives the number of entries in index.
struct ZIPENTRY
{
    int index = 0;
    // The entry's external attributes as the archive stores them.
    quint32 attributes = 0;
    // The archive keeps one time per entry; all three carry it.
    QDateTime accessTime;
    QDateTime createTime;
    QDateTime modifyTime;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    QString name;
};

// Reading a zip archive: listing its entries and extracting them. Errors of the archive are
// shown to the user with the zip library's text.
class CZmZip
{
public:
    CZmZip();
    virtual ~CZmZip();
    CZmZip(const CZmZip&) = delete;
    CZmZip& operator=(const CZmZip&) = delete;

    // Opens the archive (closing one still open) and counts its entries; relative destinations
    // of later extractions resolve below the base folder.
    bool LoadFile(const QString& archivePath, const QString& baseFolder);
    unsigned GetFileCount() const;
    // The entry's record; errors are not reported.
    ZIPENTRY GetItem(int index);
    // Makes entry 0 current: 1, or 0 when there is none or on an error.
    int MoveFirstFile();
    // The current entry's name; 1 when another entry follows (it becomes current), 0 with the
    // last name, on an error and past the end.
    int GetNextFile(QString& name);
    // Whether the archive has the entry, case ignored.
    bool FindItem(const QString& name);
    // 0 on error.
    unsigned GetFileUnCompSize(int index);
    // Extracts the entry into the buffer: its size, or 0 when it does not fit or on an error.
    unsigned GetFileCont(int index, char* buffer, unsigned bufferSize);
    bool UnzipToFile(int index, const QString& destination);
    // Looks the entry up by its exact name and extracts it.
    bool UnzipToPath(const QString& name, const QString& destination);
    void CloseFile();

protected:
    // Nothing to load: the zip library is linked.
    bool Initialize();
    // The zip library's text for an error code.
    QString GetUnZipError(int code) const;

private:
    bool ReadEntry(int index, ZIPENTRY& entry);
    bool Extract(qint64 index, const QString& destination);
    void ShowError(const QString& text) const;

    zip* m_archive = nullptr;
    QString m_baseFolder;
    ZIPENTRY m_current;
    unsigned m_count = 0;
};
