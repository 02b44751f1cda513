/*
 * Builds the language dialogs and stores the choice made in them. When the dialog is created,
 * OnInitDialog sets the banner, translates the texts, arranges the controls and fills the list.
 * FillLanguageList keeps m_isoNames parallel to the entries of the combo box, and OnOK relies on
 * that to turn the selected index into the name it stores. The two derived dialogs differ in their
 * banner, and CChangeLangDlg also in the entry it preselects and in what it does after storing.
 */
#include "app/shell/language/LanguageDlg.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kLanguageKey = QStringLiteral("Language");
const QString kLayoutName = QStringLiteral("ChangeLangDlg");

// The name of a language folder as a locale name: "fr_FR" is "fr-FR".
QString localeNameOfFolder(QString folderName)
{
    return folderName.replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

// The banner is copied into the object, so derived classes may pass a temporary. Its texts stay
// English until OnInitDialog translates them.
CLanguageDlg::CLanguageDlg(const tagBANNER& banner, QWidget* parent)
    : CZmDialog(kTemplateId, parent, kLayoutName)
    , m_banner(banner)
    , m_restartNote(new QLabel(QStringLiteral("Change of language requires application restart"), this))
    , m_listLabel(new QLabel(QStringLiteral("Available languages:"), this))
    , m_languages(new QComboBox(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Select Language"));
    m_languages->setObjectName(platform::controlName(kLanguageList));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, 190);
}

bool CLanguageDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(m_banner.icon);
    SetBannerTitle(ZmTranslate(m_banner.title));
    SetBannerCaption(ZmTranslate(m_banner.caption));
    // Translated before LayOutControls, so that the labels and buttons already have their final
    // texts when they are placed.
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    FillLanguageList();
    return true;
}

void CLanguageDlg::LayOutControls()
{
    CreateRoot(lyt::VERTICAL, 7, 6) << itemFixed(lyt::VERTICAL, kBannerHeight)
                                    << item(m_restartNote, lyt::FIXED_HEIGHT) << item(m_listLabel, lyt::FIXED_HEIGHT)
                                    << item(m_languages, lyt::FIXED_HEIGHT) << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                        << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

void CLanguageDlg::FillLanguageList()
{
    // The names and the entries are cleared and filled together. An index into one has to be valid
    // for the other.
    m_isoNames.clear();
    m_languages->clear();
    QStringList installed;
    CGettext* gettext = CGettext::Get();
    gettext->GetInstalledLanguages(installed);
    for (const QString& folderName : std::as_const(installed)) {
        const LCID lcid = gettext->CompatibleLocaleNameToLCID(localeNameOfFolder(folderName));
        // Skipped before either list grows, so an unknown folder leaves no gap between names and
        // entries.
        if (lcid == 0)
            continue;
        m_isoNames.append(gettext->LCIDtoISO(lcid));
        m_languages->addItem(gettext->LCIDtoText(lcid));
    }
    const int selection = InitialSelection();
    // Without a preselected index the first entry is taken, and an empty list keeps -1, no
    // selection.
    m_languages->setCurrentIndex(selection >= 0 ? selection : (m_languages->count() > 0 ? 0 : -1));
}

void CLanguageDlg::OnOK()
{
    const int index = m_languages->currentIndex();
    // False for an empty list, whose index is -1. OK then closes the dialog without storing
    // anything or calling the hook.
    const bool chosen = index >= 0 && index < m_isoNames.size();
    if (chosen)
        SetConfigString(kSettingsSection, kLanguageKey, m_isoNames.at(index));
    CZmDialog::OnOK();
    if (chosen)
        OnLanguageStored();
}

CSetLangDlg::CSetLangDlg(QWidget* parent)
    : CLanguageDlg({kBannerIcon, "Set language", "Select a new language."}, parent)
{
}

CChangeLangDlg::CChangeLangDlg(QWidget* parent)
    : CLanguageDlg({kBannerIcon, "Change language", "Use the combo box to select language"}, parent)
{
}

// Compares without regard to case. With nothing stored it looks for "en", and if the list only has
// "en-US" the result is -1, which makes the base class select the first entry.
int CChangeLangDlg::InitialSelection() const
{
    const QString current = GetConfigString(kSettingsSection, kLanguageKey, QStringLiteral("en"));
    const QStringList& names = GetIsoNames();
    for (int index = 0; index < names.size(); ++index) {
        if (names.at(index).compare(current, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void CChangeLangDlg::OnLanguageStored()
{
    TransMessageBox(ZmTranslate("You need to restart the application for the changes to have effect."),
                    platform::prompt::Ok);
}
