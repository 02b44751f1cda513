#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <streambuf>

class CLogEdit;
class QPushButton;

// The log window: a modeless dialog that shows everything written to std::cout while it exists.
// Initialising it points std::cout at the process's log stream buffer, which hands the text to
// the log control (and on to the buffer std::cout had before); destroying it gives std::cout back.
// The owner creates it hidden and shows or hides it on command; OK hides it.
class CLogDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 173;
    static constexpr int kDialogIcon = 214;
    static constexpr int kLogControl = 1009;
    static constexpr int kScrollButton = 1273;
    // The most queued log chunks the control shows at one turn of the event loop.
    static constexpr int kLogChunksPerTurn = 500;

    explicit CLogDlg(QWidget* parent = nullptr);
    ~CLogDlg() override;

    CLogEdit* LogControl() const { return m_log; }

protected:
    bool OnInitDialog() override;

private:
    // Puts the caret after the last character of the log and scrolls it into view.
    void OnScrollToEnd();
    void TakeOverStandardOutput();
    void GiveBackStandardOutput();

    // Children of the dialog, which ends them with itself.
    CLogEdit* const m_log;
    QPushButton* const m_scroll;
    QPushButton* const m_ok;
    // The buffer std::cout wrote to before this window took it over; set while it has it.
    std::streambuf* m_previousBuffer = nullptr;
    bool m_ownsStandardOutput = false;
};
