/*
 * Edits the limits of two axes as four numbers. The ranges and logarithmic flags are set before
 * the dialog opens, OnInitDialog copies the ranges into the fields, and OnOK reads the fields
 * back, has CheckPair test each pair and only then overwrites the members. Cancelling therefore
 * leaves the ranges as they were set.
 */
#include "graph/dialogs/GraphSettDlg.h"
#include "platform/ControlIds.h"

#include "common/settings/Gettext.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace {

// Digits a range field takes before and after the decimal point.
constexpr int RANGE_WHOLE_DIGITS = 9;
constexpr int RANGE_DECIMAL_PLACES = 4;

CVLDNumericEdit* makeRangeEdit(QWidget* parent, int controlId)
{
    auto* edit = new CVLDNumericEdit(RANGE_WHOLE_DIGITS, RANGE_DECIMAL_PLACES, parent);
    // Limits below zero are valid on a linear axis, so the field takes a minus sign; the refusal
    // for a logarithmic axis comes later, in CheckPair.
    edit->GetNumericBehavior()->AllowNegative(true);
    edit->setObjectName(platform::controlName(controlId));
    return edit;
}

} // namespace

CGraphSettDlg::CGraphSettDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("GraphSettDlg"))
{
    setWindowTitle(QStringLiteral("Graph Settings"));
    m_xMinimumEdit = makeRangeEdit(this, 1002);
    m_xMaximumEdit = makeRangeEdit(this, 1001);
    m_yMinimumEdit = makeRangeEdit(this, 1004);
    m_yMaximumEdit = makeRangeEdit(this, 1003);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("X Min"), this), 0, 0);
    grid->addWidget(m_xMinimumEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("X Max"), this), 0, 2);
    grid->addWidget(m_xMaximumEdit, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Y Min"), this), 1, 0);
    grid->addWidget(m_yMinimumEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y Max"), this), 1, 2);
    grid->addWidget(m_yMaximumEdit, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphSettDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGraphSettDlg::reject);
    grid->addWidget(buttons, 2, 0, 1, 4);
}

CGraphSettDlg::~CGraphSettDlg() = default;

bool CGraphSettDlg::OnInitDialog()
{
    const bool result = LYTLayoutDialog::OnInitDialog();
    CGettext::Get()->TranslateWnd(this, true);
    // The fields are filled only here, so a setter called later changes the member but not the
    // number on screen, and an accepted OK overwrites it.
    m_xMinimumEdit->SetDouble(m_xMinimum);
    m_xMaximumEdit->SetDouble(m_xMaximum);
    m_yMinimumEdit->SetDouble(m_yMinimum);
    m_yMaximumEdit->SetDouble(m_yMaximum);
    return result;
}

// A minimum of 5 with a maximum of 2 fails on either kind of axis, while -10 to 100 fails only on
// a logarithmic one.
bool CGraphSettDlg::CheckPair(CVLDNumericEdit* minimumEdit, float minimum, CVLDNumericEdit* maximumEdit,
                              float maximum, bool logarithmic)
{
    if (minimum > maximum) {
        TransMessageBox(ZmTranslate("The specified Min value is greater than the Max value."), 0);
        minimumEdit->setFocus();
        return false;
    }
    if (logarithmic && (minimum < 0 || maximum < 0)) {
        TransMessageBox(ZmTranslate("Negative values are not allowed."), 0);
        (minimum < 0 ? minimumEdit : maximumEdit)->setFocus();
        return false;
    }
    return true;
}

void CGraphSettDlg::OnOK()
{
    // Narrowing to float comes before the comparison, so CheckPair judges the values that get
    // stored: 16777217 becomes 16777216 and counts as equal to it.
    const auto xMinimum = static_cast<float>(m_xMinimumEdit->GetDouble());
    const auto xMaximum = static_cast<float>(m_xMaximumEdit->GetDouble());
    const auto yMinimum = static_cast<float>(m_yMinimumEdit->GetDouble());
    const auto yMaximum = static_cast<float>(m_yMaximumEdit->GetDouble());
    // The y pair is tested only once the x pair has passed, and a refusal returns before a member
    // has changed.
    if (!CheckPair(m_xMinimumEdit, xMinimum, m_xMaximumEdit, xMaximum, m_xLogarithmic)
        || !CheckPair(m_yMinimumEdit, yMinimum, m_yMaximumEdit, yMaximum, m_yLogarithmic))
        return;
    m_xMinimum = xMinimum;
    m_xMaximum = xMaximum;
    m_yMinimum = yMinimum;
    m_yMaximum = yMaximum;
    LYTLayoutDialog::OnOK();
}
