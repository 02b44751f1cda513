/*
 * Computes the rectangles of a host's controls from a tree of nodes and moves the controls there.
 * The manager's factory methods wrap nodes in handles, operator<< hangs them under a pane, and
 * UpdateLayout hands the host's rectangle to the root. Each pane then asks its children for their
 * minimums, divides its length and places them, so sizes come up the tree and rectangles go down.
 * Handles and parent panes share the nodes, while widgets are only watched through QPointer and
 * not owned.
 */
#include "platform/controls/layout/LayoutMgr.h"
#include "platform/ControlIds.h"

#include <algorithm>

namespace lyt {

// One entry of the layout tree. A side that the mode fixes is always given the entry's minimum
// on that side, so the minimum is all a parent needs to know.
class LayoutNode
{
public:
    explicit LayoutNode(int resizeMode)
        : m_mode(resizeMode)
    {
    }
    virtual ~LayoutNode() = default;

    bool fixesWidth() const { return (m_mode & FIXED_WIDTH) != 0; }
    bool fixesHeight() const { return (m_mode & FIXED_HEIGHT) != 0; }
    bool fixes(int orientation) const { return orientation == HORIZONTAL ? fixesWidth() : fixesHeight(); }

    // False for a control that is gone: it takes no place and no gap.
    virtual bool takesPlace() const { return true; }
    virtual QSize minimumSize() const = 0;
    virtual void place(const QRect& rect) = 0;

private:
    int m_mode;
};

namespace {

int along(const QSize& size, int orientation)
{
    return orientation == HORIZONTAL ? size.width() : size.height();
}

int across(const QSize& size, int orientation)
{
    return orientation == HORIZONTAL ? size.height() : size.width();
}

// The least size a control accepts: its own minimum when one was set, else its hint.
QSize controlMinimum(const QWidget& control)
{
    const QSize set = control.minimumSize();
    const QSize hint = control.minimumSizeHint();
    // Each side is decided alone: a set minimum of 80x0 with a hint of 60x22 gives 80x22. A
    // missing hint is -1 and counts as 0.
    return {set.width() > 0 ? set.width() : std::max(hint.width(), 0),
            set.height() > 0 ? set.height() : std::max(hint.height(), 0)};
}

// The control's size as the code gave it, or its preferred size when nobody sized it.
QSize controlSize(const QWidget& control)
{
    // Qt sets this attribute on resize and setGeometry, so a control placed by a layout answers
    // with its placed size from then on.
    if (control.testAttribute(Qt::WA_Resized))
        return control.size();
    const QSize hint = control.sizeHint();
    return hint.isValid() ? hint.expandedTo(control.minimumSize()) : control.size();
}

// An empty gap or filler: fixed sides have their size, growing sides need nothing.
class SpaceNode : public LayoutNode
{
public:
    SpaceNode(int resizeMode, QSize size)
        : LayoutNode(resizeMode)
        , m_size(size)
    {
    }
    QSize minimumSize() const override
    {
        return {fixesWidth() ? m_size.width() : 0, fixesHeight() ? m_size.height() : 0};
    }
    void place(const QRect&) override {}

private:
    QSize m_size;
};

// A leaf for one widget. The size for fixed sides is taken once, when the node is made, but the
// control's own minimum is read at each layout, so a changed hint counts at the next update.
class ControlNode : public LayoutNode
{
public:
    ControlNode(QWidget* control, int resizeMode, QSize size, QSize minimum)
        : LayoutNode(resizeMode)
        , m_control(control)
        , m_size(size)
        , m_minimum(minimum)
    {
    }
    // A deleted widget leaves its node in the tree; false makes the pane skip it.
    bool takesPlace() const override { return !m_control.isNull(); }
    QSize minimumSize() const override
    {
        if (m_control.isNull())
            return {};
        const QSize own = controlMinimum(*m_control);
        // A fixed side ignores the minimum. On a growing side a given 0 counts and lets it shrink
        // to nothing; a negative one falls back on the control's own.
        const int width = fixesWidth() ? m_size.width() : m_minimum.width() >= 0 ? m_minimum.width() : own.width();
        const int height = fixesHeight() ? m_size.height() : m_minimum.height() >= 0 ? m_minimum.height() : own.height();
        return {width, height};
    }
    void place(const QRect& rect) override
    {
        if (!m_control.isNull())
            m_control->setGeometry(rect);
    }

private:
    QPointer<QWidget> m_control;
    QSize m_size;
    QSize m_minimum;
};

// The lengths of the children along the pane: fixed ones keep their minimum, growing ones share
// the rest equally but never get less than their own minimum (which then leaves less for the
// others). A remainder of the integer division goes one pixel each to the first growing ones.
std::vector<int> shareLengths(const std::vector<int>& minimums, const std::vector<bool>& growing, int length)
{
    std::vector<int> lengths = minimums;
    std::vector<size_t> sharing;
    int rest = length;
    for (size_t i = 0; i < minimums.size(); ++i) {
        if (growing[i])
            sharing.push_back(i);
        else
            rest -= minimums[i];
    }
    bool settled = false;
    // Each round drops one child whose minimum exceeds the equal share and starts over, since the
    // share of the others has shrunk. Minimums 50, 10 and 10, all growing, in 91: the share is 30,
    // so 50 leaves and the rest is 41; the share of 20 then holds, giving 50, 21 and 20.
    while (!sharing.empty() && !settled) {
        const int share = rest / static_cast<int>(sharing.size());
        settled = true;
        for (auto it = sharing.begin(); it != sharing.end(); ++it) {
            if (minimums[*it] > share) {
                rest -= minimums[*it];
                sharing.erase(it);
                settled = false;
                break;
            }
        }
    }
    // Nobody shares when all are fixed or the space is too short: 50 and 50 in 60 stay at 50 each
    // and run past the pane. Going on would divide by zero.
    if (sharing.empty())
        return lengths;
    const int count = static_cast<int>(sharing.size());
    const int share = rest / count;
    const int remainder = rest - share * count;
    for (int k = 0; k < count; ++k)
        lengths[sharing[static_cast<size_t>(k)]] = share + (k < remainder ? 1 : 0);
    return lengths;
}

} // namespace

// Lays its children in a row or a column. It keeps its own place and gap in its parent even when
// its children are gone.
class PaneNode : public LayoutNode
{
public:
    PaneNode(int orientation, int resizeMode, int border, int extra, int topExtra, int secondary, QWidget* frame)
        : LayoutNode(resizeMode)
        , m_orientation(orientation == VERTICAL ? VERTICAL : HORIZONTAL)
        , m_border(std::max(border, 0))
        , m_extra(std::max(extra, 0))
        , m_topExtra(std::max(topExtra, 0))
        , m_secondary(std::max(secondary, 0))
        , m_frame(frame)
    {
    }

