#pragma once

// The report dialog on the real bus: measurement files opened through the open helper into the
// file store and the real legend (which answers for the selected file), view tabs of real graph
// controls from the graph library, a temporary folder standing in for the system's temporary
// folder, and recording stand-ins for the save dialog, the desktop's opener and the converter.

#include "app/setup/report/PrintReportDlg.h"
#include "app/shell/tabs/CustomTab.h"
#include "app/shell/views/ViewFiles.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/FileChooser.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ViewTabInterface.h"
#include "config/ZemiConfig.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "platform/FileOpener.h"
#include "testing/BusRig.h"
#include "testing/QuietGraphCtrl.h"
#include "testing/RealLegend.h"
#include "testing/ResourceBundle.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern "C" IZEMIHelperManager* CreateDataHelperManager();

namespace report_test {

// A view tab that lists the graph controls it is given, as the main window's tabs hand theirs
// out; an empty list is what the analyzer tabs give.
class ListedGraphsTab : public IBaseTab
{
public:
    std::vector<IKGraphCtrl*> graphs;

    void OnTabActivate(bool) override {}
    QString GetIdent() override { return QStringLiteral("listed"); }
    QString GetClassName() override { return QStringLiteral("ListedGraphsTab"); }
    bool IsClass(const QString& className) override { return className == GetClassName(); }
    void ShowDialogs(bool) override {}
    void ShowErrorCurve(bool) override {}
    bool HasAxisPresets() override { return false; }
    void ApplyPreset(tagTABSETTINGS*) override {}
    void CapturePreset(tagTABSETTINGS*) override {}
    int GetGraphType(int) override { return 0; }
    int GetGraphCount() override { return static_cast<int>(graphs.size()); }
    IKGraphCtrl* GetGraph(int index) override
    {
        return index >= 0 && index < GetGraphCount() ? graphs[static_cast<size_t>(index)] : nullptr;
    }
    bool DestroyPage() override { return true; }
};

// A graph control whose window answers the picture request by recording the size asked for and
// drawing a red frame-filling picture; or, without a window, one whose window could not be made.
class RecordingGraph : public DataClientWindow<QWidget>, public testing_kit::QuietGraphCtrl
{
    ZEMI_DECLARE_SUBMAP(RecordingGraph)

public:
    explicit RecordingGraph(bool hasWindow = true)
        : m_hasWindow(hasWindow)
    {
    }

    QList<QSize> requests;

    QWidget* GetHwnd() override { return m_hasWindow ? this : nullptr; }

