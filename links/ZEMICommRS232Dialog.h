#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

class QLabel;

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
class CZEMICommRS232Dialog : public QDialog
{
public:
    // The flag is kept and read by nothing.
    explicit CZEMICommRS232Dialog(int flag, QWidget* parent = nullptr);

    // The dialog's start: texts, the connection search, the list and the preselection.
    void OnInitDialog();
    // OnInitDialog, then the modal loop; the dialog's result.
    int DoModal();
    void OnRefresh();

    QString SelectedPortText() const { return m_selectedPortText; }
    int SelectedIndex() const { return m_selectedIndex; }

    void accept() override;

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
    quint8 m_flag;
};
