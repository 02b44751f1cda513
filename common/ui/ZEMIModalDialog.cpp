/*
 * Shows an application-modal dialog without running a loop of its own: starting and stopping are
 * carried to the application's thread, where the window is built, shown and torn down. StartModal
 * returns once the dialog is up, not when it closes. Closing by the user and StopModal both end in
 * DestroyDialog, which undoes what ShowDialog did to the owner window. Nothing appears unless a
 * derived class fills the dialog in CreateContent and returns true.
 */
#include "common/ui/ZEMIModalDialog.h"

#include "common/bus/ZEMIRunOnThread.h"
#include "common/bus/ZEMISend.h"
#include "platform/ThreadHandOver.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

CZEMIModalDialog::CZEMIModalDialog() = default;

CZEMIModalDialog::CZEMIModalDialog(int templateId, QObject* parent)
    : m_templateId(templateId)
    , m_parent(parent)
{
}

CZEMIModalDialog::~CZEMIModalDialog()
{
    // From another thread this also waits until the calls queued for this object have run.
    CZEMIModalDialog::StopModal();
}

bool CZEMIModalDialog::StartModal()
{
    bool shown = false;
    // The call writes to a local by reference, so it must be waited for.
    RunOnMainThread([this, &shown] { shown = ShowDialog(); }, true);
    return shown;
}

void CZEMIModalDialog::StopModal()
{
    RunOnMainThread([this] { DestroyDialog(false); }, true);
}

void CZEMIModalDialog::SetParentWnd(QObject* parent)
{
    m_parentOverride = parent;
}

bool CZEMIModalDialog::CreateContent(QDialog*)
{
    return false;
}

int CZEMIModalDialog::GetTemplateId() const
{
    return m_templateId;
}

QDialog* CZEMIModalDialog::GetDialog() const
{
    return m_dialog;
}

void CZEMIModalDialog::RunOnMainThread(std::function<void()> call, bool wait) const
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    if (app->thread() == QThread::currentThread()) {
        // Waiting here for a queued call would block the very thread that has to run it.
        call();
        return;
    }
    if (wait) {
        // Waits on our own event rather than Qt's blocking call, so that the call is also
        // released on the main thread and nothing of it is touched here afterwards.
        ZEMIRunOnThreadOf(app, call);
        return;
    }
    QMetaObject::invokeMethod(app, platform::HandedOverCall(std::move(call)), Qt::QueuedConnection);
}

QWidget* CZEMIModalDialog::FindParent() const
{
    if (m_parentOverride)
        return qobject_cast<QWidget*>(m_parentOverride.data());
    QObject* parent = m_parent ? m_parent.data() : ZEMIGetMainWnd();
    auto* widget = qobject_cast<QWidget*>(parent);
    return widget != nullptr ? widget->window() : nullptr;
}

bool CZEMIModalDialog::ShowDialog()
{
    // A second start builds nothing and reports the existing dialog's visibility.
    if (m_dialog)
        return m_dialog->isVisible();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;

    QWidget* owner = FindParent();
    auto* dialog = new QDialog(owner);
    if (!CreateContent(dialog)) {
        delete dialog;
        return false;
    }
    m_dialog = dialog;
    m_owner = owner;
    // Escape or closing the window ends the dialog as StopModal would.
    QObject::connect(dialog, &QDialog::finished, dialog, [this] { DestroyDialog(true); });
    // Remembers whether the owner was enabled, so that one already disabled stays disabled after
    // this dialog ends.
    m_ownerDisabled = owner != nullptr && owner->isEnabled();
    if (m_ownerDisabled) {
        owner->setEnabled(false);
        // A window stays usable although its owner is disabled.
        dialog->setEnabled(true);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog->isVisible();
}

void CZEMIModalDialog::DestroyDialog(bool fromDialogItself)
{
    QDialog* dialog = m_dialog;
    if (dialog == nullptr)
        return;
    // Cleared first, so that a call arriving during the teardown finds nothing to do.
    m_dialog = nullptr;
    QObject::disconnect(dialog, &QDialog::finished, dialog, nullptr);
    // Read before hiding, which would take the active state away.
    const bool wasActive = QApplication::activeWindow() == dialog;
    dialog->hide();
    if (m_owner && m_ownerDisabled)
        m_owner->setEnabled(true);
    if (m_owner && wasActive)
        m_owner->activateWindow();
    m_owner = nullptr;
    m_ownerDisabled = false;
    // When the dialog's own signal led here, the dialog is still on the call stack, so its
    // deletion is left to the event loop.
    if (fromDialogItself)
        dialog->deleteLater();
    else
        delete dialog;
}
