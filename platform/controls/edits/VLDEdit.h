#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtGui/QValidator>
#include <QtWidgets/QLineEdit>

// Edit fields that accept only what their behaviour allows. The behaviour checks every change,
// typed or pasted: a keystroke or a paste that would leave a text the behaviour cannot accept is
// refused as a whole, so the field never holds more digits than allowed, a second sign or
// decimal point, letters or an exponent.
class CVLDEdit : public QLineEdit
{
    Q_OBJECT

public:
    class NumericBehavior;
    class DateBehavior;

    // What a field does, as a validator of its text with flags that the caller adds.
    //
    // Flags are kept as given and answered by GetBehaviorFlags. Of them the field acts on one:
    // LeaveBringsIntoRange (0x04), with which a numeric field that is left with a value outside
    // its range (or empty) takes the nearest bound. The other flags that callers give (0x10,
    // 0x40, 0x100) carry no meaning of their own here.
    class Behavior : public QValidator
    {
    public:
        static constexpr unsigned LeaveBringsIntoRange = 0x04;

        explicit Behavior(CVLDEdit& edit);

        void AddBehaviorFlags(unsigned flags);
        void RemoveBehaviorFlags(unsigned flags);
        unsigned GetBehaviorFlags() const;

        // The field's text as this behaviour gives it out.
        virtual QString GetText() const;
        // Puts the text into the field; false (and the field keeps its text) when it does not fit.
        virtual bool SetText(const QString& text);

        // Called when the field loses the focus.
        virtual void OnLeave() {}

    protected:
        CVLDEdit& edit() const { return m_edit; }
        // After a change of the rules: a text that no longer fits is cleared.
        void recheckText();

    private:
        CVLDEdit& m_edit;
        unsigned m_flags = 0;
    };

    explicit CVLDEdit(QWidget* parent = nullptr);
    ~CVLDEdit() override;

    QString GetText() const;
    bool SetText(const QString& text);

    // The numeric behaviour of a numeric field, null for other fields.
    virtual NumericBehavior* GetNumericBehavior();

protected:
    // The derived field gives its behaviour, which it owns, once it is constructed.
    void installBehavior(Behavior& behavior);
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<Behavior> m_behavior; // owned by the derived field
};

// Numbers with at most a given count of whole digits and of decimal places; a decimal point is
// typed as "." or ",". Negative numbers are allowed unless switched off. A mask of "#" (one
// digit each) with at most one "." sets both counts at once: "#######" is seven whole digits and
// no decimals. Values are read as the system's number reader reads them, so "" and "-" are 0.
class CVLDEdit::NumericBehavior : public CVLDEdit::Behavior
{
public:
    NumericBehavior(CVLDEdit& edit, int maxWholeDigits, int maxDecimalPlaces);

    void SetMaxWholeDigits(int digits);
    int GetMaxWholeDigits() const;
    void SetMaxDecimalPlaces(int places);
    int GetMaxDecimalPlaces() const;
    // False (and nothing changes) for a mask with anything but "#" and one ".".
    bool SetMask(const QString& mask);
    void AllowNegative(bool allow);
    bool IsNegativeAllowed() const;
    void SetRange(double minimum, double maximum);
    bool HasRange() const;
    double GetRangeMinimum() const;
    double GetRangeMaximum() const;

    double GetDouble() const;
    // Rounds to the decimal places allowed; trimZeros drops the zeros after the last
    // significant decimal (and a bare point), so 2e6 shows "2000000". False (and the field keeps
    // its text) when the value has more whole digits than allowed, is negative where negatives
    // are off, or is not a finite number.
    bool SetDouble(double value, bool trimZeros = true);
    // The value without its fraction, held within the range of int.
    int GetInt() const;
    bool SetInt(int value);

    State validate(QString& input, int& pos) const override;
    void OnLeave() override;

private:
    void rebuildPattern();

    int m_wholeDigits;
    int m_decimalPlaces;
    bool m_negativeAllowed = true;
    bool m_hasRange = false;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    QRegularExpression m_pattern;
};

// Dates typed as "yyyy-MM-dd". The field gives out only a real date: any other text (a partial
// date, "2024-02-30", "1 May") reads back as "".
class CVLDEdit::DateBehavior : public CVLDEdit::Behavior
{
public:
    explicit DateBehavior(CVLDEdit& edit);

    QString GetText() const override;
    // A text that is no date empties the field and answers false.
    bool SetText(const QString& text) override;
    // An invalid date (any part -1, say) empties the field and answers false.
    bool SetDate(int year, int month, int day);
    // False, with all three -1, when the field holds no date.
    bool GetDate(int& year, int& month, int& day) const;

    State validate(QString& input, int& pos) const override;
};

// A numeric field (see NumericBehavior).
class CVLDNumericEdit : public CVLDEdit
{
    Q_OBJECT

public:
    CVLDNumericEdit(int maxWholeDigits, int maxDecimalPlaces, QWidget* parent = nullptr);
    ~CVLDNumericEdit() override;

    NumericBehavior* GetNumericBehavior() override;

    double GetDouble() const;
    bool SetDouble(double value, bool trimZeros = true);
    int GetInt() const;
    bool SetInt(int value);

private:
    NumericBehavior m_numeric;
};

// A numeric field of whole numbers only.
class CVLDIntegerEdit : public CVLDNumericEdit
{
    Q_OBJECT

public:
    explicit CVLDIntegerEdit(int maxDigits, QWidget* parent = nullptr);
    ~CVLDIntegerEdit() override;
};

// A date field (see DateBehavior).
class CVLDDateEdit : public CVLDEdit
{
    Q_OBJECT

public:
    explicit CVLDDateEdit(QWidget* parent = nullptr);
    ~CVLDDateEdit() override;

    bool SetDate(int year, int month, int day);
    bool GetDate(int& year, int& month, int& day) const;

private:
    DateBehavior m_date;
};
