#pragma once

#include "graph/models/BaseModel.h"

#include <atomic>

// "Transfer": the measured magnitude ratio scaled by the transformer's transformation ratio
// (curve type 10, and every type but 31), and the phase in degrees (type 31). The user enters the
// ratio itself or the fraction of an upper and a lower number; the three numbers are kept in the
// configuration, section "TransferModel".
class CTransferModel : public CModel
{
public:
    CTransferModel();

    // Type 31: value 5 (the phase) in degrees; any other type: ratio × value 2. A non-finite value
    // clears *valid. Safe on a worker thread while the page changes the ratio.
    double CalculateValue(std::uint16_t calculation, std::uint16_t curveType, double frequency, double value0,
                          double value1, double value2, double value3, double value4, double value5, double extra1,
                          double extra2, const QStringList* propertyNames, const QStringList* propertyValues,
                          bool* valid) override;
    // A new transfer model with this one's model id and three numbers.
    IBaseModel* Clone() override;
    bool HasOptions() const override { return true; }
    bool IsUserDefined() const override { return false; }

    bool InitializeOptionItems() override;
    // Reports of the three edits; always 0.
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override;
    bool DestroyOptionItems() override;
    // Reads the three numbers from the configuration ("1" for a missing entry).
    bool LoadOptions() override;
    // Writes the three numbers, each in a form that reads back to the same number.
    bool SaveOptions() override;

    double GetNumerator() const { return m_numerator; }
    double GetRatio() const { return m_ratio.load(); }
    double GetDenominator() const { return m_denominator; }

protected:
    void SpawnCalcModels() override;
    void SpawnOptionControls() override;

private:
    // The number as its edit shows it: "%f", or empty for 0.0.
    static QString EditTextOf(double number);
    // A number typed into the upper (numerator) or lower edit; the ratio follows when the other
    // number is set and the fraction has a value.
    void TakeFractionNumber(IOptionItem* item, double& number, const double& other);
    void TakeTypedRatio();
    // Shows the text in the edit without hearing the edit's report of it.
    void WriteEdit(IOptionItem* item, const QString& text);

    double m_numerator = 0.0;
    std::atomic<double> m_ratio{0.0};
    double m_denominator = 0.0;
    IOptionItem* m_pNumeratorItem = nullptr;
    IOptionItem* m_pRatioItem = nullptr;
    IOptionItem* m_pDenominatorItem = nullptr;
    bool m_bWritingEdit = false;
};
