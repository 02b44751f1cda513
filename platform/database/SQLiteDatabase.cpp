/*
 * Runs SQL on one SQLite connection and hands back rows, change counts or failures. Text goes
 * through a prepare step that yields a statement; running it either gives a cursor, which steps as
 * it is built, or loops to the end for a count. Statements and cursors hold raw SQLite handles
 * that move but never copy, so each handle has one finaliser. They also share the connection's
 * failure record by pointer, so the connection object must outlive them. Calls whose error text or
 * count is read afterwards hold the connection's mutex until that reading is done.
 */
#include "platform/database/SQLiteDatabase.h"

#include "platform/LogLine.h"

#include <sqlite3.h>

#include <utility>

namespace {

// Holds the connection's own mutex, so that a call and the reading of its message are not
// split by another thread's call on the same connection. The mutex is recursive: SQLite's calls
// inside take it again.
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3* db)
        : m_mutex(db ? sqlite3_db_mutex(db) : nullptr)
    {
        if (m_mutex)
            sqlite3_mutex_enter(m_mutex);
    }
    ~ConnectionLock()
    {
        if (m_mutex)
            sqlite3_mutex_leave(m_mutex);
    }
    // A copy would leave the mutex a second time without having entered it.
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

QByteArray statementText(sqlite3_stmt* statement)
{
    const char* sql = statement ? sqlite3_sql(statement) : nullptr;
    return sql ? QByteArray(sql) : QByteArray();
}

// SQLite's answer to the authoriser while a read-only statement is prepared: a SELECT, the
// columns of the allowed tables of the main database, and function calls.
int authoriseReading(void* data, int action, const char* table, const char*, const char* database, const char*)
{
    const auto* tables = static_cast<const QStringList*>(data);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
        return SQLITE_OK;
    case SQLITE_READ:
        // The table must be listed and belong to "main": with "songs" listed, main.Songs passes,
        // while a temporary or attached table of the same name is denied.
        if (table && database && qstrcmp(database, "main") == 0
            && tables->contains(QString::fromUtf8(table), Qt::CaseInsensitive))
            return SQLITE_OK;
        return SQLITE_DENY;
    default:
        // A denial makes the prepare call itself fail with SQLITE_AUTH. Recursive queries have an
        // action code of their own and so end here as well.
        return SQLITE_DENY;
    }
}

// True when nothing but blanks and semicolons follows the first statement of a text.
bool onlyOneStatement(const char* tail, const char* end)
{
    // The tail of "SELECT 1; ;" is " ;" and passes. A trailing comment counts as further text, so
    // "SELECT 1; -- note" does not pass.
    for (const char* at = tail; at && at < end; ++at) {
        if (*at != ';' && *at != ' ' && *at != '\t' && *at != '\r' && *at != '\n')
            return false;
    }
    return true;
}

} // namespace

void SQLiteFailures::report(sqlite3* db, int code, const QByteArray& what)
{
    // Extended codes carry the primary code in their low byte: 266, a failed read, gives 266 & 255
    // = 10, SQLITE_IOERR. The log line below keeps the full code.
    const int primary = code & 0xff;
    lastError.store(primary);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        damaged.store(true);
    // The connection keeps only the message of its latest call, so a caller sharing the connection
    // must still hold its lock here. Without a connection only the general text for the code is
    // available.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    platform::writeLogLine("SQLite: " + QByteArray(message) + " (" + QByteArray::number(code) + ") in: " + what);
}

// --- CSQLiteQuery ---------------------------------------------------------------------------

CSQLiteQuery::CSQLiteQuery(sqlite3_stmt* statement, bool owned, SQLiteFailures* failures)
    : m_statement(statement)
    , m_owned(owned)
    , m_eof(false)
    , m_failures(failures)
{
    // Step only ever sets m_eof to true, which is why it starts as false. A statement without rows
    // is therefore at its end as soon as the cursor exists.
    Step();
}

