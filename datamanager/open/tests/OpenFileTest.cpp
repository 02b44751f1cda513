// Opening files by kind through "ZEMI_OpenFile": measurement files load on a worker into the
// legend, with the real bus, file store and prompt service.
#include "datamanager/open/tests/OpenHelperFixture.h"

#include "common/messages/LegendRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "testing/WaitDialogRecorder.h"

#include <QtCore/QDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cerrno>

#include <sys/stat.h>

namespace {

using testing_kit::RealLegend;
using testing_kit::SampleMeasurementFile;
using testing_kit::SampleSweep;
namespace prompt = platform::prompt;

// A data section alone is enough for an output file. The levels are decibels, so -6.0206 is a
// ratio of about 0.5 and 20 is a ratio of 10.
const QByteArray kOutputFile = "## Data ##\nFreq,Ch0,Ch1,Ch2,Ph0,Ph1,Ph2\n1000.0,-6.0206,0.0,20.0,90.0,-45.0,0.0\n";

const QString kCorruptWarning =
    QStringLiteral("The file is corrupt or contains errors.\nSome parts of it was not loaded.");

// Sends real open requests and compares the messages the legend heard, the prompts shown and the
// path that comes back in the request.
class OpenFileTest : public OpenHelperTest
{
protected:
    // Sends the request and answers the path as it came back: empty when the open failed.
    static QString openFile(const QString& filePath, bool showWaitDialog = false)
    {
        tagOPENFILE_DATA request{showWaitDialog, filePath};
        // The request counts as handled even when the file cannot be opened; failure shows only in
        // the path, which comes back empty.
        EXPECT_TRUE(ZEMISendMessage(message::kZemiOpenFile, &request));
        return request.path;
    }

    // The legend's journal of these messages only, in order.
    QList<RealLegend::Heard> heard(const QStringList& names) const
    {
        // Keeps order and repeats, so a message sent twice shows up twice in a comparison.
        QList<RealLegend::Heard> result;
        for (const RealLegend::Heard& entry : legend.journal) {
            if (names.contains(entry.name))
                result.append(entry);
        }
        return result;
    }

    static QStringList namesOf(const QList<RealLegend::Heard>& entries)
    {
        QStringList names;
        for (const RealLegend::Heard& entry : entries)
            names.append(entry.name);
        return names;
    }

    QStringList askedTexts() const
    {
        QStringList texts;
        for (const auto& asked : prompts->asked())
            texts.append(asked.text);
        return texts;
    }

    // A valid file of one test record with sweeps of points.
    static SampleMeasurementFile twoSweeps()
    {
        // The two sweeps have different numbers of points, four and two, so their curves can be
        // told apart.
        SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("A")).points = SampleMeasurementFile::points(4);
        sample.addSweep(QStringLiteral("B")).points = SampleMeasurementFile::points(2);
        return sample;
    }

    QString writeReadOnly(const QString& name, const SampleMeasurementFile& sample)
    {
        const QString filePath = writeSample(name, sample);
        // The permission is taken away after writing, since the file could not be filled
        // otherwise.
        EXPECT_EQ(::chmod(QFile::encodeName(filePath).constData(), 0444), 0);
        return filePath;
    }

