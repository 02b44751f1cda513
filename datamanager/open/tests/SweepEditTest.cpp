// Sweep edits saved by the open helper into the files of the store, and its sweep queries.
#include "datamanager/open/tests/OpenHelperFixture.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QDate>

#include <functional>
#include <memory>

using testing_kit::SampleBand;
using testing_kit::SampleMeasurementFile;
using testing_kit::SampleSweep;

namespace {

// Inserted at the start of the root: a nameplate, and a declaration whose default every new
// sweep gets.
const QByteArray kNameplateAndDeclare = "<Nameplate version=\"1\">"
                                        "<SerialNumber type=\"string\">SN-7</SerialNumber>"
                                        "<Company type=\"string\">ACME</Company>"
                                        "</Nameplate>"
                                        "<Declare><Properties>"
                                        "<Property name=\"Phase\" type=\"list\" default=\"true\"><Item>A</Item>"
                                        "<Item>B</Item></Property>"
                                        "</Properties></Declare>";

QString todayText()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Test record 1: "Sweep" (bands and points) and "Sweep (1)"; test record 2: "R" and "R (1)".
SampleMeasurementFile twoRecordFile()
{
    // New sweeps join the record added last, so the order of these calls decides which record
    // holds which sweep. Each returned reference is used only until the next sweep is added.
    SampleMeasurementFile sample;
    SampleSweep& sweep = sample.addSweep(QStringLiteral("Sweep"));
    sweep.date = QStringLiteral("2021-03-05");
    sweep.time = QStringLiteral("10:00:00");
    // The second band differs from the default one in its frequencies and its mode, so the band
    // tests can tell the two apart and see their order.
    sweep.bands = {SampleBand{}, SampleBand{2e6, 1e7, 50, 0.2, 10, 0.02, 2, false}};
    sweep.points = SampleMeasurementFile::points(3);
    sample.addSweep(QStringLiteral("Sweep (1)"));

    sample.addRecord();
    SampleSweep& r = sample.addSweep(QStringLiteral("R"));
    // A fixed date in the past makes it visible whether an edit stamps the sweep with the current
    // day.
    r.date = QStringLiteral("2020-01-02");
    r.time = QStringLiteral("03:04:05");
    r.color = 0x00ff00;
    r.width = 2;
    r.bands = {SampleBand{}};
    // A value other than the declared default "A", so a replaced property cannot be mistaken for a
    // default that was filled in.
    r.properties = {{QStringLiteral("Phase"), QStringLiteral("B")}};
    sample.addSweep(QStringLiteral("R (1)"));
    return sample;
}

// Writes the two-record sample into t.zemi, opens it through the helper and keeps the legend's key
// of it, so each test starts from a freshly written file. The tests then send one message or a few
// and compare the saved file, read back by XPath, with what they expect.
class SweepEditTest : public OpenHelperTest
{
protected:
    void SetUp() override
    {
        OpenHelperTest::SetUp();
        sample = twoRecordFile();
        QByteArray text = sample.text();
        // The nameplate and the declaration go directly behind the root's opening tag. They exist
        // only in this text, not in the sample object, so a file written later with sample.write()
        // has neither a nameplate nor a default property.
        text.replace("<Zemicore>\n", "<Zemicore>\n" + kNameplateAndDeclare + '\n');
        filePath = write(QStringLiteral("t.zemi"), text);
        fileKey = load(filePath);
    }

    // Opens the file through the open helper; returns the legend's key of it.
    QString load(const QString& loadPath)
    {
        // The open request does not return the new key. The keys known before are remembered, and
        // the one that is new afterwards belongs to this file.
        const QStringList before = legend.fileIds();
        tagOPENFILE_DATA request{false, loadPath};
        send(message::kZemiOpenFile, &request);
        // The handler must hand the path back as it was sent.
        EXPECT_EQ(request.path, loadPath);
        for (const QString& key : legend.fileIds()) {
            if (!before.contains(key) && legend.holdsFile(loadPath))
                return key;
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the caller goes on with an empty key.
        ADD_FAILURE() << "the legend holds no file " << loadPath.toStdString();
        return {};
    }

    // The XPath of an element of the sweep of that key in the saved file.
    static QString sweepPath(const QString& key, const QString& below = QString())
    {
        // The sweep is found by its Ident in whichever test record holds it. For the key K and
        // "/Date" the result is /Zemicore/Zemi/TestRecord/Sweep[Ident='K']/Date. The part below is
        // appended after arg() has run, so a percent sign in it would stay as it is.
        return QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Ident='%1']").arg(key) + below;
    }

    QStringList saved(const QString& xpath) const { return select(filePath, xpath); }

