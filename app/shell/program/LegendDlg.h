#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class IKLegendCtrl;
class QLibrary;
class QPushButton;

// The left pane of the top-level window: the graph library's legend control above the delete-test
// and add-sweep buttons, which follow the read-only state of the legend's selection; delete test
// stays off while a measurement runs.
class CLegendDlg : public DataClientWindow<LYTLayoutDialog>
{
    ZEMI_DECLARE_SUBMAP(CLegendDlg)

public:
    static constexpr int kTemplate = 414;
    static constexpr int kIcon = 214;
    enum ControlId : int {
        IDC_DELETE_TEST = 1181,
        IDC_ADD_SWEEP = 1182,
        IDC_LEGEND = 4711,
    };

    explicit CLegendDlg(QWidget* parent = nullptr);
    ~CLegendDlg() override;

    // Makes the legend control (id 4711) and subscribes it at priority 1 to the file and sweep
    // messages of an opening and a measurement; false when the library or factory is missing or
    // the factory makes nothing.
    bool CreateLegendControl();
    IKLegendCtrl* GetLegendCtrl() const { return m_legend; }

    // The least size of the pane's layout; 100 without one.
    virtual int GetMinWidth() const;
    virtual int GetMinHeight() const;

    // The two button commands.
    void OnAddSweep();
    void OnDeleteTest();

    // The window ends: leaves the bus when on it, then ends the legend control. Runs once.
    void OnDestroyDataClient();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Enter in the pane does nothing.
    void OnOK() override {}

private:
    void OnCloseFile(IZEMIDataItem* item);
    void OnSweepSelected(IZEMIDataItem* item);
    void OnFileSelected(IZEMIDataItem* item);
    // A measurement starts and its data ends: delete test is off in between.
    void OnStartMeasure(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    // Delete test may run: a test selected, writable, and no measurement running.
    bool MayDeleteSelection(bool readOnly) const;
    // The read-only flag of the legend's selection: the selected sweep, else the selected file.
    bool SelectionIsReadOnly();
    void EnableButton(int id, bool enable);

    QPointer<QPushButton> m_deleteButton;
    QPointer<QPushButton> m_addButton;
    std::unique_ptr<QLibrary> m_graphLibrary;
    std::unique_ptr<QLibrary> m_dataLibrary;
    // Ended through its Destroy; its window is watched, as it may go first.
    IKLegendCtrl* m_legend = nullptr;
    QPointer<QObject> m_legendWindow;
    QString m_selectedFile;
    bool m_bFileSelected = false;
    bool m_bSweepSelected = false;
    bool m_bMeasuring = false;
    bool m_bWindowEnded = false;
};