    static bool ownerMayWrite(const QString& filePath)
    {
        struct stat status{};
        // Looks at the permission bit instead of trying to open the file, because root may write
        // to a file without that bit and the attempt would prove nothing. A file that cannot be
        // examined counts as not writable.
        return ::stat(QFile::encodeName(filePath).constData(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
    }
};

// R1 holds A (dated, coloured, with a property) and B without points; R2 holds C without date or
// time.
TEST_F(OpenFileTest, LoadsEverySweepOfEveryRecordIntoTheLegendFromAWorker)
{
    // Values that the stored text holds exactly.
    std::vector<testing_kit::SamplePoint> pointsOfA;
    // The third signal changes with the index, so a point in the wrong place would show; the
    // second point is 2000 with 0.5, 0.5, 2, 1.5, -0.75 and 3.
    for (int i = 1; i <= 5; ++i)
        pointsOfA.push_back({1000.0 * i, {0.5, 0.25 * i, 2, 1.5, -0.75, 3}});
    SampleMeasurementFile sample;
    SampleSweep& a = sample.addSweep(QStringLiteral("A"), QStringLiteral("old-a"));
    a.date = QStringLiteral("2020-01-02");
    a.time = QStringLiteral("03:04:05");
    a.color = 0x00ff00;
    a.width = 3;
    a.properties = {{QStringLiteral("Phase"), QStringLiteral("H1-H2")}};
    a.points = pointsOfA;
    sample.addSweep(QStringLiteral("B"), QStringLiteral("old-b")).date = QStringLiteral("2020-01-02");
    // Sweeps added from here on belong to a second test record, which checks that loading does not
    // stop after the first.
    sample.addRecord();
    sample.addSweep(QStringLiteral("C")).points = SampleMeasurementFile::points(3);
    const QString filePath = writeSample(QStringLiteral("t.zemi"), sample);

    // A timer due at once fires only if the main thread keeps its loop running during the load.
    qsizetype heardWhenTimerFired = -1;
    QTimer::singleShot(0, [&] { heardWhenTimerFired = legend.journal.size(); });
    EXPECT_EQ(openFile(filePath), filePath);

    const QStringList watched{message::kZemiOpeningFile, message::kZemiOpenedFile, message::kZemiAllocateFile,
                              message::kZemiAllocateSweep, message::kZemiFullCurveData, message::kZemiMeasMeasured,
                              message::kGraphSetSelectedFile};
    const QList<RealLegend::Heard> messages = heard(watched);
    // Each sweep is allocated and then sent its curve, and is marked as measured only if it has
    // points, so B in the middle lacks that message. The file is selected after its last sweep,
    // and the opened message closes the sequence.
    EXPECT_EQ(namesOf(messages),
              (QStringList{message::kZemiOpeningFile, message::kZemiOpeningFile, message::kZemiAllocateFile,
                           message::kZemiAllocateSweep, message::kZemiFullCurveData, message::kZemiMeasMeasured,
                           message::kZemiAllocateSweep, message::kZemiFullCurveData,
                           message::kZemiAllocateSweep, message::kZemiFullCurveData, message::kZemiMeasMeasured,
                           message::kGraphSetSelectedFile, message::kZemiOpenedFile}));
    // The timer must have fired after the first message and before the last one, which means
    // events were handled while the load was under way. The starting value of -1 fails here if it
    // never fired.
    EXPECT_GT(heardWhenTimerFired, 0);
    EXPECT_LT(heardWhenTimerFired, legend.journal.size());
    // The worker reads the file, but the legend must hear each message on the main thread.
    for (const RealLegend::Heard& entry : legend.journal)
        EXPECT_EQ(entry.thread, qApp->thread()) << entry.name.toStdString();
    EXPECT_TRUE(prompts->asked().isEmpty());

    ASSERT_EQ(legend.files().size(), 1);
    const QString fileKey = legend.files().first().key;
    EXPECT_EQ(legend.selectedFile(), fileKey);
    EXPECT_FALSE(legend.files().first().readOnly);
    const QStringList keys{keyOf(QStringLiteral("A")), keyOf(QStringLiteral("B")), keyOf(QStringLiteral("C"))};
    QList<int> counts;
    QStringList curveKeys;
    for (const RealLegend::Heard& curve : legend.heardOf(QString::fromLatin1(message::kZemiFullCurveData))) {
        counts.append(curve.points);
        curveKeys.append(curve.key);
    }
    // B has no points and still gets a curve message, with a count of 0.
    EXPECT_EQ(counts, (QList<int>{5, 0, 3}));
    EXPECT_EQ(curveKeys, keys);
    EXPECT_EQ(legend.measured, (QStringList{keys[0], keys[2]}));

    const std::optional<RealLegend::Sweep> sweepA = legend.sweep(keys[0]);
    ASSERT_TRUE(sweepA);
    EXPECT_EQ(sweepA->color, 0x00ff00u);
    // For a width message the journal keeps the width in its points field. Exactly one message
    // must reach A, carrying its stored width of 3.
    QList<int> widthsOfA;
    for (const RealLegend::Heard& width : legend.heardOf(QString::fromLatin1(message::kGraphSetSweepWidth)))
        if (width.key == keys[0])
            widthsOfA.append(width.points);
    EXPECT_EQ(widthsOfA, QList<int>{3});
    EXPECT_EQ(sweepA->properties, (QList<QPair<QString, QString>>{{"Phase", "H1-H2"}}));
    ASSERT_EQ(sweepA->curve.size(), 5u);
    // The legend holds single precision, so the expected values are narrowed before they are
    // compared.
    EXPECT_EQ(sweepA->curve[1].frequency, float(pointsOfA[1].frequency));
    EXPECT_EQ(sweepA->curve[1].values, (std::vector<float>(pointsOfA[1].values.begin(), pointsOfA[1].values.end())));

    // The idents became the keys in the open document; nothing else of the sweeps changed.
    ASSERT_TRUE(commit(fileKey));
    const auto saved = parse(filePath);
    EXPECT_EQ(select(*saved, QStringLiteral("//Sweep/Ident")), keys);
    // Three sweeps but only two dates: C had none and must not have gained one by being loaded.
    EXPECT_EQ(select(*saved, QStringLiteral("//Sweep/Date")), (QStringList{"2020-01-02", "2020-01-02"}));
    EXPECT_EQ(select(*saved, QStringLiteral("//Sweep/Time")), QStringList{"03:04:05"});
    EXPECT_EQ(select(*saved, QStringLiteral("//Sweep[Name='C']/*")).size(), 3); // Name, Ident, Data
}

TEST_F(OpenFileTest, WaitDialogShowsWhileLoadingAndIsGoneAfter)
{
    // Has to exist before the file is opened, as it records the dialog texts while they are shown.
    testing_kit::WaitDialogRecorder waitTexts;
    const QString filePath = writeSample(QStringLiteral("t.zemi"), twoSweeps());

    EXPECT_EQ(openFile(filePath, true), filePath);

    EXPECT_EQ(waitTexts.messages(), QStringList{"Loading file."});
    // Other top-level windows may exist; only a dialog that is still visible means the wait dialog
    // was left behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(window) && window->isVisible());
    EXPECT_EQ(legend.sweeps().size(), 2);
}

// A file as written, one the owner may not read (chmod 000), a folder, or nothing.
enum class Entry { File, Unreadable, Directory, Missing };

// One file to open, whether its path should come back, and the exact messages the user should see.
struct OpeningCase
{
    const char* name;
    Entry entry;
    QByteArray content;
    bool opened;
    // The messages shown, "<p>" standing for the full path.
    QStringList shown;
};

TEST_F(OpenFileTest, OpensByKindAndReportsWhatFails)
{
    SampleMeasurementFile damaged;
    // The middle point has a first magnitude of 0, which a stored point may not have, so the file
    // opens with a warning.
    damaged.addSweep(QStringLiteral("A")).dataText = QByteArray("1000,1,2,3,4,5,6;2000,0,2,3,4,5,6;3000,1,2,3,4,5,6;");
    // A file cut short in the middle of its first points: the parser runs out on its last line.
    const QByteArray whole = twoSweeps().text();
    // "<Data>" is six characters long, so the cut leaves four characters of the first point.
    const QByteArray cutShort = whole.left(whole.indexOf("<Data>") + 10);
    // The line where the text stops is one more than the line breaks before it.
    const QByteArray cutShortLine = QByteArray::number(cutShort.count('\n') + 1);
    const QByteArray brokenTag = "<?xml version=\"1.0\"?>\n<Zemicore>\n   <Zemi a=1/>\n</Zemicore>\n";

    // The suffix is matched in any case, but only as the last one: "t.zemi.bak" is treated as an
    // output file. A .zemi file of nothing but white space counts as empty, whereas blank.txt,
    // whose first line is blank, is reported as no measurement file. A folder passes the checks
    // for existence and permission and fails with the system's own text.
    const std::vector<OpeningCase> cases{
        {"T.ZEMI", Entry::File, twoSweeps().text(), true, {}},
        {"m.Vey", Entry::File, twoSweeps().text(), true, {}},
        {"t.zemi.bak", Entry::File, kOutputFile, true, {}},
        {"blank.txt", Entry::File, "   \nSerialNr=1\n", false,
         {"Could not open file <p>.\nThe file is not a measurement file."}},
        {"empty.txt", Entry::File, "", false, {"Could not open file <p>.\nThe file is empty."}},
        {"x.txt", Entry::Missing, {}, false, {"Could not open file <p>.\nThe file does not exist."}},
        {"locked.txt", Entry::Unreadable, "SerialNr=1\n", false,
         {"Could not open file <p>.\nYou have no permission to read the file."}},
        {"bad.zemi", Entry::File, "no document here", false,
         {"Could not open file <p>.\nThe file is not a measurement file."}},
        {"other.zemi", Entry::File, "<?xml version=\"1.0\"?>\n<Settings><Zemi/></Settings>\n", false,
         {"Could not open file <p>.\nThe file is not a measurement file."}},
        {"blank.zemi", Entry::File, "  \n", false, {"Could not open file <p>.\nThe file is empty."}},
        {"x.zemi", Entry::Missing, {}, false, {"Could not open file <p>.\nThe file does not exist."}},
        {"locked.zemi", Entry::Unreadable, twoSweeps().text(), false,
         {"Could not open file <p>.\nYou have no permission to read the file."}},
        {"cut.zemi", Entry::File, cutShort, false,
         {"Could not open file <p>.\nThe file is damaged: it breaks off at line " + cutShortLine
          + " before it is complete."}},
        {"tag.zemi", Entry::File, brokenTag, false,
         {"Could not open file <p>.\nThe file is damaged: it cannot be read from line 3, column 12 on."}},
        {"damaged.zemi", Entry::File, damaged.text(), true, {kCorruptWarning}},
        {"d.zemi", Entry::Directory, {}, false, {"Could not open file <p>.\nIs a directory"}},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompt script for each case, so the texts compared below come from this case
        // alone.
        auto answers = testing_kit::ScriptedPrompt::install();
        const QString filePath = path(QString::fromLatin1(c.name));
        if (c.entry == Entry::File || c.entry == Entry::Unreadable) {
            write(QString::fromLatin1(c.name), c.content);
        } else if (c.entry == Entry::Directory) {
            ASSERT_TRUE(QDir().mkpath(filePath));
        }
        if (c.entry == Entry::Unreadable) {
            ASSERT_EQ(::chmod(QFile::encodeName(filePath).constData(), 0), 0);
            // Whoever may read every file (root) reads this one too: no refusal to see then.
            if (QFile probe(filePath); probe.open(QIODevice::ReadOnly))
                continue;
        }

        // A damaged file that could be loaded in part still counts as opened and keeps its path.
        EXPECT_EQ(openFile(filePath), c.opened ? filePath : QString());

        QStringList shown;
        for (const auto& asked : answers->asked())
            shown.append(asked.text);
        QStringList expected = c.shown;
        expected.replaceInStrings(QStringLiteral("<p>"), filePath);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(OpenFileTest, DamagedPointsAreReportedAfterEverythingReadableIsLoaded)
{
    SampleMeasurementFile sample;
    // Of these three points the one at 2000 is dropped and its neighbours are kept, which leaves
    // two.
    sample.addSweep(QStringLiteral("A")).dataText = QByteArray("1000,1,2,3,4,5,6;2000,0,2,3,4,5,6;3000,1,2,3,4,5,6;");
    sample.addSweep(QStringLiteral("B")).points = SampleMeasurementFile::points(2);
    const QString filePath = writeSample(QStringLiteral("t.zemi"), sample);

    EXPECT_EQ(openFile(filePath), filePath);

    // The warning comes once for the file, and the damage in A does not keep B from loading.
    EXPECT_EQ(askedTexts(), QStringList{kCorruptWarning});
    EXPECT_EQ(legend.sweep(keyOf(QStringLiteral("A")))->curve.size(), 2u);
    EXPECT_EQ(legend.sweep(keyOf(QStringLiteral("B")))->curve.size(), 2u);
    EXPECT_EQ(legend.selectedFile(), legend.files().first().key);
}

TEST_F(OpenFileTest, OutputFileIsAllocatedSelectedAndReadOnlyBetweenOpeningAndOpened)
{
    const QString filePath = write(QStringLiteral("t.zemi.bak"), kOutputFile);

    EXPECT_EQ(openFile(filePath), filePath);

    ASSERT_EQ(legend.files().size(), 1);
    const QString fileKey = legend.files().first().key;
    const QList<RealLegend::Heard> messages =
        heard({message::kZemiOpeningFile, message::kZemiAllocateFile, message::kGraphSetSelectedFile,
               message::kGraphSetReadOnly, message::kZemiOpenedFile});
    // Further read-only messages may follow for the sweeps, so only the first four and the last
    // are fixed.
    ASSERT_GE(messages.size(), 5);
    EXPECT_EQ(namesOf(messages.mid(0, 4)), (QStringList{message::kZemiOpeningFile, message::kZemiAllocateFile,
                                                        message::kGraphSetSelectedFile, message::kGraphSetReadOnly}));
    EXPECT_EQ(messages[0].key, filePath);
    EXPECT_EQ(messages[2].key, fileKey);
    EXPECT_EQ(messages[3].key, fileKey);
    EXPECT_EQ(messages.last().name, QString::fromLatin1(message::kZemiOpenedFile));
    EXPECT_EQ(messages.last().key, filePath);
    EXPECT_TRUE(legend.files().first().readOnly);
    // An output file is announced once, while a measurement file is announced twice.
    EXPECT_EQ(legend.heardOf(QString::fromLatin1(message::kZemiOpeningFile)).size(), 1);
}

TEST_F(OpenFileTest, DocumentTheStoreRefusesIsClosedInTheLegendAgain)
{
    // The text has the expected root but its elements are never closed, so the refusal comes after
    // the legend has already been given the file.
    const QString filePath = write(QStringLiteral("bad.zemi"), "<Zemicore><Test>");

    EXPECT_EQ(openFile(filePath), QString());

    const QList<RealLegend::Heard> allocated = legend.heardOf(QString::fromLatin1(message::kZemiAllocateFile));
    const QList<RealLegend::Heard> closed = legend.heardOf(QString::fromLatin1(message::kZemiCloseFile));
    ASSERT_EQ(allocated.size(), 1);
    EXPECT_EQ(allocated.first().key, filePath);
    // The open helper's request, then the legend's own notice of the file it closed.
    ASSERT_EQ(closed.size(), 2);
    // The key must be that of the file just allocated, and both messages have to name the same
    // one.
    EXPECT_FALSE(closed[0].key.isEmpty());
    EXPECT_EQ(closed[1].key, closed[0].key);
    EXPECT_TRUE(legend.files().isEmpty());
    EXPECT_TRUE(legend.heardOf(QString::fromLatin1(message::kZemiAllocateSweep)).isEmpty());
    // The opened message is sent even though opening failed, so listeners that began something on
    // the opening message still get its end.
    EXPECT_EQ(namesOf(heard({message::kZemiOpeningFile, message::kZemiOpenedFile})),
              (QStringList{message::kZemiOpeningFile, message::kZemiOpeningFile, message::kZemiOpenedFile}));
}

// The user's answer, whether the owner may write to the file afterwards, and whether file and
// sweeps appear as read only.
struct ReadOnlyCase
{
    int answer;
    bool ownerMayWriteAfter;
    bool loadedReadOnly;
};

TEST_F(OpenFileTest, ReadOnlyAttributeIsOfferedToBeClearedOnTheMainThread)
{
    const ReadOnlyCase cases[] = {
        {prompt::AnswerNo, false, true},
        {prompt::AnswerYes, true, false},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Closing files is itself heard by the legend, so the journal is cleared after it and not
        // before.
        legend.closeAllFiles();
        legend.journal.clear();
        auto answers = testing_kit::ScriptedPrompt::install();
        answers->answer(c.answer);
        // The answer is part of the name, so the second case gets a new file and not the one left
        // read only by the first.
        const QString filePath = writeReadOnly(QStringLiteral("ro%1.zemi").arg(c.answer), twoSweeps());

        EXPECT_EQ(openFile(filePath), filePath);

        const QList<testing_kit::ScriptedPrompt::Asked> asked = answers->asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, QStringLiteral("The file %1 is read only.\nIt will not be possible to save changes.\n"
                                                "Do you want to write enable the file?")
                                     .arg(filePath));
        EXPECT_EQ(asked[0].type, unsigned(prompt::YesNo) | prompt::IconWarning);
        // The load runs on a worker, but the question has to be put on the main thread, where
        // dialogs belong.
        EXPECT_TRUE(asked[0].onMainThread);
        EXPECT_EQ(ownerMayWrite(filePath), c.ownerMayWriteAfter);

        QStringList readOnlyKeys;
        for (const RealLegend::Heard& entry : legend.heardOf(QString::fromLatin1(message::kGraphSetReadOnly)))
            readOnlyKeys.append(entry.key);
        ASSERT_EQ(legend.files().size(), 1);
        // The file is marked first and then each of its sweeps, so refusing gives three messages
        // and agreeing gives none.
        const QStringList everyKey{legend.files()[0].key, keyOf(QStringLiteral("A")), keyOf(QStringLiteral("B"))};
        EXPECT_EQ(readOnlyKeys, c.loadedReadOnly ? everyKey : QStringList());
        EXPECT_EQ(legend.files()[0].readOnly, c.loadedReadOnly);
        for (const RealLegend::Sweep& sweep : legend.sweeps())
            EXPECT_EQ(sweep.readOnly, c.loadedReadOnly);
    }
}

// The answer to the conversion question and the messages that should follow it.
struct OlderFileAnswerCase
{
    int answer;
    QStringList shownAfterQuestion;
};

TEST_F(OpenFileTest, OlderFileQuestionCancelledOrUnansweredOpensNothing)
{
    // The suffix is .txt, and the first line makes it an older test; that is why a question comes
    // instead of a refusal.
    const QString filePath = write(QStringLiteral("old.txt"), "SerialNr=1\n");
    // Cancelling is a decision and needs no further message. A question that could not be put is a
    // failure, and the user is told the file was not loaded.
    const OlderFileAnswerCase cases[] = {
        {prompt::AnswerCancel, {}},
        {prompt::Failed, {"Unable to load file " + filePath + "."}},
    };
    for (const OlderFileAnswerCase& c : cases) {
        SCOPED_TRACE(c.answer);
        auto answers = testing_kit::ScriptedPrompt::install();
        answers->answer(c.answer);

        EXPECT_EQ(openFile(filePath), QString());

        const QList<testing_kit::ScriptedPrompt::Asked> asked = answers->asked();
        ASSERT_EQ(asked.size(), 1 + c.shownAfterQuestion.size());
        EXPECT_EQ(asked[0].text,
                  QStringLiteral("The file \"old.txt\" was created by an older version of this application.\nBefore "
                                 "you can modify or add any new measurements, it must be converted\ninto a new file "
                                 "(the original file will still be kept).\nNo conversion is necessary to just view "
                                 "the data.\nConvert file?"));
        EXPECT_EQ(asked[0].type, unsigned(prompt::YesNoCancel) | prompt::IconQuestion | prompt::DefaultSecond);
        for (qsizetype i = 0; i < c.shownAfterQuestion.size(); ++i)
            EXPECT_EQ(asked[i + 1].text, c.shownAfterQuestion[i]);
        // The question comes before the legend is told anything, so neither case leaves a trace
        // there, not even an opening message.
        EXPECT_TRUE(legend.journal.isEmpty());
    }
}

TEST(SystemErrorText, NamesKnownCodesAndFormatsUnknownOnes)
{
    // An unknown code is shown in full as eight hex digits, then its low 16 bits in decimal:
    // 123456 is 0x0001e240, and 0xe240 is 57920. For -1 the bits are all set, which gives 65535.
    const std::pair<int, const char*> cases[] = {
        {123456, "Unknown error 0x0001e240 (57920)"},
        {-1, "Unknown error 0xffffffff (65535)"},
        {EISDIR, "Is a directory"},
        {ENOENT, "No such file or directory"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetSystemErrorText(code), QString::fromLatin1(text)) << code;
}

} // namespace
