/*
 * Calls the free send functions, the manager's wrapper and the loaded library, and checks what
 * reaches a client on the bus. ShellClient plays the main window: it writes look-up answers into
 * the sender's data, answers allocations with text and keeps copies of announcements for the
 * tests. The free send functions take no manager argument and depend on the published one, so a
 * client must be attached before it can answer, and sends fail once the manager is gone.
 */
#include "datamanager/tests/BusClients.h"

#include "common/messages/BusRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Library.h"

#include <QtCore/QLibrary>
#include <QtWidgets/QLabel>

namespace {

// Answers the main window's look-ups and records the wrapper's announcements.
class ShellClient : public RecordingClient
{
    ZEMI_DECLARE_SUBMAP(ShellClient)

public:
    using RecordingClient::RecordingClient;
    // Borrowed from the test, which keeps the widget alive during the look-ups; while it is null,
    // no control is found.
    QWidget* control = nullptr;
    QString allocatedFile;
    tagALLOCATESWEEP_DATA allocatedSweep;
    tagSWEEPNAME_DATA renamed;
    QString opening;
    int endCurveData = 0;

private:
    // The item's data is the address of a QObject* supplied by the sender, so the answer is
    // written there instead of being returned.
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
    void OnGetSubDlgItem(IZEMIDataItem* item)
    {
        auto* request = static_cast<tagSUBDLGITEM_DATA*>(item->GetData());
        // The id is matched through the object name: 1006 fits "ctl1006". On a mismatch the
        // request's window is left as the sender set it, so looking up 1007 ends with null.
        if (control != nullptr && control->objectName() == QStringLiteral("ctl%1").arg(request->controlId))
            request->window = control;
    }
    QString OnAllocateFile(IZEMIDataItem* item)
    {
        allocatedFile = *static_cast<QString*>(item->GetData());
        return QStringLiteral("file-1");
    }
    QString OnAllocateSweep(IZEMIDataItem* item)
    {
        // A copy is kept because the test looks at the record after the call has returned, when
        // the sender's own record may be gone.
        allocatedSweep = *static_cast<tagALLOCATESWEEP_DATA*>(item->GetData());
        return QStringLiteral("sweep-1");
    }
    void OnRenameSweep(IZEMIDataItem* item) { renamed = *static_cast<tagSWEEPNAME_DATA*>(item->GetData()); }
    void OnEndCurveData(IZEMIDataItem*) { ++endCurveData; }
    void OnOpeningFile(IZEMIDataItem* item) { opening = *static_cast<QString*>(item->GetData()); }
};

ZEMI_BEGIN_SUBMAP(ShellClient)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kZemiGetSubDlgItem, 0, OnGetSubDlgItem)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateFile, 1, OnAllocateFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateSweep, 1, OnAllocateSweep)
    ZEMI_ON_MESSAGE(message::kZemiRenameSweep, 0, OnRenameSweep)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiOpeningFile, 0, OnOpeningFile)
ZEMI_END_SUBMAP()

} // namespace

TEST_F(BusTest, SendFunctionsReachTheBus)
{
    QStringList journal;
    RecordingClient a(QStringLiteral("A"), &journal);
    ASSERT_TRUE(a.AttachDataManager(&a));

    // A broadcast without listeners is still true: the result says that a manager took the
    // message, not that a handler ran.
    EXPECT_TRUE(ZEMISendMessage("nobody listens", nullptr));
    EXPECT_TRUE(ZEMISendMessage("X", nullptr));
    int answer = 0;
    EXPECT_TRUE(ZEMISendRequest("R", &answer));
    EXPECT_EQ(answer, 42);
    // Cleared so that the 42 of the previous request cannot pass for the answer to the single
    // request.
    answer = 0;
    EXPECT_TRUE(ZEMISendSingleRequest(&a, "R", &answer));
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(ZEMISendSingleCmdMessage(&a, "C", QStringLiteral("stop"), nullptr));
    // The command is noted by its text, hence "A:stop" and not "A:C". The two "A:R" entries are
    // the broadcast request and the single one.
    EXPECT_EQ(journal, (QStringList{"A:X", "A:R", "A:R", "A:stop"}));

    // A single send is true only when a handler ran.
    EXPECT_FALSE(ZEMISendSingleMessage(&a, "no entry", nullptr));
    QObject notAClient;
    EXPECT_FALSE(ZEMISendSingleMessage(&notAClient, "X", nullptr));
    EXPECT_FALSE(ZEMISendSingleMessage(nullptr, "X", nullptr));
}

TEST_F(BusTest, MainWindowAndItsControlsAreFoundOverTheBus)
{
    // Asked before the shell is attached: with nobody to answer, the result is null.
    EXPECT_EQ(ZEMIGetMainWnd(), nullptr);
    ShellClient shell(QStringLiteral("Shell"));
    QLabel control;
    control.setObjectName(QStringLiteral("ctl1006"));
    shell.control = &control;
    ASSERT_TRUE(shell.AttachDataManager(&shell));

    EXPECT_EQ(ZEMIGetMainWnd(), &shell);
    EXPECT_EQ(ZEMIGetSubDlgItem(1006), &control);
    EXPECT_EQ(ZEMIGetSubDlgItem(1007), nullptr);
}

