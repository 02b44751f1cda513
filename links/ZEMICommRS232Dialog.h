#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

class QDialogButtonBox;
class QLabel;
class QPushButton;

// The port list of the connection dialog. Each item keeps its icon id and its bold flag in item
// data roles.
class CRS232ComboBox : public QComboBox
{
public:
    enum ItemRole { IconIdRole = Qt::UserRole + 1, BoldRole };
    enum Icon { ListedPortIcon = 200, InstrumentPortIcon = 201, OtherPortIcon = 206 };

    explicit CRS232ComboBox(QWidget* parent = nullptr);

    // Loads the icon from the resources and keeps the item's bold flag.
    void SetItemIcon(int index, int iconId);
};

// The connection dialog: searches the ports for instruments, lists them and preselects one.
class CZEMICommRS232Dialog : public CZmDialog
{
public:
    // The flag is kept and read by nothing.
    explicit CZEMICommRS232Dialog(int flag, QWidget* parent = nullptr);

    // The dialog's start: banner, texts, layout, the connection search, the list and the
    // preselection. Runs once, before the dialog is first shown.
    bool OnInitDialog() override;
    void OnRefresh();

    QString SelectedPortText() const { return m_selectedPortText; }
    int SelectedIndex() const { return m_selectedIndex; }

protected:
    // Takes the chosen port before the dialog ends.
    void OnOK() override;

private:
    void SearchConnections();
    void FillPortList();
    void Preselect();
    QString InstrumentMessage() const;
    void UpdateControls();

    int m_selectedIndex = 0;
    QString m_foundInstrumentPort;
    QString m_selectedPortText;
    CRS232ComboBox* m_portList;
    QLabel* m_message;
    QLabel* m_note;
    QStringList m_listedPorts;
    QStringList m_otherPorts;
    QStringList m_instrumentPorts;
    QPushButton* m_refresh;
    QDialogButtonBox* m_buttons;
    [[maybe_unused]] quint8 m_flag;
};
