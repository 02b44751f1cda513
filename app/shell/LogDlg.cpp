#include "app/shell/LogDlg.h"
#include "platform/ControlIds.h"

#include "app/shell/EditStreamBuf.h"
#include "common/settings/Gettext.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/edits/LogEdit.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QPushButton>

#include <iostream>

CLogDlg::CLogDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplate, parent, QStringLiteral("LogDlg"))
    , m_log(new CLogEdit(kLogChunksPerTurn, this))
    , m_scroll(new QPushButton(QStringLiteral("Scroll to end"), this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("LogDlg"));
    setWindowTitle(QStringLiteral("Log"));
    m_log->setObjectName(platform::controlName(kLogControl));
    m_scroll->setObjectName(platform::controlName(kScrollButton));
    m_ok->setObjectName(QStringLiteral("ctl1")); // the dialog's OK
    m_ok->setDefault(true);
    connect(m_scroll, &QPushButton::clicked, this, [this] { OnScrollToEnd(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(600, 400);
}

CLogDlg::~CLogDlg()
{
    GiveBackStandardOutput();
}

bool CLogDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    // The log takes all spare room; under it the scroll button, a growing gap and OK.
    CreateRoot(lyt::VERTICAL, 7, 4)
        << item(m_log, lyt::GREEDY)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 4)
            << item(m_scroll, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE));
    UpdateLayout();

    setWindowIcon(CZmDialog::ResourceIcon(kDialogIcon));
    m_log->ClearLog();
    TakeOverStandardOutput();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CLogDlg::OnScrollToEnd()
{
    QTextCursor caret = m_log->textCursor();
    caret.movePosition(QTextCursor::End);
    m_log->setTextCursor(caret);
    m_log->ensureCursorVisible();
}

void CLogDlg::TakeOverStandardOutput()
{
    if (m_ownsStandardOutput)
        return;
    editstreambuf& buffer = LogStreamBuffer();
    std::streambuf* current = std::cout.rdbuf();
    // Another log window holds the stream: go on to the buffer it replaced, never to the log
    // buffer itself, which would hand each chunk to itself without end.
    m_previousBuffer = current == &buffer ? buffer.Next() : current;
    buffer.Attach(m_log, m_previousBuffer);
    std::cout.rdbuf(&buffer);
    m_ownsStandardOutput = true;
}

void CLogDlg::GiveBackStandardOutput()
{
    if (!m_ownsStandardOutput)
        return;
    m_ownsStandardOutput = false;
    editstreambuf& buffer = LogStreamBuffer();
    // A log window initialised after this one has taken the stream and the buffer over.
    if (!buffer.IsAttachedTo(m_log))
        return;
    // The stream first, so new writes go past the log buffer; then the control is detached under
    // the buffer's lock, so no write still inside the buffer reaches the control as it goes. The
    // buffer itself stays: a thread may still hold it from before the stream was given back.
    std::cout.rdbuf(m_previousBuffer);
    buffer.Detach();
}
