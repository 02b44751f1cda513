#pragma once

#include "app/shell/tabs/BaseViewTab.h"
#include "common/bus/ZEMIDataClient.h"
#include "platform/controls/layout/LayoutMgr.h"

#include <QtCore/QLibrary>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <vector>

struct tagGRAPH_TYPE;
struct tagVIEW_SETTINGS;

// Control ids of a custom tab's first graph: type caption, description caption, graph control.
// Each further graph takes the next three.
inline constexpr unsigned kCustomTabFirstTypeCaptionId = 233;
inline constexpr unsigned kCustomTabFirstDescriptionId = 234;
inline constexpr unsigned kCustomTabFirstGraphId = 235;
inline constexpr int kCustomTabTemplate = 225;

// The view tab of one graph view: its graphs stacked from top to bottom, each under a row with
// its type and its description. The tab is a bus client so that it can send; every graph control
// is a bus client of its own.
class CCustomTab : public DataClientWindow<CBaseViewTab>
{
    ZEMI_DECLARE_SUBMAP(CCustomTab)

public:
    explicit CCustomTab(QWidget* parent);
    ~CCustomTab() override;

    // Takes the view's path and builds a graph for every graph of the view, in order; false at
    // the first that cannot be made (the ones before stay).
    bool SetView(const tagVIEW_SETTINGS* view);
    bool CreateGraph(const tagGRAPH_TYPE* graph, int type);
    // Ends every graph and its captions; the next graph takes the first ids again.
    void RemoveGraphs();
    QString GetViewPath() const { return m_viewPath; }

    void OnTabActivate(bool active) override;
    QString GetIdent() override { return m_ident; }
    QString GetClassName() override;
    bool IsClass(const QString& className) override;
    void ShowDialogs(bool show) override;
    void ShowErrorCurve(bool show) override;
    bool HasAxisPresets() override { return true; }
    void ApplyPreset(tagTABSETTINGS* preset) override;
    void CapturePreset(tagTABSETTINGS* preset) override;
    int GetGraphType(int index) override;
    int GetGraphCount() override;
    IKGraphCtrl* GetGraph(int index) override;
    bool DestroyPage() override;
    QString GetLineName(int index) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A graph control with its captions. The control is ended only while its window stands.
    struct Graph
    {
        IKGraphCtrl* control = nullptr;
        QPointer<QWidget> window;
        QPointer<QLabel> typeCaption;
        QPointer<QLabel> descriptionCaption;
        int type = 0;
    };

    bool loadGraphLibrary();
    QLabel* makeCaption(const QString& text, unsigned id, int width, Qt::Alignment alignment);
    static void endGraph(Graph& graph);
    void endAllGraphs();
    void resetIds();
    void layOut();
    void sendToGraphs(const char* name, bool show);

    QLibrary m_graphLibrary;
    unsigned m_nextTypeCaptionId = kCustomTabFirstTypeCaptionId;
    unsigned m_nextDescriptionId = kCustomTabFirstDescriptionId;
    unsigned m_nextGraphId = kCustomTabFirstGraphId;
    QString m_viewPath;
    QString m_ident;
    std::vector<Graph> m_graphs;
    std::vector<QString> m_lineNames;
    LYTLayoutMgr m_layout;
};