    void append(std::shared_ptr<LayoutNode> child) { m_children.push_back(std::move(child)); }

    // Adds the minimums along the pane and takes the largest across it. A horizontal pane with
    // children of 40x20 and 60x25, gap 5, border 10 and topExtra 12 needs 105x25 inside and 125x57
    // in all.
    QSize minimumSize() const override
    {
        const std::vector<LayoutNode*> children = placedChildren();
        int length = 0;
        int breadth = 0;
        for (LayoutNode* child : children) {
            const QSize minimum = child->minimumSize();
            length += along(minimum, m_orientation);
            breadth = std::max(breadth, across(minimum, m_orientation));
        }
        length += gapsOf(children.size());
        breadth = std::max(breadth, m_secondary);
        const QSize inner = m_orientation == HORIZONTAL ? QSize(length, breadth) : QSize(breadth, length);
        return inner + QSize(2 * m_border, 2 * m_border + m_topExtra);
    }

    void place(const QRect& rect) override
    {
        // setGeometry counts from the widget's parent, so the frame and the controls inside it are
        // expected as siblings in the host.
        if (!m_frame.isNull())
            m_frame->setGeometry(rect);
        const QRect inner = rect.adjusted(m_border, m_border + m_topExtra, -m_border, -m_border);
        const std::vector<LayoutNode*> children = placedChildren();
        std::vector<int> minimums;
        std::vector<bool> growing;
        for (LayoutNode* child : children) {
            minimums.push_back(along(child->minimumSize(), m_orientation));
            growing.push_back(!child->fixes(m_orientation));
        }
        // Negative when the borders and gaps alone exceed the rectangle; growing children then end
        // at their minimum.
        const int length = along(inner.size(), m_orientation) - gapsOf(children.size());
        const std::vector<int> lengths = shareLengths(minimums, growing, length);
        const int acrossOrientation = m_orientation == HORIZONTAL ? VERTICAL : HORIZONTAL;
        int position = m_orientation == HORIZONTAL ? inner.left() : inner.top();
        for (size_t i = 0; i < children.size(); ++i) {
            LayoutNode* child = children[i];
            // A growing child gets the full breadth even if its minimum is larger; a fixed one
            // keeps its own, at the top or left.
            const int breadth = child->fixes(acrossOrientation) ? across(child->minimumSize(), m_orientation)
                                                                : across(inner.size(), m_orientation);
            const QRect place = m_orientation == HORIZONTAL ? QRect(position, inner.top(), lengths[i], breadth)
                                                            : QRect(inner.left(), position, breadth, lengths[i]);
            child->place(place);
            position += lengths[i] + m_extra;
        }
    }

private:
    // The count is unsigned, so 0 - 1 would wrap without the test.
    int gapsOf(size_t count) const { return count > 1 ? m_extra * static_cast<int>(count - 1) : 0; }

    // Built anew on each call, so a control deleted since the last layout drops out.
    std::vector<LayoutNode*> placedChildren() const
    {
        std::vector<LayoutNode*> children;
        for (const auto& child : m_children)
            if (child->takesPlace())
                children.push_back(child.get());
        return children;
    }

