#pragma once

#include "app/shell/plugins/PluginTexts.h"
#include "plugins/framework/ZmPluginContract.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

class CZmPluginLoader;
class CZmPluginManager;
class QPushButton;

// The list of the plug-ins the user may switch: one row per loaded plug-in that is no system
// plug-in (name, version "%d.%d"), checked while it runs. The check boxes are kept consistent
// with the dependencies: switching a plug-in off also switches off those that need it, switching
// one on also switches on what it needs, each after a question. Every change the user makes is
// remembered as a choice; SaveSelection writes them to "Plugins". The selected row's description
// and dependencies show in the description window.
class CZmPluginListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CZmPluginListCtrl(QWidget* parent = nullptr);
    ~CZmPluginListCtrl() override;

    // The manager is the main dialog's and outlives the dialog the list lives in.
    void SetPluginManager(CZmPluginManager* manager) { m_pManager = manager; }
    void SetDescriptionWnd(QPlainTextEdit* window) { m_descriptionWnd = window; }

    // Lists the manager's plug-ins anew, without questions and without recording choices: the
    // state found is not a choice of the user's.
    void FillList();
    // Writes every recorded choice as "Plugins"/<name> "true" or "false".
    void SaveSelection();

    bool IsRequiredByChecked(const CZmPluginLoader& record) const;
    bool HasUncheckedDependency(const CZmPluginLoader& record) const;
    // Unchecks every checked row that needs the record, deepest first; false when the walk met a
    // plug-in already being unchecked (a cycle).
    bool UncheckDependents(const CZmPluginLoader& record);
    // Checks the rows of the record's dependencies, theirs first.
    bool CheckDependencies(const CZmPluginLoader& record);

    // The recorded choices: 1 on, 0 off, by description record.
    const QHash<const ZM_PLUGIN_ENTRY*, int>& GetChoices() const { return m_choices; }
    // The text shown in the description window ("\r\n" line ends as written).
    const QString& GetDescription() const { return m_description; }
    static CZmPluginLoader* RecordOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindItemByName(const QString& name, const QTreeWidgetItem* except = nullptr) const;

    static constexpr int kNameColumn = 0;
    static constexpr int kVersionColumn = 1;

protected:
    // A row's check box changed, by the user or by code.
    void OnItemChanged(QTreeWidgetItem* item, int column);
    // The selection moved: the description follows it.
    void OnSelectionChanged();

private:
    static bool IsChecked(const QTreeWidgetItem* item);
    // Changes the check box as the user would: the change is handled like theirs.
    void SetChecked(QTreeWidgetItem* item, bool checked);
    // Changes the check box without handling it.
    void SetCheckedQuietly(QTreeWidgetItem* item, bool checked);
    bool AskDependencyQuestion(const char* text);
    void ShowDescription(QTreeWidgetItem* item);
    void ClearDescription();
    QStringList DependencyNames(const CZmPluginLoader& record) const;

    CZmPluginTexts m_texts;
    // Borrowed: the main dialog's, which outlives every dialog over it.
    CZmPluginManager* m_pManager = nullptr;
    QPointer<QPlainTextEdit> m_descriptionWnd;
    QHash<const ZM_PLUGIN_ENTRY*, int> m_choices;
    QString m_description;
    int m_nDescriptionItem = -1;
    bool m_bQuiet = false;
    // The plug-ins whose dependents are being unchecked, against cycles.
    static QList<const ZM_PLUGIN_ENTRY*> s_uncheckGuard;
};

// The plug-ins dialog: the list of plug-ins with their check boxes and the description of the
// selected one. OK writes the choices; Cancel writes nothing.
class CPluginsDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 310;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 300;
    static constexpr int kListId = 1456;
    static constexpr int kDescriptionId = 1392;

    explicit CPluginsDlg(QWidget* parent = nullptr);

    // Before the dialog is shown.
    void SetPluginManager(CZmPluginManager* manager);
    CZmPluginListCtrl* GetList() const { return m_list; }
    QPlainTextEdit* GetDescriptionWnd() const { return m_descriptionWnd; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void LayOutControls();

    CZmPluginListCtrl* const m_list;
    QPlainTextEdit* const m_descriptionWnd;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
