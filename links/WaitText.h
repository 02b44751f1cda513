#pragma once

#include <QtCore/QString>

#include <memory>
#include <mutex>

class CZEMIWaitDialog;

namespace links {

// Sees the texts of the link's wait dialogs and their closing, from any thread; tests record
// them through it.
class WaitTextSink
{
public:
    virtual ~WaitTextSink() = default;
    // A wait dialog opened or changed its text.
    virtual void waitShown(const void* dialog, const QString& text) = 0;
    virtual void waitClosed(const void* dialog) = 0;
};

// Installs a sink and returns the one it replaces; null installs none.
std::shared_ptr<WaitTextSink> installWaitTextSink(std::shared_ptr<WaitTextSink> sink);

} // namespace links

// A wait dialog of the link: the program's wait dialog without a parent, opened by the first
// text, and closed by Close or the destructor. Its texts also go to the installed sink. Any
// thread may drive it.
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

private:
    // A dialog per showing, so that one never shown never waits for the main thread. Shared with
    // the call that shows it: a Close from another thread meanwhile leaves that call the last
    // owner, whose release closes it.
    std::mutex m_mutex;
    std::shared_ptr<CZEMIWaitDialog> m_dialog;
};
