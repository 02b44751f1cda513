/*
 * Builds the fixed layout of the progress dialog and passes each text change to its label through
 * RunOnMainThread. The labels are held as QPointers, so a change that arrives before CreateContent
 * has made them, or after they are deleted, is ignored. Only the progress text is also stored, and
 * CreateContent shows it again; a title or message must be set once the controls exist.
 */
#include "app/shell/plugins/ZmSplashDlg.h"

#include "common/ui/ZmPicture.h"
#include "platform/ControlIds.h"

#include <QtGui/QFont>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

namespace {

constexpr int kSplashPictureSide = 32;

template <typename Control>
Control* addSplashControl(QDialog* dialog, int controlId, const QRect& geometry)
{
    // The dialog is the parent and deletes the control, so callers keep the pointer without owning
    // it.
    auto* control = new Control(dialog);
    control->setObjectName(platform::controlName(controlId));
    control->setGeometry(geometry);
    return control;
}

// The dialog font made bold; `growPixels` larger.
QFont boldDialogFont(const QDialog& dialog, int growPixels)
{
    QFont font = dialog.font();
    font.setWeight(QFont::Bold);
    if (growPixels != 0) {
        // A font sized in points reports a pixel size of -1, so the growth is then added in
        // points: 9 points and 2 give 11.
        if (font.pixelSize() > 0)
            font.setPixelSize(font.pixelSize() + growPixels);
        else
            font.setPointSizeF(font.pointSizeF() + growPixels);
    }
    return font;
}

} // namespace

CZmSplashDlg::CZmSplashDlg(QObject* parent)
    : CZEMIModalDialog(kTemplateId, parent)
{
}

CZmSplashDlg::~CZmSplashDlg()
{
    CZEMIModalDialog::StopModal();
}

void CZmSplashDlg::SetTitle(const QString& text)
{
    RunOnMainThread([this, text] { ShowText(m_title, text); }, false);
}

void CZmSplashDlg::SetMessage(const QString& text)
{
    RunOnMainThread([this, text] { ShowText(m_message, text); }, false);
}

void CZmSplashDlg::SetProgressText(const QString& text)
{
    // Stored before the label is touched, so the text is kept even when there is no label yet.
    m_progress = text;
    RunOnMainThread([this, text] { ShowText(m_progressLine, text); }, false);
}

void CZmSplashDlg::ShowText(const QPointer<QLabel>& label, const QString& text)
{
    if (label)
        label->setText(text);
}

// Template 405: the picture at the left, title, message and progress lines beside it.
bool CZmSplashDlg::CreateContent(QDialog* dialog)
{
    dialog->setFixedSize(360, 96);
    m_picture = addSplashControl<CZmPicture>(dialog, kPictureId, QRect(14, 14, kSplashPictureSide, kSplashPictureSide));
    m_title = addSplashControl<QLabel>(dialog, kTitleId, QRect(60, 10, 290, 24));
    m_title->setFont(boldDialogFont(*dialog, 2));
    m_message = addSplashControl<QLabel>(dialog, kMessageId, QRect(60, 38, 290, 20));
    m_message->setFont(boldDialogFont(*dialog, 0));
    m_progressLine = addSplashControl<QLabel>(dialog, kProgressId, QRect(60, 62, 290, 20));
    m_progressLine->setText(m_progress);
    // A picture that fails to load is left undrawn, and the dialog still comes up with its texts.
    if (m_picture->Load(QString::number(kAnimation), QStringLiteral("GIF")))
        m_picture->Draw();
    return true;
}
