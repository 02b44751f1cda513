// The nameplate page following the legend's file selection on the real bus, with the file store
// answering from the files themselves, opened under the legend's ids.
#include "app/setup/nameplate/NameplateForm.h"
#include "app/setup/nameplate/NameplateIds.h"
#include "app/shell/tabs/NameplateTab.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/ControlIds.h"
#include "testing/BusRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

// Drives the nameplate page purely through bus messages and compares its form with what was
// written into small sample files. The fixture sets up a bus with two helper managers, attaches
// the page and opens three files, whose paths the tests then send back as selections. Results are
// read straight after a send, with no turn of the event loop, so the tests rely on a message being
// handled before the send returns. A marker typed into the serial number field tells a fill from
// no fill, since loading a nameplate overwrites it.
extern "C" IZEMIHelperManager* CreateDataHelperManager();
extern "C" IZEMIHelperManager* CreateOpenHelperManager();

namespace {

class NameplateTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both helpers have to be on the bus before the first openFile, which sends its request at
        // once and expects the answer in the same record.
        ASSERT_TRUE(rig.addHelper(CreateOpenHelperManager(), 0));
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(tab.AttachToBus());
        pathA = openFile(QStringLiteral("A"), QStringLiteral("A.zemi"), QStringLiteral("SN-A"));
        pathB = openFile(QStringLiteral("B"), QStringLiteral("B.zemi"), QStringLiteral("SN-B"));
        // Id and file name differ from the first file in case only; the serial number SN-a shows
        // which of the two was loaded.
        pathLowerA = openFile(QStringLiteral("a"), QStringLiteral("a.zemi"), QStringLiteral("SN-a"));
    }

    // A measurement file whose nameplate holds the serial number and the company, opened in the
    // file store under the id.
    QString openFile(const QString& fileId, const QString& name, const QString& serialNumber)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("Sweep"));
        sample.addNameplateText(QStringLiteral("SerialNumber"), serialNumber);
        sample.addNameplateText(QStringLiteral("Company"), QStringLiteral("ACME"));
        const QString path = QDir(config.folder()).filePath(name);
        // ASSERT macros need a function returning void, so a failure here is recorded and the path
        // is still returned.
        EXPECT_TRUE(sample.write(path));
        tagFILE_DATA file;
        file.path = path;
        file.fileId = fileId;
        ZEMISendMessage(message::kDataOpenFile, &file);
        EXPECT_TRUE(file.ok);
        return path;
    }

    // Writes the serial number into the stored file's nameplate, as the nameplate dialog does.
    static void storeSerialNumber(const QString& fileId, const QString& serialNumber)
    {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = fileId;
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        tagNAMEPLATELIST_DATA nameplate;
        // The transaction is copied out of the record after the begin message was sent with it, so
        // this cannot move above that send.
        nameplate.transaction = transaction.transaction;
        tagNAMEPLATEITEM_DATA entry;
        entry.name = QStringLiteral("SerialNumber");
        entry.value = serialNumber;
        nameplate.list.AddTail(entry);
        ZEMISendMessage(message::kDataSetAllNameplateData, &nameplate);
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
    }

    static void select(const QString& fileId, const QString& path)
    {
        tagFILESELECTED_DATA selection{fileId, path};
        ZEMISendMessage(message::kGraphFileSelected, &selection);
    }

    static void closeFile(const QString& fileId)
    {
        // OnCloseFile casts the item's data to a QString, so the message has to carry the address
        // of one and not a record.
        QString key = fileId;
        ZEMISendMessage(message::kZemiCloseFile, &key);
    }

    // The serial number and the company as the form shows them; empty when both are.
    QString text() const
    {
        const QString serialNumber = NameplateControlText(&tab, nameplate_id::kSerialNumber);
        const QString company = NameplateControlText(&tab, nameplate_id::kCompany);
        if (serialNumber.isEmpty() && company.isEmpty())
            return QString();
        // Both captions stay when just one value is empty, so a form holding only SN-A2 reads
        // "SerialNumber: SN-A2", then "Company: " with nothing after it.
        return QStringLiteral("SerialNumber: ") + serialNumber + QStringLiteral("\nCompany: ") + company;
    }
    // Marks the form, so that a later fill shows in the serial number field.
    void mark() { setSerialNumberField(QStringLiteral("marked")); }
    void setSerialNumberField(const QString& text)
    {
        auto* field = tab.findChild<QLineEdit*>(platform::controlName(nameplate_id::kSerialNumber));
        ASSERT_NE(field, nullptr);
        // Read-only stops typing by the user but not setText, so the marker gets in.
        field->setText(text);
    }
    bool marked() const { return NameplateControlText(&tab, nameplate_id::kSerialNumber) == QLatin1String("marked"); }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    QWidget dialog;
    // Declared after its parent, the page is destroyed first and leaves the parent's child list;
    // the other way round the parent would delete a member.
    CNameplateTab tab{&dialog};
    QString pathA;
    QString pathB;
    QString pathLowerA;
};