TEST_F(BusTest, WrapperAllocatesAndAnnouncesFilesAndSweeps)
{
    ShellClient shell(QStringLiteral("Shell"));
    ASSERT_TRUE(shell.AttachDataManager(&shell));
    IDataMgrWrapper* wrapper = ZEMICreateMgrWrapprt(dm);
    ASSERT_NE(wrapper, nullptr);

    // The path goes out as the item's data and the shell's text reply becomes the return value.
    // The "file-1" returned here is the file key passed to AllocateSweep next.
    EXPECT_EQ(wrapper->AllocateFile(QStringLiteral("/tmp/a.zemi")), QStringLiteral("file-1"));
    EXPECT_EQ(shell.allocatedFile, QStringLiteral("/tmp/a.zemi"));
    EXPECT_EQ(wrapper->AllocateSweep(QStringLiteral("file-1"), QStringLiteral("HV")), QStringLiteral("sweep-1"));
    EXPECT_EQ(shell.allocatedSweep.fileKey, QStringLiteral("file-1"));
    EXPECT_EQ(shell.allocatedSweep.sweepName, QStringLiteral("HV"));
    // The caller gives two arguments, and the record's reserved members go out as 0 and empty
    // text.
    EXPECT_EQ(shell.allocatedSweep.reserved, 0);
    EXPECT_TRUE(shell.allocatedSweep.reservedText.isEmpty());
    wrapper->RenameSweep(QStringLiteral("sweep-1"), QStringLiteral("LV"));
    EXPECT_EQ(shell.renamed.sweepKey, QStringLiteral("sweep-1"));
    EXPECT_EQ(shell.renamed.name, QStringLiteral("LV"));
    wrapper->EndCurveData();
    EXPECT_EQ(shell.endCurveData, 1);
    wrapper->OpeningFile(QStringLiteral("/tmp/b.zemi"));
    EXPECT_EQ(shell.opening, QStringLiteral("/tmp/b.zemi"));
    wrapper->Release();
}

TEST_F(BusTest, DeletedManagerLeavesNothingPublished)
{
    EXPECT_EQ(ZEMIGetDataManager(), static_cast<IZEMIComDataManager*>(dm));
    RecordingClient a(QStringLiteral("A"));
    ASSERT_TRUE(a.AttachDataManager(&a));
    // This client lives until the end of the test and so outlasts the manager; it gets its
    // uninitialise message while the manager still exists.
    ASSERT_TRUE(ZEMISendSingleMessage(&a, message::kZemiUnInitialize, nullptr));
    m_rig.tearDown();
    // The pointer would dangle after the rig has been torn down.
    dm = nullptr;
    EXPECT_EQ(ZEMIGetDataManager(), nullptr);
    // Without a published manager the broadcast returns false, unlike a send that merely has no
    // listeners.
    EXPECT_FALSE(ZEMISendMessage("X", nullptr));
    EXPECT_EQ(ZEMISendMsg(QStringLiteral("T"), nullptr), QString());
}

// This test stands outside BusTest, whose fixture has a manager of its own: here the published
// manager must be the one made by the library's factory.
TEST(DataManagerLibrary, IsLoadedByNameFromTheProgramFolder)
{
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiData.so"));
    ASSERT_NE(library, nullptr);
    using Factory = IZEMIComDataManager* (*)();
    // The symbol is looked up by its plain name, so the function needs C linkage. The result has
    // no type, and Factory must match the real signature, or the call would be undefined
    // behaviour.
    auto create = reinterpret_cast<Factory>(library->resolve("CreateComDataManager"));
    ASSERT_NE(create, nullptr);
    IZEMIComDataManager* manager = create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ZEMIGetDataManager(), manager);
    EXPECT_EQ(manager->GetDataCommunication(), 2u);
    // The manager is ended through its own interface, so the library that created it also destroys
    // it, and the published pointer becomes null.
    manager->Delete();
    EXPECT_EQ(ZEMIGetDataManager(), nullptr);
}

TEST_F(BusTest, LinkOperationsAnswerAsWithoutALink)
{
    EXPECT_FALSE(dm->CreateDataCommunication(4, nullptr));
    EXPECT_FALSE(dm->ConfigureDataCommunication(4));
    EXPECT_FALSE(dm->AutoConfigureDataCommunication(1, nullptr));
    EXPECT_FALSE(dm->CloseDataCommunication());
    EXPECT_FALSE(dm->TestConnection());
    EXPECT_FALSE(dm->Trig(nullptr));
    EXPECT_FALSE(dm->Abort());
    EXPECT_FALSE(dm->DumpData());
    EXPECT_EQ(dm->GetComStatus(), 0);
    EXPECT_EQ(dm->GetCount(), 0);
    EXPECT_EQ(dm->GetReportHandle(), nullptr);
    for (const QString& text : {dm->GetHWVersion(), dm->GetSWVersion(), dm->GetFPGAVersion(), dm->GetCalDate(),
                                dm->GetSerialNo()})
        EXPECT_TRUE(text.isEmpty());
    // This call has no result to compare; the test shows that it returns without a link.
    dm->SendVoltageFactor();
}