CSQLiteQuery::CSQLiteQuery(CSQLiteQuery&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_owned(other.m_owned)
    , m_eof(std::exchange(other.m_eof, true))
    , m_failed(other.m_failed)
    , m_failures(other.m_failures)
{
}

CSQLiteQuery& CSQLiteQuery::operator=(CSQLiteQuery&& other) noexcept
{
    if (this != &other) {
        // The old statement is released before the new one is taken over. A cursor must not be
        // replaced by one running the same prepared statement, as this reset would take the new
        // cursor off its row.
        Release();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_owned = other.m_owned;
        m_eof = std::exchange(other.m_eof, true);
        m_failed = other.m_failed;
        m_failures = other.m_failures;
    }
    return *this;
}

CSQLiteQuery::~CSQLiteQuery()
{
    Release();
}

void CSQLiteQuery::Release()
{
    if (!m_statement)
        return;
    // A borrowed statement is only reset: that ends its read and keeps its bound values, so its
    // owner can run it again.
    if (m_owned)
        sqlite3_finalize(m_statement);
    else
        sqlite3_reset(m_statement);
    m_statement = nullptr;
}

void CSQLiteQuery::Step()
{
    if (!m_statement) {
        m_eof = true;
        return;
    }
    sqlite3* db = sqlite3_db_handle(m_statement);
    // Held over both the step and the report, so the message logged belongs to this step.
    ConnectionLock lock(db);
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return;
    // The statement is kept at the end, so column names and their count can still be asked for,
    // even when there were no rows.
    m_eof = true;
    if (code != SQLITE_DONE) {
        m_failed = true;
        if (m_failures)
            m_failures->report(db, code, statementText(m_statement));
    }
}

bool CSQLiteQuery::NextRow()
{
    // Stepping a finished statement again would make SQLite restart it from the first row.
    if (m_eof)
        return false;
    Step();
    return !m_eof;
}

int CSQLiteQuery::NumFields() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString CSQLiteQuery::FieldName(int column) const
{
    if (column < 0 || column >= NumFields())
        return QString();
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QString CSQLiteQuery::FieldValue(int column) const
{
    if (m_eof || column < 0 || column >= NumFields())
        return QString();
    // The text must be fetched before its size: fetching converts the value, and the size then
    // refers to the converted text. The integer 1234 becomes "1234" with 4 bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QString CSQLiteQuery::FieldValue(const QString& columnName) const
{
    // An unknown name becomes column -1, which the other overload answers with an empty string.
    return FieldValue(FieldIndex(columnName));
}

qint64 CSQLiteQuery::FieldInt(int column) const
{
    if (m_eof || column < 0 || column >= NumFields())
        return 0;
    // SQLite converts what is not an integer: the text "12ab" gives 12 and NULL gives 0, so only
    // FieldIsNull tells NULL from a stored zero.
    return sqlite3_column_int64(m_statement, column);
}

bool CSQLiteQuery::FieldIsNull(int column) const
{
    if (m_eof || column < 0 || column >= NumFields())
        return true;
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int CSQLiteQuery::FieldIndex(const QString& columnName) const
{
    // With duplicate names the first column wins. The search runs on every call, so a loop over
    // many rows does better to look the index up once.
    const int count = NumFields();
    for (int column = 0; column < count; ++column) {
        if (FieldName(column).compare(columnName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// --- CSQLiteStatement -----------------------------------------------------------------------

CSQLiteStatement::CSQLiteStatement(sqlite3_stmt* statement, SQLiteFailures* failures)
    : m_statement(statement)
    , m_failures(failures)
{
}

CSQLiteStatement::CSQLiteStatement(CSQLiteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_failures(other.m_failures)
{
}

CSQLiteStatement& CSQLiteStatement::operator=(CSQLiteStatement&& other) noexcept
{
    if (this != &other) {
        // Finalising null does nothing, so a moved-from or invalid statement needs no check here
        // or in the destructor.
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failures = other.m_failures;
    }
    return *this;
}

CSQLiteStatement::~CSQLiteStatement()
{
    sqlite3_finalize(m_statement);
}

bool CSQLiteStatement::BindText(int index, const QString& value)
{
    if (!m_statement)
        return false;
    const QByteArray text = value.toUtf8();
    sqlite3* db = sqlite3_db_handle(m_statement);
    ConnectionLock lock(db);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with the local array on return. A
    // null QString is bound as empty text, not as NULL; BindNull is for that.
    const int code = sqlite3_bind_text(m_statement, index, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
    if (code != SQLITE_OK && m_failures)
        m_failures->report(db, code, "binding " + QByteArray::number(index) + " of " + statementText(m_statement));
    return code == SQLITE_OK;
}

bool CSQLiteStatement::BindInt(int index, qint64 value)
{
    if (!m_statement)
        return false;
    sqlite3* db = sqlite3_db_handle(m_statement);
    ConnectionLock lock(db);
    // SQLite refuses to bind to a statement that was stepped and not reset since, so a cursor on
    // it must go first. An index outside the statement's parameters, such as 0, fails too.
    const int code = sqlite3_bind_int64(m_statement, index, value);
    if (code != SQLITE_OK && m_failures)
        m_failures->report(db, code, "binding " + QByteArray::number(index) + " of " + statementText(m_statement));
    return code == SQLITE_OK;
}

bool CSQLiteStatement::BindNull(int index)
{
    if (!m_statement)
        return false;
    sqlite3* db = sqlite3_db_handle(m_statement);
    ConnectionLock lock(db);
    const int code = sqlite3_bind_null(m_statement, index);
    if (code != SQLITE_OK && m_failures)
        m_failures->report(db, code, "binding " + QByteArray::number(index) + " of " + statementText(m_statement));
    return code == SQLITE_OK;
}

void CSQLiteStatement::Reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // A reset alone keeps the bound values; after this call the parameters are NULL until bound
    // again.
    sqlite3_clear_bindings(m_statement);
}

CSQLiteQuery CSQLiteStatement::ExecQuery()
{
    if (!m_statement)
        return CSQLiteQuery();
    // Bound values survive this reset, so the statement can be run repeatedly with the same
    // parameters.
    sqlite3_reset(m_statement);
    return CSQLiteQuery(m_statement, false, m_failures);
}

int CSQLiteStatement::ExecDML()
{
    if (!m_statement)
        return -1;
    sqlite3* db = sqlite3_db_handle(m_statement);
    // The change count belongs to the connection, so the lock spans the run and the count;
    // otherwise another thread's update could slip in between.
    ConnectionLock lock(db);
    sqlite3_reset(m_statement);
    int code = SQLITE_ROW;
    // Rows the statement returns are stepped over and dropped.
    while (code == SQLITE_ROW)
        code = sqlite3_step(m_statement);
    // Only INSERT, UPDATE and DELETE set this count. After any other statement it still holds the
    // earlier value, so there only a negative result is meaningful.
    const int changes = sqlite3_changes(db);
    sqlite3_reset(m_statement);
    if (code != SQLITE_DONE) {
        if (m_failures)
            m_failures->report(db, code, statementText(m_statement));
        return -1;
    }
    return changes;
}

// --- CSQLiteDatabase ------------------------------------------------------------------------

CSQLiteDatabase::CSQLiteDatabase() = default;

CSQLiteDatabase::~CSQLiteDatabase()
{
    // In a destructor this reaches this class's own Close, not an override in a derived class.
    Close();
}

bool CSQLiteDatabase::Open(const QString& path)
{
    Close();
    // Cleared before opening, so that LastError and IsDamaged speak of this file and not of the
    // previous one.
    m_failures.lastError.store(0);
    m_failures.damaged.store(false);
    sqlite3* db = nullptr;
    // SQLITE_OPEN_FULLMUTEX gives the connection the mutex that ConnectionLock takes.
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed, so the report comes first.
        m_failures.report(db, code, "opening " + path.toUtf8());
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    // The first statement reads the file's header: a file that is no database fails here.
    const CSQLiteQuery journal = ExecQuery(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (journal.Failed() || ExecDML(QStringLiteral("PRAGMA synchronous=NORMAL")) < 0) {
        // The journal cursor is still alive here; the connection really ends when that cursor is
        // finalised on return. The failure record stays readable after closing.
        Close();
        return false;
    }
    return true;
}

void CSQLiteDatabase::Close()
{
    if (!m_db)
        return;
    // Statements still alive keep the connection until they are finalised.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

CSQLiteStatement CSQLiteDatabase::Prepare(const QString& sql)
{
    if (!m_db)
        return CSQLiteStatement();
    const QByteArray text = sql.toUtf8();
    ConnectionLock lock(m_db);
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        m_failures.report(m_db, code, text);
        sqlite3_finalize(statement);
        return CSQLiteStatement();
    }
    return CSQLiteStatement(statement, &m_failures);
}

CSQLiteStatement CSQLiteDatabase::PrepareReadOnly(const QString& sql, const QStringList& tables)
{
    if (!m_db)
        return CSQLiteStatement();
    const QByteArray text = sql.toUtf8();
    // The authoriser belongs to the connection: no other thread's statement may be prepared
    // under it, so the connection stays locked until it is removed again.
    ConnectionLock lock(m_db);
    // SQLite keeps only the pointer to the caller's list, so the authoriser has to be removed
    // before this method returns.
    sqlite3_set_authorizer(m_db, authoriseReading, const_cast<QStringList*>(&tables));
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &statement, &tail);
    if (code != SQLITE_OK)
        m_failures.report(m_db, code, text);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    if (code != SQLITE_OK)
        return CSQLiteStatement();

    // Preparing can succeed and the text still be unfit. For "SELECT 1; DELETE FROM t" SQLite
    // compiles only the SELECT and the authoriser never sees the rest, so the tail is examined
    // here.
    const char* refusal = nullptr;
    if (!statement)
        refusal = "no statement";
    else if (!onlyOneStatement(tail, text.constData() + text.size()))
        refusal = "more than one statement";
    else if (!sqlite3_stmt_readonly(statement))
        refusal = "a statement that writes";
    if (refusal) {
        sqlite3_finalize(statement);
        // SQLite reported success, so the code is set by hand, to the same one a denial by the
        // authoriser gives.
        m_failures.lastError.store(SQLITE_AUTH);
        platform::writeLogLine("SQLite: refused " + QByteArray(refusal) + " in: " + text);
        return CSQLiteStatement();
    }
    return CSQLiteStatement(statement, &m_failures);
}

CSQLiteQuery CSQLiteDatabase::ExecQuery(const QString& sql)
{
    CSQLiteStatement statement = Prepare(sql);
    // Text without any statement, such as blanks or a lone comment, prepares without an error but
    // gives no handle; it is answered as failed too, with nothing logged.
    if (!statement.IsValid()) {
        CSQLiteQuery failed;
        failed.m_failed = true;
        return failed;
    }
    // The cursor takes the statement over and finalises it.
    return CSQLiteQuery(std::exchange(statement.m_statement, nullptr), true, &m_failures);
}

int CSQLiteDatabase::ExecDML(const QString& sql)
{
    CSQLiteStatement statement = Prepare(sql);
    return statement.IsValid() ? statement.ExecDML() : -1;
}

qint64 CSQLiteDatabase::LastInsertRowId() const
{
    // The value is the connection's, so an insert by another thread replaces it. It is 0 when
    // closed or before any insert.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
