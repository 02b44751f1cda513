#pragma once

#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

class QPainter;
class QStyleOptionTab;
class QTabBar;

namespace controls {
class TabStrip;
class TabPageArea;
} // namespace controls

// Sent (at once, same thread) to a tab control's output window when the user brings another
// page to the front: wParam = the index of the new front page, lParam = the index of the page
// that was in front before (-1 when there was none). A change made by the program sends nothing.
constexpr unsigned WM_TABSSL_PAGECHANGED = 0x0F50;

// A tab strip above the place where the pages show. The strip is a QTabBar; the pages show in
// the control's own page area under the strip, or in an output window given to the tab control.
//
// Drawing (`EnableDraw`):
//   DrawNone (0)  the style draws the tabs (the platform's own look);
//   DrawTabs (1)  the control draws its tabs itself, in the look of `CEnTabCtrl`;
//   DrawAll  (2)  as DrawTabs, and the page area (or a workspace bound to the control) gets a
//                 one-pixel frame in the control's frame colour.
class CBaseTabCtrl : public QWidget
{
    Q_OBJECT

public:
    enum DrawMode { DrawNone = 0, DrawTabs = 1, DrawAll = 2 };

    explicit CBaseTabCtrl(QWidget* parent = nullptr);
    ~CBaseTabCtrl() override;

    // Any other value counts as DrawNone.
    void EnableDraw(int mode);
    int GetDrawMode() const { return m_drawMode; }

    QTabBar* tabBar() const;

    // The frame around the pages in DrawAll mode; nothing in the other modes. A workspace that
    // hosts the pages calls this from its own painting.
    void DrawPageFrame(QPainter& painter, const QRect& rect) const;
    // The space the frame takes on every side of the page host.
    int PageFrameWidth() const;

signals:
    // The drawing mode or the look changed: hosts of the pages repaint and refit their pages.
    void lookChanged();

protected:
    // Draws one tab when the control draws its tabs; the option holds its rectangle, text,
    // state (State_Selected for the front tab) and palette.
    virtual void DrawTab(QPainter& painter, const QStyleOptionTab& option) const;

    // The control's own page area, under the strip.
    QWidget* ownPageArea() const;

private:
    friend class controls::TabStrip;

    controls::TabStrip* m_strip;
    controls::TabPageArea* m_area;
    int m_drawMode = DrawNone;
};

// The enhanced look of a control that draws its tabs.
//
// `EnableCustomLook` (flags, mask): the look bits named in mask take their values from flags, the
// others stay as they were, so a caller can switch single bits. The bits:
//   LookFlat      (0x1)  tabs framed by a thin line, without raised 3-D edges;
//   LookColour    (0x2)  tabs filled with the window colour rather than the button colour;
//   LookSelection (0x4)  the front tab is marked by a bar in the highlight colour on its top edge;
//   LookGradient  (0x8)  the tab fill runs from light at the top down to the fill colour.
// The look shows only while the control draws its tabs (EnableDraw 1 or 2); it is kept either way.
class CEnTabCtrl : public CBaseTabCtrl
{
    Q_OBJECT

public:
    enum LookFlag : unsigned {
        LookFlat = 0x1,
        LookColour = 0x2,
        LookSelection = 0x4,
        LookGradient = 0x8,
    };

    explicit CEnTabCtrl(QWidget* parent = nullptr);

    void EnableCustomLook(unsigned flags, unsigned mask);
    unsigned GetCustomLook() const { return m_look; }

protected:
    void DrawTab(QPainter& painter, const QStyleOptionTab& option) const override;

private:
    unsigned m_look = 0;
};

// A tab control with a page window for every tab.
//
// Pages are borrowed, never deleted: while a page belongs to the control it is a child of the
// page host (the output window when one is set, else the control's own page area), fills the
// host's contents rectangle and shows only while its tab is in front. `RemoveSSLPage` hides the
// page and gives it back to the parent it had when it was added. A page destroyed by its owner
// leaves its tab in place (GetSSLPage then answers null) until the owner removes the tab, so the
// index an owner looked up before destroying a page still names that tab.
//
// A tab change made by the user (a click on a tab, the keys of the strip) emits
// `activePageChanged` and, when an output window is set, sends it WM_TABSSL_PAGECHANGED.
// Changes made by the program (ActivateSSLPage, adding the first page, removing pages) signal
// nothing.
class CTabCtrlSSL : public CEnTabCtrl
{
    Q_OBJECT

public:
    explicit CTabCtrlSSL(QWidget* parent = nullptr);
    ~CTabCtrlSSL() override;

    // Appends a tab with the caption and the page; answers the new page's index, or -1 for no
    // page. The first page added comes to the front. The image is the index of a tab image;
    // the control keeps no image list, so it shows none.
    int AddSSLPage(const QString& caption, int image, CTabPageSSL* page);
    // False for an index outside the pages.
    bool RemoveSSLPage(int index);
    // Null for an index outside the pages or a page already destroyed.
    CTabPageSSL* GetSSLPage(int index) const;
    // The index of the front page; -1 without pages.
    int GetSSLActivePage() const;
    int GetSSLPageCount() const;
    // Brings the page to the front without signalling; false for an index outside the pages.
    bool ActivateSSLPage(int index);

    // The window the pages live in; null returns them to the control's own page area.
    void SetOutputWnd(QWidget* window);
    QWidget* GetOutputWnd() const { return m_output; }

signals:
    void activePageChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page
    {
        QPointer<CTabPageSSL> page;
        QPointer<QWidget> formerParent;
    };

    QWidget* pageHost() const;
    void releasePage(const Page& entry);
    void onOutputDestroyed();
    void fitPages();
    void showFrontPage();
    void onCurrentChanged(int index);

    std::vector<Page> m_pages;
    QPointer<QWidget> m_output;
    QMetaObject::Connection m_outputWatch;
    // The front page as last shown, for the "before" index of a user's change.
    int m_shownIndex = -1;
    // Set while the program changes the tabs, so that the strip's change is not the user's.
    bool m_changingByProgram = false;
};
