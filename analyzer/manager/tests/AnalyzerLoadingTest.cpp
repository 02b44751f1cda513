// The analyzer library loaded by path as the main window loads it: its load-time entry makes the
// manager with the correlation and DL/T 911 analyzers under the main window and joins it to the
// bus; the ANALYZER_ messages reach the registry and the active list; unloading releases every
// registered analyzer once.
#include "analyzer/tests/InertAnalyzer.h"
#include "analyzer/IBaseAnalyzer.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An analyzer registered from outside; it counts its releases in a place that outlives it.
class LoadingTestAnalyzer final : public InertAnalyzer
{
public:
    // The counter is borrowed and must outlive the object, because Release writes to it just
    // before the object deletes itself.
    explicit LoadingTestAnalyzer(int* releases)
        : m_releases(releases)
    {
    }
    QString GetName() override { return QStringLiteral("Test Analyzer"); }
    QString GetGuid() override { return QStringLiteral("{00000000-0000-0000-0000-000000000001}"); }
    // A further instance shares the same counter, so releases of the original and of its copies
    // add up in one number.
    IBaseAnalyzer* CreateInstance() override { return new LoadingTestAnalyzer(m_releases); }
    void Release() override
    {
        // The count goes up before the delete because m_releases is a member and is gone once the
        // object is.
        ++*m_releases;
        delete this;
    }

private:
    int* m_releases;
};

// The main window's side of "ANALYZER_SelectAnalyzer" and "ANALYZER_DeactivateAnalyzer": it
// copies each record while the arrays are still the manager's.
class SelectionRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(SelectionRecorder)

public:
    struct Selection
    {
        // Entry i of flags belongs to entry i of analyzers; a flag of 1 marks an analyzer that is
        // active.
        QList<int> flags;
        QList<IBaseAnalyzer*> analyzers;
    };
    QList<Selection> selections;
    QList<IBaseAnalyzer*> deactivated;

private:
    void OnSelect(IZEMIDataItem* item)
    {
        const auto* data = static_cast<const tagANALYZERSELECT_DATA*>(item->GetData());
        Selection selection;
        // The null test sits in the loop condition, so a message without data is still recorded,
        // as an empty selection.
        for (int i = 0; data && i < data->nCount; ++i) {
            selection.flags.append(data->pActive[i]);
            selection.analyzers.append(data->ppAnalyzers[i]);
        }
        selections.append(selection);
    }
    void OnDeactivate(IZEMIDataItem* item)
    {
        if (const auto* data = static_cast<const tagANALYZER_DATA*>(item->GetData()))
            deactivated.append(data->pAnalyzer);
    }
};

ZEMI_BEGIN_SUBMAP(SelectionRecorder)
    ZEMI_ON_MESSAGE(message::kAnalyzerSelectAnalyzer, 0, OnSelect)
    ZEMI_ON_MESSAGE(message::kAnalyzerDeactivateAnalyzer, 0, OnDeactivate)
ZEMI_END_SUBMAP()

