#include "platform/math/MathObject.h"

#include <mpParser.h>

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The packages of the formula language: the common functions, real arithmetic and texts. The
// unit package stays out: its postfix operators claim short names such as "k" that users give
// their constants.
constexpr unsigned kFormulaPackages = mup::pckCOMMON | mup::pckNON_COMPLEX | mup::pckSTRING;

// How each function is written; muparserx knows the names and descriptions only.
const QHash<QString, QString>& formulaSyntaxTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("sin"), QStringLiteral("sin(x)")},
        {QStringLiteral("cos"), QStringLiteral("cos(x)")},
        {QStringLiteral("tan"), QStringLiteral("tan(x)")},
        {QStringLiteral("asin"), QStringLiteral("asin(x)")},
        {QStringLiteral("acos"), QStringLiteral("acos(x)")},
        {QStringLiteral("atan"), QStringLiteral("atan(x)")},
        {QStringLiteral("sinh"), QStringLiteral("sinh(x)")},
        {QStringLiteral("cosh"), QStringLiteral("cosh(x)")},
        {QStringLiteral("tanh"), QStringLiteral("tanh(x)")},
        {QStringLiteral("asinh"), QStringLiteral("asinh(x)")},
        {QStringLiteral("acosh"), QStringLiteral("acosh(x)")},
        {QStringLiteral("atanh"), QStringLiteral("atanh(x)")},
        {QStringLiteral("log"), QStringLiteral("log(x)")},
        {QStringLiteral("log10"), QStringLiteral("log10(x)")},
        {QStringLiteral("log2"), QStringLiteral("log2(x)")},
        {QStringLiteral("ln"), QStringLiteral("ln(x)")},
        {QStringLiteral("sqrt"), QStringLiteral("sqrt(x)")},
        {QStringLiteral("cbrt"), QStringLiteral("cbrt(x)")},
        {QStringLiteral("exp"), QStringLiteral("exp(x)")},
        {QStringLiteral("abs"), QStringLiteral("abs(x)")},
        {QStringLiteral("pow"), QStringLiteral("pow(x, y)")},
        {QStringLiteral("hypot"), QStringLiteral("hypot(x, y)")},
        {QStringLiteral("atan2"), QStringLiteral("atan2(y, x)")},
        {QStringLiteral("fmod"), QStringLiteral("fmod(x, y)")},
        {QStringLiteral("remainder"), QStringLiteral("remainder(x, y)")},
        {QStringLiteral("min"), QStringLiteral("min(x, y, ...)")},
        {QStringLiteral("max"), QStringLiteral("max(x, y, ...)")},
        {QStringLiteral("sum"), QStringLiteral("sum(x, y, ...)")},
        {QStringLiteral("sizeof"), QStringLiteral("sizeof(x)")},
        {QStringLiteral("strlen"), QStringLiteral("strlen(s)")},
        {QStringLiteral("toupper"), QStringLiteral("toupper(s)")},
        {QStringLiteral("tolower"), QStringLiteral("tolower(s)")},
        {QStringLiteral("str2dbl"), QStringLiteral("str2dbl(s)")},
        {QStringLiteral("parserid"), QStringLiteral("parserid()")},
    };
    return table;
}

// A name the formula language can refer to: a letter or "_", then letters, digits or "_".
bool isFormulaIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

class MuParserMathObject final : public zemi_math::IMathObject
{
    struct BoundSlot
    {
        double* address = nullptr;
        mup::Value value{0.0};
    };
    struct TextSlot
    {
        QString name;
        QString text;
        mup::Value value{std::string()};
    };

public:
    MuParserMathObject() : m_parser(kFormulaPackages) {}

    void BindVariable(const QString& name, double* address) override
    {
        if (address == nullptr || !isFormulaIdentifier(name))
            return;
        auto slot = std::make_unique<BoundSlot>();
        slot->address = address;
        try {
            m_parser.DefineVar(name.toStdString(), mup::Variable(&slot->value));
        } catch (const mup::ParserError&) {
            return;
        }
        m_boundSlots.push_back(std::move(slot));
    }

    void SetConstant(const QString& name, double value) override
    {
        if (!isFormulaIdentifier(name))
            return;
        const std::string ident = name.toStdString();
        try {
            if (m_constants.count(ident) != 0)
                m_parser.RemoveConst(ident);
            m_parser.DefineConst(ident, mup::Value(value));
            m_constants[ident] = value;
        } catch (const mup::ParserError&) {
            // A name the language already uses for a variable or a function stays what it is.
            m_constants.erase(ident);
        }
        reparse();
    }

    void RemoveAllConstants() override
    {
        for (const auto& constant : m_constants)
            m_parser.RemoveConst(constant.first);
        m_constants.clear();
        reparse();
    }

    void SetTextVariable(const QString& name, const QString& value) override
    {
        // A sweep's properties come in the same order with the same texts for point after point:
        // the variable set at this place last time is checked first, by the texts' shared data.
        if (m_textCursor < m_textOrder.size()) {
            TextSlot& slot = *m_textOrder[m_textCursor];
            if (slot.name.constData() == name.constData() && slot.name.size() == name.size()) {
                ++m_textCursor;
                if (slot.text.constData() != value.constData() || slot.text.size() != value.size())
                    assignText(slot, value);
                return;
            }
        }
        TextSlot* slot = findOrDefineText(name, value);
        if (slot == nullptr)
            return;
        if (m_textCursor < m_textOrder.size())
            m_textOrder[m_textCursor] = slot;
        else
            m_textOrder.push_back(slot);
        ++m_textCursor;
    }