    int m_orientation;
    int m_border;
    int m_extra;
    int m_topExtra;
    int m_secondary;
    QPointer<QWidget> m_frame;
    std::vector<std::shared_ptr<LayoutNode>> m_children;
};

} // namespace lyt

// --- handles ---------------------------------------------------------------------------------

int CPaneItem::GetMinWidth() const
{
    return m_node ? m_node->minimumSize().width() : 0;
}

int CPaneItem::GetMinHeight() const
{
    return m_node ? m_node->minimumSize().height() : 0;
}

CPane::CPane(std::shared_ptr<lyt::PaneNode> pane)
    : CPaneItem(std::move(pane))
{
}

lyt::PaneNode* CPane::pane() const
{
    // The constructors admit only a PaneNode or nothing, so the cast needs no check; an empty
    // handle gives null.
    return static_cast<lyt::PaneNode*>(m_node.get());
}

CPane& CPane::operator<<(const CPaneItem& child)
{
    // A pane inside itself would make minimumSize and place recurse without end.
    if (m_node && !child.isNull() && child.node() != m_node)
        pane()->append(child.node());
    return *this;
}

// --- LYTLayoutMgr ----------------------------------------------------------------------------

LYTLayoutMgr::LYTLayoutMgr(QWidget* host)
    : m_host(host)
{
}

LYTLayoutMgr::~LYTLayoutMgr() = default;

CPane LYTLayoutMgr::CreateRoot(int orientation, int border, int extraBorder)
{
    // The manager lets go of the old tree here; its nodes live on while a caller holds a handle.
    m_root = pane(orientation, lyt::GREEDY, border, extraBorder);
    return m_root;
}

CPane LYTLayoutMgr::pane(int orientation, int resizeMode, int border, int extraBorder, int secondary)
{
    return CPane(std::make_shared<lyt::PaneNode>(orientation, resizeMode, border, extraBorder, 0, secondary, nullptr));
}

CPane LYTLayoutMgr::paneCtrl(QWidget* frame, int orientation, int resizeMode, int border, int extraBorder,
                             int topExtra, int secondary)
{
    // Without its frame the pane still lays out its children.
    return CPane(std::make_shared<lyt::PaneNode>(orientation, resizeMode, border, extraBorder, topExtra, secondary,
                                                 frame));
}

CPane LYTLayoutMgr::paneCtrl(int frameId, int orientation, int resizeMode, int border, int extraBorder, int topExtra,
                             int secondary)
{
    return paneCtrl(ControlOfId(frameId), orientation, resizeMode, border, extraBorder, topExtra, secondary);
}

CPaneItem LYTLayoutMgr::item(QWidget* control, int resizeMode, int sizeX, int sizeY, int sizeXMin, int sizeYMin)
{
    // operator<< skips the null handle, so a missing control costs neither place nor gap.
    if (control == nullptr)
        return {};
    const QSize own = lyt::controlSize(*control);
    // Each side falls back alone: a control of 120x24 with sizeX 0 and sizeY 30 is stored as
    // 120x30.
    const QSize size(sizeX > 0 ? sizeX : own.width(), sizeY > 0 ? sizeY : own.height());
    return CPaneItem(std::make_shared<lyt::ControlNode>(control, resizeMode, size, QSize(sizeXMin, sizeYMin)));
}

CPaneItem LYTLayoutMgr::item(int controlId, int resizeMode, int sizeX, int sizeY, int sizeXMin, int sizeYMin)
{
    return item(ControlOfId(controlId), resizeMode, sizeX, sizeY, sizeXMin, sizeYMin);
}

CPaneItem LYTLayoutMgr::itemFixed(int orientation, int size)
{
    // The gap has no breadth, so the orientation must be that of the receiving pane. The pane's
    // spacing still applies on both sides: a gap of 10 with extraBorder 5 sets the neighbours 20
    // apart.
    const QSize gap = orientation == lyt::VERTICAL ? QSize(0, size) : QSize(size, 0);
    return CPaneItem(std::make_shared<lyt::SpaceNode>(lyt::NORESIZE, gap));
}

CPaneItem LYTLayoutMgr::itemGrowing(int orientation)
{
    // Grows along the orientation only; across it is a line of no thickness.
    const int mode = orientation == lyt::VERTICAL ? lyt::FIXED_WIDTH : lyt::FIXED_HEIGHT;
    // Shares the rest equally with other growing children, so one on each side of a fixed control
    // centres it.
    return CPaneItem(std::make_shared<lyt::SpaceNode>(mode, QSize(0, 0)));
}

void LYTLayoutMgr::UpdateLayout()
{
    // LayoutRect is virtual, so a derived class can keep part of the host free.
    if (!m_root.isNull() && !m_host.isNull())
        m_root.node()->place(LayoutRect());
}

QRect LYTLayoutMgr::LayoutRect() const
{
    return m_host.isNull() ? QRect() : m_host->rect();
}

QWidget* LYTLayoutMgr::ControlOfId(int controlId) const
{
    if (m_host.isNull())
        return nullptr;
    return m_host->findChild<QWidget*>(platform::controlName(controlId));
}
