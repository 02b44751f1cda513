// The import manager: the filter list over its importers, the open dialog, the dispatch of every
// chosen file, and importers registered by other libraries.
#include "import/tests/ImportFixture.h"

#include "import/ImportFilters.h"
#include "import/tests/ImportSamples.h"

#include "testing/WaitDialogRecorder.h"

#include <functional>

namespace {

// Checks the filter list by itself and then the manager that works with it. The ImportFilterList
// tests give fake importers to BuildImportFilterList and fix the text, the entries and the two
// maps from a filter index to an importer and its format. The ImportBusTest tests create a
// manager, register fakes and let importChosen answer the open dialog with files and such an
// index, which decides who reads them. Fakes note identifications in the shared calls and their
// imports in a log of their own, which a test holds by shared pointer so that it can outlive the
// fake.
const QStringList kEntriesOfA = SampleImportEntriesOfA();
const QStringList kEntriesOfC = SampleImportEntriesOfC();

// An importer whose format count is whatever the function answers at each call.
class ChangingCountImport : public FakeImport
{
public:
    // The base class gets no formats, since both questions about formats are answered by the
    // overrides below.
    explicit ChangingCountImport(std::function<int()> count)
        : FakeImport(QStringLiteral("changing"), {}, QString(), nullptr)
        , m_count(std::move(count))
    {
    }
    // Every %1 is replaced by the format number, so format 0 gives "F0 (*.f0)|*.f0|".
    QString GetFilter(int format) override { return QStringLiteral("F%1 (*.f%1)|*.f%1|").arg(format); }
    int GetFormatCount() override { return m_count(); }

private:
    std::function<int()> m_count;
};

} // namespace

TEST(ImportFilterList, GivesTheSummaryThenEveryFormatWithIndexesFromTwo)
{
    FakeImport a(QStringLiteral("A"), kEntriesOfA, QString(), nullptr);
    FakeImport b(QStringLiteral("B"), {}, QString(), nullptr);
    FakeImport c(QStringLiteral("C"), kEntriesOfC, QString(), nullptr);
    // The null importer and B, which has no formats, take no index. Index 1 is the summary, so A's
    // two formats get 2 and 3 and C's single one gets 4.
    const ImportFilterList list = BuildImportFilterList({&a, nullptr, &b, &c}, QStringLiteral("All Supported Files|"));

    EXPECT_EQ(list.text, QStringLiteral("All Supported Files|*.a;*.b;*.bb;*.c|A (*.a)|*.a|A2 (*.b, *.bb)|*.b;*.bb|"
                                        "C (*.c)|*.c|"));
    EXPECT_EQ(list.importers, (QMap<int, IBaseImport*>{{2, &a}, {3, &a}, {4, &c}}));
    EXPECT_EQ(list.formats, (QMap<int, int>{{2, 0}, {3, 1}, {4, 0}}));
    // The patterns come from the part behind the bar, not from the brackets in the caption. Each
    // is repeated in upper case after all those in lower case, so that names in either case match
    // where the file system tells them apart.
    EXPECT_EQ(ImportQtNameFilters(list.entries),
              (QStringList{QStringLiteral("All Supported Files (*.a *.b *.bb *.c *.A *.B *.BB *.C)"),
                           QStringLiteral("A (*.a *.A)"), QStringLiteral("A2 (*.b *.bb *.B *.BB)"),
                           QStringLiteral("C (*.c *.C)")}));
}

