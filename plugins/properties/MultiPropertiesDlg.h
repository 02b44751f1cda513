#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

class CPropertyGridCtrl;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
struct tagMULTIPROPERTIES_DATA;

// The names of several objects whose common properties would be managed together. It shows the
// names (newest first) beside an empty grid and changes nothing.
class CMultiPropertiesDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 319;
    static constexpr int kNames = 1396;
    static constexpr int kCommonGroup = 1001;
    static constexpr int kDeclaredNames = 1466;
    static constexpr int kInsert = 1400;
    static constexpr int kEdit = 1468;

    explicit CMultiPropertiesDlg(const tagMULTIPROPERTIES_DATA& request, QWidget* parent = nullptr);

    CPropertyGridCtrl* GetGrid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;

private:
    const tagMULTIPROPERTIES_DATA& m_request;
    QTreeWidget* const m_names;
    QGroupBox* const m_group;
    CPropertyGridCtrl* const m_grid;
    QComboBox* const m_declaredNames;
    QPushButton* const m_insert;
    QPushButton* const m_edit;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
