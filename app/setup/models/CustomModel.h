#pragma once

#include "graph/models/BaseModel.h"
#include "platform/math/MathObject.h"

class CGridCtrl;

#include <QtCore/QMap>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <mutex>

namespace ZemiXML {
class XmlNode;
}

// One formula object per curve type, and the formula text of each type.
using FormulaObjectMap = QMap<std::uint16_t, zemi_math::IMathObject*>;
using FormulaTextMap = QMap<std::uint16_t, QString>;

// A set of formulas with its constants; the values stay texts as the user wrote them.
struct tagCUSTOM_FORMULA_SET
{
    FormulaObjectMap objects;
    FormulaTextMap texts;
    QStringList constantNames;
    QStringList constantValues;
};

// A calculation model the user defines: one formula per curve over the point's values (freq, ch0,
// ch1, ch2, ph0, ph1, ph2), named constants, the sweep's properties as text variables, and a unit
// per curve, kept in a .model file. The committed set computes the curves; the option page edits
// the edit set, which SaveOptions commits. Formula objects come from the formula library, which
// every custom model of the process shares.
class CCustomModel : public CModel
{
public:
    // The template from which the user builds new models: bound to no file.
    CCustomModel();
    // A fresh model with the source's names, identity, constants, calculations and formulas of both
    // sets; not bound to the source's file.
    explicit CCustomModel(const CCustomModel& source);
    CCustomModel& operator=(const CCustomModel&) = delete;

    // The committed formula of the curve type over the point; 0.0 and *valid cleared when the type
    // has no formula, the formula fails, or the value is not finite. Calls on one model may come
    // from the main thread and a worker at once: the point's slots and formula objects are used
    // under the model's lock.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;
    IBaseModel* Clone() override;
    void Delete() override;
    bool IsUserDefined() const override;
    bool HasOptions() const override;
    // Begins an edit: the edit set becomes a copy of the committed one.
    bool LoadOptions() override;
    // Commits the edit set and the edited names.
    bool SaveOptions() override;
    // Asks the user whether to go on when the last formula check found errors.
    bool IsValid() override;

    // The option page: the name, the constants and formulas of the edit set with the check of
    // every formula against the sample point, and the buttons of the unit, variable and function
    // dialogs, the graph types and "Save...".
    bool InitializeOptionItems() override;
    // Reports of the page's items; grids count only with the end of a cell edit or a selection
    // change. Always 1.
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override;
    bool InitializeChildItems(IOptionDialog* dialog) override;
    // Edits in the unit dialog's grid. Always 1.
    int HandleChildCommand(IOptionDialog* dialog, IOptionItem* item, const ZmOptionMessage* message) override;
    bool DestroyOptionItems() override;
    bool DestroyChildItems(IOptionDialog* dialog) override;

    // Fills the committed set from a model file; false for a file that is not a model file.
    virtual bool ReadModelFile(const QString& path);
    // The file the model was read from; empty for the template and for clones.
    virtual QString GetFileName() const;
    // Sets the constant in the formula object of the type, made when the map has none.
    virtual void SetConstant(FormulaObjectMap& objects, std::uint16_t curveType, const QString& name, double value);
    // Stores the formula text of the type and gives it to its formula object (made when missing);
    // true when it parses. With the option page open the result becomes the error text and kind.
    virtual bool SetFormula(std::uint16_t curveType, const QString& formula, FormulaObjectMap& objects,
                            FormulaTextMap& texts);
    virtual QString GetFormula(std::uint16_t curveType, const FormulaTextMap& texts) const;
    // Builds the target set from the source's formula texts, the constants applied to every curve
    // type of the record; with clear set the target's objects and texts go first.
    virtual void BuildFormulaSet(const tagCALCULATION_MODEL& calculation, const FormulaTextMap& source,
                                 FormulaTextMap& targetTexts, FormulaObjectMap& targetObjects,
                                 const QStringList& constantNames, const QStringList& constantValues, bool clear);
    virtual void CopyTextList(const QStringList& source, QStringList& target);

