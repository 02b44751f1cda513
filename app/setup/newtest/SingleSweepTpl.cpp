/*
 * Takes one sweep name from the user and writes a new test holding a single sweep of that name
 * with the default bands. The steps share m_sweepName: LoadSettings fills it from the
 * configuration, typing updates it through readName, and Validate, SaveSettings and CreateTest
 * work from it. CreateTest reads the member and not the field, so it can run after the sheet has
 * ended.
 */
#include "app/setup/newtest/SingleSweepTpl.h"

#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/NewTestTransaction.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/controls/edits/FileNameSafeEdit.h"

#include <QtWidgets/QLabel>

namespace {

const QString kSingleSweepSection = QStringLiteral("SingleSweep");
const QString kSweepNameKey = QStringLiteral("SweepName");

} // namespace

CSingleSweepTpl::CSingleSweepTpl(QWidget* parent)
    : LYTLayoutPropertyPage(newtest_id::kSingleSweepTemplate, parent)
    , m_nameEdit(new CFileNameSafeEdit(this))
    , m_nameLabel(new QLabel(QStringLiteral("Sweep name:"), this))
    , m_defaultName(ZmTranslate("SingleTest"))
    , m_sweepName(m_defaultName)
{
    setWindowTitle(QStringLiteral("Single Test"));
    m_nameEdit->setObjectName(platform::controlName(newtest_id::kSweepName));
    m_nameLabel->setObjectName(platform::controlName(newtest_id::kSweepNameLabel));
    m_nameLabel->setBuddy(m_nameEdit);
    // The field is filled before the signal is connected, so this first text does not come back
    // through readName.
    showName();
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { readName(); });
}

CSingleSweepTpl::~CSingleSweepTpl() = default;

bool CSingleSweepTpl::OnInitDialog()
{
    LYTLayoutPropertyPage::OnInitDialog();
    CreateRoot(lyt::VERTICAL, 7, 6) << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                         << item(m_nameLabel, lyt::NORESIZE)
                                         << item(m_nameEdit, lyt::FIXED_HEIGHT))
                                    << itemGrowing(lyt::VERTICAL);
    CGettext::Get()->TranslateWnd(this, true);
    UpdateLayout();
    SetTabCaption(ZmTranslate("Single Test"));
    return true;
}

void CSingleSweepTpl::readName()
{
    if (m_nameEdit)
        m_sweepName = m_nameEdit->text();
}

void CSingleSweepTpl::showName()
{
    // Setting an equal text would still move the cursor and clear the undo history. A text that
    // differs raises textChanged, so readName then stores what the field really holds.
    if (m_nameEdit && m_nameEdit->text() != m_sweepName)
        m_nameEdit->setText(m_sweepName);
}

bool CSingleSweepTpl::LoadSettings()
{
    m_sweepName = GetConfigString(kSingleSweepSection, kSweepNameKey, m_defaultName);
    showName();
    return true;
}

bool CSingleSweepTpl::SaveSettings()
{
    SetConfigString(kSingleSweepSection, kSweepNameKey, m_sweepName);
    return true;
}

bool CSingleSweepTpl::Validate()
{
    readName();
    if (!m_sweepName.isEmpty())
        return true;
    TransMessageBox(ZmTranslate("The sweep name cannot be empty. Please enter a new name."), platform::prompt::Ok);
    return false;
}

QString CSingleSweepTpl::CreateTest()
{
    CNewTestTransaction transaction(m_dataManager, m_fileId);
    transaction.AddUndatedRecord();
    // AddSweep gets a raw pointer, so the list stays owned here and must live until that call
    // returns.
    const std::unique_ptr<CSweepBandList> bands = ZEMIGetDefaultMeas();
    transaction.AddSweep({.name = m_sweepName, .bands = bands.get(), .writeProperties = false});
    return m_fileNameProposal;
}
