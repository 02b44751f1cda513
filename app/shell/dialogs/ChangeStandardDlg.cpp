/*
 * Lets the user pick one of a fixed set of keys and stores the pick in the configuration. One
 * array gives the list entries, the search for the stored value and the key written on OK, so a
 * list index is also an array index. Only the displayed text is translated. Nothing is applied at
 * once; the user is told to restart.
 */
#include "app/shell/dialogs/ChangeStandardDlg.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <array>

namespace {

const QString kStandardSection = QStringLiteral("Settings");
const QString kStandardKey = QStringLiteral("Standard");
// In the order of the list.
constexpr std::array<const char*, 2> kStandardKeys{"IEC", "IEEE"};

} // namespace

CChangeStandardDlg::CChangeStandardDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("ChangeStandardDlg"))
    , m_standards(new QComboBox(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Change standard"));
    m_standards->setObjectName(platform::controlName(kStandardList));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 150);
}

// With two keys the steps visit index 1, then 0. "iec" does not begin "IEEE" but does begin "IEC",
// so it gives 0; the ambiguous "I" gives 1 because "IEEE" is tried first. The key must begin with
// the value, not the reverse, so "IEEE 1" matches neither and falls back to 0.
int CChangeStandardDlg::IndexOfStoredStandard(const QString& stored)
{
    const int count = static_cast<int>(kStandardKeys.size());
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (QLatin1String(kStandardKeys.at(static_cast<size_t>(index))).startsWith(stored, Qt::CaseInsensitive))
            return index;
    }
    return 0;
}

bool CChangeStandardDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Change standard"));
    SetBannerCaption(ZmTranslate("Use the combo box to select standard"));
    for (const char* key : kStandardKeys)
        m_standards->addItem(ZmTranslate(key));
    // Must follow the filling of the list, as an index can only be selected once its entry exists.
    // With nothing stored the default "IEEE" selects entry 1.
    m_standards->setCurrentIndex(IndexOfStoredStandard(GetConfigString(kStandardSection, kStandardKey,
                                                                       QStringLiteral("IEEE"))));
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    return true;
}

void CChangeStandardDlg::LayOutControls()
{
    CreateRoot(lyt::VERTICAL, 7, 6) << itemFixed(lyt::VERTICAL, kBannerHeight)
                                    << item(m_standards, lyt::FIXED_HEIGHT) << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                        << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

void CChangeStandardDlg::OnOK()
{
    const int index = m_standards->currentIndex();
    // A combo box without a selection reports -1; then nothing is stored, though the dialog still
    // goes on to close.
    if (index >= 0 && index < static_cast<int>(kStandardKeys.size()))
        SetConfigString(kStandardSection, kStandardKey, QLatin1String(kStandardKeys.at(static_cast<size_t>(index))));
    CZmDialog::OnOK();
    // Shown after the base class has handled OK, and even when the same standard was chosen again.
    TransMessageBox(ZmTranslate("You need to restart the application for the changes to have effect."),
                    platform::prompt::Ok);
}