    void OnReportMetaFile(IZEMIDataItem* item)
    {
        auto* request = static_cast<tagREPORTMETAFILE_DATA*>(item->GetData());
        requests.append(QSize(request->width, request->height));
        request->picture = std::make_unique<QPicture>();
        {
            QPainter painter(request->picture.get());
            painter.fillRect(0, 0, request->width, request->height, Qt::red);
        }
        request->picture->setBoundingRect(QRect(0, 0, request->width, request->height));
    }

private:
    bool m_hasWindow;
};

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_previousTempFolder = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(tempFolder()));
        qputenv("TMPDIR", tempFolder().toLocal8Bit());
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(rig.addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(rig.attach(legend));
        ASSERT_TRUE(legend.create());
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) { return answer(request); });
        m_previousOpener = platform::setFileOpener([this](const QString& path) { opened.append(path); });
    }

    void TearDown() override
    {
        SetReportConverterPath(QString());
        platform::setFileOpener(m_previousOpener);
        SetFileChooser(m_previousChooser);
        m_viewTab.reset();
        m_host.reset();
        legend.destroy();
        rig.tearDown();
        if (m_previousTempFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previousTempFolder);
    }

    // A folder of the test's own; the system's temporary folder stands in it.
    QString folder() const { return m_temp.path(); }
    QString tempFolder() const { return m_temp.filePath(QStringLiteral("tmp")); }
    QString pathIn(const QString& name) const { return m_temp.filePath(name); }
    QStringList tempFiles() const { return QDir(tempFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // Opens a measurement file whose nameplate holds the texts, in order; the legend selects it.
    QString openNameplate(const QList<QPair<QString, QString>>& texts)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("Sweep"));
        for (const auto& [name, text] : texts)
            sample.addNameplateText(name, text);
        const QString path = pathIn(QStringLiteral("T1.zemi"));
        EXPECT_TRUE(sample.write(path));
        tagOPENFILE_DATA open{false, path};
        EXPECT_TRUE(ZEMISendMessage(message::kZemiOpenFile, &open));
        QString fileId;
        ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
        EXPECT_FALSE(fileId.isEmpty()) << "the legend selected no file";
        return fileId;
    }

    // A custom view tab of real graph controls, each showing one red curve.
    CCustomTab& graphTab(int graphs)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        m_viewTab = std::make_unique<CCustomTab>(m_host.get());
        for (int index = 0; index < graphs; ++index) {
            tagGRAPH_TYPE type;
            type.description = QStringLiteral("Graph %1").arg(index + 1);
            EXPECT_TRUE(m_viewTab->CreateGraph(&type, 1));
            addRedCurve(m_viewTab->GetGraph(index)->GetHwnd());
        }
        return *m_viewTab;
    }

    static void addRedCurve(QWidget* window)
    {
        const QString curve = ZEMISendSingleMsg(window, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
        tagCOLORCURVE_DATA colour{curve, 0x000000FFu};
        ZEMISendSingleMessage(window, message::kGraphColorCurve, &colour);
        tagWIDTHCURVE_DATA width{curve, 4};
        ZEMISendSingleMessage(window, message::kGraphWidthCurve, &width);
        for (int step = 0; step <= 40; ++step) {
            tagXYCURVE_DATA point{curve, 20 * std::pow(10.0, step / 8.0), -40.0 + step};
            ZEMISendSingleMessage(window, message::kGraphAddXYCurve, &point);
        }
    }

    // A script standing in for the converter: the shell text after the line that records the
    // arguments, one per line, into "<folder>/arguments".
    QString converterScript(const QString& name, const QString& body) const
    {
        const QString path = pathIn(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + pathIn(QStringLiteral("arguments")).toUtf8() + "\"\n"
                   + body.toUtf8() + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList converterArguments() const
    {
        QFile file(pathIn(QStringLiteral("arguments")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text.split(u'\n');
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The text of a file written as UTF-16 little endian with its byte-order mark.
    static QString readUnicodeFile(const QString& path)
    {
        const QByteArray bytes = readFile(path);
        if (!bytes.startsWith("\xFF\xFE"))
            return QStringLiteral("<no byte-order mark>");
        return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }

    QList<QString> messagesAsked() const
    {
        QList<QString> texts;
        for (const auto& asked : prompts->asked())
            texts.append(asked.text);
        return texts;
    }

    testing_kit::ScopedConfig config;
    testing_kit::ScopedResourceBundle resources;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    testing_kit::RealLegend legend;
    // What the save and open dialogs answer, in order; a typed name without extension gets the
    // dialog's default one. Cancelled when none is left.
    QStringList answers;
    QList<FileChoiceRequest> requests;
    QStringList opened;

private:
    FileChoice answer(const FileChoiceRequest& request)
    {
        requests.append(request);
        if (answers.isEmpty())
            return {};
        QString path = answers.takeFirst();
        if (QFileInfo(path).suffix().isEmpty() && !request.defaultSuffix.isEmpty())
            path += u'.' + request.defaultSuffix;
        return FileChoice{{path}, 1};
    }

    QTemporaryDir m_temp;
    QByteArray m_previousTempFolder;
    FileChooser m_previousChooser;
    platform::FileOpener m_previousOpener;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<CCustomTab> m_viewTab;
};

} // namespace report_test
