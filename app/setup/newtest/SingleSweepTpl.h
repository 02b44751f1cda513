#pragma once

#include "app/setup/newtest/BaseTpl.h"
#include "platform/controls/dialogs/LayoutPropertySheet.h"

#include <QtCore/QPointer>

class CFileNameSafeEdit;
class QLabel;

// The page "Single Test": one sweep of the name the user types, with the configured default
// bands. The name is remembered between uses ("SingleSweep"/"SweepName").
class CSingleSweepTpl : public LYTLayoutPropertyPage, public CBaseTpl
{
    Q_OBJECT

public:
    explicit CSingleSweepTpl(QWidget* parent = nullptr);
    ~CSingleSweepTpl() override;

    QString CreateTest() override;
    bool LoadSettings() override;
    bool SaveSettings() override;
    bool Validate() override;

    const QString& GetSweepName() const { return m_sweepName; }

protected:
    bool OnInitDialog() override;

private:
    // The field's text into the member (the field is gone after the sheet ended: then the member
    // stays as last read).
    void readName();
    void showName();

    QPointer<CFileNameSafeEdit> m_nameEdit;
    QPointer<QLabel> m_nameLabel;
    QString m_defaultName;
    QString m_sweepName;
};
