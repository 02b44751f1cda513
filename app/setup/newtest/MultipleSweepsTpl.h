#pragma once

#include "app/setup/newtest/BaseTpl.h"
#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/LayoutPropertySheet.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <vector>

class QFrame;
class QPushButton;

// One test of a template group.
struct tagSWEEP_INFO
{
    // As shown before its "$(name)" references are resolved: the translation of the stored name,
    // or what the user typed.
    QString name;
    // As the template file holds it; written back unless the user renamed the test.
    QString rawName;
    bool checked = true;
    QStringList propertyNames;
    QStringList propertyValues;
};

// One group of test templates.
struct TemplateGroup
{
    // The template file the group was read from or goes to.
    QString sourceFile;
    // As the file holds it, and as the groups grid first showed it (translated): the grid's text
    // is the group's name, and an unchanged text writes the stored name back.
    QString rawName;
    QString shownName;
    std::vector<tagSWEEP_INFO> tests;
    // Groups of "Z_DefaultTemplates.xml" are neither edited nor written.
    bool readOnly = false;
    QList<tagDECLARATION_DATA> declarations;
};

// The page "Use Templates": the groups of every template file in MeasData of the
// application-data folder ("ZemicoreAppData/SweepGroup/Group" files; a file of the configured
// standard's sub-folder takes the place of the same name above it) in one grid, the tests of the
// selected group in another. The user picks a group, checks its tests, renames tests, edits their
// properties and makes, copies and deletes groups and tests. Finishing on this page writes the
// checked tests of the group as sweeps of the new file and then writes the template files back.
class CMultipleSweepsTpl : public LYTLayoutPropertyPage, public CBaseTpl
{
    Q_OBJECT

public:
    explicit CMultipleSweepsTpl(QWidget* parent = nullptr);
    ~CMultipleSweepsTpl() override;

    QString CreateTest() override;
    // Writes every template file back; true whatever the writes gave (a failed write tells the
    // user itself).
    bool SaveSettings() override;

    // Reads every template file of MeasData; always true.
    bool ScanTemplateFiles();
    // Appends the groups of the file and a row per group; false when the file gives none.
    bool LoadTemplateFile(const QString& path, bool readOnly);
    // Writes the groups whose source is the file into it, or deletes it when it holds none any
    // more. False for a file of read-only groups (left alone) or one that cannot be written.
    bool SaveTemplateFile(const QString& path);
    // Appends the names (as on disk) of the folder's files that match the pattern without regard
    // to case, in name order without regard to case; the number of names the list then holds.
    static int ListFiles(const QString& folder, QStringList& names, const QString& pattern);

    const std::vector<TemplateGroup>& GetGroups() const { return m_groups; }
    const QStringList& GetTemplateFiles() const { return m_templateFiles; }
    // -1 when no group is selected.
    int GetCurrentGroup() const { return m_current; }
    CGridCtrl& GetGroupsGrid() { return m_groupsGrid; }
    CGridCtrl& GetTestsGrid() { return m_testsGrid; }
    // The test's name with its properties put in; empty when there is no such test.
    QString GetDisplayName(int group, int test) const;
    // The name the group is written under.
    QString GetWrittenGroupName(int group) const;

    // The texts of the default groups and tests that the catalogue translates.
    static const QStringList& CatalogueNames();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void UpdateLayout() override;
    bool event(QEvent* event) override;

private:
    void createControls();
    void FillGroups();
    void ResizeColumns();
    void UpdateButtons();
    void OnGroupSelChanged(int row);
    void OnNewGroup();
    void OnCopyGroup();
    void OnDeleteGroup();
    void OnAddTest();
    void OnDeleteTest();
    void OnTestBeginEdit(int row, int column);
    void OnTestEndEdit(int row, int column);
    void OnCheckChanged(int row, int column);
    void OnEditProperties(int row);
    void handleNotification(const GridNotification& note);
    // Puts the group in at the top of the list and the grid and selects it.
    void insertGroup(TemplateGroup group, const QString& name);
    void selectGroupRow(int row);
    void clearTests();
    void addTestCells(int row, const TemplateGroup& group, const tagSWEEP_INFO& test, int index);
    // Where new and copied groups go: the user's template file that the scan read, else
    // MeasData/UserTemplates.xml.
    QString userTemplatesFile() const;
    void noteTemplateFile(const QString& path);
    QStringList groupNames() const;
    TemplateGroup* currentGroup();
    bool currentIsEditable() const;

    std::vector<TemplateGroup> m_groups;
    QStringList m_templateFiles;
    // The user's template file that the scan read, empty when there was none.
    QString m_readUserTemplates;
    int m_current = -1;
    CGridCtrl m_groupsGrid;
    CGridCtrl m_testsGrid;

    QPointer<QFrame> m_groupsPlaceholder;
    QPointer<QFrame> m_testsPlaceholder;
    QPointer<QPushButton> m_newGroup;
    QPointer<QPushButton> m_copyGroup;
    QPointer<QPushButton> m_deleteGroup;
    QPointer<QPushButton> m_addTest;
    QPointer<QPushButton> m_deleteTest;
};
