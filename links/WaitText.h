#pragma once

#include <QtCore/QString>

#include <atomic>
#include <memory>

namespace links {

// Where the texts of the link's wait dialogs go. Calls come from any thread.
class WaitTextSink
{
public:
    virtual ~WaitTextSink() = default;
    // A wait dialog opened or changed its text.
    virtual void waitShown(const void* dialog, const QString& text) = 0;
    virtual void waitClosed(const void* dialog) = 0;
};

// Installs a sink and returns the one it replaces; null installs none (the texts go nowhere).
std::shared_ptr<WaitTextSink> installWaitTextSink(std::shared_ptr<WaitTextSink> sink);

} // namespace links

// A wait dialog of the link: while it is shown its text goes to the installed sink. Closed by
// its destructor when still shown.
class CLinkWaitDialog
{
public:
    CLinkWaitDialog() = default;
    ~CLinkWaitDialog();
    CLinkWaitDialog(const CLinkWaitDialog&) = delete;
    CLinkWaitDialog& operator=(const CLinkWaitDialog&) = delete;

    // Opens the dialog when it is closed and shows the text.
    void SetMessage(const QString& text);
    // Does nothing when the dialog is closed.
    void Close();
    bool IsShown() const;

private:
    // The link's own dialog is opened and closed from more than one thread.
    std::atomic<bool> m_shown{false};
};
