/*
 * Opens a zip archive read-only through libzip, looks at its entries by index and unpacks them
 * into memory or below a base folder. LoadFile has to succeed first: before that, and after
 * CloseFile, the archive pointer is null and requests for entries fail. Access by index goes
 * through ReadEntry, and both unzip methods meet in Extract, which streams the data into the
 * target file. Only LoadFile and the two walking methods show a message; the others just return
 * their failure.
 */
#include "common/files/ZmZip.h"

#include "common/settings/Gettext.h"

#include "platform/Files.h"
#include "platform/Prompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>

#include <zip.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The whole data of an entry; false on a read error.
bool readEntry(zip_t* archive, qint64 index, quint64 size, char* buffer)
{
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return false;
    // zip_fread may deliver less than asked, so the loop runs until size is reached. A result of 0
    // (data ended early) or -1 (error) stops it, and the final check fails. An entry of size 0
    // succeeds without a read.
    quint64 done = 0;
    zip_int64_t read = 0;
    while (done < size && (read = zip_fread(file, buffer + done, size - done)) > 0)
        done += static_cast<quint64>(read);
    zip_fclose(file);
    return done == size && read >= 0;
}

// Copies the entry into the device in pieces; true when exactly `size` bytes came and went. The size
// comes from the archive, which may claim any size: nothing is allocated by it.
bool copyEntry(zip_t* archive, qint64 index, quint64 size, QIODevice& device)
{
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return false;
    // An entry of 150000 bytes needs at least three reads, of at most 65536 bytes each, through
    // the same buffer.
    constexpr quint64 kPiece = 64 * 1024;
    std::vector<char> buffer(kPiece);
    quint64 done = 0;
    zip_int64_t read = 0;
    while (done < size && (read = zip_fread(file, buffer.data(), std::min(kPiece, size - done))) > 0) {
        // A short write is turned into the value of a read error, so one check after the loop
        // covers both.
        if (device.write(buffer.data(), read) != read) {
            read = -1;
            break;
        }
        done += static_cast<quint64>(read);
    }
    zip_fclose(file);
    return done == size && read >= 0;
}

} // namespace

CZmZip::CZmZip()
{
    Initialize();
}

CZmZip::~CZmZip()
{
    CloseFile();
}

bool CZmZip::Initialize()
{
    return true;
}

bool CZmZip::LoadFile(const QString& archivePath, const QString& baseFolder)
{
    // Closing first means that a failed open leaves an empty object and not the entries of the
    // previous archive.
    CloseFile();
    int error = ZIP_ER_OK;
    m_archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (m_archive == nullptr) {
        ShowError(GetUnZipError(error));
        return false;
    }
    m_baseFolder = baseFolder;
    const zip_int64_t entries = zip_get_num_entries(m_archive, 0);
    m_count = entries > 0 ? static_cast<unsigned>(entries) : 0;
    // As after asking for entry -1: the record's index holds the count, so nothing is current.
    m_current.index = static_cast<int>(m_count);
    return true;
}

unsigned CZmZip::GetFileCount() const
{
    return m_count;
}

ZIPENTRY CZmZip::GetItem(int index)
{
    ZIPENTRY entry;
    ReadEntry(index, entry);
    return entry;
}

int CZmZip::MoveFirstFile()
{
    if (m_archive == nullptr || m_count == 0)
        return 0;
    if (!ReadEntry(0, m_current)) {
        ShowError(QString::fromUtf8(zip_strerror(m_archive)));
        return 0;
    }
    return 1;
}

// The index moves on only when another entry follows. With two entries, the calls after
// MoveFirstFile give the first name with 1 and the second with 0, so a caller must also use the
// name that comes with 0. On an error the name is left as it was.
int CZmZip::GetNextFile(QString& name)
{
    const int index = m_current.index;
    if (m_archive == nullptr || index < 0 || static_cast<unsigned>(index) >= m_count)
        return 0;
    if (!ReadEntry(index, m_current)) {
        ShowError(QString::fromUtf8(zip_strerror(m_archive)));
        return 0;
    }
    name = m_current.name;
    if (static_cast<unsigned>(index) + 1 >= m_count)
        return 0;
    m_current.index = index + 1;
    return 1;
}

