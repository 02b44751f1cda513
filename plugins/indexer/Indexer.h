#pragma once

// The index: in an SQLite database in the application-data folder, one row per indexed
// measurement file (its path, digest, modification time and whether its folder is reachable) and
// one row per nameplate entry of each file. The worker keeps it current, the folder watcher marks
// files offline and online, and the searches read it.

#include "common/messages/IndexerMessages.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CBaseReader;
class CMD5;
class CSQLiteDatabase;
class CSQLiteStatement;

class CIndexer
{
public:
    // The database file's name in the application-data folder.
    static constexpr char kDatabaseFileName[] = "indexer.db";
    // The query of Search, with the entry and the value's LIKE pattern bound: each matching
    // entry's file name ("-1" when its file row is gone) and value.
    static constexpr char kSearchQuery[] =
        "SELECT ifnull(file.filename, '-1'), data.value FROM data LEFT JOIN file ON file.id = data.file_id "
        "WHERE data.entry = ? AND data.value LIKE ?";

    // Nothing is opened yet.
    CIndexer();
    virtual ~CIndexer();
    CIndexer(const CIndexer&) = delete;
    CIndexer& operator=(const CIndexer&) = delete;

    // Opens or creates the database, creates missing tables and brings an older "file" table up
    // to date. A file that is no database, or a damaged one, is renamed aside (never deleted)
    // and a new index is made in its place.
    void Open();
    // The reader that AddFile reads nameplates with; the caller keeps it alive.
    void SetReader(CBaseReader* reader);

    // The index lock: its users hold it around every sequence of operations; the operations
    // themselves do not take it.
    void Lock();
    bool TryLock();
    void Unlock();

    // Reads the file's digest, time and nameplate, then replaces its rows by new ones in one
    // transaction. A file that cannot be read, or that the reader refuses, keeps its rows; so
    // does one whose new rows cannot all be written (the transaction is rolled back).
    void AddFile(const QString& path);
    // Removes the file's row and its nameplate rows.
    void RemoveFile(const QString& path);
    // True when the stored time equals the file's, or else the stored digest equals the file's.
    bool IsUpToDate(const QString& path);
    // True when the file's folder (its drive or share) cannot be reached.
    bool IsOffline(const QString& path);
    // Marks every file under the folder offline or online.
    void SetOfflineByPrefix(const QString& folder, bool offline);
    // Puts every indexed file on the current worker's scan list.
    void QueueIndexedFiles();
    // Runs a statement of the index's own, without values; the number of rows it yields.
    int Execute(const QString& statement);
    // Runs a query that only reads the index's tables; the number of rows. Anything else gives
    // no rows.
    int RunQuery(const QString& query, QStringList& columnNames, std::vector<QStringList>& rows);
    // Appends the files whose entry has a value beginning with the given one (in any ASCII case);
    // answers the results' count.
    int Search(const QString& entry, const QString& value, std::vector<tagFINDRESULT_DATA>& results);

    // -1 when the file has no row.
    int GetFileId(const QString& path);
    // "-1" when no file has that id.
    QString GetFileName(int id);
    // Empty when the file has no row.
    QString GetMd5(const QString& path);
    QString GetModified(const QString& path);

    // The file's last-write time in local time, "YYYY-MM-DD hh:mm:ss"; empty when nothing of
    // that path exists.
    static QString FormatModifiedTime(const QString& path);

    // The database file of this index (in the application-data folder once Open ran).
    QString DatabasePath() const { return m_path; }

private:
    struct FileRow
    {
        QString md5;
        QString modified;
    };
    FileRow StoredFile(const QString& path);
    // The MD5 digest of the file's bytes; empty when it cannot be read.
    QString FileDigest(const QString& path);
    // The statement of that text, prepared on its first use and kept with its connection; the
    // caller holds m_statementsLock while it uses it. Invalid (and prepared again next time)
    // when it cannot be prepared.
    CSQLiteStatement& KeptStatement(const char* sql);
    void ForgetKeptStatements();
    bool OpenDatabase();
    bool CreateTables();
    bool Upgrade();
    bool MakeTablesAnew();
    void SetAside();
    // Reads the reader's entries of the open file as entry and value pairs.
    std::vector<std::pair<QString, QString>> ReadEntries();
    bool WriteFileRows(const QString& path, const QString& md5, const QString& modified,
                       const std::vector<std::pair<QString, QString>>& entries);
    bool DeleteFileRows(const QString& path);

    std::unique_ptr<CSQLiteDatabase> m_db;
    CBaseReader* m_reader = nullptr;
    std::recursive_mutex m_lock;
    QString m_path;
    // The statements run for every file, by their texts (constants of the index). The
    // connection serves several threads: one caller at a time uses the kept statements.
    std::recursive_mutex m_statementsLock;
    std::map<const char*, std::unique_ptr<CSQLiteStatement>> m_statements;
    // The digest keeps its read buffer between files.
    std::unique_ptr<CMD5> m_md5;
    std::mutex m_md5Lock;
};
