// The sweep settings dialog on the real bus: a measurement file on disk opened through the open
// helper into the real legend, the file store writing it back, and the properties stand-in.
#include "app/setup/sweep/tests/SweepDialogFixture.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/MeasDefaults.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/PropertiesAnswerer.h"
#include "testing/RealLegend.h"
#include "testing/RecordingDataManager.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Screenshots.h"
#include "testing/TestFiles.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <pugixml.hpp>

namespace {

// Records the name of every broadcast in order, and the edges of every band list stored.
class SweepTrafficDataManager : public testing_kit::RecordingDataManager
{
public:
    // Tests clear this just before an apply, so traffic from opening the file and running the
    // dialog does not count as part of it.
    QStringList names;
    // One entry per band message that carried data, holding start and stop as numbers. Copying the
    // edges keeps them readable whatever later happens to the sender's band list.
    std::vector<std::vector<std::pair<double, double>>> storedBands;

private:
    void Record(const QString& name, int, void* data) override
    {
        names.append(name);
        // A band message without data leaves its name in the list but adds no entry to the stored
        // bands.
        if (name == QLatin1String(message::kZemiSetSweepBands) && data != nullptr) {
            std::vector<std::pair<double, double>> edges;
            if (const CSweepBandList* bands = static_cast<tagSWEEPBANDS_DATA*>(data)->bands) {
                for (const auto& band : *bands)
                    edges.emplace_back(band->startFrequency, band->stopFrequency);
            }
            // Reached for a null band list too, which adds an empty entry, so the size counts
            // messages rather than bands.
            storedBands.push_back(edges);
        }
    }
};

// "ZEMI_ModSettings" handled as the main window does: the dialog for the sweep, its name
// read-only with parameter 1.
class ModSettingsCaller : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ModSettingsCaller)

public:
    // Must be set before the message is sent: the timer calls it unchecked, and an empty
    // std::function throws. It also has to close the dialog, because the handler waits in DoModal
    // until then.
    std::function<void(CMeasSettingsDlg&)> whileOpen;
    int result = 0;
    // Stays false when the dialog ends with anything but OK, since the apply is then not
    // attempted.
    bool applied = false;

private:
    // Expects the item's data to point at a QString with the sweep key; it is dereferenced without
    // a null check. The outcome is left in the two fields above for the test to read after the
    // send returns.
    void OnModSettings(IZEMIDataItem* item)
    {
        CMeasSettingsDlg dialog(nullptr, false);
        dialog.SetSweepId(*static_cast<QString*>(item->GetData()));
        dialog.SetNameReadOnly(item->GetParam() == 1);
        // Queued before DoModal blocks, so it fires from inside the modal loop with the dialog
        // open. Naming the dialog as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [this, &dialog] { whileOpen(dialog); });
        result = dialog.DoModal();
        // The apply runs after the dialog has closed but on the same object, which therefore has
        // to outlive its modal run.
        if (result == LYTLayoutDialog::IDOK)
            applied = dialog.ApplyToSweep();
    }
};

ZEMI_BEGIN_SUBMAP(ModSettingsCaller)
    ZEMI_ON_MESSAGE(message::kZemiModSettings, 0, OnModSettings)
ZEMI_END_SUBMAP()

QStringList messageNames(std::initializer_list<const char*> messages)
{
    QStringList result;
    for (const char* name : messages)
        result.append(QString::fromLatin1(name));
    return result;
}