TEST(ImportFilterList, QtFiltersKeepOnePerEntryWhateverTheEntryHolds)
{
    // The pattern "*.*" becomes "*", which also matches names without a dot. "*.TXT" is not added
    // a second time when the entry has it already. An entry without a bar serves as both caption
    // and pattern, an entry without any pattern accepts every file, and a missing last bar makes
    // no difference.
    const struct
    {
        QString entry;
        QString qtFilter;
    } cases[] = {
        {QStringLiteral("Any (*.*)|*.*|"), QStringLiteral("Any (*)")},
        {QStringLiteral("T (*.txt)|*.txt;*.TXT|"), QStringLiteral("T (*.txt *.TXT)")},
        {QStringLiteral("Bare"), QStringLiteral("Bare (Bare BARE)")},
        {QString(), QStringLiteral(" (*)")},
        {QStringLiteral("|||"), QStringLiteral(" (*)")},
        {QStringLiteral("N (*.n)|*.n"), QStringLiteral("N (*.n *.N)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // One entry must give exactly one filter, even if it is empty, because the dialog's filter
        // index counts entries and would point to the wrong importer after a gap.
        EXPECT_EQ(ImportQtNameFilters({c.entry}), QStringList{c.qtFilter});
    }
}

TEST(ImportFilterList, EntriesWithoutBarsOrEmptyStillTakeTheirIndex)
{
    FakeImport odd(QStringLiteral("odd"), {QStringLiteral("no bar"), QString(), QStringLiteral("E (*.e)|*.e|")},
                   QString(), nullptr);
    const ImportFilterList list = BuildImportFilterList({&odd}, QStringLiteral("All|"));
    // In the summary "no bar" stands for its own pattern and the empty entry leaves nothing
    // between two semicolons. The entries themselves are joined unchanged, so "no bar" runs
    // straight into "E (*.e)".
    EXPECT_EQ(list.text, QStringLiteral("All|no bar;;*.e|no barE (*.e)|*.e|"));
    EXPECT_EQ(list.formats, (QMap<int, int>{{2, 0}, {3, 1}, {4, 2}}));
    EXPECT_EQ(ImportQtNameFilters(list.entries).size(), 4);
}

TEST(ImportFilterList, TheFormatCountIsAskedAfterEachFormat)
{
    int asked = 0;
    // Three formats at the first question, one from then on.
    ChangingCountImport shrinking([&asked] { return asked++ == 0 ? 3 : 1; });
    // The first answer, 3, admits format 0. The second answer, 1, ends the loop before format 1,
    // so index 2 is the only one given out.
    EXPECT_EQ(BuildImportFilterList({&shrinking}, QStringLiteral("All|")).formats, (QMap<int, int>{{2, 0}}));

    // An importer whose count grows with every question ends where the 16-bit index ends.
    int grown = 0;
    // Before format n is taken the answer is n + 1, so the count alone would never end the loop.
    ChangingCountImport growing([&grown] { return ++grown; });
    const ImportFilterList list = BuildImportFilterList({&growing}, QStringLiteral("All|"));
    EXPECT_EQ(list.formats.lastKey(), 65535);
    // The formats hold the indexes 2 to 65535, which makes 65534 of them, and the summary is one
    // entry more.
    EXPECT_EQ(list.entries.size(), 65535);
}

TEST_F(ImportBusTest, TheImportCommandShowsTheWaitDialogAndTheOpenDialogOverEveryFilter)
{
    makeManager();
    registerFake(QStringLiteral("A"), kEntriesOfA, QStringLiteral(".a"));
    registerFake(QStringLiteral("C"), kEntriesOfC, QStringLiteral(".c"));
    testing_kit::WaitDialogRecorder waitTexts;

    importChosen({}, 0);

    EXPECT_TRUE(waitTexts.messages().contains(QStringLiteral("Importing...")));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::OpenMany);
    EXPECT_EQ(requests[0].title, QStringLiteral("Import File"));
    // The index counts from one, so the dialog opens with the summary filter chosen.
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(requests[0].nameFilters,
              (QStringList{QStringLiteral("All Supported Files (*.a *.b *.bb *.c *.A *.B *.BB *.C)"),
                           QStringLiteral("A (*.a *.A)"), QStringLiteral("A2 (*.b *.bb *.B *.BB)"),
                           QStringLiteral("C (*.c *.C)")}));
    // Cancelled: nothing asked, nothing said.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ImportBusTest, EachChosenFileGoesToTheImporterOfItsFilterOrToTheFirstThatKnowsIt)
{
    makeManager();
    FakeImport* a = registerFake(QStringLiteral("A"), kEntriesOfA, QStringLiteral(".a"));
    FakeImport* c = registerFake(QStringLiteral("C"), kEntriesOfC, QStringLiteral(".c"));
    // The logs are taken once and shared, so the table below can name the importer it expects by
    // its log.
    const auto logA = a->log;
    const auto logC = c->log;

    const struct
    {
        const char* name;
        int filterIndex;
        QString chosen;
        std::shared_ptr<FakeImportLog> importer;
        int format;
        QStringList calls;
    } cases[] = {
        // Both claim the file: the earlier in the list reads it and the later is not asked.
        {"all supported", 1, QStringLiteral("X.A.c"), logA, 0, {QStringLiteral("A:Identify")}},
        // A specific filter names importer and format; nothing is identified.
        {"filter of C", 4, QStringLiteral("y.a"), logC, 0, {}},
        {"second format of A", 3, QStringLiteral("y.a"), logA, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Only the imports are cleared for each case. The identified paths stay, so their first
        // entry after the loop is still the one from the first case.
        logA->imported.clear();
        logC->imported.clear();
        importChosen({c.chosen}, c.filterIndex);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(c.importer->imported, (QList<QPair<QString, int>>{{path(c.chosen), c.format}}));
        // A total of one shows that the other importer did not read the file as well.
        EXPECT_EQ(logA->imported.size() + logC->imported.size(), 1);
    }
    // Identification saw the path in lower case; the importer reads it as chosen.
    EXPECT_EQ(logA->identified.first(), path(QStringLiteral("X.A.c")).toLower());
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ImportBusTest, AFileNoImporterKnowsIsNamedAndTheNextFileIsStillRead)
{
    makeManager();
    registerFake(QStringLiteral("A"), kEntriesOfA, QStringLiteral(".a"));
    FakeImport* c = registerFake(QStringLiteral("C"), kEntriesOfC, QStringLiteral(".c"));
    const auto logC = c->log;

    // The unknown file comes first, so the import of w.c shows that a failure does not end the
    // run.
    importChosen({QStringLiteral("z.zz"), QStringLiteral("w.c")}, 1);

    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text,
              QStringLiteral("An error occured when trying to read the file z.zz.\nThe import operation failed."));
    EXPECT_EQ(prompt->asked()[0].type, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
    EXPECT_EQ(logC->imported, (QList<QPair<QString, int>>{{path(QStringLiteral("w.c")), 0}}));
}

TEST_F(ImportBusTest, TheMessageNamesAnyFileNameAsItStands)
{
    makeManager();
    // 996 letters and the ending ".zzz" make a name of exactly 1000 characters, which must appear
    // in the message uncut.
    const QString longName = QString(996, QChar(u'n')) + QStringLiteral(".zzz");
    const QString names[] = {
        QStringLiteral("with blanks .zz"),
        QStringLiteral("quo\"ted'.zz"),
        QStringLiteral("%s %1 %n.zz"),
        QStringLiteral("Übergabe ÄÖ ñ 試験.zz"),
        longName,
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        const qsizetype before = prompt->asked().size();
        importChosen({name}, 1);
        ASSERT_EQ(prompt->asked().size(), before + 1);
        // The expected text is joined with plus signs and not with arg(), so that "%1" or "%s"
        // inside a name is never taken for a placeholder here.
        EXPECT_EQ(prompt->asked().last().text, QStringLiteral("An error occured when trying to read the file ") + name
                                                   + QStringLiteral(".\nThe import operation failed."));
    }
    // A name with a Windows folder in front is named without it.
    nextChoice = FileChoice{{QStringLiteral("C:\\data\\old\\file.zz")}, 1};
    // The command is sent directly because importChosen puts the test folder in front of each
    // name, which would hide the Windows path.
    ZEMISendMessage(message::kZemiImport, nullptr);
    EXPECT_TRUE(prompt->asked().last().text.startsWith(QStringLiteral("An error occured when trying to read the file file.zz.")));
}

TEST_F(ImportBusTest, ARegisteredImporterComesLastAndLeavesUndestroyedWhenUnregistered)
{
    makeManager();
    registerFake(QStringLiteral("A"), kEntriesOfA, QStringLiteral(".a"));
    registerFake(QStringLiteral("B"), {}, QString());
    registerFake(QStringLiteral("C"), kEntriesOfC, QStringLiteral(".c"));
    // The test keeps ownership of this importer, unlike the fakes it gets from registerFake, and
    // must take it off the list before d is destroyed.
    auto d = std::make_unique<FakeImport>(QStringLiteral("D"), QStringList{QStringLiteral("D (*.d)|*.d|")},
                                          QStringLiteral(".d"), &calls);
    const auto logD = d->log;
    ZEMISendMessage(message::kZemiRegisterImport, static_cast<IBaseImport*>(d.get()));
    EXPECT_EQ(BuildImportFilterList(manager->GetImporters(), QStringLiteral("All Supported Files|")).text,
              QStringLiteral("All Supported Files|*.a;*.b;*.bb;*.c;*.d|A (*.a)|*.a|A2 (*.b, *.bb)|*.b;*.bb|"
                             "C (*.c)|*.c|D (*.d)|*.d|"));

    importChosen({QStringLiteral("nothing")}, 1);
    // A file that nobody knows makes the manager ask every importer, so the calls show the whole
    // order, with D behind those already there.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("A:Identify"), QStringLiteral("B:Identify"),
                                  QStringLiteral("C:Identify"), QStringLiteral("D:Identify")}));

    ZEMISendMessage(message::kZemiUnregisterImport, static_cast<IBaseImport*>(d.get()));
    calls.clear();
    importChosen({QStringLiteral("w.d")}, 1);
    EXPECT_FALSE(calls.contains(QStringLiteral("D:Identify")));
    // The filters are built anew for each dialog, so D's entry is gone from the next request as
    // well.
    EXPECT_EQ(requests.last().nameFilters.last(), QStringLiteral("C (*.c *.C)"));
    EXPECT_TRUE(logD->imported.isEmpty());

    // Without data the list stays as it is.
    const QList<IBaseImport*> before = manager->GetImporters();
    ZEMISendMessage(message::kZemiRegisterImport, nullptr);
    ZEMISendMessage(message::kZemiUnregisterImport, nullptr);
    EXPECT_EQ(manager->GetImporters(), before);

    // The manager releases what it holds, not the importer it gave back.
    manager.reset();
    // At this point d still owns the importer and destroys it at the end of the test, so a release
    // by the manager would be one too many.
    EXPECT_EQ(logD->releases, 0);
}