    // Kept after SetUp so that a test can write the unedited file again.
    SampleMeasurementFile sample;
    QString filePath;
    // Changes when the file is closed and loaded again, so a test that does this must store the
    // result of load() here.
    QString fileKey;
};

TEST_F(SweepEditTest, CopyJoinsTheFirstRecordWithTheSourcesBandsAndANewName)
{
    // The sender fills in the file and the source sweep; the handler answers with the name and the
    // key of the copy in the same structure.
    tagCOPYSWEEP_DATA copy;
    copy.fileId = fileKey;
    copy.sweepId = keyOf(QStringLiteral("Sweep"));
    send(message::kZemiCopySweep, &copy);

    // "Sweep" and "Sweep (1)" are taken in the first record, so 2 is the next free number.
    EXPECT_EQ(copy.name, QStringLiteral("Sweep (2)"));
    ASSERT_FALSE(copy.newSweepId.isEmpty());
    // The legend must know the copy under the same key and name as the answer. The optional is
    // dereferenced below, hence the ASSERT.
    const std::optional<testing_kit::RealLegend::Sweep> allocated = legend.sweep(copy.newSweepId);
    ASSERT_TRUE(allocated);
    EXPECT_EQ(allocated->name, copy.name);
    EXPECT_EQ(allocated->fileKey, fileKey);

    const auto document = parse(filePath);
    // The names come in document order, so this also shows that the copy was appended behind the
    // existing sweeps of the first record.
    EXPECT_EQ(select(*document, QStringLiteral("/Zemicore/Zemi/TestRecord[1]/Sweep/Name")),
              (QStringList{"Sweep", "Sweep (1)", "Sweep (2)"}));
    const QString copyPath = sweepPath(copy.newSweepId);
    // The copy gets the current day, not the source's 2021-03-05. The time cannot be predicted to
    // the second, so only its presence is checked.
    EXPECT_EQ(select(*document, copyPath + "/Date"), QStringList{todayText()});
    EXPECT_EQ(select(*document, copyPath + "/Time").size(), 1);
    // The source has three points, but a copy takes over the settings and not the measured data.
    EXPECT_TRUE(select(*document, copyPath + "/Data").isEmpty());
    // The legend's colour has red in its lowest byte, while the file writes red first. The bytes
    // are therefore taken from low to high: 0x0000ff becomes #ff0000.
    EXPECT_EQ(select(*document, copyPath + "/Color"),
              QStringList{QString::asprintf("#%02x%02x%02x", allocated->color & 0xFF, (allocated->color >> 8) & 0xFF,
                                            (allocated->color >> 16) & 0xFF)});
    // Each query returns one entry per band, so comparing the lists covers both bands and their
    // order.
    for (const char* field : {"StartFreq", "StopFreq", "PointsDecade", "MinTime", "Mode"}) {
        EXPECT_EQ(select(*document, copyPath + "/BandSettings/Band/" + field),
                  select(*document, sweepPath(keyOf(QStringLiteral("Sweep")), "/BandSettings/Band/") + field))
            << field;
    }
    // The file's default property, in the file and in the legend.
    EXPECT_EQ(select(*document, copyPath + "/Properties/Property[@name='Phase']"), QStringList{"A"});
    EXPECT_EQ(allocated->properties, (QList<QPair<QString, QString>>{{"Phase", "A"}}));
    EXPECT_TRUE(prompts->asked().isEmpty());
}

// One edit of sweep "R" of the second test record, and what the saved file then holds below it.
struct EditCase
{
    const char* what;
    // A function rather than a prepared message, because the keys are known only after the file
    // has been loaded for the case.
    std::function<void(const QString& fileKey, const QString& sweepKey)> edit;
    const char* below;
    // The texts of all elements found at that path. An empty list means that the element must not
    // be there at all.
    QStringList expected;
};

// ASSERT_TRUE needs a void function, which is why the lambdas call this one. A message that is not
// handled is reported as a failure, but the return leaves only this function and the checks of the
// case still run.
void sendEdit(const char* name, void* data)
{
    ASSERT_TRUE(ZEMISendMessage(name, data));
}

const EditCase editCases[] = {
    {"colour",
     [](const QString&, const QString& key) {
         // Red sits in the low byte, so 0x0000ff is saved as #ff0000.
         tagSWEEPCOLOR_DATA color{key, 0x0000ff};
         sendEdit(message::kZemiSaveSweepColor, &color);
     },
     "/Color", {"#ff0000"}},
    {"width",
     [](const QString&, const QString& key) {
         tagSWEEPWIDTH_DATA width{key, 4};
         sendEdit(message::kZemiSaveSweepWidth, &width);
     },
     "/Width", {"4"}},
    {"no width",
     [](const QString&, const QString& key) {
         // A width of -1 stands for none: the Width element, which held 2, has to disappear
         // instead of being saved as -1.
         tagSWEEPWIDTH_DATA width{key, -1};
         sendEdit(message::kZemiSaveSweepWidth, &width);
     },
     "/Width", {}},
    {"rename",
     [](const QString& file, const QString& key) {
         // The new name comes before the old one.
         tagRENAMESWEEP_DATA rename{file, key, "Q", "R"};
         sendEdit(message::kZemiSaveRenamedSweep, &rename);
     },
     "/Name", {"Q"}},
    {"bands",
     [](const QString& file, const QString& key) {
         CSweepBandList bands;
         // The sweep has one band before the edit. A single "Lin" afterwards shows that the list
         // replaces the old bands and that a false last field selects the linear mode.
         bands.AddTail(tagSWEEPBAND_DATA{5, 10, 3, 0.1, 1, 0, 0, false});
         tagSWEEPBANDS_DATA request{file, key, &bands};
         sendEdit(message::kZemiSetSweepBands, &request);
     },
     "/BandSettings/Band/Mode", {"Lin"}},
    {"properties",
     [](const QString& file, const QString& key) {
         // Names and values are parallel lists: Phase gets "C" and Tap gets "7". The old "B" of
         // Phase must be gone, and Tap is new to this sweep.
         tagSAVEPROPERTIES_DATA properties{file, key, {"Phase", "Tap"}, {"C", "7"}};
         sendEdit(message::kZemiSetSweepProperties, &properties);
     },
     "/Properties/Property", {"C", "7"}},
};

TEST_F(SweepEditTest, EditsReachASweepOfTheSecondRecordAndLeaveItsDate)
{
    for (const EditCase& edit : editCases) {
        SCOPED_TRACE(edit.what);
        // The file is closed, written afresh and opened again, so no case sees the edits of the
        // one before it. The sweep key is looked up only after that, as it belongs to the newly
        // loaded file.
        send(message::kZemiCloseFile, &fileKey);
        ASSERT_TRUE(sample.write(filePath));
        fileKey = load(filePath);
        const QString key = keyOf(QStringLiteral("R"));

        edit.edit(fileKey, key);

        const auto document = parse(filePath);
        EXPECT_EQ(select(*document, sweepPath(key, edit.below)), edit.expected);
        // Both sweeps must still be in the second record and in their old order, so an edit may
        // neither move the sweep nor replace its identity.
        EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord[2]/Sweep/Ident"),
                  (QStringList{key, keyOf(QStringLiteral("R (1)"))}));
        // An edit is not a new measurement: unlike a copy, the sweep keeps its old date and time.
        EXPECT_EQ(select(*document, sweepPath(key, "/Date")), QStringList{"2020-01-02"});
        EXPECT_EQ(select(*document, sweepPath(key, "/Time")), QStringList{"03:04:05"});
    }
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(SweepEditTest, RemovedSweepLeavesTheFile)
{
    QString key = keyOf(QStringLiteral("R"));
    // The message carries nothing but the sweep's key, so the helper has to find the file and the
    // record by itself.
    send(message::kZemiSaveRemovedSweep, &key);

    const auto document = parse(filePath);
    // The neighbour in the same record and the sweeps of the other record must survive the
    // removal.
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord[2]/Sweep/Name"), QStringList{"R (1)"});
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord[1]/Sweep/Name"), (QStringList{"Sweep", "Sweep (1)"}));
}

TEST_F(SweepEditTest, UniqueNamesCountOnPastTheNamesOfEveryRecord)
{
    // A number in brackets at the end is taken as a counter and counting goes on behind it, even
    // if lower numbers are free: "Sweep (4)" gives "Sweep (5)". Without a usable number the search
    // begins at 1, so "Sweep" passes the taken "Sweep (1)" and gives "Sweep (2)". Brackets with
    // other text belong to the name, and "(7)" has an empty name before its counter.
    const struct
    {
        const char* proposed;
        const char* unique;
    } cases[] = {
        {"Sweep", "Sweep (2)"},
        {"Sweep (4)", "Sweep (5)"},
        {"Sweep(4)", "Sweep (5)"},
        {"Sweep (x)", "Sweep (x) (1)"},
        {"Sweep ()", "Sweep (2)"},
        // "R (1)" is a name of the second test record.
        {"R", "R (2)"},
        {"(7)", " (8)"},
        {"50%1 (3)", "50%1 (4)"},
        {"Sweep (18446744073709551616)", "Sweep (2)"},
    };
    for (const auto& c : cases) {
        // The answer field is filled beforehand, so a request that nobody answers shows up as "as
        // sent".
        tagUNIQUENAME_DATA request{fileKey, c.proposed, "as sent"};
        send(message::kZemiGetUniqueSweepName, &request);
        EXPECT_EQ(request.uniqueName, QString::fromUtf8(c.unique)) << c.proposed;
    }
}

TEST_F(SweepEditTest, BandsQueryHandsTheSenderANewListAndSavesNothing)
{
    const QByteArray before = read(filePath);
    // The list pointer goes out as null and comes back pointing to a list that the handler has
    // created.
    tagSWEEPBANDS_DATA request{fileKey, keyOf(QStringLiteral("Sweep")), nullptr};
    send(message::kZemiGetSweepBands, &request);
    // The sender owns the list it receives. The smart pointer takes it at once, so it is freed
    // even if one of the ASSERTs below leaves the test.
    const std::unique_ptr<CSweepBandList> bands(request.bands);
    ASSERT_NE(bands, nullptr);
    ASSERT_EQ(bands->GetCount(), 2);
    // The bands keep the order of the file: the default band first, then the one that ends at 1e7
    // and has the mode false.
    EXPECT_EQ(bands->GetHead()->startFrequency, 20);
    EXPECT_EQ(bands->GetTail()->stopFrequency, 1e7);
    EXPECT_FALSE(bands->GetTail()->bandMode);
    EXPECT_EQ(read(filePath), before);
}

TEST_F(SweepEditTest, SweepsNoRecordHoldsChangeNothing)
{
    // Known to the legend, but in no test record of its file.
    testing_kit::RealLegend::Sweep stray;
    stray.name = QStringLiteral("Stray");
    // Allocated in the legend directly, without the message that saves a new sweep, so the file
    // knows nothing of it.
    stray.key = legend.allocateSweep(fileKey, stray.name);
    ASSERT_FALSE(stray.key.isEmpty());

    const QByteArray before = read(filePath);
    // Two ways to miss: a key the legend can assign to the file although no record has it, and a
    // key that nobody knows.
    for (const QString& key : {stray.key, QStringLiteral("{unknown}")}) {
        SCOPED_TRACE(key.toStdString());
        tagSWEEPCOLOR_DATA color{key, 0x0000ff};
        send(message::kZemiSaveSweepColor, &color);
        tagSWEEPWIDTH_DATA width{key, 4};
        send(message::kZemiSaveSweepWidth, &width);
        // The message takes a pointer to a modifiable string, so it gets a copy of the constant
        // key.
        QString removed = key;
        send(message::kZemiSaveRemovedSweep, &removed);
        tagRENAMESWEEP_DATA rename{fileKey, key, QStringLiteral("Q"), stray.name};
        send(message::kZemiSaveRenamedSweep, &rename);
        CSweepBandList bands;
        tagSWEEPBANDS_DATA setBands{fileKey, key, &bands};
        send(message::kZemiSetSweepBands, &setBands);
        tagSAVEPROPERTIES_DATA properties{fileKey, key, {QStringLiteral("Tap")}, {QStringLiteral("7")}};
        send(message::kZemiSetSweepProperties, &properties);
        tagSWEEPBANDS_DATA getBands{fileKey, key, nullptr};
        send(message::kZemiGetSweepBands, &getBands);
        // No list may be created for a sweep that is not found; otherwise the sender would have to
        // free it.
        EXPECT_EQ(getBands.bands, nullptr);
    }
    // The bytes are compared, so even a save that kept the content but changed the layout would
    // fail.
    EXPECT_EQ(read(filePath), before);
    EXPECT_TRUE(prompts->asked().isEmpty());

    // A copy of it is still a sweep of its own, only without bands.
    tagCOPYSWEEP_DATA copy{fileKey, stray.key, {}, {}};
    send(message::kZemiCopySweep, &copy);
    // The name "Stray" is in no record, yet the copy gets the number 1, so it never bears the name
    // of its source.
    EXPECT_EQ(copy.name, QStringLiteral("Stray (1)"));
    EXPECT_EQ(select(filePath, sweepPath(copy.newSweepId, "/Name")), QStringList{copy.name});
    EXPECT_TRUE(select(filePath, sweepPath(copy.newSweepId, "/BandSettings")).isEmpty());
}

// The legend makes no sweep for a file it does not hold: nothing is saved, nobody is told of a
// failed save, and the copy comes back without a key.
TEST_F(SweepEditTest, CopyIntoAFileTheLegendDoesNotHoldMakesNothing)
{
    const QByteArray before = read(filePath);
    // The source sweep exists; only the file key is wrong, so an empty result can come from
    // nothing else.
    tagCOPYSWEEP_DATA copy{QStringLiteral("no such file"), keyOf(QStringLiteral("Sweep")), {}, {}};
    send(message::kZemiCopySweep, &copy);
    EXPECT_TRUE(copy.newSweepId.isEmpty());
    EXPECT_EQ(read(filePath), before);
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(SweepEditTest, NewSweepInAFileWithoutRecordsMakesTheRecordFirst)
{
    // A sample to which nothing was added has no test record. The file is opened beside t.zemi and
    // has a key of its own.
    const QString emptyPath = write(QStringLiteral("empty.zemi"), SampleMeasurementFile().text());
    const QString emptyKey = load(emptyPath);

    tagUNIQUENAME_DATA unique{emptyKey, "N", "as sent"};
    send(message::kZemiGetUniqueSweepName, &unique);
    // With no record there are no names to compare, and the request comes back unanswered.
    EXPECT_EQ(unique.uniqueName, QStringLiteral("as sent"));

    // The legend creates the sweep and its key first; saving comes second and takes everything
    // else from the legend by that key.
    QString key = legend.allocateSweep(emptyKey, QStringLiteral("N"));
    ASSERT_FALSE(key.isEmpty());
    // From the low byte upwards these are 12, 34 and 56, so the file must say #123456. The colour
    // has to be set before the save, because the save message carries only the key.
    tagSWEEPCOLOR_DATA colour{key, 0x563412};
    send(message::kGraphSetSweepColor, &colour);
    send(message::kZemiSaveNewSweep, &key);

    const auto document = parse(emptyPath);
    // A single date also shows that exactly one record was made, and it bears the current day like
    // the sweep in it.
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord/Date"), QStringList{todayText()});
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord/Sweep/Name"), QStringList{"N"});
    EXPECT_EQ(select(*document, sweepPath(key, "/Color")), QStringList{"#123456"});
    EXPECT_EQ(select(*document, sweepPath(key, "/Date")), QStringList{todayText()});
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(SweepEditTest, NameplateOfAFileNotOpenIsReadWithoutAQuestion)
{
    const QString upperPath = path(QStringLiteral("X.ZEMI"));
    // The copy has an upper-case ending and is write-protected: neither may keep the nameplate
    // from being read or lead to a question.
    ASSERT_TRUE(QFile::copy(filePath, upperPath));
    ASSERT_TRUE(QFile::setPermissions(upperPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // With an empty key the file is found by its path. The lists already hold one entry, which
    // shows that the nameplate is appended and does not replace what the sender had.
    tagNAMEPLATETEXT_DATA request{QString(), upperPath, {"Before"}, {"b"}};
    send(message::kZemiGetNameplate, &request);

    EXPECT_TRUE(prompts->asked().isEmpty());
    // Reading the nameplate must not leave the file open under a key, and the protection checked
    // below must still be in place.
    EXPECT_TRUE(request.fileId.isEmpty());
    EXPECT_EQ(request.names, (QStringList{"Before", "SerialNumber", "Company"}));
    EXPECT_EQ(request.values, (QStringList{"b", "SN-7", "ACME"}));
    EXPECT_FALSE(QFileInfo(upperPath).permissions() & QFileDevice::WriteOwner);
}

TEST_F(SweepEditTest, NameplateOfAnOpenFileOrNoneAtAll)
{
    // With a key the path may stay empty.
    tagNAMEPLATETEXT_DATA open{fileKey, QString(), {}, {}};
    send(message::kZemiGetNameplate, &open);
    EXPECT_EQ(open.names, (QStringList{"SerialNumber", "Company"}));
    EXPECT_EQ(open.fileId, fileKey);

    // Closed, the store no longer holds it.
    send(message::kZemiCloseFile, &fileKey);
    tagNAMEPLATETEXT_DATA closed{fileKey, QString(), {}, {}};
    send(message::kZemiGetNameplate, &closed);
    EXPECT_TRUE(closed.names.isEmpty());

    // A file that does not exist, another ending and an empty name all give no nameplate; the
    // sender's lists come back as they were.
    for (const char* other : {"missing.zemi", "t.doc", ""}) {
        tagNAMEPLATETEXT_DATA request{QString(), path(QString::fromLatin1(other)), {"Before"}, {"b"}};
        send(message::kZemiGetNameplate, &request);
        EXPECT_EQ(request.names, QStringList{"Before"}) << other;
        EXPECT_TRUE(request.fileId.isEmpty()) << other;
    }
}

} // namespace
