// The legend's property edit answered by the real plug-in's dialog, on the legend's real bus with
// the file store.
#include "graph/tests/LegendTestFixture.h"
#include "plugins/properties/PropertiesDlg.h"
#include "plugins/properties/PropertyManager.h"
#include "platform/ControlIds.h"
#include "testing/ModalSteps.h"

#include <QtWidgets/QPushButton>

#include <memory>

namespace {

class LegendPropertiesTest : public LegendOnBusTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the manager can only attach to a bus that is already
        // there.
        LegendOnBusTest::SetUp();
        m_manager = std::make_unique<CPropertyManager>();
        ASSERT_TRUE(m_manager->CreateManager(&m_mainWindow));
        ASSERT_TRUE(m_manager->AttachToBus());
    }

    void TearDown() override
    {
        // The manager goes first, so that it leaves the bus before the base takes its own set-up
        // down.
        m_manager.reset();
        LegendOnBusTest::TearDown();
    }

    // The sweep's properties as the measurement file holds them.
    QPair<QStringList, QStringList> storedProperties(const CFileLegendItem* file, const QString& sweepId)
    {
        // Beginning the transaction fills in its handle, which every later request copies. The
        // requests therefore have to follow in this order.
        tagTRANSACTION_DATA transaction;
        transaction.fileId = file->GetId();
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        tagRECORD_DATA record;
        record.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
        tagSWEEPIDENT_DATA find;
        find.transaction = transaction.transaction;
        find.ident = sweepId;
        ZEMISendMessage(message::kDataZemiFindSweep, &find);
        // This request names no sweep, only the transaction: it reads the sweep that the find
        // request before it settled on. Without a match the lists stay empty.
        tagSWEEPPROPERTIES_DATA stored;
        stored.transaction = transaction.transaction;
        if (find.found)
            ZEMISendMessage(message::kDataZemiGetSweepProperties, &stored);
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
        return {stored.names, stored.values};
    }

    // Declared before the manager, whose window is created under it, so it is destroyed after the
    // manager.
    QWidget m_mainWindow;
    std::unique_ptr<CPropertyManager> m_manager;
};

TEST_F(LegendPropertiesTest, EditInTheDialogReachesTheSweepAndTheFile)
{
    // The name holds a placeholder for the property, so the display text shows whether the new
    // value was taken over: "HV $(Phase)" with S reads "HV S".
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("HV $(Phase)")});
    CMeasLegendItem* sweep = file->GetSweep(0);
    sweep->SetProperties({QStringLiteral("Phase")}, {QStringLiteral("R")});
    // The step is set up before the edit starts, because the edit blocks in the modal dialog until
    // the step presses OK.
    ModalSteps steps;
    steps.addFor<CPropertiesDlg>([](CPropertiesDlg& dialog) {
        // The legend's path names its category untranslated.
        EXPECT_EQ(dialog.GetGrid()->topLevelItem(0)->text(0), QStringLiteral("Properties"));
        CPropertyGridEntry* phase = dialog.GetGrid()->FindEntry(QStringLiteral("Phase"));
        ASSERT_NE(phase, nullptr);
        EXPECT_EQ(phase->GetValue(), QStringLiteral("R"));
        phase->Edit(QStringLiteral("S"));
        dialog.findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDOK))->click();
    });
    sweep->EditProperties();
    // Proves that the dialog really opened; otherwise the checks inside the step would have been
    // skipped unnoticed.
    EXPECT_TRUE(steps.exhausted());
    EXPECT_EQ(steps.unexpected, 0);
    EXPECT_EQ(sweep->GetProperty(QStringLiteral("Phase")), QStringLiteral("S"));
    EXPECT_EQ(sweep->GetDisplayText(), QStringLiteral("HV S"));
    // Read back through the store, since the sweep's own copy could be right while the file still
    // held R.
    const auto stored = storedProperties(file, sweep->GetId());
    EXPECT_EQ(stored.first, QStringList{QStringLiteral("Phase")});
    EXPECT_EQ(stored.second, QStringList{QStringLiteral("S")});
    // Every host the edit borrowed is given back.
    EXPECT_TRUE(m_manager->GetHosts().empty());
}

} // namespace