    // Writes the edit set to a model file; false after telling the user why it failed. An existing
    // file keeps its bytes unless the whole new document is written.
    bool WriteModelFile(const QString& path);

    QString GetRawName() const { return m_rawName; }
    const tagCUSTOM_FORMULA_SET& CommittedSet() const { return m_committed; }
    // The edit set, its calculation and names, which the option page changes between LoadOptions
    // and SaveOptions.
    tagCUSTOM_FORMULA_SET& EditSet() { return m_edit; }
    tagCALCULATION_MODEL& EditCalculation() { return m_editCalculation; }
    QString& EditName() { return m_editName; }
    QString& EditRawName() { return m_editRawName; }

protected:
    ~CCustomModel() override;
    void SpawnCalcModels() override;
    void SpawnOptionControls() override;
    void SpawnClientControls(IOptionDialog* dialog) override;

private:
    void InitialiseCustomModel();
    zemi_math::IMathObject* MakeFormulaObject();
    bool IsOptionPageOpen() const;
    static void DeleteFormulaObjects(FormulaObjectMap& objects);
    // Deletes the formula objects and texts, constants, curve types, units and descriptions.
    static void EmptyFormulaSet(tagCUSTOM_FORMULA_SET& set, tagCALCULATION_MODEL& calculation);
    // Empties both sets and gives the formula library back; once per model.
    void ReleaseFormulaSets();
    // The file reader's steps after the document loaded; false for a document that is not a model.
    bool ReadModelDocument(const ZemiXML::XmlNode& document, const QString& path);

    // The option page's steps (CustomModelPage.cpp).
    void FillConstantsGrid();
    void FillFormulaGrid();
    // Builds the edit record's curves and the edit set's formulas from the formula grid's rows.
    void RebuildCurvesFromGrid();
    // Reads the constants grid into the edit set and its formula objects.
    void ReadConstantsGrid();
    void ApplyEditConstants();
    // Checks every formula row against the sample point: results, error text and kind.
    void CheckFormulas();
    void OnFormulaGridReport(const ZmOptionMessage& message);
    void OnConstantsGridReport(const ZmOptionMessage& message);
    void OnUnitsButton();
    // Runs a child dialog of the page; its result.
    int RunChildDialog(const QString& title, const QString& name, const QSize& size);
    void OnGraphTypesButton();
    void OnSaveButton();
    void FillUnitsGrid(CGridCtrl& grid);
    void OnUnitsGridEdit(CGridCtrl& grid, int row, int column);
    // The window the page's items live in.
    QWidget* PageParent() const;

    bool m_fromFile = false;
    QString m_filePath;
    QString m_rawName;
    QString m_editName;
    QString m_editRawName;
    tagCALCULATION_MODEL* m_pCalculation = nullptr;
    tagCALCULATION_MODEL m_editCalculation;
    tagCUSTOM_FORMULA_SET m_committed;
    tagCUSTOM_FORMULA_SET m_edit;
    // freq, ch0, ch1, ch2, ph0, ph1, ph2, then the two further doubles of CalculateValue, which no
    // formula names. The formula objects read them by address.
    double m_pointSlots[9] = {1000, 1, 2, 3, 4, 5, 6, 8, 7};
    bool m_holdsLibrary = false;
    mutable std::mutex m_calculationLock;

    // The page's items, owned by the option-item factory while the page stands.
    IOptionItem* m_pNameEdit = nullptr;
    IOptionGrid* m_pConstantsGrid = nullptr;
    IOptionGrid* m_pFormulaGrid = nullptr;
    IOptionItem* m_pStatusLine = nullptr;
    IOptionItem* m_pUnitsButton = nullptr;
    IOptionItem* m_pVarsButton = nullptr;
    IOptionItem* m_pFuncsButton = nullptr;
    IOptionItem* m_pGraphTypesButton = nullptr;
    IOptionItem* m_pSaveButton = nullptr;
    // The grid of the child dialog that is open, and the units while the unit dialog is open.
    IOptionGrid* m_pChildGrid = nullptr;
    QStringList m_unitWorkList;
};
