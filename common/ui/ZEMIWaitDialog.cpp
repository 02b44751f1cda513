/*
 * Builds and drives a small modal wait dialog for a long operation. Text changes go to the main
 * thread through the base's RunOnMainThread, while a cancel click comes back through an atomic
 * flag that callers can poll. CreateContent makes the controls and two timers as children of the
 * dialog; after a first delay OnStartTimer brings up either the picture or the running dots. The
 * cancel and loader choices are plain members read while the content is built, so they must be set
 * before StartModal. Texts put into the message and dots lines are also reported to one
 * process-wide observer.
 */
#include "common/ui/ZEMIWaitDialog.h"
#include "platform/ControlIds.h"

#include "common/text/ResourceString.h"

#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/bus/ZEMISend.h"
#include "common/ui/ZmPicture.h"
#include "platform/Timing.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <mutex>

namespace {

constexpr int WaitTemplate = 210;
constexpr int MessageId = 1006;
constexpr int PictureId = 1472;
constexpr int CancelId = 1399;
constexpr int DotsId = 1444;
constexpr int DotsFrameId = 1445;
constexpr int PictureSide = 16;

std::mutex g_observerMutex;
WaitDialogTextObserver g_observer;

void notifyShown(int controlId, const QString& text)
{
    // The observer is copied under the lock and called after its release, so it may itself install
    // another observer without a deadlock.
    WaitDialogTextObserver observer;
    {
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer)
        observer(controlId, text);
}

// The dialog owns the new control. Hiding it explicitly matters: such a child stays hidden when
// the dialog is shown, until it is shown itself.
template <typename Control>
Control* addControl(QDialog* dialog, int controlId, const QRect& geometry, bool visible)
{
    auto* control = new Control(dialog);
    control->setObjectName(platform::controlName(controlId));
    control->setGeometry(geometry);
    control->setVisible(visible);
    return control;
}

} // namespace

WaitDialogTextObserver SetWaitDialogTextObserver(WaitDialogTextObserver observer)
{
    std::lock_guard lock(g_observerMutex);
    WaitDialogTextObserver previous = std::move(g_observer);
    g_observer = std::move(observer);
    return previous;
}

CZEMIWaitDialog::CZEMIWaitDialog(QObject* parent)
    : CZEMIModalDialog(WaitTemplate, parent)
{
}

CZEMIWaitDialog::~CZEMIWaitDialog()
{
    // The controls' handlers use this object, so the dialog goes first.
    CZEMIModalDialog::StopModal();
}

void CZEMIWaitDialog::SetMessage(const QString& text)
{
    // The text is captured by value because the queued call may run after the caller has returned.
    RunOnMainThread([this, text] { UpdateMessage(text); }, false);
}

void CZEMIWaitDialog::SetMessage(unsigned stringId)
{
    RunOnMainThread([this, stringId] { UpdateMessage(ZEMILoadResourceString(stringId)); }, false);
}

void CZEMIWaitDialog::ShowCancel(bool show)
{
    m_showCancel = show;
}

void CZEMIWaitDialog::ShowLoader(bool show)
{
    m_showAnimation = show;
}

bool CZEMIWaitDialog::IsCanceled() const
{
    return m_canceled;
}

void CZEMIWaitDialog::UpdateMessage(const QString& text)
{
    // Before CreateContent has run, or once the dialog's controls are gone, the text is dropped
    // and the observer hears nothing.
    if (!m_message)
        return;
    // The dialog may have been ended from outside while its message line still lives.
    if (QWidget* dialog = GetDialog())
        dialog->update();
    m_message->setText(text);
    m_message->update();
    notifyShown(MessageId, text);
}

