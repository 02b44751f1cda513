#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class LYTLayoutPropertyPage;
class ZEMIBusGuard;
struct tagDECLARATION_DATA;

// The contract through which the new-test command drives whichever page of the new-test sheet
// the user finished on: every page derives first from the layout kit's property page and second
// from this class. The command calls, after the sheet is gone: Validate, EditNameplate,
// CreateTest (its result is the proposed file name), GetDocumentsFolder, then SaveSettings and
// FocusTab; a false result (or an empty file name) makes it start over with new pages.
class CBaseTpl
{
public:
    virtual ~CBaseTpl();

    // Writes the page's test into the new file; the base writes nothing. Returns the file name
    // proposal.
    virtual QString CreateTest();
    virtual bool LoadSettings();
    virtual bool SaveSettings();
    virtual bool Validate();
    // Shows the nameplate dialog on the new file unless asking is switched off; false when the
    // user cancels it.
    virtual bool EditNameplate();
    // Asks the main window to bring the page's tab to the front.
    virtual bool FocusTab();
    virtual QString GetDocumentsFolder();
    virtual bool HasSourceFile();
    virtual QString GetSourceFile();

    // The bus of the data manager; the published one when none is set.
    void SetDataManager(std::shared_ptr<ZEMIBusGuard> dataManager);
    void SetFileId(const QString& fileId);
    // Replaces the text of the page's tab; nothing when the page is in no sheet.
    void SetTabCaption(const QString& caption);
    // Off: the nameplate step passes without a dialog.
    void SetAskNameplate(bool ask) { m_askNameplate = ask; }

    const QString& GetFileId() const { return m_fileId; }
    const QString& GetFileNameProposal() const { return m_fileNameProposal; }

protected:
    CBaseTpl();

    // A plain message through the data manager, delivered before the call returns.
    void SendToDataManager(const char* name, void* record) const;
    // The property dialog over a test's properties under the declarations (which the dialog may
    // add to); the names and values take what it answers.
    void EditTestProperties(QList<tagDECLARATION_DATA>& declarations, QStringList& names, QStringList& values) const;

    std::shared_ptr<ZEMIBusGuard> m_dataManager;
    QString m_fileNameProposal;
    QString m_fileId;
    bool m_askNameplate = true;
    int m_focusTab = 1;
};
