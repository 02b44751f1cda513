#pragma once

#include "common/ui/ZEMIModalDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class CZmPicture;
class QLabel;

// The progress dialog of the plug-in host: an animated picture, a bold title, a bold message and
// the progress text, shown while plug-ins are loaded, started or stopped so that the window stays
// painted while the main thread is busy with them.
class CZmSplashDlg : public CZEMIModalDialog
{
public:
    static constexpr int kTemplateId = 405;
    static constexpr int kPictureId = 1444;
    static constexpr int kTitleId = 1473;
    static constexpr int kMessageId = 1477;
    static constexpr int kProgressId = 1475;
    // The animation, a "GIF" resource of the bundle.
    static constexpr int kAnimation = 409;

    explicit CZmSplashDlg(QObject* parent = nullptr);
    ~CZmSplashDlg() override;

    void SetTitle(const QString& text);
    void SetMessage(const QString& text);
    void SetProgressText(const QString& text);
    const QString& GetProgressText() const { return m_progress; }

protected:
    bool CreateContent(QDialog* dialog) override;

private:
    // Shows the text in the control when the dialog is up.
    void ShowText(const QPointer<QLabel>& label, const QString& text);

    QString m_progress;
    QPointer<CZmPicture> m_picture;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_message;
    QPointer<QLabel> m_progressLine;
};
