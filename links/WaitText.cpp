/*
 * Shows the link's progress texts in a wait dialog and reports them to an optional sink. The first
 * text creates and opens a dialog, later ones reuse it, and closing drops it. The dialog pointer
 * and the global sink each have their own mutex, held only while the pointer is copied or
 * exchanged.
 */
#include "links/WaitText.h"

#include "common/ui/ZEMIWaitDialog.h"

#include <mutex>

namespace links {

namespace {

std::mutex g_sinkMutex;
std::shared_ptr<WaitTextSink> g_sink;

std::shared_ptr<WaitTextSink> currentSink()
{
    std::lock_guard lock(g_sinkMutex);
    return g_sink;
}

} // namespace

std::shared_ptr<WaitTextSink> installWaitTextSink(std::shared_ptr<WaitTextSink> sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

} // namespace links

CLinkWaitDialog::~CLinkWaitDialog()
{
    Close();
}

void CLinkWaitDialog::SetMessage(const QString& text)
{
    std::shared_ptr<CZEMIWaitDialog> dialog;
    bool opening = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_dialog) {
            m_dialog = std::make_shared<CZEMIWaitDialog>();
            opening = true;
        }
        dialog = m_dialog;
    }
    // Showing waits for the main thread, so it happens outside the lock; the dialog keeps no text
    // set before it shows.
    if (opening)
        dialog->StartModal();
    dialog->SetMessage(text);
    if (auto sink = links::currentSink())
        sink->waitShown(this, text);
}

void CLinkWaitDialog::Close()
{
    std::shared_ptr<CZEMIWaitDialog> dialog;
    {
        std::lock_guard lock(m_mutex);
        // The move leaves the member null, so of two concurrent calls only one stops the dialog,
        // and the next text opens a new one.
        dialog = std::move(m_dialog);
    }
    if (!dialog)
        return;
    dialog->StopModal();
    if (auto sink = links::currentSink())
        sink->waitClosed(this);
}