class AnalyzerLoadingTest : public ::testing::Test
{
protected:
    // Main window and recorder join the bus before any library code runs. The library is only
    // named here; each test loads it itself, which lets a test remove the main window first.
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.attach(*mainWindow));
        ASSERT_TRUE(m_rig.attach(recorder));
        library.setFileName(QString::fromUtf8(ZEMI_ANALYZER_LIBRARY));
    }

    void TearDown() override
    {
        // QLibrary does not unload in its destructor, so a test that stopped at a failed assertion
        // is cleaned up here. This comes before the rig goes, since unloading takes the manager
        // off the rig's bus.
        if (library.isLoaded())
            library.unload();
        m_rig.tearDown();
    }

    // The record works in both directions: the handler writes the found analyzer into pAnalyzer.
    // When nobody writes, the preset comes back, which is null unless the caller gave one.
    IBaseAnalyzer* acquire(int index, IBaseAnalyzer* preset = nullptr) const
    {
        tagANALYZER_DATA data{index, preset};
        ZEMISendMessage(message::kAnalyzerAquireAnalyzer, &data);
        return data.pAnalyzer;
    }

    void activate(IBaseAnalyzer* analyzer, bool active) const
    {
        tagANALYZER_DATA data{0, analyzer};
        ZEMISendMessage(active ? message::kAnalyzerActivateAnalyzer : message::kAnalyzerDeactivateAnalyzer, &data);
    }

    // The selection the manager offers now.
    SelectionRecorder::Selection change()
    {
        // Earlier selections are dropped so that the first entry is the answer to this request.
        // With no answer, value(0) gives an empty selection and the comparison fails instead of
        // the access crashing.
        recorder.selections.clear();
        ZEMISendMessage(message::kAnalyzerChangeAnalyzer, nullptr);
        return recorder.selections.value(0);
    }

    int subscribersOf(const char* name) const
    {
        QList<QObject*> windows;
        m_rig.dm()->GetSubscribers(QString::fromLatin1(name), windows);
        return int(windows.size());
    }

    testing_kit::BusRig m_rig;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    // Held by pointer so that a test can destroy the main window at a chosen moment, before or
    // after the library is loaded.
    std::unique_ptr<testing_kit::MainWindowStandIn> mainWindow = std::make_unique<testing_kit::MainWindowStandIn>();
    SelectionRecorder recorder;
    QLibrary library;
};

} // namespace