    // The variable of that name, defined when new; null for a name that is not an identifier or
    // that the formula language already uses.
    TextSlot* findOrDefineText(const QString& name, const QString& value)
    {
        const auto known = m_textVariables.find(name);
        if (known != m_textVariables.end()) {
            known->second->name = name;
            assignText(*known->second, value);
            return known->second.get();
        }
        if (!isFormulaIdentifier(name))
            return nullptr;
        auto slot = std::make_unique<TextSlot>();
        slot->name = name;
        slot->text = value;
        slot->value = mup::Value(value.toStdString());
        try {
            m_parser.DefineVar(name.toStdString(), mup::Variable(&slot->value));
        } catch (const mup::ParserError&) {
            return nullptr;
        }
        TextSlot* defined = slot.get();
        m_textVariables.emplace(name, std::move(slot));
        reparse();
        return defined;
    }

    // The name is kept as given, so that the next call with the same shared text is recognised.
    static void assignText(TextSlot& slot, const QString& value)
    {
        if (slot.text != value)
            slot.value = value.toStdString();
        slot.text = value;
    }

    bool SetFormula(const QString& formula) override
    {
        m_errorText.clear();
        m_formula = formula.toStdString();
        try {
            m_parser.SetExpr(m_formula);
        } catch (const mup::ParserError& error) {
            m_errorText = QString::fromStdString(error.GetMsg());
            m_hasFormula = false;
            return false;
        }
        m_hasFormula = true;
        // muparserx parses when it first evaluates: one evaluation finds the syntax errors.
        return evaluateOnce();
    }

    QString GetErrorText() const override { return m_errorText; }

    bool Evaluate() override
    {
        if (!m_hasFormula) {
            m_errorFlag = true;
            return false;
        }
        return evaluateOnce();
    }

    double GetResult() const override { return m_result; }
    bool GetErrorFlag() const override { return m_errorFlag; }

    void ResetEvaluation() override
    {
        m_textCursor = 0;
        m_result = 0.0;
        m_errorFlag = false;
    }

    void SetEvaluationMode(int) override {}

    QList<zemi_math::MathFunctionInfo> GetFunctionList() const override
    {
        QList<zemi_math::MathFunctionInfo> functions;
        for (const auto& [ident, token] : m_parser.GetFunDef()) {
            const auto* callback = dynamic_cast<const mup::ICallback*>(token.Get());
            zemi_math::MathFunctionInfo info;
            info.name = QString::fromStdString(ident);
            info.syntax = formulaSyntaxTable().value(info.name, info.name + QStringLiteral("(...)"));
            if (callback != nullptr && callback->GetDesc() != nullptr)
                info.description = QString::fromUtf8(callback->GetDesc());
            functions.append(info);
        }
        return functions;
    }

    void Delete() override { delete this; }

private:

    // A changed name makes muparserx parse again at the next evaluation; the expression is
    // given once more so that a formula refused before is tried with the new names.
    void reparse()
    {
        if (!m_formula.empty()) {
            try {
                m_parser.SetExpr(m_formula);
                m_hasFormula = true;
            } catch (const mup::ParserError& error) {
                m_errorText = QString::fromStdString(error.GetMsg());
                m_hasFormula = false;
            }
        }
    }

    // Only a real number counts as a result: a text, a truth value or a complex number fails.
    bool evaluateOnce()
    {
        for (const auto& slot : m_boundSlots)
            slot->value = *slot->address;
        try {
            const mup::IValue& value = m_parser.Eval();
            const mup::char_type type = value.GetType();
            if (type != 'f' && type != 'i') {
                m_errorFlag = true;
                m_errorText = QStringLiteral("The formula does not give a number.");
                return false;
            }
            m_result = value.GetFloat();
            m_errorFlag = false;
            return true;
        } catch (const mup::ParserError& error) {
            m_errorText = QString::fromStdString(error.GetMsg());
        } catch (const std::exception& error) {
            m_errorText = QString::fromUtf8(error.what());
        }
        m_errorFlag = true;
        return false;
    }

    mup::ParserX m_parser;
    std::vector<std::unique_ptr<BoundSlot>> m_boundSlots;
    std::map<QString, std::unique_ptr<TextSlot>> m_textVariables;
    // The text variables in the order they were set since the last ResetEvaluation.
    std::vector<TextSlot*> m_textOrder;
    size_t m_textCursor = 0;
    std::map<std::string, double> m_constants;
    std::string m_formula;
    bool m_hasFormula = false;
    QString m_errorText;
    double m_result = 0.0;
    bool m_errorFlag = false;
};

} // namespace

extern "C" Q_DECL_EXPORT zemi_math::IMathObject* CreateMathObject()
{
    try {
        return new MuParserMathObject();
    } catch (...) {
        return nullptr;
    }
}
