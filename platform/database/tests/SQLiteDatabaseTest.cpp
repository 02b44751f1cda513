// The database layer against the real SQLite library, on files in a temporary folder.
#include "platform/database/SQLiteDatabase.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and its
// own open connection to a new test.db.
class SQLiteDatabaseTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on an open
    // connection.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(db.Open(path()));
    }

    // Only builds the name inside the temporary folder; the file need not exist yet.
    QString path(const QString& name = QStringLiteral("test.db")) const { return m_dir.filePath(name); }

    // The first value of the statement's first row.
    QString single(const QString& sql) { return db.ExecQuery(sql).FieldValue(0); }

    // The folder outlives the connection, which writes into it as it closes.
    QTemporaryDir m_dir;
    // Must stay declared below m_dir: members are destroyed in reverse order, so this closes
    // before the folder is deleted.
    CSQLiteDatabase db;
};

TEST_F(SQLiteDatabaseTest, OpensAFileItCreatesInWriteAheadLogModeWithNormalSync)
{
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(single(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // 1 is NORMAL: a commit waits for no disk flush.
    EXPECT_EQ(single(QStringLiteral("PRAGMA synchronous")), QStringLiteral("1"));
    EXPECT_FALSE(db.IsDamaged());
}

TEST_F(SQLiteDatabaseTest, BoundValuesComeBackAsTheyWereByColumnIndexAndName)
{
    // ExecDML answers with the number of changed rows, which is 0 for a CREATE TABLE. An INTEGER
    // PRIMARY KEY is SQLite's row id, so the rows below get the ids 1, 2, 3 and so on.
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)")), 0);
    CSQLiteStatement insert = db.Prepare(QStringLiteral("INSERT INTO t (name, n) VALUES (?, ?)"));
    ASSERT_TRUE(insert.IsValid());
    // Texts that go wrong when pasted into SQL or narrowed to Latin-1: a quote, the LIKE
    // wildcards, a line break and letters beyond ASCII.
    const QStringList names{QStringLiteral("O'Brien"), QStringLiteral("50% _x_"), QStringLiteral("two\nlines"),
                            QString::fromUtf8("Prüfung ∑")};
    qint64 n = 1;
    for (const QString& name : names) {
        ASSERT_TRUE(insert.BindText(1, name));
        // The factor does not fit in 32 bits, so a value cut to int on its way in or out would
        // show: row 4 holds 40000000000.
        ASSERT_TRUE(insert.BindInt(2, n * 10000000000LL));
        // No Reset is called between passes. SQLite refuses to bind to a statement that is still
        // running, so ExecDML has to leave it ready or the next BindText fails.
        EXPECT_EQ(insert.ExecDML(), 1);
        EXPECT_EQ(db.LastInsertRowId(), n++);
    }
    // A reset statement runs with its values cleared: NULL.
    insert.Reset();
    EXPECT_EQ(insert.ExecDML(), 1);

    CSQLiteQuery rows = db.ExecQuery(QStringLiteral("SELECT id, name, n FROM t ORDER BY id"));
    ASSERT_EQ(rows.NumFields(), 3);
    EXPECT_EQ(rows.FieldName(1), QStringLiteral("name"));
    // Column names are matched without regard to case: "N" finds n, the third column, at index 2.
    EXPECT_EQ(rows.FieldIndex(QStringLiteral("N")), 2);
    EXPECT_EQ(rows.FieldIndex(QStringLiteral("missing")), -1);
    // The cursor stands on the first row as soon as ExecQuery returns. NextRow is true even after
    // the fourth name, because the row of NULLs follows.
    for (int index = 0; index < names.size(); ++index) {
        ASSERT_FALSE(rows.Eof()) << index;
        EXPECT_EQ(rows.FieldValue(1), names.at(index));
        EXPECT_EQ(rows.FieldValue(QStringLiteral("name")), names.at(index));
        EXPECT_EQ(rows.FieldInt(2), (index + 1) * 10000000000LL);
        EXPECT_TRUE(rows.NextRow());
    }
    // The cursor is now on the fifth row. A null and an empty QString compare equal, so FieldValue
    // alone could not tell NULL from an empty text.
    EXPECT_TRUE(rows.FieldIsNull(1));
    EXPECT_EQ(rows.FieldValue(1), QString());
    EXPECT_FALSE(rows.NextRow());
    EXPECT_TRUE(rows.Eof());
    // Eof is also true for a failed query; Failed is what separates a normal end from an error.
    EXPECT_FALSE(rows.Failed());
    EXPECT_EQ(rows.FieldValue(0), QString());
}

TEST_F(SQLiteDatabaseTest, AQueryOfAPreparedStatementLeavesItReadyForTheNextValues)
{
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE t (name TEXT)")), 0);
    ASSERT_EQ(db.ExecDML(QStringLiteral("INSERT INTO t VALUES ('a'), ('b')")), 2);
    CSQLiteStatement find = db.Prepare(QStringLiteral("SELECT count(*) FROM t WHERE name = ?"));
    for (const char* name : {"a", "b", "c"}) {
        find.BindText(1, QString::fromLatin1(name));
        // The count gives one row even without a match, so "c" reads 0. A value left over from "b"
        // would give 1 there.
        EXPECT_EQ(find.ExecQuery().FieldInt(0), name[0] == 'c' ? 0 : 1) << name;
    }
}

// Every failure answers with -1, an invalid statement or a failed cursor, logs SQLite's message
// with the statement, and leaves the connection usable.
TEST_F(SQLiteDatabaseTest, AFailingStatementAnswersFalseLogsAndLeavesTheConnectionUsable)
{
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE t (name TEXT UNIQUE)")), 0);
    ASSERT_EQ(db.ExecDML(QStringLiteral("INSERT INTO t VALUES ('a')")), 1);

    struct Case
    {
        const char* sql;
        const char* logged;
    };
    // The first two fail while SQLite compiles them, the third only when it runs, so both stages
    // are covered.
    const Case cases[] = {
        {"SELEC name FROM t", "near \"SELEC\": syntax error"},
        {"SELECT name FROM missing", "no such table: missing"},
        {"INSERT INTO t VALUES ('a')", "UNIQUE constraint failed: t.name"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        // The log goes to standard output. The capture spans both ways of running the statement
        // and must be ended before the text can be searched.
        testing::internal::CaptureStdout();
        EXPECT_EQ(db.ExecDML(sql), -1) << c.sql;
        const CSQLiteQuery query = db.ExecQuery(sql);
        EXPECT_TRUE(query.Eof()) << c.sql;
        EXPECT_TRUE(query.Failed()) << c.sql;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("SQLite: ") + c.logged), std::string::npos) << log;
        // The line break right after the statement shows that it was logged to its end.
        EXPECT_NE(log.find(std::string("in: ") + c.sql + "\n"), std::string::npos) << log;
        EXPECT_NE(db.LastError(), 0);
    }
    EXPECT_FALSE(db.Prepare(QStringLiteral("SELEC 1")).IsValid());
    // The refused inserts of 'a' left no row behind: one row from the start and this one make 2.
    EXPECT_EQ(db.ExecDML(QStringLiteral("INSERT INTO t VALUES ('b')")), 1);
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("2"));
    EXPECT_FALSE(db.IsDamaged());
}

