#pragma once

// The dialogs of the graphs' settings on the real bus: measurement files on disk opened through
// the open helper into the real legend, the file store writing them back, and the models window
// with its registry, in a host widget. The data manager records every broadcast in order.

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/ControlIds.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/ResourceBundle.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/TestFiles.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <pugixml.hpp>

// Every broadcast in order with the width it carried (0 for messages without one).
class WidthTrafficDataManager : public CZEMIComDataManager
{
public:
    struct Sent
    {
        QString name;
        int width = 0;
        bool operator==(const Sent&) const = default;
    };

    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override
    {
        int width = 0;
        if (data != nullptr) {
            if (name == QLatin1String(message::kGraphSetDefaultWidth))
                width = *static_cast<int*>(data);
            else if (name == QLatin1String(message::kGraphSetSweepWidth)
                     || name == QLatin1String(message::kZemiSaveSweepWidth))
                width = static_cast<tagSWEEPWIDTH_DATA*>(data)->width;
        }
        sent.append(Sent{name, width});
        return CZEMIComDataManager::SendMessageW(name, param, data, sender, kind);
    }

    QStringList names() const
    {
        QStringList result;
        for (const Sent& s : sent)
            result.append(s.name);
        return result;
    }

    QList<Sent> sent;
};

class GraphDialogBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rig.emplace(m_dm = new WidthTrafficDataManager());
        ASSERT_TRUE(m_rig->addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig->addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(m_rig->attach(legend));
        ASSERT_TRUE(legend.create());
        m_modelsHost.resize(400, 100);
        const QRect area(0, 0, 400, 50);
        m_models = ZmCreateModelsCtrl(&area, &m_modelsHost, 1113, 0x10000000);
        auto* window = m_modelsHost.findChild<CKModelsCtrl*>(platform::controlName(1113));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(m_rig->attach(*window));
    }

    void TearDown() override
    {
        if (m_models != nullptr)
            m_models->Destroy();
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

    template <class Widget = QWidget>
    static Widget* control(const QWidget& dialog, int id)
    {
        auto* widget = dialog.findChild<Widget*>(platform::controlName(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }

    testing_kit::ScopedConfig config;
    // The dialogs' icons and pictures.
    testing_kit::ScopedResourceBundle resources;
    WidthTrafficDataManager* m_dm = nullptr;
    testing_kit::RealLegend legend;
    QTemporaryDir m_dir;

private:
    std::optional<testing_kit::BusRig> m_rig;
    QWidget m_modelsHost;
    IKModelsCtrl* m_models = nullptr;
};
