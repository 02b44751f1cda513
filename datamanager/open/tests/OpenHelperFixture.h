#pragma once

// The open helper registered as helper manager 0 beside the file store, with the legend
// stand-in on the bus, and reading of saved files by XPath.

#include "datamanager/tests/FileStoreFixture.h"

#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "testing/BusStandIns.h"

#include <QtCore/QFileInfo>

#include <pugixml.hpp>

class OpenHelperTest : public FileStoreTest
{
protected:
    void SetUp() override
    {
        FileStoreTest::SetUp();
        ASSERT_TRUE(m_rig.addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(m_rig.attach(legend));
    }

    // The legend's key of the sweep of that name.
    QString keyOf(const QString& name) const
    {
        for (const auto& sweep : legend.sweeps) {
            if (sweep.name == name)
                return sweep.key;
        }
        ADD_FAILURE() << "the legend holds no sweep " << name.toStdString();
        return {};
    }

    // The saved file, parsed.
    static std::unique_ptr<pugi::xml_document> parse(const QString& filePath)
    {
        auto document = std::make_unique<pugi::xml_document>();
        const QByteArray bytes = read(filePath);
        EXPECT_TRUE(document->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
        return document;
    }

    // The texts of the nodes the XPath selects, in document order.
    static QStringList select(const pugi::xml_document& document, const QString& xpath)
    {
        QStringList texts;
        for (const pugi::xpath_node& node : document.select_nodes(xpath.toUtf8().constData()))
            texts.append(QString::fromUtf8(node.node() ? node.node().text().get() : node.attribute().value()));
        return texts;
    }

    static QStringList select(const QString& filePath, const QString& xpath) { return select(*parse(filePath), xpath); }

    testing_kit::LegendStandIn legend;
};
