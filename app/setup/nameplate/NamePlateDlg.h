#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <memory>
#include <optional>

class CSettingCombo;
class CVLDDateEdit;
class QLabel;
class QLocale;
class QTime;
class ZEMIBusGuard;

// The modal dialog in which the nameplate of one file of the file store is entered or edited.
// It carries the nameplate form, edits the test date in a date field when the date is one,
// keeps the presets of five choice fields in AppData.xml of the application-data folder
// ("ZemicoreAppData/NameplatePresets", one element per line named after the field's key),
// writes the nameplate back and commits the file when confirmed, and proposes a file name for a
// file that has not been saved yet.
//
// Callers: construct, SetDataManager, SetFileId, SetReadOnly (optional), DoModal, and after IDOK
// GetProposedFileName.
class CNamePlateDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 399;

    explicit CNamePlateDlg(QWidget* parent = nullptr);
    ~CNamePlateDlg() override;

    // The bus through which the nameplate is read and written; the published data manager's when
    // none is set.
    void SetDataManager(std::shared_ptr<ZEMIBusGuard> bus);
    void SetFileId(const QString& fileId);
    // Read-only: nothing can be changed and confirming writes nothing.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    // The name without extension proposed for a new file (from the nameplate, or the number or
    // date-time name of the file-name setting); empty for a file that has a name.
    QString GetProposedFileName() const { return m_proposedFileName; }

    // Date mode: the test date is a date, edited in the date field in place of the text field.
    bool IsDateMode() const { return m_dateMode; }
    void SetDateMode(bool dateMode) { m_dateMode = dateMode; }

    // The presets of a field (its key) from AppData.xml into the list; false when the document,
    // its presets element or a line of the key is missing.
    virtual bool LoadPresets(const QString& key, CSettingCombo& list);
    // Replaces the field's lines in AppData.xml by the list's; false when the document does not
    // load (it is then left alone) or cannot be written (the user is told).
    virtual bool SavePresets(const QString& key, const CSettingCombo& list);

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;
    void OnOK() override;

private:
    void createControls();
    void buildLayout();
    void OnSaveAndClose();
    void OnUnitClicked();
    void OnPhaseClicked();
    void WriteNameplate(const QString& fileId);
    void UpdateTitle();
    void fillEmptyTestDate();
    void loadAllPresets();
    void placeDateField();
    QString presetsPath() const;

    std::shared_ptr<ZEMIBusGuard> m_bus;
    bool m_readOnly = false;
    QString m_proposedFileName;
    // Local date and time at which the dialog was initialised; its time names a new file.
    QDateTime m_openingTime;
    QString m_fileId;
    int m_phaseCount = 3;
    int m_megaVoltAmperes = 1;
    QPointer<CSettingCombo> m_tester;
    QPointer<CSettingCombo> m_windingConfig;
    QPointer<CSettingCombo> m_manufacturer;
    QPointer<CSettingCombo> m_reason;
    QPointer<CSettingCombo> m_cooling;
    QPointer<CVLDDateEdit> m_dateField;
    bool m_dateMode = false;
    QPointer<QLabel> m_objectTemperatureLabel;
    std::optional<QFont> m_titleFont;
};

// The user's time format: the locale's long time format without its time-zone field.
QString NameplateTimeFormat(const QLocale& locale);
// The name proposed for a new file: "location_object_yyyy-MM-dd time", the time in the user's
// time format with "." for ":", and the characters that no file name may hold in location and
// object replaced by "_".
QString ProposedNameplateFileName(const QString& location, const QString& object, int year, int month, int day,
                                  const QTime& time, const QLocale& locale);
// The text after the last "/" or "\".
QString NameplateLastPathComponent(const QString& path);
