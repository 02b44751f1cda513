#pragma once

// The open helper registered as helper manager 0 beside the file store, with the real legend on
// the bus (its sweep colours from the test's palette), and reading of saved files by XPath.

#include "datamanager/tests/FileStoreFixture.h"

#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "common/settings/ZEMIAppValues.h"
#include "testing/RealLegend.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <QtCore/QFileInfo>

#include <pugixml.hpp>

class OpenHelperTest : public FileStoreTest
{
protected:
    void SetUp() override
    {
        FileStoreTest::SetUp();
        ASSERT_TRUE(m_rig.addHelper(new CZEMIOpenHlpManager(), 0));
        writePalette();
        ASSERT_TRUE(m_rig.attach(legend));
        ASSERT_TRUE(legend.create());
    }

    void TearDown() override
    {
        legend.destroy();
        FileStoreTest::TearDown();
        SetZmAppDataDir(m_previousAppData);
    }

    // The sweep colours of the test's application data, in order (0x00BBGGRR).
    static QList<quint32> palette() { return {0x0000FF, 0x00C000, 0xFF0000, 0x00FFFF}; }

    // The legend's key of the sweep of that name.
    QString keyOf(const QString& name) const
    {
        for (const auto& sweep : legend.sweeps()) {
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

    testing_kit::RealLegend legend;

private:
    void writePalette()
    {
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(m_appData.path());
        QByteArray xml = "<ZemicoreAppData><SweepColor>";
        for (const quint32 colour : palette())
            xml += QStringLiteral("<Color>#%1%2%3</Color>")
                       .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                       .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                       .toUtf8();
        xml += "</SweepColor></ZemicoreAppData>";
        QFile file(m_appData.filePath(QStringLiteral("AppData.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    QTemporaryDir m_appData;
    QString m_previousAppData;
};
