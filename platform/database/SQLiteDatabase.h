#pragma once

// A thin layer over the system's SQLite 3 library: one connection, statements with bound values
// and cursors over their rows. A failing statement never throws: it answers false, -1 or an
// empty cursor and writes SQLite's message to the program's log.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

// What a connection remembers of its failures; shared by its statements and cursors, which must
// not outlive the connection.
struct SQLiteFailures
{
    // The primary result code of the last failing call, 0 before any.
    std::atomic<int> lastError{0};
    // Set when a call found the file no database or damaged.
    std::atomic<bool> damaged{false};

    // Records the failure and writes SQLite's message and the statement to the log.
    void report(sqlite3* db, int code, const QByteArray& what);
};

// The rows of one statement. A cursor stands on its first row when it is handed out; NextRow
// moves on. A cursor made from a prepared statement resets that statement when it goes, so the
// statement can run again, and must go before the statement does; one made from a text
// finalises its own statement.
class CSQLiteQuery
{
public:
    CSQLiteQuery() = default;
    CSQLiteQuery(CSQLiteQuery&& other) noexcept;
    CSQLiteQuery& operator=(CSQLiteQuery&& other) noexcept;
    CSQLiteQuery(const CSQLiteQuery&) = delete;
    CSQLiteQuery& operator=(const CSQLiteQuery&) = delete;
    ~CSQLiteQuery();

    // No current row: the statement ended, failed or never ran.
    bool Eof() const { return m_eof; }
    // True when the statement failed (preparing or stepping), as opposed to ending.
    bool Failed() const { return m_failed; }
    // Moves to the next row; false at the end or on a failure.
    bool NextRow();

    int NumFields() const;
    QString FieldName(int column) const;
    // The current row's value as text; empty for NULL, outside a row or for an unknown column.
    QString FieldValue(int column) const;
    QString FieldValue(const QString& columnName) const;
    qint64 FieldInt(int column) const;
    bool FieldIsNull(int column) const;
    // The column's index by its name, -1 when the statement has no such column.
    int FieldIndex(const QString& columnName) const;

private:
    friend class CSQLiteDatabase;
    friend class CSQLiteStatement;
    CSQLiteQuery(sqlite3_stmt* statement, bool owned, SQLiteFailures* failures);
    void Step();
    void Release();

    sqlite3_stmt* m_statement = nullptr;
    bool m_owned = false;
    bool m_eof = true;
    bool m_failed = false;
    SQLiteFailures* m_failures = nullptr;
};

// A prepared statement whose "?" parameters (numbered from 1) take bound values. Binding and
// running answer false or -1 on a failure; an invalid statement (one that could not be
// prepared) does nothing.
class CSQLiteStatement
{
public:
    CSQLiteStatement() = default;
    CSQLiteStatement(CSQLiteStatement&& other) noexcept;
    CSQLiteStatement& operator=(CSQLiteStatement&& other) noexcept;
    CSQLiteStatement(const CSQLiteStatement&) = delete;
    CSQLiteStatement& operator=(const CSQLiteStatement&) = delete;
    ~CSQLiteStatement();

    bool IsValid() const { return m_statement != nullptr; }

    bool BindText(int index, const QString& value);
    bool BindInt(int index, qint64 value);
    bool BindNull(int index);
    // Clears the bound values and makes the statement ready to run again.
    void Reset();

    // Runs the statement; the cursor stands on the first row. Only one cursor of a statement
    // may be alive at a time.
    CSQLiteQuery ExecQuery();
    // Runs the statement to its end; the number of rows it changed, -1 on a failure.
    int ExecDML();

private:
    friend class CSQLiteDatabase;
    CSQLiteStatement(sqlite3_stmt* statement, SQLiteFailures* failures);

    sqlite3_stmt* m_statement = nullptr;
    SQLiteFailures* m_failures = nullptr;
};

// One connection, serialised by SQLite itself, so that several threads may use it at once.
class CSQLiteDatabase
{
public:
    CSQLiteDatabase();
    virtual ~CSQLiteDatabase();
    CSQLiteDatabase(const CSQLiteDatabase&) = delete;
    CSQLiteDatabase& operator=(const CSQLiteDatabase&) = delete;

    // Opens the database file, creating it when missing, in write-ahead-log mode with normal
    // synchronisation: a commit waits for no disk flush, and a crash loses at most the last
    // commits, never the file. False when the file cannot be opened or is no database
    // (IsDamaged tells which).
    virtual bool Open(const QString& path);
    virtual void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs a statement without parameters; the cursor stands on its first row.
    CSQLiteQuery ExecQuery(const QString& sql);
    // Runs a statement without parameters to its end; the rows it changed, -1 on a failure.
    int ExecDML(const QString& sql);
    // Prepares one statement; invalid (and logged) when it cannot be prepared.
    CSQLiteStatement Prepare(const QString& sql);
    // Prepares a text that must be exactly one statement which only reads the named tables:
    // SELECT, reading columns of those tables and calling functions are allowed, nothing else
    // (no change, no pragma, no attached database, no second statement). Invalid, and logged,
    // otherwise.
    CSQLiteStatement PrepareReadOnly(const QString& sql, const QStringList& tables);

    qint64 LastInsertRowId() const;
    // The primary result code of the last failing call on this connection, 0 before any.
    int LastError() const { return m_failures.lastError.load(); }
    // True once a statement found the file no database or damaged, until the next Open.
    bool IsDamaged() const { return m_failures.damaged.load(); }

    // The connection itself, for callers that measure SQLite alone.
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    SQLiteFailures m_failures;
};
