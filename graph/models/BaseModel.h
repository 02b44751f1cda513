#pragma once

#include "common/ui/GuiItems.h"
#include "graph/options/OptionInterfaces.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <QtWidgets/QWidget>

#include <cstdint>

// A calculation model turns the values of one measured point into the values of model curves.
// The models window applies clones of registered models to every sweep and calls CalculateValue
// for every point; option pages come from the option-item kit.

// One calculation: a group of curves the user shows or hides as a whole. Position j of the three
// lists describes curve j.
struct tagCALCULATION_MODEL
{
    QString name;
    QList<std::uint16_t> types;
    QStringList units;
    QStringList descriptions;
    int reserved = 0;
    int curves = 0;
    bool changed = false;
    bool visible = true;
};

// The message a control of an option item reports with.
using ZmOptionMessage = ZmGuiItemMessage;

class IBaseModel
{
public:
    virtual QString GetUniqueIdent() const = 0;
    virtual QString GetModelId() const = 0;
    virtual QList<IOptionGroup*>* GetGroupItems() = 0;
    virtual int HandleChildCommand(IOptionDialog* dialog, IOptionItem* item, const ZmOptionMessage* message) = 0;
    virtual int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) = 0;
    virtual bool CreateChildItems(IOptionDialog* dialog, QWidget* parent) = 0;
    virtual bool CreateOptionItems(QWidget* parent) = 0;
    virtual bool InitializeChildItems(IOptionDialog* dialog) = 0;
    virtual bool InitializeOptionItems() = 0;
    virtual bool DestroyChildItems(IOptionDialog* dialog) = 0;
    virtual bool DestroyOptionItems() = 0;
    virtual int GetModelCount() = 0;
    // -1 when the calculation is out of range.
    virtual int GetTypeCount(int calculation) = 0;
    // 0xFFFF when either index is out of range.
    virtual std::uint16_t GetType(int calculation, int curve) = 0;
    virtual int GetTypeCurves(int calculation) = 0;
    virtual QString GetTypeUnit(int calculation, int curve) = 0;
    virtual QString GetTypeDesc(int calculation, int curve) = 0;
    virtual bool GetVisible(int calculation) = 0;
    // A different value also marks the calculation changed.
    virtual void SetVisible(int calculation, bool visible) = 0;
    virtual QList<tagCALCULATION_MODEL*>* GetCalcModels() = 0;
    virtual QString GetModelName() const = 0;
    virtual QString GetModelDesc() const = 0;
    virtual QString GetFileId() const = 0;
    virtual void SetFileId(const QString& fileId) = 0;
    virtual QString GetMeasId() const = 0;
    virtual void SetMeasId(const QString& sweepId) = 0;
    virtual QString GetErrorString() const = 0;
    virtual int GetErrorType() const = 0;
    virtual bool NeedReapply() const = 0;
    virtual bool IsUserDefined() const = 0;
    virtual bool IsFileSettingDependent() const = 0;
    virtual bool HasOptions() const = 0;
    virtual bool SaveOptions() = 0;
    virtual bool LoadOptions() = 0;
    virtual bool IsValid() = 0;
    // The curve's value at the point: values 0 and 1 are the channels' amplitudes, 2 their ratio,
    // 3 to 5 the phases in radians. A model clears *valid to drop the point; it may be called on
    // worker threads.
    virtual double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                                  double value1, double value2, double value3, double value4, double value5,
                                  double extra1, double extra2, const QStringList* propertyNames,
                                  const QStringList* propertyValues, bool* valid) = 0;
    // A new model of the same kind with the same model id.
    virtual IBaseModel* Clone() = 0;
    // Frees the calculations and deletes the model.
    virtual void Delete() = 0;

protected:
    ~IBaseModel() = default;
};