// The names in the order given, each found after the one before it.
::testing::AssertionResult inBusOrder(const QStringList& traffic, const QStringList& expected)
{
    // Index from which the next name is searched. Other broadcasts may lie between the expected
    // ones; only their relative order is checked.
    qsizetype at = 0;
    for (const QString& name : expected) {
        at = traffic.indexOf(name, at);
        if (at < 0)
            return ::testing::AssertionFailure() << name.toStdString() << " missing or out of order in: "
                                                 << traffic.join(", ").toStdString();
        // Steps past the match so that a name expected twice needs two broadcasts. With traffic A,
        // B, A and expected A, A, the first match is index 0, the search resumes at 1 and finds
        // index 2.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

class SweepOnBus : public SweepDialogTest
{
protected:
    void SetUp() override
    {
        // The rig has to exist before helpers and clients can join it. The plain pointer is kept
        // so that tests can read the recordings; the fixture does not delete it.
        m_rig.emplace(m_dm = new SweepTrafficDataManager());
        // A fatal failure in any of these steps ends the setup, and the test body is then not run
        // on a half-built bus.
        ASSERT_TRUE(m_rig->addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig->addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(m_rig->attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(m_rig->attach(properties));
    }

    // The reverse of the setup: the legend is destroyed while the bus is still there, and the rig
    // goes last.
    void TearDown() override
    {
        legend.destroy();
        m_rig->tearDown();
    }

    // A file of one test record: "Old" with the bands, "Measured" with points and one band.
    QString writeFile(const std::vector<testing_kit::SampleBand>& bands, const QString& oldName = "Old")
    {
        testing_kit::SampleMeasurementFile sample;
        testing_kit::SampleSweep& old = sample.addSweep(oldName);
        old.bands = bands;
        old.properties = {{"Phase", "A"}};
        // Everything for the first sweep is filled in before this second add, so nothing relies on
        // the earlier reference surviving it.
        testing_kit::SampleSweep& measured = sample.addSweep("Measured");
        measured.bands = {testing_kit::SampleBand{}};
        // The points are what set this sweep apart as measured; the dialog locks the band controls
        // for it.
        measured.points = testing_kit::SampleMeasurementFile::points(5);
        // The same path is used on each call, so a test that writes several files closes the open
        // ones first and then overwrites this one.
        m_path = m_dir.filePath("t.zemi");
        // The sample writes six digits; a file may hold more, as this start frequency does.
        QByteArray text = sample.text();
        // Matches only a band that starts at 1234567; for other bands the text passes through
        // unchanged.
        text.replace("<StartFreq>1.23457e+06</StartFreq>", "<StartFreq>1234567</StartFreq>");
        testing_kit::writeFile(m_path, text);
        // Opening the file over the bus is what fills the legend, so keyOf can find the sweeps
        // once this function returns.
        tagOPENFILE_DATA open{false, m_path};
        EXPECT_TRUE(ZEMISendMessage(message::kZemiOpenFile, &open));
        return m_path;
    }

    // Returns the first sweep with exactly this name, trailing blanks included. A missing name
    // marks the test as failed but does not stop it, and the caller goes on with an empty key.
    QString keyOf(const QString& name) const
    {
        for (const auto& sweep : legend.sweeps()) {
            if (sweep.name == name)
                return sweep.key;
        }
        ADD_FAILURE() << "the legend holds no sweep " << name.toStdString();
        return {};
    }

    // The texts the XPath selects in the saved file.
    QStringList saved(const QString& xpath) const
    {
        // Parsed afresh from disk on each call, so it shows what has really been written and not
        // what the store or the legend holds in memory.
        pugi::xml_document document;
        const QByteArray bytes = testing_kit::readFile(m_path);
        EXPECT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
        QStringList texts;
        // An XPath may select elements or attributes. For an attribute such as Property/@name the
        // node part is empty and the attribute's value is taken. No match gives an empty list.
        for (const pugi::xpath_node& node : document.select_nodes(xpath.toUtf8().constData()))
            texts.append(QString::fromUtf8(node.node() ? node.node().text().get() : node.attribute().value()));
        return texts;
    }

    // Opens the dialog on the sweep; the steps run inside its modal loop.
    int runOn(CMeasSettingsDlg& dialog, const QString& sweepKey, const std::function<void()>& steps)
    {
        // The key has to be set before the modal run, as the steps already expect the sweep's name
        // and bands in the controls.
        dialog.SetSweepId(sweepKey);
        return runModal(dialog, steps);
    }

    // Optional so that it can be built in SetUp, once the recorder it takes exists.
    std::optional<testing_kit::BusRig> m_rig;
    SweepTrafficDataManager* m_dm = nullptr;
    testing_kit::RealLegend legend;
    testing_kit::PropertiesAnswerer properties;
    QTemporaryDir m_dir;
    // Set by writeFile and read by saved, so a file must be written before anything is checked in
    // it.
    QString m_path;
};

// Follows one full edit from the dialog through the bus to the file and the legend: a new name,
// two unchanged bands and a changed property list.
TEST_F(SweepOnBus, ApplyingRenamesStoresBandsAndPropertiesInOrder)
{
    writeFile({testing_kit::SampleBand{20, 2000}, testing_kit::SampleBand{2000, 2e6}});
    const QString key = keyOf("Old");
    properties.edit = [](QStringList& names, QStringList& values) {
        names = QStringList{"Phase", "Tap"};
        values = QStringList{"B", "7"};
    };
    CMeasSettingsDlg dialog(nullptr, false);
    const int result = runOn(dialog, key, [&] {
        EXPECT_EQ(control<QLineEdit>(dialog, 1028)->text(), "Old");
        EXPECT_TRUE(control(dialog, 1028)->isEnabled());
        EXPECT_EQ(dialog.GetBandCount(), 2);
        testing_kit::saveScreenshot(dialog, QStringLiteral("sweep_settings_dialog"));
        click(dialog, 1497);
        control<QLineEdit>(dialog, 1028)->setText("New");
        // Button 1 confirms the dialog and ends the modal loop with IDOK.
        click(dialog, 1);
    });
    ASSERT_EQ(result, LYTLayoutDialog::IDOK);
    // The properties as the file held them were offered for editing.
    ASSERT_EQ(properties.definedAsked.size(), 1);
    EXPECT_EQ(properties.definedAsked.front().first, QStringList{"Phase"});
    EXPECT_EQ(properties.definedAsked.front().second, QStringList{"A"});

    // The property edit already caused traffic while the dialog was open; without this clear it
    // could satisfy names that the apply itself has to send.
    m_dm->names.clear();
    ASSERT_TRUE(dialog.ApplyToSweep());
    using namespace message;
    // Repeated names need separate broadcasts: two property messages before the transaction
    // begins, two more before it ends, and two commits after that.
    EXPECT_TRUE(inBusOrder(m_dm->names, messageNames({kZemiRenameSweep, kZemiSaveRenamedSweep, kZemiSetSweepBands,
                                            kGraphSetSweepProperty, kGraphSetSweepProperty, kDataBeginTransaction,
                                            kDataZemiGetFirstRecord, kDataZemiFindSweep, kDataZemiSetSweepProperties,
                                            kGraphSetSweepProperty, kGraphSetSweepProperty, kDataEndTransaction,
                                            kDataCommitFile, kDataCommitFile})));
    EXPECT_EQ(legend.sweepName(key), "New");
    // The legend's key is also the sweep's Ident in the file, so the sweep can be found there
    // after its name has changed.
    const QString sweep = QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Ident='%1']").arg(key);
    EXPECT_EQ(saved(sweep + "/Name"), QStringList{"New"});
    EXPECT_EQ(saved(sweep + "/BandSettings/Band/StartFreq"), (QStringList{"20", "2000"}));
    EXPECT_EQ(saved(sweep + "/Properties/Property/@name"), (QStringList{"Phase", "Tap"}));
    EXPECT_EQ(saved(sweep + "/Properties/Property"), (QStringList{"B", "7"}));
    const std::optional<testing_kit::RealLegend::Sweep> inLegend = legend.sweep(key);
    ASSERT_TRUE(inLegend);
    EXPECT_TRUE(inLegend->properties.contains(qMakePair(QStringLiteral("Tap"), QStringLiteral("7"))));
}

// The cell shows six digits, but the stored edges have to be the exact ones. Each case opens the
// same band, 1234567 to 2000000, and compares what the apply sends.
TEST_F(SweepOnBus, StoredBandsKeepEveryDigitTheyCameWith)
{
    const struct
    {
        const char* name;
        // Without a value the bands are left alone. The band 1500000 to 1800000 lies inside the
        // existing one and splits it, leaving 1234567 to 1500000 below it and 1800000 to 2000000
        // above.
        std::optional<TestBand> added;
        std::vector<std::pair<double, double>> stored;
    } cases[] = {
        {"unchanged", std::nullopt, {{1234567, 2000000}}},
        {"trimmed", TestBand{1500000, 1800000}, {{1234567, 1500000}, {1500000, 1800000}, {1800000, 2000000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legend.closeAllFiles();
        writeFile({testing_kit::SampleBand{1234567, 2000000}});
        CMeasSettingsDlg dialog(nullptr, false);
        ASSERT_EQ(runOn(dialog, keyOf("Old"), [&] {
                      // Reading this text back would give 1234570 instead of 1234567, so a value
                      // taken from the cell would fail the comparison below.
                      EXPECT_EQ(cell(dialog, 1, CMeasSettingsDlg::ColStart), "1.23457e6");
                      if (c.added)
                          add(dialog, *c.added);
                      click(dialog, 1);
                  }),
                  LYTLayoutDialog::IDOK);
        m_dm->storedBands.clear();
        ASSERT_TRUE(dialog.ApplyToSweep());
        // Exactly one band message per apply, which also makes the access to the first entry below
        // valid.
        ASSERT_EQ(m_dm->storedBands.size(), 1u);
        EXPECT_EQ(m_dm->storedBands.front(), c.stored);
    }
}

// A trailing blank counts in the entered name but not in the former one. "Old" to "Old " is a
// rename, while "Old " to "Old" is not.
TEST_F(SweepOnBus, OnlyARealNameChangeRenames)
{
    const struct
    {
        const char* name;
        const char* former;
        const char* entered;
        bool renamed;
    } cases[] = {
        {"a trailing blank added", "Old", "Old ", true},
        {"a former trailing blank dropped", "Old ", "Old", false},
        {"unchanged", "Old", "Old", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legend.closeAllFiles();
        writeFile({testing_kit::SampleBand{}}, c.former);
        const QString key = keyOf(c.former);
        CMeasSettingsDlg dialog(nullptr, false);
        ASSERT_EQ(runOn(dialog, key, [&] {
                      control<QLineEdit>(dialog, 1028)->setText(c.entered);
                      click(dialog, 1);
                  }),
                  LYTLayoutDialog::IDOK);
        m_dm->names.clear();
        EXPECT_TRUE(dialog.ApplyToSweep());
        EXPECT_EQ(m_dm->names.contains(QLatin1String(message::kZemiRenameSweep)), c.renamed);
        EXPECT_EQ(m_dm->names.contains(QLatin1String(message::kZemiSaveRenamedSweep)), c.renamed);
        // Without a rename the legend keeps the former name exactly, so "Old " still ends in its
        // blank although "Old" was entered.
        EXPECT_EQ(legend.sweepName(key), c.renamed ? c.entered : c.former);
        // The bands are stored whether or not the name changed.
        EXPECT_TRUE(m_dm->names.contains(QLatin1String(message::kZemiSetSweepBands)));
    }
}

// A sweep with points has its band controls disabled, while the name field stays open and the
// apply still succeeds.
TEST_F(SweepOnBus, AMeasuredSweepKeepsItsBandsButIsStillRenamed)
{
    writeFile({testing_kit::SampleBand{}});
    const QString key = keyOf("Measured");
    CMeasSettingsDlg dialog(nullptr, false);
    ASSERT_EQ(runOn(dialog, key, [&] {
                  for (const int id : {1111, 1356, 1350, 1351, 1352, 1353, 1354, 1355, 1243, 1471, 1182, 1181})
                      EXPECT_FALSE(control(dialog, id)->isEnabled()) << id;
                  EXPECT_TRUE(control(dialog, 1028)->isEnabled());
                  // Selecting a band opens neither the add nor the delete button.
                  clickRow(dialog, 1);
                  EXPECT_FALSE(control(dialog, 1182)->isEnabled());
                  EXPECT_FALSE(control(dialog, 1181)->isEnabled());
                  control<QLineEdit>(dialog, 1028)->setText("Renamed");
                  click(dialog, 1);
              }),
              LYTLayoutDialog::IDOK);
    ASSERT_TRUE(dialog.ApplyToSweep());
    EXPECT_EQ(legend.sweepName(key), "Renamed");
    const QString sweep = QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Ident='%1']").arg(key);
    EXPECT_EQ(saved(sweep + "/Name"), QStringList{"Renamed"});
    EXPECT_EQ(saved(sweep + "/BandSettings/Band/StopFreq"), QStringList{"2e+06"});
    // Tests that the Data element is still present after the rename; its contents are not
    // compared.
    EXPECT_FALSE(saved(sweep + "/Data").isEmpty());
}

// The dialog is confirmed while the sweep still exists, so the failure can only come from the
// later apply.
TEST_F(SweepOnBus, ASweepGoneFromItsFileFailsTheApply)
{
    writeFile({testing_kit::SampleBand{}});
    const QString key = keyOf("Old");
    CMeasSettingsDlg dialog(nullptr, false);
    ASSERT_EQ(runOn(dialog, key, [&] { click(dialog, 1); }), LYTLayoutDialog::IDOK);

    // The sweep leaves the file while the legend still shows it.
    tagTRANSACTION_DATA transaction;
    // Beginning the transaction fills in the handle that the record and sweep requests below must
    // carry, so the order of these messages matters.
    transaction.fileId = legend.sweep(key)->fileKey;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    tagRECORD_DATA record;
    record.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.transaction;
    sweep.ident = key;
    ZEMISendMessage(message::kDataZemiFindSweep, &sweep);
    ASSERT_TRUE(sweep.found);
    // Works on the same structure that the find request filled, which is why the test first
    // insists that the sweep was found.
    ZEMISendMessage(message::kDataZemiRemoveSweep, &sweep);
    ZEMISendMessage(message::kDataEndTransaction, &transaction);

    EXPECT_FALSE(dialog.ApplyToSweep());
}

// The four ways the main window runs the dialog, as its commands do.
TEST_F(SweepOnBus, TheMainWindowsCallSequencesWork)
{
    writeFile({testing_kit::SampleBand{20, 2000}});
    const QString fileKey = legend.sweep(keyOf("Old"))->fileKey;
    {
        SCOPED_TRACE("a new test with the presets");
        // Set before the dialog is made, which then starts with this one band because no sweep key
        // is given. The stored form "100:000000" arrives in the file as 100.
        SetConfigString(kSection, "Bands", "1");
        SetConfigString(kSection, "Band0_StartFreq", "100:000000");
        SetConfigString(kSection, "Band0_StopFreq", "5000:000000");
        CMeasSettingsDlg dialog(nullptr, false);
        ASSERT_EQ(runModal(dialog, [&] {
                      EXPECT_TRUE(control<QLineEdit>(dialog, 1028)->text().isEmpty());
                      EXPECT_TRUE(control(dialog, 1028)->isEnabled());
                      EXPECT_EQ(dialog.GetBandCount(), 1);
                      control<QLineEdit>(dialog, 1028)->setText("Fresh");
                      properties.edit = [](QStringList& names, QStringList& values) {
                          names = QStringList{"Phase"};
                          values = QStringList{"C"};
                      };
                      click(dialog, 1497);
                      click(dialog, 1);
                  }),
                  LYTLayoutDialog::IDOK);
        // The allocate request below is given a name but no file, so a sweep of the open file is
        // selected beforehand.
        legend.selectSweep(keyOf("Old"));
        tagALLOCATESWEEP_DATA allocate;
        allocate.sweepName = dialog.GetSweepName();
        const QString newKey = ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateSweep), &allocate);
        ASSERT_FALSE(newKey.isEmpty());
        // The messages take a pointer to a modifiable string, so the constant key is copied for
        // each of them.
        QString saveNew = newKey;
        ZEMISendMessage(message::kZemiSaveNewSweep, &saveNew);
        // The dialog ran without a key. It gets one only now that the sweep has been saved to the
        // file, since applying to a sweep the file lacks fails.
        dialog.SetSweepId(newKey);
        EXPECT_TRUE(dialog.ApplyToSweep());
        QString select = newKey;
        ZEMISendMessage(message::kGraphSelectSweep, &select);
        const QString sweep = QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Ident='%1']").arg(newKey);
        EXPECT_EQ(saved(sweep + "/Name"), QStringList{"Fresh"});
        EXPECT_EQ(saved(sweep + "/BandSettings/Band/StartFreq"), QStringList{"100"});
        // Properties edited before the sweep existed reach it with the apply.
        EXPECT_EQ(saved(sweep + "/Properties/Property[@name='Phase']"), QStringList{"C"});
    }
    {
        SCOPED_TRACE("change settings with the name read-only");
        ModSettingsCaller caller;
        ASSERT_TRUE(m_rig->attach(caller));
        caller.whileOpen = [&](CMeasSettingsDlg& dialog) {
            EXPECT_FALSE(control(dialog, 1028)->isEnabled());
            EXPECT_EQ(control<QLineEdit>(dialog, 1028)->text(), "Old");
            click(dialog, 1);
        };
        QString sweepKey = keyOf("Old");
        // Parameter 1 asks for a read-only name. The whole modal run happens inside this send, so
        // the result and the applied flag are ready when it returns.
        ASSERT_TRUE(m_dm->SendMessageW(QString::fromLatin1(message::kZemiModSettings), 1, &sweepKey, nullptr, -1));
        EXPECT_EQ(caller.result, LYTLayoutDialog::IDOK);
        EXPECT_TRUE(caller.applied);
        EXPECT_EQ(legend.sweepName(keyOf("Old")), "Old");
    }
    {
        SCOPED_TRACE("a copy of a measured test, cancelled");
        tagCOPYSWEEP_DATA copy;
        copy.fileId = fileKey;
        copy.sweepId = keyOf("Measured");
        ZEMISendMessage(message::kZemiCopySweep, &copy);
        ASSERT_FALSE(copy.newSweepId.isEmpty());
        legend.selectSweep(copy.newSweepId);
        CMeasSettingsDlg dialog(nullptr, false);
        const int result = runOn(dialog, copy.newSweepId, [&] {
            // This control is disabled for the measured original, so finding it enabled shows that
            // the copy counts as unmeasured.
            EXPECT_TRUE(control(dialog, 1356)->isEnabled()) << "the copy holds no points";
            EXPECT_EQ(control<QLineEdit>(dialog, 1028)->text(), copy.name);
            dialog.reject();
        });
        ASSERT_EQ(result, LYTLayoutDialog::IDCANCEL);
        // The copy was made before the dialog opened, and cancelling does not take it back; the
        // caller has to remove it.
        QString remove = copy.newSweepId;
        ZEMISendMessage(message::kZemiRemoveSweep, &remove);
        EXPECT_FALSE(legend.sweep(copy.newSweepId));
    }
    {
        SCOPED_TRACE("the default bands");
        // With true the dialog edits the default bands rather than a sweep, so the name is locked
        // and the apply needs no key.
        CMeasSettingsDlg dialog(nullptr, true);
        ASSERT_EQ(runModal(dialog, [&] {
                      EXPECT_FALSE(control(dialog, 1028)->isEnabled());
                      add(dialog, {5000, 8000});
                      click(dialog, 1);
                  }),
                  LYTLayoutDialog::IDOK);
        EXPECT_TRUE(dialog.ApplyToSweep());
        // The added band starts at 5000, where the preset from the first block ends. They touch
        // without overlapping, so both remain and the count is two.
        EXPECT_EQ(ZEMIGetDefaultMeas()->GetCount(), 2);
    }
}

// Confirmed property edits are written while the settings dialog is still open, so cancelling that
// dialog afterwards does not undo them.
TEST_F(SweepOnBus, EditedPropertiesReachTheFileAtOnceAndStayAfterCancel)
{
    const struct
    {
        const char* name;
        bool confirmed;
        // What the file must hold afterwards. In the cancelled case these are the properties
        // writeFile put there.
        QStringList names;
        QStringList values;
    } cases[] = {
        {"confirmed", true, {"Phase", "Tap"}, {"C", "3"}},
        {"cancelled in the property dialog", false, {"Phase"}, {"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legend.closeAllFiles();
        writeFile({testing_kit::SampleBand{}});
        const QString key = keyOf("Old");
        properties.edit = [&](QStringList& names, QStringList& values) {
            if (c.confirmed) {
                names = c.names;
                values = c.values;
            }
        };
        CMeasSettingsDlg dialog(nullptr, false);
        QStringList savedWhileOpen;
        const QString sweep = QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Ident='%1']").arg(key);
        ASSERT_EQ(runOn(dialog, key, [&] {
                      click(dialog, 1497);
                      // Read before the reject, so the comparison below proves that the write did
                      // not wait for the dialog to close.
                      savedWhileOpen = saved(sweep + "/Properties/Property");
                      dialog.reject();
                  }),
                  LYTLayoutDialog::IDCANCEL);
        EXPECT_EQ(savedWhileOpen, c.values);
        EXPECT_EQ(saved(sweep + "/Properties/Property/@name"), c.names);
        EXPECT_EQ(dialog.PropertyNames(), c.names);
    }
}