TEST_F(NameplateTabTest, TheFormIsReadOnlyUnderItsTemperatureLabel)
{
    // The object name is spelled out instead of built from the id constant, so a change to either
    // the id or the naming scheme shows here.
    const auto* label = tab.findChild<QLabel*>(QStringLiteral("ctl1080"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Object temp. (°C):"));
    const auto* notes = tab.findChild<QPlainTextEdit*>(platform::controlName(nameplate_id::kNotes));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isReadOnly());
    const auto* company = tab.findChild<QLineEdit*>(platform::controlName(nameplate_id::kCompany));
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(company->isReadOnly());
    EXPECT_EQ(tab.GetTemplateId(), 399);
}

TEST_F(NameplateTabTest, EachNewSelectionFillsTheFormOnce)
{
    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-A\nCompany: ACME"));
    // The same file again leaves the form as it stands.
    mark();
    select(QStringLiteral("A"), pathA);
    EXPECT_TRUE(marked());

    select(QStringLiteral("B"), pathB);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-B\nCompany: ACME"));
    // The page remembers just the last path, so going back to A after B is a new selection and
    // loads again.
    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-A\nCompany: ACME"));
    EXPECT_EQ(tab.GetShownFile(), pathA);

    // A name that differs in case only is another file.
    mark();
    select(QStringLiteral("a"), pathLowerA);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-a\nCompany: ACME"));

    // An empty path clears the form, whereas the message without data further down returns early
    // and leaves the marker standing.
    select(QString(), QString());
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(tab.GetShownFile(), QString());

    mark();
    ZEMISendMessage(message::kGraphFileSelected, nullptr);
    EXPECT_TRUE(marked());
}

TEST_F(NameplateTabTest, ClosingEmptiesTheFormOnlyForTheFileShown)
{
    select(QStringLiteral("A"), pathA);
    const QString shown = text();
    ASSERT_FALSE(shown.isEmpty());

    // B is open in the store but not shown; its id differs from the one the page keeps, so nothing
    // is cleared.
    closeFile(QStringLiteral("B"));
    EXPECT_EQ(text(), shown);
    EXPECT_EQ(tab.GetShownFile(), pathA);

    closeFile(QStringLiteral("A"));
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(tab.GetShownFile(), QString());

    // Opened again, the file shows again.
    openFile(QStringLiteral("A"), QStringLiteral("A.zemi"), QStringLiteral("SN-A"));
    // This loads only because closing also cleared the remembered path; otherwise the same path
    // would count as already shown.
    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(text(), shown);
}

TEST_F(NameplateTabTest, AReloadReadsTheFileShownAgain)
{
    // Nothing shown: nothing to read.
    mark();
    tab.ReloadNameplate();
    EXPECT_TRUE(marked());
    select(QStringLiteral("A"), pathA);
    storeSerialNumber(QStringLiteral("A"), QStringLiteral("SN-A2"));
    tab.ReloadNameplate();
    // The company is gone because the stored list held the serial number alone and replaced the
    // whole nameplate.
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-A2\nCompany: "));
}

} // namespace
