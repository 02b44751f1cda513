#include "plugins/indexer/Indexer.h"

#include "plugins/indexer/BaseReader.h"
#include "plugins/indexer/IndexerModule.h"
#include "plugins/indexer/WorkerObserver.h"

#include "common/files/ZEMIPaths.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/MD5.h"
#include "platform/LogLine.h"
#include "platform/database/SQLiteDatabase.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <sys/stat.h>

namespace {

// The schema, created when missing.
constexpr char kCreateFileTable[] = "CREATE TABLE IF NOT EXISTS file (id INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, "
                                    "filename TEXT NOT null UNIQUE, md5 TEXT, modified TEXT, offline INTEGER DEFAULT 0)";
constexpr char kCreateDataTable[] = "CREATE TABLE IF NOT EXISTS data (id INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, "
                                    "file_id INTEGER NOT null, entry TEXT, value TEXT)";

// The columns an older "file" table may lack, each with the statement that adds it. "id" and
// "filename" cannot be added to a table (SQLite refuses a PRIMARY KEY or UNIQUE column), so a
// table without them is made anew instead.
struct AddedColumn
{
    const char* name;
    const char* statement;
};
constexpr AddedColumn kAddedColumns[] = {
    {"md5", "ALTER TABLE file ADD[md5] TEXT"},
    {"modified", "ALTER TABLE file ADD[modified] TEXT"},
    {"offline", "ALTER TABLE file ADD[offline] INTEGER DEFAULT 0"},
};

// The statements the index runs for every file it examines or adds.
constexpr char kFindFileId[] = "SELECT id FROM file WHERE filename = ?";
constexpr char kFindStoredFile[] = "SELECT md5, modified FROM file WHERE filename = ?";
constexpr char kInsertFile[] = "INSERT INTO file (filename, md5, modified, offline) VALUES (?, ?, ?, 0)";
constexpr char kInsertData[] = "INSERT INTO data (file_id, entry, value) VALUES (?, ?, ?)";
constexpr char kDeleteData[] = "DELETE FROM data WHERE file_id = ?";
constexpr char kDeleteFile[] = "DELETE FROM file WHERE filename = ?";

// The tables a query from outside may read.
const QStringList& indexTables()
{
    static const QStringList tables{QStringLiteral("file"), QStringLiteral("data")};
    return tables;
}

// One transaction of the index: begun with the object, rolled back when it ends uncommitted.
class IndexTransaction
{
public:
    explicit IndexTransaction(CSQLiteDatabase& db)
        : m_db(db)
        , m_begun(db.ExecDML(QStringLiteral("BEGIN TRANSACTION trans_addfile")) >= 0)
    {
    }
    ~IndexTransaction()
    {
        if (m_begun)
            m_db.ExecDML(QStringLiteral("ROLLBACK TRANSACTION trans_addfile"));
    }
    IndexTransaction(const IndexTransaction&) = delete;
    IndexTransaction& operator=(const IndexTransaction&) = delete;

    bool begun() const { return m_begun; }
    bool commit()
    {
        if (!m_begun || m_db.ExecDML(QStringLiteral("COMMIT TRANSACTION trans_addfile")) < 0)
            return false;
        m_begun = false;
        return true;
    }

private:
    CSQLiteDatabase& m_db;
    bool m_begun;
};

// A path in the system's own form: a drive letter ("C:") or a network share ("\\server\share").
bool hasWindowsRoot(const QString& path)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    return driveLetter.match(path).hasMatch() || path.startsWith(QLatin1String("\\\\"));
}

// The drive or share root of such a path: "C:\" for a drive, "\\server\share\" for a share.
QString windowsRoot(const QString& path)
{
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !path.startsWith(QLatin1String("\\\\")))
        return path.left(colon) + QLatin1String(":\\");
    const qsizetype serverEnd = path.indexOf(QLatin1Char('\\'), 2);
    const qsizetype shareEnd = serverEnd < 0 ? -1 : path.indexOf(QLatin1Char('\\'), serverEnd + 1);
    if (shareEnd < 0)
        return QStringLiteral("\\");
    return path.left(shareEnd + 1);
}

