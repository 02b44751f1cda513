#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The choice of the user interface's language among the languages installed beside the program
// ("en" and the sub-folders of the program folder's "Language" folder). OK stores the ISO name
// of the chosen entry as "Settings"/"Language"; the language takes effect at the next start.
//
// A folder name may join language and country with "_" ("fr_FR"): it is read as "fr-FR". A
// sub-folder whose name no locale is known by is not listed, as no ISO name could be stored for
// it. The dialog, its template and its banner icons are part of the program itself, so that it
// can be shown before the resource bundle is loaded.
class CLanguageDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 179;
    static constexpr int kDialogIcon = 214;
    static constexpr int kLanguageList = 1003;

    // The ISO names of the listed languages, in the order of the list's entries.
    const QStringList& GetIsoNames() const { return m_isoNames; }
    QComboBox* GetLanguageList() const { return m_languages; }

protected:
    // The banner's icon, title and caption (English; translated when shown).
    struct tagBANNER
    {
        int icon;
        const char* title;
        const char* caption;
    };

    CLanguageDlg(const tagBANNER& banner, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    // The entry selected once the list is filled: the index of the language to preselect, or -1
    // for the first entry.
    virtual int InitialSelection() const { return -1; }
    // Runs after the choice was stored and the dialog ended.
    virtual void OnLanguageStored() {}

private:
    void LayOutControls();
    // Lists the installed languages by their display names, keeping their ISO names.
    void FillLanguageList();

    const tagBANNER m_banner;
    QStringList m_isoNames;
    QLabel* const m_restartNote;
    QLabel* const m_listLabel;
    QComboBox* const m_languages;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};

// Shown by the application object at start-up when the resource bundle cannot be loaded; the
// first entry is selected.
class CSetLangDlg : public CLanguageDlg
{
    Q_OBJECT

public:
    static constexpr int kBannerIcon = 128;

    explicit CSetLangDlg(QWidget* parent = nullptr);
};

// Opened from the main window's menu: the current language is preselected, and after storing the
// choice the user is told to restart.
class CChangeLangDlg : public CLanguageDlg
{
    Q_OBJECT

public:
    static constexpr int kBannerIcon = 296;

    explicit CChangeLangDlg(QWidget* parent = nullptr);

protected:
    int InitialSelection() const override;
    void OnLanguageStored() override;
};
