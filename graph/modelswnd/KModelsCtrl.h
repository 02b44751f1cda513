#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/ModelRecords.h"
#include "graph/curves/KCurve.h"
#include "graph/models/BaseModel.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <shared_mutex>

// One model curve of one sweep; the curve belongs to the record, the model does not.
struct tagSWEEP_ITEM
{
    int width = -1;
    quint16 type = 0;
    quint16 calculation = 0;
    COLORREF colour = 0;
    QStringList names;
    QStringList values;
    IBaseModel* model = nullptr;
    CKCurve* curve = nullptr;
};

// One applied model with its panel and its curves per sweep id; the model belongs to it.
struct tagMODEL_ITEM
{
    int reserved = -1;
    QPointer<QGroupBox> groupBox;
    QPointer<QPushButton> optionsButton;
    QPointer<QPushButton> closeButton;
    IBaseModel* model = nullptr;
    QList<QPointer<QCheckBox>> checks;
    QMap<QString, QList<tagSWEEP_ITEM*>> curves;
};

// What the process keeps of its models: one copy, whichever models window is alive. The lock
// guards the applied list and the curve maps against the calculation function, which walks them
// on worker threads too: it reads under a shared lock, the main thread changes them under the
// exclusive lock only for the change itself and never sends on the bus while holding it.
class CKModelsRegistry
{
public:
    static CKModelsRegistry& Get();

    QList<IBaseModel*> registered;
    QList<tagMODEL_ITEM*> applied;
    QStringList sweepIds;
    QStringList sweepNames;
    QList<int> sweepWidths;
    QHash<quint16, QStringList> labels;
    std::shared_mutex lock;
};

// Computes the model points of a measured point for every applied model's curves of its sweep.
bool ZmCalculateModelPoint(const tagCALCPOINT_DATA* point);

class IKModelsCtrl
{
public:
    // Removes every applied model, deletes every registered one, and the window with its object.
    virtual void Destroy() = 0;

protected:
    ~IKModelsCtrl() = default;
};

// The models window: a strip 100 pixels high framed by "Models" that shows one panel per applied
// model (its name, a check box per calculation, an options button "..." and a close button "X"),
// the registry of models, and the owner of the model curves.
class CKModelsCtrl : public DataClientWindow<QWidget>, public IKModelsCtrl, public IKCurveOwner
{
    ZEMI_DECLARE_SUBMAP(CKModelsCtrl)

public:
    static constexpr int GROUP_BOX_ID = 12;
    static constexpr int PANEL_BOX_ID = 112;
    static constexpr int CHECK_BOX_ID = 12623;
    static constexpr int OPTIONS_BUTTON_ID = 12624;
    static constexpr int CLOSE_BUTTON_ID = 12625;
    static constexpr int HEIGHT = 100;

    CKModelsCtrl();
    ~CKModelsCtrl() override;

    // The window under the parent on the rectangle (its height made 100), named "ctl<id>",
    // shown when the style has 0x10000000.
    bool Create(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
    void Destroy() override;
    void ReleaseCurve(CKCurve* curve) override;

    int GetDefaultWidth() const { return m_nDefaultWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnRegisteredModels(IZEMIDataItem* item);
    void OnUpdateModelVis(IZEMIDataItem* item);
    void OnApplyModel(IZEMIDataItem* item);
    void OnReapplyModels(IZEMIDataItem* item);
    void OnReapplyModel(IZEMIDataItem* item);
    void OnRemoveModel(IZEMIDataItem* item);
    QString OnCreateCurve(IZEMIDataItem* item);
    void OnAcquireCalcFunc(IZEMIDataItem* item);
    void OnRegistredModels(IZEMIDataItem* item);
    void OnAppliedModels(IZEMIDataItem* item);
    void OnUpdateModels(IZEMIDataItem* item);
    void OnUpdateCurves(IZEMIDataItem* item);
    QString OnRegisterModel(IZEMIDataItem* item);
    QString OnUnregisterModel(IZEMIDataItem* item);
    void OnChangeModel(IZEMIDataItem* item);
    void OnTypeRegister(IZEMIDataItem* item);
    void OnSetDefaultWidth(IZEMIDataItem* item);
    void OnGetDefaultWidth(IZEMIDataItem* item);
    void OnSetSweepWidth(IZEMIDataItem* item);
    void OnGetSweepWidth(IZEMIDataItem* item);
    void OnSetSweepProperty(IZEMIDataItem* item);
    void OnNothing(IZEMIDataItem* item);
    void OnCloseSweep(IZEMIDataItem* item);
    void OnRenameSweep(IZEMIDataItem* item);
    void OnInitDefaultModel(IZEMIDataItem* item);

    bool Broadcast(const char* name, void* data);
    QString SendText(const char* name, void* data);

    void ApplyModel(const tagAPPLYMODEL_DATA& record);
    // Removes the applied model at the index: its check boxes, curves, labels, model and panel.
    void RemoveAppliedAt(int index);
    int FindApplied(const QString& modelId) const;
    bool IsRegistered(const QString& modelId) const;
    void LayoutPanels();
    // Check states into the calculations' visible flags; true when any flag changed.
    bool ReadChecks(tagMODEL_ITEM& item);
    void ApplyVisibility(tagMODEL_ITEM& item);
    void UpdateLabels(tagMODEL_ITEM& item, bool forced);
    void MakeCurves(tagMODEL_ITEM& item, const QString& sweepId);
    void LearnSweep(const QString& sweepId);
    // Deletes the model's curves of the sweep one by one.
    void DeleteSweepCurves(tagMODEL_ITEM& item, const QString& sweepId);
    int SweepIndexNoCase(const QString& sweepId) const;
    int SweepWidth(const QString& sweepId) const;
    int CurveWidth(int width) const { return width == -1 ? m_nDefaultWidth : width; }

    void OnCheckClicked(QCheckBox* check);
    void OnOptionsClicked(QPushButton* button);
    void OnCloseClicked(QPushButton* button);

    CKModelsRegistry& m_registry;
    int m_nDefaultWidth = 1;
    QFont m_font;
    bool m_bSettingFont = false;
    QPointer<QGroupBox> m_pModelsBox;
};

// The factory behind "CreateKModelsObject": null only when out of memory; a window that could not
// be created leaves the interface without a window.
IKModelsCtrl* ZmCreateModelsCtrl(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
