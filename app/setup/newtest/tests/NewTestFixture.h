#pragma once

// The new-test pages on the real bus with the file store and the legend: source files written by
// the test kit's builder into a temporary folder, the application's declarations in
// Properties.xml of a temporary application-data folder, scripted prompts and file choices, and
// the new-test command's calling order driven from the test.

#include "app/setup/nameplate/tests/NameplateFixture.h"
#include "app/setup/newtest/BaseTpl.h"
#include "app/setup/newtest/tests/NewTestStandIns.h"
#include "common/ui/FileChooser.h"
#include "testing/DataMessageRecorder.h"
#include "testing/PropertiesAnswerer.h"
#include "testing/RealLegend.h"
#include "testing/TestFiles.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <pugixml.hpp>

namespace newtest_test {

class NewTestFixture : public nameplate_test::NameplateFixture
{
protected:
    void SetUp() override
    {
        NameplateFixture::SetUp();
        ASSERT_TRUE(rig.attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(rig.attach(dataMessages));
        ASSERT_TRUE(rig.attach(properties));
        ASSERT_TRUE(rig.attach(standIns));
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            fileRequests.append(request);
            FileChoice choice;
            if (!chosenFiles.isEmpty())
                choice.paths = QStringList{chosenFiles.takeFirst()};
            choice.filterIndex = choice.paths.isEmpty() ? 0 : 1;
            return choice;
        });
    }

    void TearDown() override
    {
        SetFileChooser(std::move(m_previousChooser));
        legend.destroy();
        rig.tearDown();
        NameplateFixture::TearDown();
    }

    QString path(const QString& name) const { return QDir(folder()).filePath(name); }

    // The application's declarations, all text properties.
    void writeApplicationDeclarations(const QStringList& names) const
    {
        QByteArray text = "<?xml version=\"1.0\"?>\n<ZemicoreAppData><Declare><Properties>";
        for (const QString& name : names)
            text += "<Property name=\"" + name.toUtf8() + "\" type=\"String\"/>";
        text += "</Properties></Declare></ZemicoreAppData>\n";
        testing_kit::writeFile(path(QStringLiteral("Properties.xml")), text);
    }

    // Sweeps A (measured, Phase "A", one band from 20 Hz), B (no data, two bands) and C
    // (measured), nameplate Location "Sub", Object "T1" and the test date as the text
    // "2019-05-07".
    static testing_kit::SampleMeasurementFile sourceSample(bool withLocation = true)
    {
        testing_kit::SampleMeasurementFile sample;
        if (withLocation)
            sample.addNameplateText(QStringLiteral("Location"), QStringLiteral("Sub"));
        sample.addNameplateText(QStringLiteral("Object"), QStringLiteral("T1"));
        sample.addNameplateText(QStringLiteral("TestDate"), QStringLiteral("2019-05-07"));
        sample.addNameplateText(QStringLiteral("Company"), QStringLiteral("Grid Co"));
        testing_kit::SampleSweep& a = sample.addSweep(QStringLiteral("A"));
        a.properties = {{QStringLiteral("Phase"), QStringLiteral("A")}};
        a.bands = {testing_kit::SampleBand{20, 2000}};
        a.points = testing_kit::SampleMeasurementFile::points(4);
        testing_kit::SampleSweep& b = sample.addSweep(QStringLiteral("B"));
        b.bands = {testing_kit::SampleBand{30, 3000}, testing_kit::SampleBand{3000, 2e6}};
        testing_kit::SampleSweep& c = sample.addSweep(QStringLiteral("C"));
        c.bands = {testing_kit::SampleBand{40, 4000}};
        c.points = testing_kit::SampleMeasurementFile::points(3);
        return sample;
    }

    // Writes the sample with the declarations as "<folder>/<name>"; the path.
    QString writeSource(const testing_kit::SampleMeasurementFile& sample,
                        const QStringList& declarations = {QStringLiteral("Phase")},
                        const QString& name = QStringLiteral("src.zemi")) const
    {
        QByteArray declare = "<Declare><Properties>";
        for (const QString& declaration : declarations)
            declare += "<Property name=\"" + declaration.toUtf8() + "\" type=\"String\"/>";
        declare += "</Properties></Declare>\n";
        QByteArray text = sample.text();
        text.replace("<Zemicore>\n", "<Zemicore>\n" + declare);
        const QString file = path(name);
        testing_kit::writeFile(file, text);
        return file;
    }

    // A new file in the store, as the new-test command makes it: unsaved, its id its path.
    static QString createNewFile()
    {
        tagFILE_DATA file;
        file.fileId = QStringLiteral("new-test-file");
        file.path = file.fileId;
        ZEMISendMessage(message::kDataCreateFile, &file);
        EXPECT_TRUE(file.ok);
        return file.fileId;
    }

    static void closeFile(const QString& fileId)
    {
        tagFILE_DATA file;
        file.fileId = fileId;
        ZEMISendMessage(message::kDataCloseFile, &file);
    }

    // The command's steps after the sheet: a new file, the page's operations in order, the file
    // name, commit and close. False when a step refused (the file is closed unsaved then).
    bool runCommand(CBaseTpl& page, const QString& target)
    {
        const QString fileId = createNewFile();
        page.SetDataManager(nullptr);
        page.SetFileId(fileId);
        const bool written = page.Validate() && page.EditNameplate() && (page.CreateTest(), true)
                          && (documentsFolder = page.GetDocumentsFolder(), true) && page.SaveSettings()
                          && page.FocusTab();
        if (written) {
            tagFILE_DATA commit;
            commit.fileId = fileId;
            commit.path = target;
            ZEMISendMessage(message::kDataCommitFile, &commit);
            EXPECT_TRUE(commit.ok);
        }
        closeFile(fileId);
        return written;
    }

    // The texts (or attribute values) that the XPath selects in the file.
    static QStringList saved(const QString& file, const char* xpath)
    {
        pugi::xml_document document;
        const QByteArray bytes = testing_kit::readFile(file);
        if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
            return {QStringLiteral("<no XML>")};
        QStringList texts;
        for (const pugi::xpath_node& node : document.select_nodes(xpath))
            texts.append(QString::fromUtf8(node.node() ? node.node().text().get() : node.attribute().value()));
        return texts;
    }

    // Runs the dialog (or sheet) modally; the steps run once it shows.
    template <class Dialog>
    static int runModal(Dialog& dialog, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, &dialog, steps);
        return dialog.DoModal();
    }

    // Ends the modal dialog that opens next with the result.
    static void answerNextDialog(int result)
    {
        QTimer::singleShot(0, [result] {
            if (auto* dialog = qobject_cast<LYTLayoutDialog*>(QApplication::activeModalWidget()))
                dialog->EndDialog(result);
            else
                ADD_FAILURE() << "no dialog open";
        });
    }

    testing_kit::RealLegend legend;
    testing_kit::DataMessageRecorder dataMessages{legend};
    testing_kit::PropertiesAnswerer properties;
    NewTestStandIns standIns;
    QStringList chosenFiles;
    QList<FileChoiceRequest> fileRequests;
    QString documentsFolder;

private:
    FileChooser m_previousChooser;
};

} // namespace newtest_test
