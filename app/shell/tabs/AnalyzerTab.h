#pragma once

#include "app/shell/tabs/BaseViewTab.h"

#include <QtCore/QString>

class IBaseAnalyzer;
class ZmGuiItemEvent;

// The page of one active analyzer: it starts the analyzer with the page, gives the analyzer's
// result panel the page's client area on every resize, hands the reports of the panel's
// controls to the owners of their items, and stops the analyzer when the page ends.
//
// The analyzer is borrowed: the analyzer manager owns it and keeps it until after the main
// dialog has removed the page (deactivation or the close), so the page never outlives it.
class CAnalyzerTab : public CBaseViewTab
{
public:
    static constexpr int kTemplate = 237;

    explicit CAnalyzerTab(QWidget* parent);
    // Ends the page (DestroyPage) when nobody did before.
    ~CAnalyzerTab() override;

    void SetAnalyzer(IBaseAnalyzer* analyzer) { m_pAnalyzer = analyzer; }
    IBaseAnalyzer* GetAnalyzer() const { return m_pAnalyzer; }

    // The page window's creation: starts the analyzer. True when there is none to start or it
    // started.
    bool Create();
    // Lets the analyzer build its panel on the page and gives the panel the page's area.
    void CreatePanel();
    // Hands a report of a panel control to the owner of its item; false when no item with an
    // owner has that control, true as well when the panel has no items at all.
    bool RouteGuiItemCommand(const ZmGuiItemEvent& event);

    void OnTabActivate(bool active) override;
    QString GetIdent() override;
    QString GetClassName() override;
    bool IsClass(const QString& className) override;
    void ShowDialogs(bool show) override;
    void ShowErrorCurve(bool show) override;
    bool HasAxisPresets() override { return false; }
    void ApplyPreset(tagTABSETTINGS*) override {}
    void CapturePreset(tagTABSETTINGS*) override {}
    int GetGraphType(int) override { return -1; }
    int GetGraphCount() override { return 0; }
    IKGraphCtrl* GetGraph(int) override { return nullptr; }
    // Destroys the panel and stops the analyzer, once; the page window itself stays for its
    // owner to delete. True.
    bool DestroyPage() override;
    QString GetLineName(int index) override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The panel's root takes the client rectangle and lays its children out; then the analyzer
    // is told.
    void FitPanel();

    IBaseAnalyzer* m_pAnalyzer = nullptr;
    bool m_bEnded = false;
};