TEST_F(ImportBusTest, AnImporterUnregisteredAndDestroyedWhileFilesAreReadIsNotCalledAgain)
{
    makeManager();
    FakeImport* d = registerFake(QStringLiteral("D"), {QStringLiteral("D (*.d)|*.d|")}, QStringLiteral(".d"));
    // The log must be held separately, since the importer is deleted in the middle of the run and
    // the checks below read the log afterwards.
    const auto logD = d->log;
    // Its owner takes it back and destroys it during its first import.
    d->onImport = [d] {
        // Unregistering comes before the delete, so that the manager has let go of the pointer
        // while it is still valid.
        ZEMISendMessage(message::kZemiUnregisterImport, static_cast<IBaseImport*>(d));
        delete d;
    };
    // Index 2 is D's own filter, so neither file is identified first. The second one finds its
    // importer gone and must end in the failure message instead of a call to a deleted object.
    importChosen({QStringLiteral("one.d"), QStringLiteral("two.d")}, 2);
    EXPECT_EQ(logD->imported.size(), 1);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text,
              QStringLiteral("An error occured when trying to read the file two.d.\nThe import operation failed."));
}

TEST_F(ImportBusTest, TheManagerReleasesEveryImporterItHoldsOnce)
{
    makeManager();
    // Only the log is kept here, because the fake may be gone once the manager has released it.
    const auto logA = registerFake(QStringLiteral("A"), kEntriesOfA, QStringLiteral(".a"))->log;
    const auto logC = registerFake(QStringLiteral("C"), kEntriesOfC, QStringLiteral(".c"))->log;
    manager.reset();
    EXPECT_EQ(logA->releases, 1);
    EXPECT_EQ(logC->releases, 1);
}

TEST_F(ImportBusTest, TheManagerLeavesTheBusWhenTheMainWindowDestroysItsWindow)
{
    makeManager();
    ASSERT_NE(mainWindow.findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
    // Deletes the window alone and leaves the manager object alive. The subscription must end with
    // the window, and the reset at the end must cope with a window already gone.
    delete manager->GetManagerWindow();
    QList<QObject*> subscribers;
    m_rig.dm()->GetSubscribers(QString::fromLatin1(message::kZemiImport), subscribers);
    EXPECT_TRUE(subscribers.isEmpty());
    manager.reset();
}
