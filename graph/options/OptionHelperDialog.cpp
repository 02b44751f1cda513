/*
 * Hosts the controls of an option dialog in a window with a frame, OK and Cancel, leaving their
 * content to the model. The dialog and model pointers must be set before initialisation, which has
 * the model create the controls, arranges them and then fills in their states. Each later resize
 * moves the frame and buttons first, because the members are laid out from the frame's rectangle.
 * Control reports go back to the model as commands.
 */
#include "graph/options/OptionHelperDialog.h"
#include "platform/ControlIds.h"

#include "common/ui/GuiItems.h"
#include "graph/models/BaseModel.h"
#include "graph/options/OptionInterfaces.h"

namespace {

// Room for the buttons under the frame, and the gap the frame keeps to every side.
constexpr int kHelperMargin = 10;
constexpr int kHelperButtonRow = 30;
constexpr QSize kHelperButtonSize(75, 23);

} // namespace

CHelperDialog::CHelperDialog(QWidget* parent, const QString& layoutName)
    : LYTLayoutDialog(TEMPLATE_ID, parent, layoutName)
{
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(platform::controlName(FRAME_CONTROL_ID));
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    m_pFrame->setFrameShadow(QFrame::Sunken);

    m_pOk = new QPushButton(tr("OK"), this);
    m_pOk->setObjectName(platform::controlName(IDOK));
    m_pOk->resize(kHelperButtonSize);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CHelperDialog::accept);

    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(platform::controlName(IDCANCEL));
    m_pCancel->resize(kHelperButtonSize);
    connect(m_pCancel, &QPushButton::clicked, this, &CHelperDialog::reject);

    resize(400, 300);
}

bool CHelperDialog::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    if (m_initialSize.isValid())
        resize(m_initialSize);
    // Without both pointers initialisation fails here, before the title is set or any member
    // control is created.
    if (m_pModel == nullptr || m_pOptionDialog == nullptr)
        return false;
    setWindowTitle(m_pOptionDialog->GetText());
    m_pModel->CreateChildItems(m_pOptionDialog, this);
    // The resize above ran before the controls existed, so they need a layout pass of their own.
    ArrangeMembers();
    m_pModel->InitializeChildItems(m_pOptionDialog);
    return true;
}

void CHelperDialog::OnSize(int width, int height)
{
    LYTLayoutDialog::OnSize(width, height);
    if (!m_pFrame || !m_pOk || !m_pCancel)
        return;
    // At 400 by 300 the frame covers y 10 to 265, the buttons start at y 270, Cancel lies at x 315
    // and OK at x 230.
    m_pFrame->setGeometry(kHelperMargin, kHelperMargin, width - 2 * kHelperMargin,
                          height - kHelperMargin - 35);
    const QSize cancelSize = m_pCancel->size();
    m_pCancel->move(width - kHelperMargin - cancelSize.width(), height - kHelperButtonRow);
    m_pOk->move(m_pCancel->x() - kHelperMargin - cancelSize.width(), height - kHelperButtonRow);
    ArrangeMembers();
}

void CHelperDialog::OnDestroy()
{
    LYTLayoutDialog::OnDestroy();
    if (m_pModel != nullptr && m_pOptionDialog != nullptr)
        m_pModel->DestroyChildItems(m_pOptionDialog);
}

bool CHelperDialog::event(QEvent* event)
{
    if (ZmGuiItemEvent* report = ZmGuiItemEvent::match(event)) {
        QObject* control = report->control();
        const bool fromItem = control != nullptr
                              && control->objectName() == platform::controlName(OPTION_ITEM_CONTROL_ID);
        // The items share one control name, so the name only filters; FindItem picks the item by
        // its widget.
        if (fromItem && m_pModel != nullptr && m_pOptionDialog != nullptr) {
            if (IOptionItem* item = m_pOptionDialog->FindItem(control))
                m_pModel->HandleChildCommand(m_pOptionDialog, item, &report->message());
        }
        // A report counts as handled even when no item matched, so the base class does not see it.
        return true;
    }
    return LYTLayoutDialog::event(event);
}

void CHelperDialog::ArrangeMembers()
{
    if (m_pOptionDialog == nullptr || !m_pFrame)
        return;
    const QRect frame = m_pFrame->geometry();
    m_pOptionDialog->Arrange(&frame);
}
