#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QEvent;
class CZmBaseManager;

// The hidden window of a manager: zero size, control id 1, a child of the main window. It shows
// only while its manager allows it and hands every event to its manager first.
class CZmManagerWindow : public QWidget
{
public:
    CZmManagerWindow(CZmBaseManager* owner, QWidget* parent);
    ~CZmManagerWindow() override;

    void setVisible(bool visible) override;

private:
    friend class CZmBaseManager;
    bool event(QEvent* event) override;

    // The manager that made the window; it deletes the window before it goes itself, so it
    // outlives the window by construction. Cleared when only the base's part is left.
    CZmBaseManager* m_owner;
    bool m_showAllowed = false;
};

// Base of the hidden manager window of every library and plug-in the main program loads. The
// object owns its window: the main window may destroy the window first at shut-down (the
// QPointer then reads null), otherwise deleting the object destroys the live window.
class CZmBaseManager
{
public:
    CZmBaseManager();
    virtual ~CZmBaseManager();
    CZmBaseManager(const CZmBaseManager&) = delete;
    CZmBaseManager& operator=(const CZmBaseManager&) = delete;

    // Hooks around the window's creation and destruction; the base agrees to both.
    virtual bool OnCreateManager();
    virtual bool OnDestroyManager();
    // Makes the hidden window under the parent, or under the main window ("ZEMI_GetMainDialog")
    // when the parent is null; false without a parent or when the hook refuses.
    virtual bool CreateManager(QWidget* parent);
    // Runs the destroy hook; when it agrees, destroys the window.
    virtual bool DestroyManager();

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }

    // The live window, or null before creation and once it is destroyed.
    QWidget* GetManagerWindow() const { return m_window; }

protected:
    // An event of the window, before the window's own handling; true when it was taken.
    virtual bool OnManagerWindowEvent(QEvent* event);
    // The window is being destroyed, by its parent or by the manager; it is still alive here.
    virtual void OnManagerWindowDestroyed();
    // Destroys the window while the derived class is still whole; a derived destructor whose
    // hooks read its own members calls this first.
    void DestroyManagerWindow();

private:
    friend class CZmManagerWindow;

    bool m_bVisible = false;
    QPointer<CZmManagerWindow> m_window;
};
