// The importer of the analyser's ".fra" documents and ".tfra" archives, through the real legend
// and the real store: what one document becomes, the documents it refuses, the worker thread,
// archives with hostile entry names, identification, and the semicolon text reader.
#include "import/ImportHandOver.h"
#include "import/tests/ImportFixture.h"

#include "import/OmicronImport.h"
#include "import/tests/OmicronSamples.h"

#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>

namespace {


QStringList NamesIn(const QList<testing_kit::LegendRecorder::Heard>& journal, const QStringList& only)
{
    QStringList names;
    for (const auto& heard : journal) {
        if (only.contains(heard.name))
            names.append(heard.name);
    }
    return names;
}

QStringList AskedTexts(const testing_kit::ScriptedPrompt::Installation& prompt)
{
    QStringList texts;
    for (const auto& asked : prompt->asked())
        texts.append(asked.text);
    return texts;
}

// Everything below the folder, as paths relative to it.
QStringList Listing(const QString& folder)
{
    QStringList entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(root.relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// The process's temporary folder moved into a folder of the test for the guard's life, so that
// what an import leaves beside it can be seen.
class TemporaryFolderInside
{
public:
    explicit TemporaryFolderInside(const QString& parent)
        : m_previous(qgetenv("TMPDIR"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
        , m_folder(parent + QStringLiteral("/tmp"))
    {
        QDir().mkpath(m_folder);
        qputenv("TMPDIR", QFile::encodeName(m_folder));
    }
    ~TemporaryFolderInside()
    {
        if (m_hadPrevious)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderInside(const TemporaryFolderInside&) = delete;
    TemporaryFolderInside& operator=(const TemporaryFolderInside&) = delete;

    QString path() const { return m_folder; }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
    QString m_folder;
};

class OmicronTest : public ImportBusTest
{
protected:
    QString writeDocument(const QString& name, const OmicronSample& sample = {})
    {
        return writeFile(name, OmicronDocumentText(sample));
    }

    QString sweepNamed(const QString& name) const
    {
        for (const auto& sweep : legend.sweeps()) {
            if (sweep.name == name)
                return sweep.key;
        }
        return {};
    }

    QString fileNamed(const QString& name) const
    {
        for (const auto& file : legend.files()) {
            if (file.name == name)
                return file.key;
        }
        return {};
    }

    QList<tagMEASVALUES_DATA> pointsOf(const QString& sweepKey) const
    {
        QList<tagMEASVALUES_DATA> points;
        for (const auto& point : legend.points) {
            if (point.sweepId == sweepKey)
                points.append(point);
        }
        return points;
    }

    COmicronImport importer;
};

} // namespace

TEST_F(OmicronTest, ADocumentBecomesOneReadOnlyFilePerTestWithItsColouredSweepsAndTheLastTestsNameplate)
{
    const QString document = writeDocument(QStringLiteral("D.fra"));
    ASSERT_TRUE(importer.Import(document, 0));
    EXPECT_TRUE(prompt->asked().isEmpty());

    const QString fileA = fileNamed(QStringLiteral("Test A"));
    const QString fileB = fileNamed(QStringLiteral("Test B"));
    ASSERT_FALSE(fileA.isEmpty());
    ASSERT_FALSE(fileB.isEmpty());
    EXPECT_EQ(legend.files().size(), 2);
    EXPECT_TRUE(legend.isReadOnly(fileA));
    EXPECT_TRUE(legend.isReadOnly(fileB));

    ASSERT_EQ(legend.sweeps().size(), 2);
    for (const auto& sweep : legend.sweeps()) {
        SCOPED_TRACE(sweep.name.toStdString());
        EXPECT_TRUE(sweep.readOnly);
    }
    const QString h1 = sweepNamed(QStringLiteral("H1-H0"));
    const QString x1 = sweepNamed(QStringLiteral("X1-X0"));
    EXPECT_EQ(legend.sweeps()[0].fileKey, fileA);
    EXPECT_EQ(legend.sweeps()[1].fileKey, fileB);
    EXPECT_EQ(legend.sweeps()[0].color, RGB(255, 128, 0));
    EXPECT_EQ(legend.sweeps()[1].color, RGB(0, 0, 0));
    const auto widths = legend.heardOf(message::kGraphSetSweepWidth);
    ASSERT_EQ(widths.size(), 1);
    EXPECT_EQ(widths[0].key, h1);
    EXPECT_EQ(widths[0].points, 2);

    // Points ascending in frequency, magnitudes as ratios, phases in radians by 180/π.
    const QList<tagMEASVALUES_DATA> pointsH = pointsOf(h1);
    ASSERT_EQ(pointsH.size(), 2);
    EXPECT_EQ(pointsH[0].frequency, 100.0f);
    EXPECT_FLOAT_EQ(pointsH[0].values[0], 0.1f);
    EXPECT_FLOAT_EQ(pointsH[0].values[3], float(-std::numbers::pi / 2));
    EXPECT_EQ(pointsH[1].frequency, 1000.0f);
    EXPECT_FLOAT_EQ(pointsH[1].values[0], 1.0f);
    EXPECT_FLOAT_EQ(pointsH[1].values[3], float(std::numbers::pi));
    const QList<tagMEASVALUES_DATA> pointsX = pointsOf(x1);
    ASSERT_EQ(pointsX.size(), 1);
    EXPECT_EQ(pointsX[0].frequency, 50.0f);
    EXPECT_NEAR(pointsX[0].values[0], 0.5f, 1e-6);
    EXPECT_EQ(pointsX[0].values[3], 0.0f);
    EXPECT_EQ(legend.points.size(), 3);

    // Each trace's points are followed by its measured mark.
    const QStringList order = NamesIn(legend.journal, {message::kZemiNewCurveData, message::kZemiMeasMeasured,
                                                        message::kGraphSetSelectedFile, message::kGraphRepaint});
    EXPECT_EQ(order, (QStringList{message::kZemiNewCurveData, message::kZemiNewCurveData,
                                  message::kZemiMeasMeasured, message::kZemiNewCurveData,
                                  message::kZemiMeasMeasured, message::kGraphSetSelectedFile,
                                  message::kGraphRepaint}));
    EXPECT_TRUE(legend.isMeasured(h1));
    EXPECT_TRUE(legend.isMeasured(x1));
    EXPECT_EQ(legend.selectedFile(), fileB);

    ASSERT_EQ(dataRecorder.createdFiles.size(), 1);
    EXPECT_EQ(dataRecorder.createdFiles[0].fileId, fileB);
    EXPECT_EQ(legend.heardOf(message::kDataSetAllNameplateData).first().points, 11);
    QMap<QString, QString> stored;
    for (const auto& [name, value] : storedNameplate(fileB))
        stored.insert(name, value);
    const QMap<QString, QString> expected{
        {"Object", "T1"},     {"SerialNumber", ""}, {"Manufacturer", ""}, {"TestDate", "2021-03-05"},
        {"Location", ""},     {"MVA1", ""},         {"Phase", ""},        {"WindingConfig", ""},
        {"KV1", "110"},       {"KV2", ""},          {"KV3", ""}};
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(stored.value(it.key()), it.value());
    }
}

TEST_F(OmicronTest, ARefusedDocumentClosesTheFilesItAllocatedAndSendsNoPoint)
{
    const struct
    {
        const char* what;
        OmicronSample sample;
        // Whether the files were allocated before the refusal.
        bool allocated;
    } cases[] = {
        {"version 1.4", OmicronSample{.version = "1.4"}, false},
        {"version 1.00", OmicronSample{.version = "1.00"}, false},
        {"no version", OmicronSample{.version = nullptr}, false},
        {"a point of a known trace without Freq", OmicronSample{.knownPointWithoutFrequency = true}, true},
        {"no traces", OmicronSample{.withTraces = false}, true},
        {"not XML", OmicronSample{.garbage = true}, false},
        {"cut off", OmicronSample{.cutAfter = 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        legend.closeAllFiles();
        legend.journal.clear();
        legend.points.clear();
        const QString document = writeDocument(QStringLiteral("refused.fra"), c.sample);
        const qsizetype askedBefore = prompt->asked().size();
        EXPECT_FALSE(importer.Import(document, 0));
        EXPECT_EQ(AskedTexts(prompt).mid(askedBefore), QStringList{ImportReadFailureText()});
        EXPECT_TRUE(legend.points.isEmpty());
        EXPECT_TRUE(legend.heardOf(message::kGraphSetSelectedFile).isEmpty());
        // Nothing is repainted by the reader: the only repaints are the legend's own on closing.
        const QStringList heard = legend.names();
        const qsizetype firstClose = heard.indexOf(message::kZemiCloseFile);
        EXPECT_EQ(heard.indexOf(message::kGraphRepaint), firstClose < 0 ? -1 : firstClose + 1);
        if (!c.allocated) {
            EXPECT_TRUE(legend.journal.isEmpty());
            continue;
        }
        // Each test's file is made read-only as soon as it is allocated: the first two of those
        // keys are the files in allocation order, and they close in that order.
        const auto readOnly = legend.heardOf(message::kGraphSetReadOnly);
        // The legend repeats each close to the bus: a key closed twice in a row is one close.
        QStringList closed;
        for (const auto& close : legend.heardOf(message::kZemiCloseFile)) {
            if (closed.isEmpty() || closed.last() != close.key)
                closed.append(close.key);
        }
        ASSERT_GE(readOnly.size(), 2);
        EXPECT_EQ(closed, (QStringList{readOnly[0].key, readOnly[1].key}));
        EXPECT_TRUE(legend.files().isEmpty());
    }
    EXPECT_TRUE(dataRecorder.createdFiles.isEmpty());
}

TEST_F(OmicronTest, TheReaderRunsOnAWorkerWhileTheMainThreadServesTheLegendAndItsTimers)
{
    const QString document = writeDocument(QStringLiteral("D.fra"));
    bool importing = false;
    int ticksDuringImport = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (importing)
            ++ticksDuringImport;
    });
    timer.start(0);
    importing = true;
    ASSERT_TRUE(importer.Import(document, 0));
    importing = false;
    EXPECT_GT(ticksDuringImport, 0);
    ASSERT_FALSE(legend.journal.isEmpty());
    for (const auto& heard : legend.journal) {
        SCOPED_TRACE(heard.name.toStdString());
        EXPECT_EQ(heard.thread, QCoreApplication::instance()->thread());
    }
}

TEST_F(OmicronTest, EveryFraEntryOfAnArchiveIsReadAndAFailedOneDoesNotStopTheNext)
{
    TemporaryFolderInside temporary(path(QStringLiteral("scratch")));
    const QStringList before = Listing(temporary.path());
    const QByteArray good = OmicronDocumentText({});
    const QByteArray unversioned = OmicronDocumentText(OmicronSample{.version = nullptr});
    const QString archive = path(QStringLiteral("two.tfra"));
    ASSERT_TRUE(WriteOmicronArchive(archive, {{"a.fra", good}, {"b.fra", unversioned}, {"readme.txt", "text"}}));

    EXPECT_FALSE(importer.Import(archive, 1));
    EXPECT_EQ(legend.files().size(), 2);
    EXPECT_FALSE(fileNamed(QStringLiteral("Test A")).isEmpty());
    EXPECT_EQ(AskedTexts(prompt), (QStringList{QStringLiteral("Failed to load b.fra"), ImportReadFailureText()}));
    for (const auto& asked : prompt->asked())
        EXPECT_TRUE(asked.type & platform::prompt::IconStop);
    EXPECT_EQ(Listing(temporary.path()), before);
}

TEST_F(OmicronTest, EntryNamesNeverBecomePathsOutsideAPrivateFolder)
{
    TemporaryFolderInside temporary(path(QStringLiteral("scratch")));
    const QString parent = path(QStringLiteral("scratch"));
    const QString fresh = path(QStringLiteral("fresh"));
    ASSERT_TRUE(QDir().mkpath(fresh));
    const QByteArray document = OmicronDocumentText({});
    const QByteArray absolute = QFile::encodeName(fresh + QStringLiteral("/abs.fra"));
    const QString archive = path(QStringLiteral("names.tfra"));
    ASSERT_TRUE(WriteOmicronArchive(
        archive, {{"../up.fra", document}, {absolute, document}, {"dir\\..\\..\\bs.fra", document}}));

    EXPECT_TRUE(importer.Import(archive, 1));
    EXPECT_TRUE(prompt->asked().isEmpty()) << AskedTexts(prompt).join(u'|').toStdString();
    EXPECT_EQ(legend.files().size(), 6);
    EXPECT_EQ(Listing(parent), QStringList{QStringLiteral("tmp")});
    EXPECT_TRUE(Listing(fresh).isEmpty());
}

TEST_F(OmicronTest, ArchivesThatCannotBeReadEndWithTheirMessageAndLeaveNothingBehind)
{
    TemporaryFolderInside temporary(path(QStringLiteral("scratch")));
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> write;
        QStringList messages;
    } cases[] = {
        {"an empty .fra entry",
         [](const QString& at) { return WriteOmicronArchive(at, {{"e.fra", QByteArray()}}); },
         {QStringLiteral("Failed to load e.fra"), ImportReadFailureText()}},
        {"an encrypted entry",
         [](const QString& at) { return WriteOmicronArchive(at, {{"s.fra", OmicronDocumentText({})}}, "secret"); },
         {QStringLiteral("Failed to unzip"), ImportReadFailureText()}},
        {"not a zip",
         [](const QString& at) {
             QFile file(at);
             return file.open(QIODevice::WriteOnly) && file.write("PK but no archive") > 0;
         },
         {ImportReadFailureText()}},
        {"cut off",
         [](const QString& at) {
             if (!WriteOmicronArchive(at, {{"a.fra", OmicronDocumentText({})}, {"b.fra", OmicronDocumentText({})}}))
                 return false;
             QFile file(at);
             return file.resize(file.size() / 2);
         },
         {ImportReadFailureText()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype askedBefore = prompt->asked().size();
        const QString archive = path(QStringLiteral("bad.tfra"));
        ASSERT_TRUE(c.write(archive));
        EXPECT_FALSE(importer.Import(archive, 1));
        const QStringList asked = AskedTexts(prompt).mid(askedBefore);
        ASSERT_GE(asked.size(), c.messages.size());
        // The zip class may add its own text before the importer's.
        EXPECT_EQ(asked.mid(asked.size() - c.messages.size()), c.messages);
        EXPECT_TRUE(Listing(temporary.path()).isEmpty());
        EXPECT_TRUE(legend.files().isEmpty());
    }
}

TEST_F(OmicronTest, IdentificationTellsDocumentsFromArchivesAndRefusesTheRest)
{
    const QString emptyArchive = path(QStringLiteral("x.tfra"));
    ASSERT_TRUE(WriteEmptyZipArchive(emptyArchive));
    const QString textArchive = path(QStringLiteral("t.tfra"));
    ASSERT_TRUE(WriteOmicronArchive(textArchive, {{"x.txt", "text"}}));
    const struct
    {
        QString path;
        int format;
        QStringList messages;
    } cases[] = {
        {writeFile(QStringLiteral("e.fra"), QByteArray()), 0, {}},
        {writeDocument(QStringLiteral("D.fra")), 0, {}},
        {writeFile(QStringLiteral("text.fra"), "Frequency(Hz);Gain(real);Gain(imag);dB;deg\n1000;0;0;-20;90\n"), -1, {}},
        {writeFile(QStringLiteral("other.fra"), "<?xml version=\"1.0\"?>\n<DsTransformersTests/>\n"), -1, {}},
        {writeFile(QStringLiteral("D.xml"), OmicronDocumentText({})), -1, {}},
        {emptyArchive, -1, {QStringLiteral("No files")}},
        {textArchive, -1, {QStringLiteral("No .FRA file found")}},
        {path(QStringLiteral("missing.fra")), -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const qsizetype askedBefore = prompt->asked().size();
        EXPECT_EQ(importer.Identify(c.path), c.format);
        EXPECT_EQ(AskedTexts(prompt).mid(askedBefore), c.messages);
    }
}

TEST_F(OmicronTest, TheFormatsAndTheirLimits)
{
    EXPECT_EQ(importer.GetFormatCount(), 2);
    EXPECT_EQ(importer.GetFilter(0), QStringLiteral("Omicron Files (*.fra)|*.fra|"));
    EXPECT_EQ(importer.GetFilter(1), QStringLiteral("Omicron Files (*.tfra)|*.tfra|"));
    EXPECT_EQ(importer.GetFilter(2), QString());
    EXPECT_FALSE(importer.Import(writeDocument(QStringLiteral("D.fra")), 2));
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(legend.journal.isEmpty());

    // An empty document is identified but cannot be read.
    EXPECT_FALSE(importer.Import(writeFile(QStringLiteral("e.fra"), QByteArray()), 0));
    EXPECT_EQ(AskedTexts(prompt), QStringList{ImportReadFailureText()});
}

TEST_F(OmicronTest, TheManagerAsksThisImporterFirstAndAFileNobodyReadsIsReported)
{
    makeManager(BuiltIn::With);
    ASSERT_FALSE(manager->GetImporters().isEmpty());
    EXPECT_NE(dynamic_cast<COmicronImport*>(manager->GetImporters().first()), nullptr);

    writeFile(QStringLiteral("text.fra"), "Frequency(Hz);Gain(real);Gain(imag);dB;deg\n");
    importChosen({QStringLiteral("text.fra")}, 1);
    EXPECT_TRUE(legend.files().isEmpty());
    ASSERT_FALSE(prompt->asked().isEmpty());
    EXPECT_TRUE(prompt->asked().last().text.contains(QStringLiteral("text.fra")));
}

TEST(OmicronDocumentText, BadBytesGiveARefusalOrAPartialImportNeverACrash)
{
    testing_kit::TempAppData appData;
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"a NUL ends the text", OmicronDocumentText({}) + QByteArray(1, '\0') + "<junk", true},
        {"text cut by a NUL", OmicronDocumentText({}).left(60) + QByteArray(1, '\0') + OmicronDocumentText({}), false},
        {"invalid UTF-8 in a name", OmicronDocumentText(OmicronSample{.testName = "Test \xFF\xFE"}), true},
        {"deep nesting", QByteArray("<DsTransformersTests>") + QByteArray(100000, '<').replace("<", "<a>")
                             + "</DsTransformersTests>", false},
        {"test id beyond int", OmicronDocumentText(OmicronSample{.testIdOfA = "99999999999"}), true},
        {"colour out of range", OmicronDocumentText(OmicronSample{.red = "999", .green = "-1"}), true},
        {"frequency nan and 1e999", OmicronDocumentText(OmicronSample{.extraPoints = "<ResultPoints><TraceID>10</TraceID>"
                                                                                     "<Freq>nan</Freq><AbsDB>0</AbsDB><ArgGrad>0</ArgGrad></ResultPoints>"
                                                                                     "<ResultPoints><TraceID>10</TraceID>"
                                                                                     "<Freq>1e999</Freq><AbsDB>0</AbsDB><ArgGrad>0</ArgGrad></ResultPoints>"}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(COmicronImport::LoadDocument(c.bytes), c.read);
    }
}

TEST(OmicronReadInteger, ReadsAsTheCLibraryDoes)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},           {"  -7x", -7},          {"+3", 3},           {"", 0},
        {"x1", 0},            {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN}, {"\t 12 34", 12},  {"- 5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OmicronReadInteger(QString::fromLatin1(c.text)), c.value);
    }
}

TEST_F(OmicronTest, DuplicateTraceIdsGiveThePointsToTheLaterTrace)
{
    const QString document = writeDocument(QStringLiteral("dup.fra"), OmicronSample{.secondTraceId = "10"});
    ASSERT_TRUE(importer.Import(document, 0));
    ASSERT_EQ(legend.sweeps().size(), 2);
    EXPECT_TRUE(pointsOf(legend.sweeps()[0].key).isEmpty());
    EXPECT_EQ(pointsOf(legend.sweeps()[1].key).size(), 2);
}

TEST_F(OmicronTest, TheSemicolonTextReaderTakesFiveFieldLinesWithoutNaN)
{
    const QString text = writeFile(QStringLiteral("semi.fra"),
                                   "Frequency(Hz);Gain(real);Gain(imag);dB;deg\n1000;0;0;-20;90\nNaN;0;0;0;0\n1;2\n");
    EXPECT_TRUE(COmicronImport::IsFraTextFile(text));
    EXPECT_FALSE(COmicronImport::IsFraTextFile(writeDocument(QStringLiteral("D.fra"))));
    ASSERT_TRUE(COmicronImport::ImportFraText(text));
    ASSERT_EQ(legend.sweeps().size(), 1);
    EXPECT_EQ(legend.sweeps()[0].name, QStringLiteral("Sweep 1"));
    ASSERT_EQ(legend.points.size(), 1);
    EXPECT_EQ(legend.points[0].frequency, 1000.0f);
    EXPECT_FLOAT_EQ(legend.points[0].values[0], 0.1f);
    EXPECT_FLOAT_EQ(legend.points[0].values[3], 1.5707963f);
}
