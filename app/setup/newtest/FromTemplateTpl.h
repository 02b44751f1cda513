#pragma once

#include "app/setup/newtest/BaseTpl.h"
#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/LayoutPropertySheet.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <memory>
#include <vector>

class CFileEditCtrl;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The page "Use Measurement as Template": the tests of an existing measurement file, chosen with
// a file dialog or the indexer's search viewer, listed in a grid where the user checks the tests
// to repeat, renames them, edits their properties, adds and deletes tests. The new file receives
// the source's nameplate (with today's test date), its declarations and one sweep per checked
// test with that test's bands and properties, without measured data. The source file is only
// read; afterwards the command opens it beside the new one.
class CFromTemplateTpl : public LYTLayoutPropertyPage, public CBaseTpl
{
    Q_OBJECT

public:
    // One test of the grid: row t shows test t - 1.
    struct TemplateTest
    {
        // As stored; shown with its "$(name)" references resolved.
        QString name;
        bool checked = false;
        QStringList propertyNames;
        QStringList propertyValues;
        std::unique_ptr<CSweepBandList> bands;
    };

    explicit CFromTemplateTpl(QWidget* parent = nullptr);
    ~CFromTemplateTpl() override;

    QString CreateTest() override;
    bool Validate() override;
    bool EditNameplate() override;
    QString GetDocumentsFolder() override;
    bool HasSourceFile() override;
    QString GetSourceFile() override;

    // Replaces everything the page holds by the file's contents; a file the store cannot open
    // leaves the page empty.
    void LoadSourceFile(const QString& path);

    const std::vector<TemplateTest>& GetTests() const { return m_tests; }
    const QList<tagDECLARATION_DATA>& GetDeclarations() const { return m_declarations; }
    const CNameplateList& GetNameplate() const { return m_nameplate.list; }
    const QString& GetDescription() const { return m_description; }
    CGridCtrl& GetGrid() { return m_grid; }
    // The display name of test i: its name with the test's properties put in.
    QString GetDisplayName(int index) const;

    // The folder of a path: up to and including its last "/" or "\", empty without one.
    static QString FolderOfPath(const QString& path);

protected:
    bool OnInitDialog() override;
    void UpdateLayout() override;
    bool event(QEvent* event) override;

private:
    void createControls();
    void InitGrid();
    void ResizeColumns();
    void OnBrowse();
    void OnBrowseIndex();
    void OnAddTest();
    void OnDeleteTest();
    void OnBeginEditName(int row, int column);
    void OnEndEditName(int row, int column);
    void OnCheckChanged(int row, int column);
    void OnEditProperties(int row);
    void UpdateButtons();
    void AddTestRow(const QString& name, bool checked);
    void ClearTests();
    // The source path and description between the members and the controls.
    void readControls();
    void showControls();
    // The taken names that the name cells check against: the tests' names, in row order.
    void publishTakenNames();
    bool hasTest(int row) const { return row >= 1 && row <= static_cast<int>(m_tests.size()); }
    void readNameplate(const QString& transaction);
    // The application's declarations that the list lacks (exact names), appended to it.
    static void appendMissingDeclarations(QList<tagDECLARATION_DATA>& declarations,
                                          const QList<tagDECLARATION_DATA>& application);

    tagNAMEPLATELIST_DATA m_nameplate;
    QList<tagDECLARATION_DATA> m_declarations;
    std::vector<TemplateTest> m_tests;
    std::shared_ptr<QStringList> m_takenNames;
    QString m_sourcePath;
    QString m_description;
    CGridCtrl m_grid;
    QTimer m_indexRetry;

    QPointer<CFileEditCtrl> m_fileEdit;
    QPointer<QPushButton> m_loadButton;
    QPointer<QPushButton> m_indexButton;
    QPointer<QLineEdit> m_descriptionEdit;
    QPointer<QGroupBox> m_sourceGroup;
    QPointer<QGroupBox> m_testsGroup;
    QPointer<QFrame> m_placeholder;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_deleteButton;
};