TEST_F(SQLiteDatabaseTest, AFileThatIsNoDatabaseIsNotOpenedAndIsLeftAsItWas)
{
    db.Close();
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(61);
    for (char& byte : noise)
        byte = static_cast<char>(generator.bounded(256));
    const QString file = path(QStringLiteral("noise.db"));
    {
        // The block closes the file, so all bytes are written out before Open reads them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(noise);
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(db.Open(file));
    const std::string log = testing::internal::GetCapturedStdout();
    // After a failed Open there is no connection, yet IsDamaged keeps the reason until the next
    // Open.
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.IsDamaged());
    EXPECT_NE(log.find("SQLite: file is not a database"), std::string::npos) << log;
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Comparing every byte shows that the attempt neither changed the file's settings nor created
    // a new database in its place.
    EXPECT_EQ(in.readAll(), noise);
    // A later Open of a sound file starts afresh.
    EXPECT_TRUE(db.Open(path(QStringLiteral("other.db"))));
    EXPECT_FALSE(db.IsDamaged());
}

TEST_F(SQLiteDatabaseTest, AReadOnlyStatementReadsOnlyTheNamedTablesAndLeavesOthersUnrestricted)
{
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE t (name TEXT)")), 0);
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE secret (name TEXT)")), 0);
    ASSERT_EQ(db.ExecDML(QStringLiteral("INSERT INTO t VALUES ('a')")), 1);
    const QStringList tables{QStringLiteral("t")};

    // The semicolon and blanks at the end do not count as a second statement, and a built-in
    // function such as upper is allowed.
    CSQLiteStatement allowed = db.PrepareReadOnly(QStringLiteral("SELECT upper(name) AS n FROM t;  "), tables);
    ASSERT_TRUE(allowed.IsValid());
    EXPECT_EQ(allowed.ExecQuery().FieldValue(0), QStringLiteral("A"));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(db.PrepareReadOnly(QStringLiteral("SELECT name FROM secret"), tables).IsValid());
    // The first part alone would be accepted, since it reads only t; what follows the semicolon
    // makes it refused.
    EXPECT_FALSE(db.PrepareReadOnly(QStringLiteral("SELECT name FROM t; SELECT 1"), tables).IsValid());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SQLite: access to secret.name is prohibited"), std::string::npos) << log;
    EXPECT_NE(log.find("SQLite: refused more than one statement"), std::string::npos) << log;

    // The connection's own statements are not held to that rule afterwards.
    EXPECT_EQ(db.ExecDML(QStringLiteral("INSERT INTO secret VALUES ('b')")), 1);
    EXPECT_EQ(single(QStringLiteral("SELECT name FROM secret")), QStringLiteral("b"));
}

TEST_F(SQLiteDatabaseTest, OneConnectionServesSeveralThreadsAtOnce)
{
    ASSERT_EQ(db.ExecDML(QStringLiteral("CREATE TABLE t (thread INTEGER, n INTEGER)")), 0);
    constexpr int kThreads = 4;
    constexpr int kRows = 200;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock. They are read after
    // the joins.
    std::vector<int> failures(kThreads, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
        // The number is captured by value because the loop variable changes while the thread runs;
        // the rest is shared by reference and outlives the joins.
        threads.emplace_back([&, thread] {
            // Bound values belong to the statement, so each thread prepares its own and only the
            // connection is shared.
            CSQLiteStatement insert = db.Prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
            for (int n = 0; n < kRows; ++n) {
                insert.BindInt(1, thread);
                insert.BindInt(2, n);
                if (insert.ExecDML() != 1)
                    ++failures[thread];
                // The count depends on how far the other threads are, so only success is checked
                // here; the total, 4 * 200 = 800, is checked after the joins.
                if (db.ExecQuery(QStringLiteral("SELECT count(*) FROM t")).Failed())
                    ++failures[thread];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) FROM t")), QString::number(kThreads * kRows));
}

} // namespace
