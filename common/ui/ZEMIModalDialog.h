#pragma once

#include <QtCore/QPointer>

#include <functional>

class QDialog;
class QObject;
class QWidget;

// A modal dialog that any thread may start, change and stop while the work goes on. The object
// itself is plain and may live on any thread; its QDialog lives on the main thread only. Calls
// from other threads are handed to the main thread: StartModal and StopModal wait for their
// answer, other changes are queued in order.
class CZEMIModalDialog
{
public:
    // A dialog without template, which never shows.
    CZEMIModalDialog();
    CZEMIModalDialog(int templateId, QObject* parent);
    virtual ~CZEMIModalDialog();
    CZEMIModalDialog(const CZEMIModalDialog&) = delete;
    CZEMIModalDialog& operator=(const CZEMIModalDialog&) = delete;

    // Shows the dialog application-modal, disables its parent and returns once it is visible;
    // false at once when the dialog has no content. True when it is shown already.
    virtual bool StartModal();
    // Destroys the dialog and enables and reactivates its parent; nothing without a dialog.
    virtual void StopModal();

    // The window that owns the dialog and is disabled while it shows, in place of the
    // constructor's parent (and of the main window when there is neither).
    void SetParentWnd(QObject* parent);

protected:
    // Builds the dialog's controls from the template and sets them up, on the main thread; false
    // when the dialog has no template.
    virtual bool CreateContent(QDialog* dialog);

    int GetTemplateId() const;
    // The dialog while it is shown; for the main thread only.
    QDialog* GetDialog() const;
    // Runs the call on the main thread: at once there, else queued behind earlier calls, or
    // blocking until it has run when `wait` is set.
    void RunOnMainThread(std::function<void()> call, bool wait) const;

private:
    bool ShowDialog();
    void DestroyDialog(bool fromDialogItself);
    QWidget* FindParent() const;

    int m_templateId = 0;
    QPointer<QObject> m_parent;
    QPointer<QObject> m_parentOverride;
    // Main thread only.
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
};
