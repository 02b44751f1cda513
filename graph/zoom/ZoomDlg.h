#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class CKGraph;

// The dialog templates of the zoom window and of the difference (error curve) window.
constexpr int ZOOM_DIALOG_TEMPLATE = 178;
constexpr int DIFFERENCE_DIALOG_TEMPLATE = 187;
// The control id of the graph inside a zoom dialog.
constexpr int ZOOM_GRAPH_CONTROL_ID = 1231;

// A modeless window with a graph of its own, which its owner graph feeds: the zoomed part of the
// owner's graph, or the difference of its first two shown curves. Its caption always starts with
// "Zoom Window" (translated); it becomes visible only while its owner lets it (Show); closing it
// clears the owner's zoom rectangle.
class CZoomDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    // Numbers the dialog ("ZoomDlg<n>", from 1, process-wide) for its stored placement.
    explicit CZoomDlg(int templateId, QWidget* parent = nullptr);
    ~CZoomDlg() override;

    // Lets the window show (or hides it) and shows or hides it when it exists.
    void Show(bool show);
    bool IsShownFlag() const { return m_shown; }
    CKGraph* GetGraph() const { return m_graph.get(); }
    // The graph that made the dialog; it outlives the dialog, which it deletes.
    void SetOwner(CKGraph* owner);
    CKGraph* GetOwner() const { return m_owner; }
    int GetInstanceNumber() const { return m_instanceNumber; }
    QString GetBaseTitle() const { return m_baseTitle; }

    void setVisible(bool visible) override;

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CZoomDlg(int templateId, QWidget* parent, int instanceNumber);
    // The caption for a text given: the base title alone, or "<base title>: <text>".
    QString CaptionFor(const QString& text) const;

    int m_instanceNumber;
    bool m_shown = false;
    QString m_baseTitle;
    std::unique_ptr<CKGraph> m_graph;
    QPointer<CKGraph> m_owner;
};