bool CZmZip::FindItem(const QString& name)
{
    return m_archive != nullptr && zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

unsigned CZmZip::GetFileUnCompSize(int index)
{
    ZIPENTRY entry;
    return ReadEntry(index, entry) ? static_cast<unsigned>(entry.uncompressedSize) : 0;
}

// An empty entry also gives 0. After a read error the buffer may hold part of the data.
unsigned CZmZip::GetFileCont(int index, char* buffer, unsigned bufferSize)
{
    ZIPENTRY entry;
    if (buffer == nullptr || !ReadEntry(index, entry) || entry.uncompressedSize > bufferSize)
        return 0;
    return readEntry(m_archive, index, entry.uncompressedSize, buffer) ? static_cast<unsigned>(entry.uncompressedSize)
                                                                       : 0;
}

bool CZmZip::UnzipToFile(int index, const QString& destination)
{
    return Extract(index, destination);
}

bool CZmZip::UnzipToPath(const QString& name, const QString& destination)
{
    if (m_archive == nullptr)
        return false;
    // An unknown name gives -1, which Extract rejects.
    return Extract(zip_name_locate(m_archive, name.toUtf8().constData(), 0), destination);
}

// zip_discard closes without writing anything back. A second call finds a null pointer and only
// resets the fields again.
void CZmZip::CloseFile()
{
    if (m_archive != nullptr)
        zip_discard(m_archive);
    m_archive = nullptr;
    m_count = 0;
    m_current = ZIPENTRY();
}

QString CZmZip::GetUnZipError(int code) const
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Resets the record first, so a failed read leaves only the index in it and no data of an earlier
// entry.
bool CZmZip::ReadEntry(int index, ZIPENTRY& entry)
{
    entry = ZIPENTRY();
    entry.index = index;
    zip_stat_t stat;
    if (m_archive == nullptr || index < 0 || zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return false;
    // libzip marks which fields it filled; the others keep their defaults.
    if (stat.valid & ZIP_STAT_NAME)
        entry.name = QString::fromUtf8(stat.name);
    if (stat.valid & ZIP_STAT_SIZE)
        entry.uncompressedSize = stat.size;
    if (stat.valid & ZIP_STAT_COMP_SIZE)
        entry.compressedSize = stat.comp_size;
    if (stat.valid & ZIP_STAT_MTIME) {
        entry.modifyTime = QDateTime::fromSecsSinceEpoch(stat.mtime);
        entry.accessTime = entry.modifyTime;
        entry.createTime = entry.modifyTime;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Missing attributes do not fail the read; they stay 0.
    if (zip_file_get_external_attributes(m_archive, static_cast<zip_uint64_t>(index), 0, &system, &attributes) == 0)
        entry.attributes = attributes;
    return true;
}

bool CZmZip::Extract(qint64 index, const QString& destination)
{
    ZIPENTRY entry;
    // The range is checked before the cast, which could otherwise turn a large index into another
    // entry's.
    if (index < 0 || index > INT_MAX || !ReadEntry(static_cast<int>(index), entry))
        return false;
    // An absolute destination ignores the base folder. The entry's own name does not take part in
    // the path.
    const QString target = QDir(m_baseFolder).filePath(destination);
    // A name ending in a slash is a folder entry: it has no data to copy, only a folder to create.
    if (entry.name.endsWith(QLatin1Char('/')))
        return QDir().mkpath(target);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    // The callback refers to the local entry, so it has to run before Extract returns.
    return platform::writeWholeFileWith(target, [this, index, &entry](QIODevice& file) {
        return copyEntry(m_archive, index, entry.uncompressedSize, file);
    });
}

void CZmZip::ShowError(const QString& text) const
{
    TransMessageBox(text, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
}
