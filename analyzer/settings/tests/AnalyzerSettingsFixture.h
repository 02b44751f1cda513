#pragma once

#include "analyzer/tests/InertAnalyzer.h"

// A temporary application-data folder for the analyzer settings file, scripted message boxes,
// and small helpers to write and read the file.

#include "analyzer/IBaseAnalyzer.h"
#include "analyzer/settings/AnalyzerSettings.h"

#include "common/settings/ZEMIAppValues.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>

#include <gtest/gtest.h>

inline tagFREQBAND settingsBand(const QString& label, double minFreq, double maxFreq)
{
    tagFREQBAND result;
    result.strLabel = label;
    result.dMinFreq = minFreq;
    result.dMaxFreq = maxFreq;
    return result;
}

inline FreqBandArray defaultsOf(int technique)
{
    FreqBandArray bands;
    AddDefaultBands(bands, technique);
    return bands;
}

class AnalyzerSettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(m_dir.path());
    }
    void TearDown() override { SetZmAppDataDir(m_previousAppData); }

    QString settingsPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("Analyzer.xml")); }
    QString folder() const { return m_dir.path(); }

    void writeSettings(const QByteArray& bytes) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The document "<ZemicoreAnalyzer><XCorrAnalyzer version="2">" + inner + closing tags.
    void writeXCorr(const QByteArray& inner) const
    {
        writeSettings("<ZemicoreAnalyzer><XCorrAnalyzer version=\"2\">" + inner + "</XCorrAnalyzer></ZemicoreAnalyzer>");
    }
    QByteArray settingsBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool settingsExist() const { return QFile::exists(settingsPath()); }

    // The element the XPath names in the saved file, as the store's XML layer reads it.
    ZemiXML::XmlNode select(const QString& xpath) const
    {
        ZemiXML::XmlDocument document;
        EXPECT_TRUE(ZemiXML::LoadDocument(document, settingsPath()));
        return ZemiXML::SelectSingleNode(document, xpath);
    }
    QString textAt(const QString& xpath) const { return ZemiXML::GetChildText(select(xpath)); }

    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();

private:
    QTemporaryDir m_dir;
    QString m_previousAppData;
};

inline bool sameBands(const FreqBandArray& a, const FreqBandArray& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(*a[i] == *b[i]))
            return false;
    }
    return true;
}

// An analyzer that only has a name, the one thing the settings dialogs ask of it.
class NamedAnalyzerStandIn : public InertAnalyzer
{
public:
    QString GetName() override { return QStringLiteral("Test analyzer"); }
};

// Runs the action once the modal loop that the call starts is running; a dialog the action leaves
// open is closed with Escape afterwards, so a failing check never hangs the test.
inline void whileModal(const std::function<void()>& action, const std::function<void()>& run)
{
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        action();
        if (modal != nullptr && QApplication::activeModalWidget() == modal)
            modal->close();
    });
    run();
}
