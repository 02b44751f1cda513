#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// The formula library's object: one parsed formula over variables bound by address, named
// constants and text variables. The library exports one factory, "CreateMathObject", that the
// custom calculation models look up by name after loading the library by absolute path.
namespace zemi_math {

// One function the formula language offers: its name, how it is written ("min(x, y)") and what
// it computes.
struct MathFunctionInfo
{
    QString name;
    QString syntax;
    QString description;
};

class IMathObject
{
public:
    // The object reads the double at the address before every evaluation; the address must
    // outlive the object.
    virtual void BindVariable(const QString& name, double* address) = 0;
    // Defines the constant, or gives an existing one the new value.
    virtual void SetConstant(const QString& name, double value) = 0;
    virtual void RemoveAllConstants() = 0;
    // A name unknown to the object is defined (the formula is parsed again at the next
    // evaluation); a known one takes the new value. Names that are not identifiers are skipped.
    virtual void SetTextVariable(const QString& name, const QString& value) = 0;
    // Keeps the formula and checks it once against the current values; false when it does not
    // parse, with the reason in GetErrorText.
    virtual bool SetFormula(const QString& formula) = 0;
    virtual QString GetErrorText() const = 0;
    // True when the formula gave a real number, which GetResult then reports.
    virtual bool Evaluate() = 0;
    virtual double GetResult() const = 0;
    // True when the last evaluation failed.
    virtual bool GetErrorFlag() const = 0;
    // The two calls made before every evaluation: the first forgets the last result and error,
    // the second sets the evaluation mode (0: the only one there is).
    virtual void ResetEvaluation() = 0;
    virtual void SetEvaluationMode(int mode) = 0;
    virtual QList<MathFunctionInfo> GetFunctionList() const = 0;
    virtual void Delete() = 0;

protected:
    ~IMathObject() = default;
};

// The factory's type; a null result means no object could be made.
using CreateMathObjectFunction = IMathObject* (*)();

} // namespace zemi_math

extern "C" Q_DECL_EXPORT zemi_math::IMathObject* CreateMathObject();
