/*
 * Builds the dialog from the check's prerequisite table and turns the ticked boxes back into flags
 * for the same check to install. Each box is stored with its row's bit, which links the two
 * directions. The check must outlive the dialog, which holds it by reference. The dialog's result
 * is either the installers' result or the cancel code.
 */
#include "booter/InstallDlg.h"

#include "booter/BooterEnvironment.h"
#include "booter/PreRequisitesCheck.h"

#include "platform/ControlIds.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Wide enough for the title beside the window manager's buttons, and for the text to wrap into a
// few lines rather than a tall column.
constexpr int kTextWidth = 420;
constexpr int kTitleBarButtonsRoom = 140;

} // namespace

CInstallDlg::CInstallDlg(CPreRequisitesCheck& check, int flags, QWidget* parent) : QDialog(parent), m_check(check)
{
    setObjectName(QStringLiteral("dlg133"));
    const QString title = BooterTranslate("The following components are not installed...");
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(BooterTranslate("The following components need to be installed before continuing, "
                                            "please select the components you wish to install..."));
    text->setWordWrap(true);
    text->setMinimumWidth(kTextWidth);
    layout->addWidget(text);

    for (const PrerequisiteRow& row : m_check.Table()) {
        auto* box = platform::withControlId(new QCheckBox(BooterTranslate(row.text)), row.checkBoxId);
        box->setChecked(true);
        if ((flags & row.bit) == 0) {
            // Hiding alone is not enough: ChosenFlags looks only at the tick, so a hidden ticked
            // box would still be installed. With flags 5, a row with bit 2 is hidden and one with
            // bit 4 stays ticked.
            box->setChecked(false);
            box->setVisible(false);
        }
        layout->addWidget(box);
        m_boxes.emplace_back(box, row.bit);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* install = platform::withControlId(new QPushButton(BooterTranslate("&Install Missing Components...")), kInstallId);
    auto* cancel = platform::withControlId(new QPushButton(BooterTranslate("&Cancel")), kCancelId);
    install->setDefault(true);
    buttons->addWidget(install);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(install, &QPushButton::clicked, this, [this] { OnInstall(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    // A title 350 pixels wide gives 490; one of 200 gives the text's 420.
    setMinimumWidth(std::max(kTextWidth, QFontMetrics(font()).horizontalAdvance(title) + kTitleBarButtonsRoom));
}

int CInstallDlg::ChosenFlags() const
{
    int flags = 0;
    for (const auto& [box, bit] : m_boxes) {
        if (box->isChecked())
            flags |= bit;
    }
    return flags;
}

void CInstallDlg::reject()
{
    // While the installers run the dialog waits for their result: a close then would be
    // overwritten by it, so it is not taken.
    if (m_installing)
        return;
    // The base class would end with 0, the result that stands for success.
    done(CPreRequisitesCheck::kCancelled);
}

void CInstallDlg::OnInstall()
{
    // The install call runs a nested event loop, so this handler could be entered again before it
    // returns.
    if (m_installing)
        return;
    m_installing = true;
    setEnabled(false);
    // With no box ticked the flags are 0, no installer runs and the result is 0, as after a
    // successful install.
    const int result = m_check.InstallComponents(this, ChosenFlags());
    m_installing = false;
    done(result);
}