TEST_F(AnalyzerLoadingTest, LoadingMakesTheManagerWithBothAnalyzersOnTheBus)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // The search goes through the children of the main window, so finding the window also shows
    // who its parent is.
    EXPECT_NE(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
    EXPECT_EQ(subscribersOf(message::kAnalyzerChangeAnalyzer), 1);

    // The indices follow the order of registration: 0 is the correlation analyzer and 1 the DL/T
    // 911 one.
    IBaseAnalyzer* xcorr = acquire(0);
    ASSERT_NE(xcorr, nullptr);
    EXPECT_EQ(xcorr->GetName(), QStringLiteral("Correlation analysis"));
    EXPECT_EQ(xcorr->GetGuid(), QStringLiteral("{4BA6F174-43D6-4431-ADD2-DCAC39848B99}"));
    EXPECT_TRUE(xcorr->HasSettings());
    IBaseAnalyzer* dlt = acquire(1);
    ASSERT_NE(dlt, nullptr);
    EXPECT_EQ(dlt->GetName(), QStringLiteral("DL/T 911-2004 Analyzer"));
    EXPECT_EQ(dlt->GetGuid(), QStringLiteral("{E5DDB55E-96C1-47d0-8361-B7519CDA16F2}"));
    EXPECT_FALSE(dlt->HasSettings());

    // An index outside the registry leaves the sender's pointer.
    int releases = 0;
    // A preset that is not null tells a pointer left alone from one set to null. With two
    // analyzers registered, 2 is the first index past the end and -1 lies below the range.
    auto* preset = new LoadingTestAnalyzer(&releases);
    for (int index : {2, -1})
        EXPECT_EQ(acquire(index, preset), preset) << index;
    // It was never registered, so the manager will not release it and the test has to.
    preset->Release();

    // From here on xcorr and dlt point to released objects and must not be used.
    ASSERT_TRUE(library.unload());
    EXPECT_EQ(subscribersOf(message::kAnalyzerChangeAnalyzer), 0);
    EXPECT_EQ(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
}

TEST_F(AnalyzerLoadingTest, TheSelectionFollowsActivationsAndRegistrations)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    IBaseAnalyzer* xcorr = acquire(0);
    IBaseAnalyzer* dlt = acquire(1);
    ASSERT_NE(xcorr, nullptr);
    ASSERT_NE(dlt, nullptr);

    SelectionRecorder::Selection selection = change();
    EXPECT_EQ(selection.analyzers, QList<IBaseAnalyzer*>({xcorr, dlt}));
    EXPECT_EQ(selection.flags, QList<int>({0, 0}));

    // A second activation and an unknown deactivation change nothing; a null analyzer neither.
    activate(dlt, true);
    activate(dlt, true);
    activate(nullptr, true);
    EXPECT_EQ(change().flags, QList<int>({0, 1}));
    activate(dlt, false);
    EXPECT_EQ(change().flags, QList<int>({0, 0}));
    activate(dlt, false);
    EXPECT_EQ(change().flags, QList<int>({0, 0}));

    int releases = 0;
    auto* added = new LoadingTestAnalyzer(&releases);
    // Registering and unregistering take the analyzer itself as the payload, while activating and
    // acquiring take a tagANALYZER_DATA record.
    ZEMISendMessage(message::kAnalyzerRegisterAnalyzer, added);
    activate(added, true);
    selection = change();
    EXPECT_EQ(selection.analyzers, QList<IBaseAnalyzer*>({xcorr, dlt, added}));
    EXPECT_EQ(selection.flags, QList<int>({0, 0, 1}));

    // Unregistered: its tab is told to go and the object is the sender's again.
    recorder.deactivated.clear();
    // The recorder listens to the same deactivation message that activate sends, so it is emptied
    // first; what it holds afterwards comes from the unregistering alone.
    ZEMISendMessage(message::kAnalyzerUnregisterAnalyzer, added);
    EXPECT_EQ(recorder.deactivated, QList<IBaseAnalyzer*>({added}));
    EXPECT_EQ(change().analyzers, QList<IBaseAnalyzer*>({xcorr, dlt}));
    EXPECT_EQ(releases, 0);
    // The call works only on a living object, which backs up the release count of 0.
    EXPECT_EQ(added->GetName(), QStringLiteral("Test Analyzer"));

    // An unknown analyzer unregistered tells nobody.
    ZEMISendMessage(message::kAnalyzerUnregisterAnalyzer, added);
    EXPECT_EQ(recorder.deactivated.size(), 1);

    // Registered again, the analyzer belongs to the manager, so the unload must bring the count
    // from 0 to 1 and the test must not release it too.
    ZEMISendMessage(message::kAnalyzerRegisterAnalyzer, added);
    ASSERT_TRUE(library.unload());
    EXPECT_EQ(releases, 1);
}

TEST_F(AnalyzerLoadingTest, NullPayloadsChangeNothing)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    for (const char* name : {message::kAnalyzerRegisterAnalyzer, message::kAnalyzerUnregisterAnalyzer,
                             message::kAnalyzerAquireAnalyzer, message::kAnalyzerActivateAnalyzer,
                             message::kAnalyzerDeactivateAnalyzer})
        ZEMISendMessage(name, nullptr);
    EXPECT_EQ(change().flags, QList<int>({0, 0}));
    EXPECT_TRUE(recorder.deactivated.isEmpty());
}

TEST_F(AnalyzerLoadingTest, AManagerWindowTheMainWindowDestroyedFirstIsNotDestroyedAgain)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // Destroying the main window takes its child, the manager's window, along while the manager
    // object lives on in the library. The later unload then has only the object left to release.
    mainWindow.reset();
    EXPECT_EQ(subscribersOf(message::kAnalyzerChangeAnalyzer), 0);
    EXPECT_TRUE(library.unload());
}

TEST_F(AnalyzerLoadingTest, WithoutAMainWindowTheManagerStaysOffTheBus)
{
    // The order is the reverse of the test before: the window is gone before the load, so the
    // manager finds no parent. Loading and unloading must still succeed.
    mainWindow.reset();
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    EXPECT_EQ(subscribersOf(message::kAnalyzerChangeAnalyzer), 0);
    EXPECT_TRUE(library.unload());
}
