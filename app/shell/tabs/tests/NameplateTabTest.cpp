// The nameplate page following the legend's file selection on the real bus, with the open helper
// and the file store answering "ZEMI_GetNameplate" from the files themselves.
#include "app/setup/nameplate/NameplateForm.h"
#include "app/shell/tabs/NameplateTab.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "testing/BusRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

extern "C" IZEMIHelperManager* CreateDataHelperManager();
extern "C" IZEMIHelperManager* CreateOpenHelperManager();

namespace {

class NameplateTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.addHelper(CreateOpenHelperManager(), 0));
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(tab.AttachToBus());
        pathA = writeFile(QStringLiteral("A.zemi"), "SN-A");
        pathB = writeFile(QStringLiteral("B.zemi"), "SN-B");
        pathLowerA = writeFile(QStringLiteral("a.zemi"), "SN-a");
    }

    // A measurement file whose nameplate holds the serial number and the company.
    QString writeFile(const QString& name, const QByteArray& serialNumber)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("Sweep"));
        QByteArray text = sample.text();
        text.replace("<Zemicore>\n", "<Zemicore>\n<Nameplate version=\"1\"><SerialNumber type=\"string\">" + serialNumber
                                         + "</SerialNumber><Company type=\"string\">ACME</Company></Nameplate>\n");
        const QString path = QDir(config.folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    static void select(const QString& fileId, const QString& path)
    {
        tagFILESELECTED_DATA selection{fileId, path};
        ZEMISendMessage(message::kGraphFileSelected, &selection);
    }

    static void closeFile(const QString& fileId)
    {
        QString key = fileId;
        ZEMISendMessage(message::kZemiCloseFile, &key);
    }

    QString text() const { return NameplateFormText(&tab); }
    int fills() const { return NameplateFillCount(&tab); }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    QWidget dialog;
    CNameplateTab tab{&dialog};
    QString pathA;
    QString pathB;
    QString pathLowerA;
};

TEST_F(NameplateTabTest, TheFormIsReadOnlyUnderItsTemperatureLabel)
{
    const auto* label = tab.findChild<QLabel*>(QStringLiteral("ctl1080"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Object temp. (°C):"));
    const auto* form = tab.findChild<QPlainTextEdit*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isReadOnly());
    EXPECT_EQ(tab.GetTemplateId(), 399);
}

TEST_F(NameplateTabTest, EachNewSelectionFillsTheFormOnce)
{
    select(QStringLiteral("A"), pathA);
    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(fills(), 1);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-A\nCompany: ACME"));

    select(QStringLiteral("B"), pathB);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-B\nCompany: ACME"));
    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(fills(), 3);
    EXPECT_EQ(tab.GetShownFile(), pathA);

    // A name that differs in case only is another file.
    select(QStringLiteral("a"), pathLowerA);
    EXPECT_EQ(fills(), 4);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-a\nCompany: ACME"));

    select(QString(), QString());
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(tab.GetShownFile(), QString());
    EXPECT_EQ(fills(), 4);

    ZEMISendMessage(message::kGraphFileSelected, nullptr);
    EXPECT_EQ(fills(), 4);
}

TEST_F(NameplateTabTest, ClosingEmptiesTheFormOnlyForTheFileShown)
{
    select(QStringLiteral("A"), pathA);
    const QString shown = text();
    ASSERT_FALSE(shown.isEmpty());

    closeFile(QStringLiteral("B"));
    EXPECT_EQ(text(), shown);
    EXPECT_EQ(tab.GetShownFile(), pathA);

    closeFile(QStringLiteral("A"));
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(tab.GetShownFile(), QString());

    select(QStringLiteral("A"), pathA);
    EXPECT_EQ(text(), shown);
    EXPECT_EQ(fills(), 2);
}

TEST_F(NameplateTabTest, AReloadReadsTheFileShownAgain)
{
    tab.ReloadNameplate();
    EXPECT_EQ(fills(), 0);
    select(QStringLiteral("A"), pathA);
    writeFile(QStringLiteral("A.zemi"), "SN-A2");
    tab.ReloadNameplate();
    EXPECT_EQ(fills(), 2);
    EXPECT_EQ(text(), QStringLiteral("SerialNumber: SN-A2\nCompany: ACME"));
}

} // namespace
