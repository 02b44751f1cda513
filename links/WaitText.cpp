#include "WaitText.h"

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
    m_shown = true;
    if (auto sink = links::currentSink())
        sink->waitShown(this, text);
}

void CLinkWaitDialog::Close()
{
    if (!m_shown.exchange(false))
        return;
    if (auto sink = links::currentSink())
        sink->waitClosed(this);
}

bool CLinkWaitDialog::IsShown() const
{
    return m_shown;
}
