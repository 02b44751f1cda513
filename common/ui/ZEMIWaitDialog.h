#pragma once

#include "common/ui/ZEMIModalDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <functional>

class CZmPicture;
class QLabel;
class QPushButton;
class QTimer;

// The small wait dialog of long operations: a message line with an animation at its right end
// (or running dots without it) and an optional cancel button. Any thread may drive it.
class CZEMIWaitDialog : public CZEMIModalDialog
{
public:
    explicit CZEMIWaitDialog(QObject* parent = nullptr);
    ~CZEMIWaitDialog() override;

    // Shows the message; a text set before the dialog shows is not kept.
    void SetMessage(const QString& text);
    // The message from the string resource ":/string/<id>" (UTF-8) of the resource bundle.
    void SetMessage(unsigned stringId);
    // Both are chosen before StartModal.
    void ShowCancel(bool show);
    void ShowLoader(bool show);
    bool IsCanceled() const;

protected:
    // Shows the text in the message line when the dialog exists; runs on the main thread.
    virtual void UpdateMessage(const QString& text);
    bool CreateContent(QDialog* dialog) override;

private:
    void CenterOnMainWindow(QDialog* dialog) const;
    void OnStartTimer();
    void OnDotsTimer();
    void OnCancel();

    // Main thread only.
    QString m_dots;
    QPointer<QLabel> m_message;
    QPointer<CZmPicture> m_picture;
    QPointer<QPushButton> m_cancel;
    QPointer<QLabel> m_dotsLine;
    QPointer<QTimer> m_startTimer;
    QPointer<QTimer> m_dotsTimer;

    bool m_showCancel = false;
    bool m_showAnimation = true;
    std::atomic<bool> m_canceled{false};
};

// Sees every text a wait dialog shows, with the id of the control that shows it (1006 the
// message, 1444 the dots), on the main thread. Tests record them through this.
using WaitDialogTextObserver = std::function<void(int controlId, const QString& text)>;

// Installs an observer and returns the one it replaces; an empty one removes it.
WaitDialogTextObserver SetWaitDialogTextObserver(WaitDialogTextObserver observer);
