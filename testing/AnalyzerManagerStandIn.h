#pragma once

// A stand-in of the analyzer library's manager for the main window's tests: it offers a fixed
// list of analyzers, asks the main window to choose among them and records what the window
// tells it. The analyzers record every call and build their panel from the real GUI items: a
// frameless root holding one framed group with a grid in it.

#include "analyzer/IBaseAnalyzer.h"
#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace testing_kit {

// One analyzer. Its calls go into the journal it is given as "<name>.<call>", flags as "(0)" or
// "(1)"; the reports of its items are kept apart with what they carried.
class RecordingAnalyzer : public IBaseAnalyzer, public IBaseGuiManager
{
public:
    struct GuiReport
    {
        IBaseGuiItem* item = nullptr;
        ZmGuiItemMessage message;
    };

    RecordingAnalyzer(const QString& name, bool hasSettings, QStringList& journal);
    ~RecordingAnalyzer();
    RecordingAnalyzer(const RecordingAnalyzer&) = delete;
    RecordingAnalyzer& operator=(const RecordingAnalyzer&) = delete;

    QString GetName() override { return m_name; }
    QString GetGuid() override;
    void OnTabActivate(bool active) override;
    void ShowDialogs(bool show) override;
    void ShowErrorCurve(bool show) override;
    IBaseGuiItem* GetPanel() override { return m_root; }
    void CreatePanel(QWidget* host) override;
    void DestroyPanel() override;
    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    void OnPanelSize() override;
    bool Start() override;
    void Stop() override;
    void ShowSettings(QWidget* parent) override;
    bool HasSettings() override { return m_hasSettings; }
    IBaseAnalyzer* CreateInstance() override { return nullptr; }
    void Release() override {}

    void OnCreateGuiItems(IBaseGuiItem*, IBaseGuiItem*) override {}
    void OnInitGuiItems(IBaseGuiItem*, IBaseGuiItem*) override {}

    IBaseGuiItem* group() const { return m_group; }
    IBaseGuiItem* grid() const { return m_grid; }
    // The window CreatePanel was given last, the parents ShowSettings was given.
    QWidget* panelHost() const { return m_host; }
    QList<QWidget*> settingsParents;
    QList<GuiReport> reports;
    // The root's rectangle at each OnPanelSize.
    QList<QRect> rootRectsAtPanelSize;

private:
    void note(const QString& call);

    QString m_name;
    bool m_hasSettings;
    QStringList& m_journal;
    QPointer<QWidget> m_host;
    IBaseGuiItem* m_root = nullptr;
    IBaseGuiItem* m_group = nullptr;
    IBaseGuiItem* m_grid = nullptr;
};

// The manager: owns the analyzers and a flag per analyzer. "ANALYZER_ChangeAnalyzer" makes it ask
// for a choice as the real manager does. Activations, deactivations and settings changes go into
// the same journal as the analyzers' calls: "activate <name>", "deactivate <name>",
// "settings change".
class AnalyzerManagerStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(AnalyzerManagerStandIn)

public:
    struct Offer
    {
        QString name;
        bool hasSettings = false;
    };

    explicit AnalyzerManagerStandIn(const QList<Offer>& offers);
    ~AnalyzerManagerStandIn() override;

    RecordingAnalyzer* analyzer(int index) const;
    int count() const { return static_cast<int>(m_analyzers.size()); }
    // Sends "ANALYZER_SelectAnalyzer" with the analyzers and the flags; the flags keep what the
    // receiver wrote into them.
    bool select();

    QStringList journal;
    std::vector<unsigned char> flags;

private:
    void OnActivate(IZEMIDataItem* item);
    void OnDeactivate(IZEMIDataItem* item);
    void OnSettingsChange(IZEMIDataItem* item);
    void OnChangeAnalyzer(IZEMIDataItem* item);

    std::vector<std::unique_ptr<RecordingAnalyzer>> m_analyzers;
};

} // namespace testing_kit