// The base of every model: calculations, identity, option page and child dialogs. Concrete models
// add CalculateValue and Clone and create their calculations in SpawnCalcModels, called from their
// own constructor. Objects are made with new and ended only through Delete.
class Q_DECL_EXPORT CModel : public IBaseModel
{
public:
    // Name and description from the string resources.
    CModel(unsigned nameId, unsigned descriptionId, const wchar_t* uniqueIdent);
    CModel(const wchar_t* name, const wchar_t* description, const wchar_t* uniqueIdent);
    CModel(const QString& name, const QString& description, const wchar_t* uniqueIdent);
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    QString GetUniqueIdent() const override;
    QString GetModelId() const override;
    QList<IOptionGroup*>* GetGroupItems() override;
    int HandleChildCommand(IOptionDialog* dialog, IOptionItem* item, const ZmOptionMessage* message) override;
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override;
    bool CreateChildItems(IOptionDialog* dialog, QWidget* parent) override;
    bool CreateOptionItems(QWidget* parent) override;
    bool InitializeChildItems(IOptionDialog* dialog) override;
    bool InitializeOptionItems() override;
    bool DestroyChildItems(IOptionDialog* dialog) override;
    bool DestroyOptionItems() override;
    int GetModelCount() override;
    int GetTypeCount(int calculation) override;
    std::uint16_t GetType(int calculation, int curve) override;
    int GetTypeCurves(int calculation) override;
    QString GetTypeUnit(int calculation, int curve) override;
    QString GetTypeDesc(int calculation, int curve) override;
    bool GetVisible(int calculation) override;
    void SetVisible(int calculation, bool visible) override;
    QList<tagCALCULATION_MODEL*>* GetCalcModels() override;
    QString GetModelName() const override;
    QString GetModelDesc() const override;
    QString GetFileId() const override;
    void SetFileId(const QString& fileId) override;
    QString GetMeasId() const override;
    void SetMeasId(const QString& sweepId) override;
    QString GetErrorString() const override;
    int GetErrorType() const override;
    bool NeedReapply() const override;
    bool IsUserDefined() const override;
    bool IsFileSettingDependent() const override;
    bool HasOptions() const override;
    bool SaveOptions() override;
    bool LoadOptions() override;
    bool IsValid() override;
    void Delete() override;

protected:
    virtual void SpawnOptionFactory();
    virtual void SpawnOptionGroup();
    virtual void SpawnOptionControls();
    virtual void SpawnClientControls(IOptionDialog* dialog);
    virtual void SpawnCalcModels();
    virtual void SpawnOptionItems();
    virtual ~CModel();

    // Gives the object a new model id when it has none.
    void FirstInstance();
    // A clone made outside the library takes the model id of its original through this.
    void SetModelId(const QString& modelId) { m_strModelId = modelId; }
    // A model whose identity comes from a file (a user's model) sets it after construction.
    void SetUniqueIdent(const QString& uniqueIdent) { m_strUniqueIdent = uniqueIdent; }
    void SetModelName(const QString& name) { m_strName = name; }
    void SetModelDesc(const QString& description) { m_strDescription = description; }
    // Appends a calculation of one curve per type; the record belongs to the model.
    tagCALCULATION_MODEL* AddCalculation(const QString& name, const QList<std::uint16_t>& types,
                                         const QStringList& units, const QStringList& descriptions);

    QList<tagCALCULATION_MODEL*> m_calcModels;
    QString m_strErrorString;
    int m_nErrorType = 0;
    bool m_bNeedReapply = false;
    bool m_bHasOptions = true;
    bool m_bFileSettingDependent = false;
    IOptionFactory* m_pOptionFactory = nullptr;
    IOptionGroup* m_pOptionGroup = nullptr;

private:
    void Initialise(const QString& name, const QString& description, const wchar_t* uniqueIdent);
    void FreeCalculations();
    // The calculation at the index, null outside the list.
    tagCALCULATION_MODEL* Calculation(int calculation) const;

    QString m_strUniqueIdent;
    QString m_strModelId;
    QString m_strName;
    QString m_strDescription;
    QString m_strFileId;
    QString m_strMeasId;
    QPointer<QWidget> m_hOptionParent;
    QList<IOptionGroup*> m_optionGroups;
};
