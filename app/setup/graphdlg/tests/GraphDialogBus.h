#pragma once

// The dialogs of the graphs' settings on the real bus with the real main dialog, started in a
// temporary application-data folder: its helper managers (the open helper reading measurement
// files from disk into the real legend, the file store writing them back), its models window with
// the registry and the built-in models, and its handlers that run the dialogs the graph library
// asks for. The data manager records every broadcast in order.

#include "app/shell/main/MainDlg.h"
#include "app/shell/program/App.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "platform/ControlIds.h"
#include "testing/BusRig.h"
#include "testing/MainDialogSession.h"
#include "testing/ModalSteps.h"
#include "testing/RealLegend.h"
#include "testing/RecordingDataManager.h"
#include "testing/ResourceBundle.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TestFiles.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>

// Every broadcast in order with the number it carried as it was sent: the width of a width
// message, the graph type a type request asks for (0 for messages without one).
class TrafficDataManager : public testing_kit::RecordingDataManager
{
public:
    struct Sent
    {
        QString name;
        int number = 0;
        bool operator==(const Sent&) const = default;
    };

protected:
    void Record(const QString& name, int, void* data) override
    {
        int number = 0;
        if (data != nullptr) {
            if (name == QLatin1String(message::kGraphSetDefaultWidth)
                || name == QLatin1String(message::kGraphSelectGraphType))
                number = *static_cast<int*>(data);
            else if (name == QLatin1String(message::kGraphSetSweepWidth)
                     || name == QLatin1String(message::kZemiSaveSweepWidth))
                number = static_cast<tagSWEEPWIDTH_DATA*>(data)->width;
        }
        sent.append(Sent{name, number});
    }

public:
    QStringList names() const
    {
        QStringList result;
        for (const Sent& s : sent)
            result.append(s.name);
        return result;
    }

    // The numbers of the named broadcasts, in order.
    QList<int> numbersOf(const char* name) const
    {
        QList<int> numbers;
        for (const Sent& s : sent) {
            if (s.name == QLatin1String(name))
                numbers.append(s.number);
        }
        return numbers;
    }

    QList<Sent> sent;
};

class GraphDialogBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready());
        m_rig.emplace(m_dm = new TrafficDataManager());
        ASSERT_TRUE(m_rig->attach(legend));
        ASSERT_TRUE(legend.create());
        mainDialog = std::make_unique<CMainDlg>();
        ASSERT_TRUE(mainDialog->Create());
        ASSERT_TRUE(mainDialog->IsStarted());
    }

    void TearDown() override
    {
        mainDialog.reset();
        legend.closeAllFiles();
        legend.destroy();
        m_rig->tearDown();
    }

    // Joins a window of the test to the bus; it leaves at tear-down.
    template <class Window>
    bool attachToBus(Window& window)
    {
        return m_rig->attach(window);
    }

    // Writes the file and opens it through the open helper; its path.
    QString openFile(const testing_kit::SampleMeasurementFile& sample, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        testing_kit::writeFile(path, sample.text());
        tagOPENFILE_DATA open{false, path};
        EXPECT_TRUE(ZEMISendMessage(message::kZemiOpenFile, &open));
        return path;
    }

    QString sweepKey(const QString& name) const
    {
        for (const auto& sweep : legend.sweeps()) {
            if (sweep.name == name)
                return sweep.key;
        }
        ADD_FAILURE() << "the legend holds no sweep " << name.toStdString();
        return {};
    }

    QString fileKey(const QString& name) const
    {
        for (const auto& file : legend.files()) {
            if (file.name == name)
                return file.key;
        }
        ADD_FAILURE() << "the legend holds no file " << name.toStdString();
        return {};
    }

    // The texts the XPath selects in the file as it is on disk.
    static QStringList savedIn(const QString& path, const QString& xpath)
    {
        pugi::xml_document document;
        const QByteArray bytes = testing_kit::readFile(path);
        EXPECT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
        QStringList texts;
        for (const pugi::xpath_node& node : document.select_nodes(xpath.toUtf8().constData()))
            texts.append(QString::fromUtf8(node.node().text().get()));
        return texts;
    }

    // Runs the dialog modally; the steps run inside its modal loop.
    template <class Dialog>
    static int runModal(Dialog& dialog, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, &dialog, steps);
        return dialog.DoModal();
    }

    // Sends the request as the graph library does; the main dialog's handler runs the dialogs
    // it shows through the steps, each of which must be used.
    static void sendThroughMainDialog(const char* name, void* data, ModalSteps& steps)
    {
        ZEMISendMessage(name, data);
        EXPECT_TRUE(steps.exhausted()) << name << ": a dialog did not show";
        EXPECT_EQ(steps.unexpected, 0) << name << ": " << steps.shown.join(QLatin1Char(',')).toStdString();
    }

    // The same with the one dialog the handler shows.
    template <class Dialog>
    static void sendThroughMainDialog(const char* name, void* data, std::function<void(Dialog&)> step)
    {
        ModalSteps steps;
        steps.addFor<Dialog>(std::move(step));
        sendThroughMainDialog(name, data, steps);
    }

    template <class Widget = QWidget>
    static Widget* control(const QWidget& dialog, int id)
    {
        auto* widget = dialog.findChild<Widget*>(platform::controlName(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }

    // The configuration, application data, and the dialogs' icons and pictures.
    testing_kit::MainDialogSession session;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    CApp app;
    TrafficDataManager* m_dm = nullptr;
    testing_kit::RealLegend legend;
    QTemporaryDir m_dir;
    std::unique_ptr<CMainDlg> mainDialog;

private:
    std::optional<testing_kit::BusRig> m_rig;
};