// A folder that is there but cannot be reached as the user meant it: gone, or an empty mount
// point whose file system is not mounted (an empty folder on the same device as its parent).
bool folderUnreachable(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return true;
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    struct stat own{};
    struct stat parent{};
    const QString parentPath = QDir::cleanPath(info.absoluteFilePath() + QLatin1String("/.."));
    if (::stat(QFile::encodeName(folder).constData(), &own) != 0
        || ::stat(QFile::encodeName(parentPath).constData(), &parent) != 0)
        return true;
    return own.st_dev == parent.st_dev;
}

// The folder a path lies in: the path itself when it ends in "/", else the text before its last
// "/"; "/" for a file at the root; empty for a path without "/".
QString folderOfPath(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

CIndexer::CIndexer()
    : m_db(std::make_unique<CSQLiteDatabase>())
    , m_md5(std::make_unique<CMD5>())
{
}

CIndexer::~CIndexer()
{
    ForgetKeptStatements();
    m_db->Close();
}

CSQLiteStatement& CIndexer::KeptStatement(const char* sql)
{
    std::unique_ptr<CSQLiteStatement>& kept = m_statements[sql];
    if (!kept || !kept->IsValid())
        kept = std::make_unique<CSQLiteStatement>(m_db->Prepare(QLatin1String(sql)));
    kept->Reset();
    return *kept;
}

void CIndexer::ForgetKeptStatements()
{
    std::lock_guard lock(m_statementsLock);
    m_statements.clear();
}

QString CIndexer::FileDigest(const QString& path)
{
    std::lock_guard lock(m_md5Lock);
    return m_md5->CalcMD5FromFile(path);
}

void CIndexer::SetReader(CBaseReader* reader)
{
    m_reader = reader;
}

void CIndexer::Lock()
{
    m_lock.lock();
}

bool CIndexer::TryLock()
{
    return m_lock.try_lock();
}

void CIndexer::Unlock()
{
    m_lock.unlock();
}

// --- Opening --------------------------------------------------------------------------------

void CIndexer::Open()
{
    const QString folder = GetZmAppDataDir();
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(QLatin1String(kDatabaseFileName));
    if (OpenDatabase() || !m_db->IsDamaged())
        return;
    SetAside();
    OpenDatabase();
}

bool CIndexer::OpenDatabase()
{
    // Kept statements belong to the connection they were prepared on.
    ForgetKeptStatements();
    if (!m_db->Open(m_path))
        return false;
    // A damaged file may pass the first read and fail only at its schema.
    if (!CreateTables() || !Upgrade()) {
        if (m_db->IsDamaged()) {
            ForgetKeptStatements();
            m_db->Close();
            return false;
        }
    }
    return true;
}

bool CIndexer::CreateTables()
{
    return m_db->ExecDML(QLatin1String(kCreateFileTable)) >= 0 && m_db->ExecDML(QLatin1String(kCreateDataTable)) >= 0;
}

bool CIndexer::Upgrade()
{
    QStringList columns;
    CSQLiteQuery info = m_db->ExecQuery(QStringLiteral("PRAGMA TABLE_INFO(file)"));
    for (; !info.Eof(); info.NextRow())
        columns.append(info.FieldValue(1));
    if (info.Failed())
        return false;
    if (!columns.contains(QLatin1String("id"), Qt::CaseInsensitive)
        || !columns.contains(QLatin1String("filename"), Qt::CaseInsensitive))
        return MakeTablesAnew();
    bool upgraded = true;
    for (const AddedColumn& column : kAddedColumns) {
        if (!columns.contains(QLatin1String(column.name), Qt::CaseInsensitive))
            upgraded = m_db->ExecDML(QLatin1String(column.statement)) >= 0 && upgraded;
    }
    return upgraded;
}

bool CIndexer::MakeTablesAnew()
{
    platform::writeLogLine("Index database " + m_path.toUtf8()
                           + ": the file table has no id or filename column; both tables are made anew");
    IndexTransaction transaction(*m_db);
    return transaction.begun() && m_db->ExecDML(QStringLiteral("DROP TABLE IF EXISTS data")) >= 0
        && m_db->ExecDML(QStringLiteral("DROP TABLE IF EXISTS file")) >= 0 && CreateTables() && transaction.commit();
}

void CIndexer::SetAside()
{
    ForgetKeptStatements();
    m_db->Close();
    const QString kept = ZEMIGetUniqueFileName(m_path);
    if (!QFile::rename(m_path, kept)) {
        platform::writeLogLine("Index database " + m_path.toUtf8() + " is no database or is damaged and cannot be renamed to "
                               + kept.toUtf8());
        return;
    }
    // The write-ahead log and its index belong to the file they were written for: a new index
    // must not take them as its own.
    for (const char* companion : {"-wal", "-shm"}) {
        if (QFile::exists(m_path + QLatin1String(companion)))
            QFile::rename(m_path + QLatin1String(companion), kept + QLatin1String(companion));
    }
    platform::writeLogLine("Index database " + m_path.toUtf8() + " is no database or is damaged; it is kept as "
                           + kept.toUtf8() + " and a new index is made");
}

// --- Files ----------------------------------------------------------------------------------

std::vector<std::pair<QString, QString>> CIndexer::ReadEntries()
{
    std::vector<std::pair<QString, QString>> entries;
    QString item;
    while (m_reader->NextItem(item)) {
        QString text;
        while (m_reader->NextEntry(text) != -1) {
            const qsizetype equals = text.indexOf(QLatin1Char('='));
            if (equals < 0)
                entries.emplace_back(QString(), text);
            else
                entries.emplace_back(text.left(equals), text.mid(equals + 1));
        }
    }
    return entries;
}

void CIndexer::AddFile(const QString& path)
{
    if (!m_reader)
        return;
    // Everything is read before the old rows are touched: a file that cannot be read now keeps
    // what the index knew of it.
    const QString md5 = FileDigest(path);
    if (md5.isEmpty())
        return;
    const QString modified = FormatModifiedTime(path);
    m_reader->Close();
    if (!m_reader->Open(path) || !m_reader->IsValid()) {
        m_reader->Close();
        return;
    }
    const std::vector<std::pair<QString, QString>> entries = ReadEntries();
    m_reader->Close();

    platform::writeLogLine("Indexing file:" + path.toUtf8() + "\n\tMD5: " + md5.toUtf8() + "\n\tModified: "
                           + modified.toUtf8());
    if (!WriteFileRows(path, md5, modified, entries))
        platform::writeLogLine("Index: the new rows of " + path.toUtf8()
                               + " could not be written; the file keeps its earlier rows");
}

bool CIndexer::WriteFileRows(const QString& path, const QString& md5, const QString& modified,
                             const std::vector<std::pair<QString, QString>>& entries)
{
    std::lock_guard lock(m_statementsLock);
    IndexTransaction transaction(*m_db);
    if (!transaction.begun() || !DeleteFileRows(path))
        return false;
    CSQLiteStatement& insertFile = KeptStatement(kInsertFile);
    insertFile.BindText(1, path);
    insertFile.BindText(2, md5);
    insertFile.BindText(3, modified);
    if (insertFile.ExecDML() != 1)
        return false;
    const int id = GetFileId(path);
    if (id < 0)
        return false;
    CSQLiteStatement& insertData = KeptStatement(kInsertData);
    for (const auto& [entry, value] : entries) {
        insertData.BindInt(1, id);
        insertData.BindText(2, entry);
        insertData.BindText(3, value);
        if (insertData.ExecDML() != 1)
            return false;
    }
    return transaction.commit();
}

bool CIndexer::DeleteFileRows(const QString& path)
{
    std::lock_guard lock(m_statementsLock);
    const int id = GetFileId(path);
    if (id < 0)
        return true;
    CSQLiteStatement& deleteData = KeptStatement(kDeleteData);
    deleteData.BindInt(1, id);
    if (deleteData.ExecDML() < 0)
        return false;
    CSQLiteStatement& deleteFile = KeptStatement(kDeleteFile);
    deleteFile.BindText(1, path);
    return deleteFile.ExecDML() >= 0;
}

void CIndexer::RemoveFile(const QString& path)
{
    IndexTransaction transaction(*m_db);
    if (transaction.begun() && DeleteFileRows(path))
        transaction.commit();
}

CIndexer::FileRow CIndexer::StoredFile(const QString& path)
{
    std::lock_guard lock(m_statementsLock);
    CSQLiteStatement& find = KeptStatement(kFindStoredFile);
    find.BindText(1, path);
    const CSQLiteQuery row = find.ExecQuery();
    return FileRow{row.FieldValue(0), row.FieldValue(1)};
}

bool CIndexer::IsUpToDate(const QString& path)
{
    const FileRow stored = StoredFile(path);
    if (stored.md5.isEmpty() || stored.modified.isEmpty())
        return false;
    if (FormatModifiedTime(path) == stored.modified)
        return true;
    return FileDigest(path) == stored.md5;
}

bool CIndexer::IsOffline(const QString& path)
{
    if (!FormatModifiedTime(path).isEmpty())
        return false;
    if (hasWindowsRoot(path))
        return !QFileInfo(windowsRoot(path)).isDir();
    const QString folder = folderOfPath(path);
    return folder.isEmpty() || folderUnreachable(folder);
}

void CIndexer::SetOfflineByPrefix(const QString& folder, bool offline)
{
    // The folder is compared as the whole first part of the name, with its closing separator:
    // "/data" is not a prefix of "/database/a.zemi", and "_" or "%" in it are plain letters.
    QString prefix = folder;
    if (!prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
        prefix += QLatin1Char('/');
    CSQLiteStatement update =
        m_db->Prepare(QStringLiteral("UPDATE file SET offline = ?1 WHERE substr(filename, 1, length(?2)) = ?2"));
    update.BindInt(1, offline ? 1 : 0);
    update.BindText(2, prefix);
    update.ExecDML();
}

void CIndexer::QueueIndexedFiles()
{
    CWorkerObserver* worker = IndexerCurrentWorker();
    if (!worker)
        return;
    for (CSQLiteQuery names = m_db->ExecQuery(QStringLiteral("SELECT filename FROM file")); !names.Eof();
         names.NextRow())
        worker->AddToScanList(names.FieldValue(0));
}

int CIndexer::Execute(const QString& statement)
{
    int rows = 0;
    for (CSQLiteQuery query = m_db->ExecQuery(statement); !query.Eof(); query.NextRow())
        ++rows;
    return rows;
}

int CIndexer::RunQuery(const QString& query, QStringList& columnNames, std::vector<QStringList>& rows)
{
    // The text comes from outside the index: it may only read the index's tables.
    CSQLiteStatement statement = m_db->PrepareReadOnly(query, indexTables());
    int count = 0;
    for (CSQLiteQuery cursor = statement.ExecQuery(); !cursor.Eof(); cursor.NextRow()) {
        const int fields = cursor.NumFields();
        QStringList values;
        values.reserve(fields);
        for (int column = 0; column < fields; ++column) {
            if (count == 0)
                columnNames.append(cursor.FieldName(column));
            values.append(cursor.FieldValue(column));
        }
        rows.push_back(std::move(values));
        ++count;
    }
    return count;
}

int CIndexer::Search(const QString& entry, const QString& value, std::vector<tagFINDRESULT_DATA>& results)
{
    // The value is a prefix in the manner of LIKE: ASCII letters in any case, "%" and "_" as
    // wildcards. A value whose file row is gone names the file "-1".
    CSQLiteStatement search = m_db->Prepare(QLatin1String(kSearchQuery));
    search.BindText(1, entry);
    search.BindText(2, value + QLatin1Char('%'));
    for (CSQLiteQuery rows = search.ExecQuery(); !rows.Eof(); rows.NextRow())
        results.push_back(tagFINDRESULT_DATA{rows.FieldValue(0), rows.FieldValue(1)});
    return static_cast<int>(results.size());
}

// --- Look-ups -------------------------------------------------------------------------------

int CIndexer::GetFileId(const QString& path)
{
    std::lock_guard lock(m_statementsLock);
    CSQLiteStatement& find = KeptStatement(kFindFileId);
    find.BindText(1, path);
    const CSQLiteQuery row = find.ExecQuery();
    return row.Eof() ? -1 : static_cast<int>(row.FieldInt(0));
}

QString CIndexer::GetFileName(int id)
{
    CSQLiteStatement find = m_db->Prepare(QStringLiteral("SELECT filename FROM file WHERE id = ?"));
    find.BindInt(1, id);
    const CSQLiteQuery row = find.ExecQuery();
    return row.Eof() ? QStringLiteral("-1") : row.FieldValue(0);
}

QString CIndexer::GetMd5(const QString& path)
{
    return StoredFile(path).md5;
}

QString CIndexer::GetModified(const QString& path)
{
    return StoredFile(path).modified;
}

QString CIndexer::FormatModifiedTime(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    const QDateTime local = info.lastModified().toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}
