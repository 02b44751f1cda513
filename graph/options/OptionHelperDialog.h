#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

class IBaseModel;
class IOptionDialog;

// The window of an option dialog: a frame (control 1374) that the dialog's members fill, OK (1)
// and Cancel (2) under it. The model creates the members' controls when the window initialises,
// sets their states, hears their commands and destroys them when the window ends.
class CHelperDialog : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int TEMPLATE_ID = 221;
    static constexpr int FRAME_CONTROL_ID = 1374;

    CHelperDialog(QWidget* parent, const QString& layoutName);

    void SetOptionDialog(IOptionDialog* dialog) { m_pOptionDialog = dialog; }
    void SetModel(IBaseModel* model) { m_pModel = model; }
    // The size the window takes when it initialises; empty keeps the default.
    void SetInitialSize(const QSize& size) { m_initialSize = size; }

    QFrame* Frame() const { return m_pFrame; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;
    void OnDestroy() override;
    bool event(QEvent* event) override;

private:
    // Lays the members out in the frame's rectangle.
    void ArrangeMembers();

    IOptionDialog* m_pOptionDialog = nullptr;
    IBaseModel* m_pModel = nullptr;
    QSize m_initialSize;
    QPointer<QFrame> m_pFrame;
    QPointer<QPushButton> m_pOk;
    QPointer<QPushButton> m_pCancel;
};