// Template 210: the message line, the picture at its right end, the dots line under a rule and
// the cancel button at the bottom.
bool CZEMIWaitDialog::CreateContent(QDialog* dialog)
{
    dialog->setFixedSize(320, 110);
    m_message = addControl<QLabel>(dialog, MessageId, QRect(20, 30, 280, 20), true);
    // The message spans x 20 to 299 and the picture covers its last 16 pixels, 284 to 299, so
    // OnStartTimer shortens the message before it shows the picture.
    m_picture = addControl<CZmPicture>(dialog, PictureId, QRect(284, 32, PictureSide, PictureSide), false);
    addControl<QFrame>(dialog, DotsFrameId, QRect(20, 54, 280, 2), false)->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_dotsLine = addControl<QLabel>(dialog, DotsId, QRect(20, 58, 280, 16), false);
    m_cancel = addControl<QPushButton>(dialog, CancelId, QRect(120, 78, 80, 24), false);
    m_cancel->setText(CGettext::Get()->Translate("Cancel"));
    // With the dialog as context object, the connection ends when the dialog is destroyed; the
    // timers below follow the same pattern.
    QObject::connect(m_cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });

    CenterOnMainWindow(dialog);
    m_dots.clear();
    m_startTimer = new QTimer(dialog);
    m_startTimer->setSingleShot(true);
    QObject::connect(m_startTimer, &QTimer::timeout, dialog, [this] { OnStartTimer(); });
    m_startTimer->start(platform::scaledMilliseconds(2000));
    m_dotsTimer = new QTimer(dialog);
    QObject::connect(m_dotsTimer, &QTimer::timeout, dialog, [this] { OnDotsTimer(); });

    if (m_showCancel) {
        QRect message;
        ZEMIGetDlgItemRect(dialog, MessageId, message);
        message.moveTop(10);
        ZEMIMoveDlgItem(dialog, MessageId, message);
        ZEMIShowDlgItem(dialog, CancelId, true);
    }
    // The animation already plays while the picture is hidden, until OnStartTimer shows it.
    if (m_showAnimation && m_picture->Load(QString::number(408), QStringLiteral("GIF")))
        m_picture->Draw();
    return true;
}

void CZEMIWaitDialog::CenterOnMainWindow(QDialog* dialog) const
{
    const auto* mainWindow = qobject_cast<QWidget*>(ZEMIGetMainWnd());
    if (mainWindow == nullptr)
        return;
    const QRect main = mainWindow->frameGeometry();
    // For a main window at left 100 and 800 wide, the 320 wide dialog goes to 100 + 400 - 160 =
    // 340.
    dialog->move(main.left() + main.width() / 2 - dialog->width() / 2,
                 main.top() + main.height() / 2 - dialog->height() / 2);
}

void CZEMIWaitDialog::OnStartTimer()
{
    QDialog* dialog = GetDialog();
    if (!m_showAnimation) {
        ZEMIShowDlgItem(dialog, DotsId, true);
        ZEMIShowDlgItem(dialog, DotsFrameId, true);
        m_dotsTimer->start(platform::scaledMilliseconds(500));
        return;
    }
    // The rectangle is read back because a cancel button has moved the message. With its top at 10
    // and height 20, the picture lands at y 10 + (20 - 16) / 2 = 12; without the button it is 32.
    QRect message;
    ZEMIGetDlgItemRect(dialog, MessageId, message);
    message.setRight(message.right() - PictureSide);
    ZEMIMoveDlgItem(dialog, MessageId, message);
    const QRect picture(message.right() + 1, message.top() + (message.height() - PictureSide) / 2, PictureSide,
                        PictureSide);
    ZEMIMoveDlgItem(dialog, PictureId, picture);
    ZEMIShowDlgItem(dialog, PictureId, true);
}

void CZEMIWaitDialog::OnDotsTimer()
{
    // The line grows from one dot to six, then starts again at one.
    if (m_dots.size() >= 6)
        m_dots.clear();
    m_dots += QLatin1Char('.');
    m_dotsLine->setText(m_dots);
    notifyShown(DotsId, m_dots);
}

void CZEMIWaitDialog::OnCancel()
{
    // A click sets the flag and leaves the dialog open; ending it is up to whoever reads
    // IsCanceled.
    m_canceled = true;
    m_cancel->setEnabled(false);
}
