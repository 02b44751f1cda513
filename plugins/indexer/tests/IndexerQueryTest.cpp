// Queries that arrive on the bus: the search dialog's join reads the index; anything that would
// change it, reach another database or run more than one statement gives no rows.
#include "plugins/indexer/tests/IndexerFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

// The search dialog's query: every entry of every file that is not offline.
constexpr char kDialogQuery[] = "SELECT file.id, file.filename, data.entry, data.value FROM data INNER JOIN file ON "
                                "file.id = data.file_id AND file.offline = 0";

// Works on the index directly, with no worker: files are added by the test itself, so their rows
// are there as soon as addSample returns.
class IndexerQuery : public IndexerTest
{
protected:
    void SetUp() override
    {
        IndexerTest::SetUp();
        openIndex();
    }

    // Returns the path of the written file, which is also the name the index keeps it under, so
    // tests can compare it with the filename column.
    QString addSample(const QString& name, const QList<QPair<QString, QString>>& texts)
    {
        const QString file = writeSample(name, sampleWith(texts));
        index.AddFile(file);
        return file;
    }
};

TEST_F(IndexerQuery, TheSearchDialogsJoinGivesOneRowPerEntryOfEveryFileThatIsNotOffline)
{
    const QString a = addSample(QStringLiteral("here/a.zemi"), {{QStringLiteral("Company"), QStringLiteral("ACME")},
                                                               {QStringLiteral("SerialNumber"), QStringLiteral("T-1")}});
    addSample(QStringLiteral("away/b.zemi"), {{QStringLiteral("Company"), QStringLiteral("Away")}});
    // A file without texts has no row in data, so the inner join leaves it out although it is not
    // offline.
    addSample(QStringLiteral("here/c.zemi"), {});
    index.SetOfflineByPrefix(path(QStringLiteral("away")), true);

    QStringList columns;
    std::vector<QStringList> found;
    EXPECT_EQ(index.RunQuery(QString::fromLatin1(kDialogQuery), columns, found), 2);
    EXPECT_EQ(columns, QStringList({"id", "filename", "entry", "value"}));
    const QString id = QString::number(index.GetFileId(a));
    // Entry names come back in lower case ("SerialNumber" as "serialnumber"), while values keep
    // theirs.
    EXPECT_EQ(found, (std::vector<QStringList>{{id, a, QStringLiteral("company"), QStringLiteral("ACME")},
                                               {id, a, QStringLiteral("serialnumber"), QStringLiteral("T-1")}}));
}

TEST_F(IndexerQuery, AnEmptyIndexGivesNoRowsAndNoColumnNames)
{
    QStringList columns;
    std::vector<QStringList> found;
    EXPECT_EQ(index.RunQuery(QString::fromLatin1(kDialogQuery), columns, found), 0);
    // Column names come only with rows: a valid query that finds nothing looks to its caller just
    // like a refused one.
    EXPECT_TRUE(columns.isEmpty());
    EXPECT_TRUE(found.empty());
}

TEST_F(IndexerQuery, AQueryThatWouldChangeOrLeaveTheIndexGivesNoRowsAndChangesNothing)
{
    const QString a = addSample(QStringLiteral("a.zemi"), {{QStringLiteral("Company"), QStringLiteral("ACME")}});
    // Whole rows are kept, so a change to any column of either table shows, not only a lost row.
    const QStringList filesBefore = rows(QStringLiteral("SELECT * FROM file"));
    const QStringList dataBefore = rows(QStringLiteral("SELECT * FROM data"));
    // The third begins with a harmless SELECT, so judging a text by its start would let its DELETE
    // through. The last changes nothing but reads the schema table.
    const char* refused[] = {
        "DELETE FROM data",
        "ATTACH DATABASE 'x' AS y",
        "SELECT 1; DELETE FROM data",
        "PRAGMA writable_schema=1",
        "SELECT name FROM sqlite_master",
    };
    for (const char* query : refused) {
        QStringList columns;
        std::vector<QStringList> found;
        // Captured anew for each query, so that a line logged for an earlier one cannot meet the
        // checks below.
        CapturedLog log;
        EXPECT_EQ(index.RunQuery(QString::fromLatin1(query), columns, found), 0) << query;
        const std::string written = log.take();
        EXPECT_TRUE(columns.isEmpty()) << query;
        EXPECT_TRUE(found.empty()) << query;
        EXPECT_NE(written.find("SQLite: "), std::string::npos) << query;
        EXPECT_NE(written.find(query), std::string::npos) << written;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM file")), filesBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM data")), dataBefore);
    // SQLite takes a relative name from the working directory; an attached "x" must appear neither
    // there nor in the application's data folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(QDir(appData.appDataDir()).filePath(QStringLiteral("x"))));

    // The index's own statements still run afterwards.
    EXPECT_EQ(index.Execute(QStringLiteral("SELECT id FROM file")), 1);
    // The same text RunQuery refused runs here, so the refusal does not outlast that call. The
    // result counts rows given, not rows deleted: one goes, yet it is 0.
    EXPECT_EQ(index.Execute(QStringLiteral("DELETE FROM data")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM data")), QStringList({"0"}));
    // Emptying data leaves the file's own row, so its id still leads back to its name.
    EXPECT_EQ(index.GetFileName(index.GetFileId(a)), a);
}

} // namespace
