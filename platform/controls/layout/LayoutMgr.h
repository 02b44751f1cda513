#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

// The layout manager of the dialogs: a tree of panes whose leaves are controls, gaps and
// fillers. A pane stacks its children along its orientation; every size is computed by plain
// arithmetic from the host's client rectangle each time the layout is updated, so a derived
// class may move controls after the update and the next update puts them back in place.
//
// Resize modes are bit flags: a set bit fixes that side, a clear one lets the child grow.
namespace lyt {

enum Orientation { HORIZONTAL = 0, VERTICAL = 1 };

enum ResizeMode {
    GREEDY = 0,       // grows both ways
    FIXED_WIDTH = 1,  // keeps its width, grows in height
    FIXED_HEIGHT = 4, // keeps its height, grows in width
    NORESIZE = 5,     // keeps its size
};

// Sizes given as 0 mean "the control's size at the time of the call"; minimum sizes given as
// -1 mean "the control's own minimum" on a side that grows and the size on a side that is fixed.
inline constexpr int kSizeOfControl = 0;
inline constexpr int kMinimumOfControl = -1;

class LayoutNode;
class PaneNode;

} // namespace lyt

// A handle to one entry of the layout tree (a control, a gap, a filler or a pane).
class CPaneItem
{
public:
    CPaneItem() = default;
    explicit CPaneItem(std::shared_ptr<lyt::LayoutNode> node)
        : m_node(std::move(node))
    {
    }

    bool isNull() const { return m_node == nullptr; }
    const std::shared_ptr<lyt::LayoutNode>& node() const { return m_node; }

    // The least size this entry needs: fixed sides at their size, growing sides at their minimum.
    int GetMinWidth() const;
    int GetMinHeight() const;

protected:
    std::shared_ptr<lyt::LayoutNode> m_node;
};

// A handle to a pane; copies share the pane, so children added through any copy belong to it.
class CPane : public CPaneItem
{
public:
    CPane() = default;
    explicit CPane(std::shared_ptr<lyt::PaneNode> pane);

    // Appends the child (a null child is skipped) and answers the pane for the next one.
    CPane& operator<<(const CPaneItem& child);

    lyt::PaneNode* pane() const;
};

// The layout manager of one host widget. Controls are named by pointer or by their id (the
// child of the host whose objectName is "ctl<id>"); an id the host does not hold takes no place.
class LYTLayoutMgr
{
public:
    explicit LYTLayoutMgr(QWidget* host);
    virtual ~LYTLayoutMgr();
    LYTLayoutMgr(const LYTLayoutMgr&) = delete;
    LYTLayoutMgr& operator=(const LYTLayoutMgr&) = delete;

    // Starts a new layout; the previous one is dropped (the controls stay where they are).
    CPane CreateRoot(int orientation, int border = 0, int extraBorder = 0);
    CPane RootPane() const { return m_root; }

    // A pane: border is its margin, extra the gap between its children; a secondary size above 0
    // is the least size it takes across its orientation.
    CPane pane(int orientation, int resizeMode = lyt::GREEDY, int border = 0, int extraBorder = 0,
               int secondary = 0);
    // A pane framed by a control (a group box, say): the control covers the pane, the children
    // sit inside its border with topExtra more at the top (room for the frame's title).
    CPane paneCtrl(QWidget* frame, int orientation, int resizeMode = lyt::GREEDY, int border = 0,
                   int extraBorder = 0, int topExtra = 0, int secondary = 0);
    CPane paneCtrl(int frameId, int orientation, int resizeMode = lyt::GREEDY, int border = 0,
                   int extraBorder = 0, int topExtra = 0, int secondary = 0);

    CPaneItem item(QWidget* control, int resizeMode = lyt::GREEDY, int sizeX = lyt::kSizeOfControl,
                   int sizeY = lyt::kSizeOfControl, int sizeXMin = lyt::kMinimumOfControl,
                   int sizeYMin = lyt::kMinimumOfControl);
    CPaneItem item(int controlId, int resizeMode = lyt::GREEDY, int sizeX = lyt::kSizeOfControl,
                   int sizeY = lyt::kSizeOfControl, int sizeXMin = lyt::kMinimumOfControl,
                   int sizeYMin = lyt::kMinimumOfControl);
    // An empty gap of the given length along the orientation.
    CPaneItem itemFixed(int orientation, int size);
    // An empty filler that takes what is left along the orientation.
    CPaneItem itemGrowing(int orientation);

    // Places every control of the layout inside the host's client rectangle. Overrides run this
    // first and may then move controls of their own.
    virtual void UpdateLayout();
    // The host's client rectangle that the root fills.
    virtual QRect LayoutRect() const;

    QWidget* LayoutHost() const { return m_host; }
    // The child of the host with objectName "ctl<id>", or null.
    QWidget* ControlOfId(int controlId) const;

private:
    QPointer<QWidget> m_host;
    CPane m_root;
};
