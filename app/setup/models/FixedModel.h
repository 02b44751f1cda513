#pragma once

#include "graph/models/BaseModel.h"

#include <cstdint>

// The common frame of the models built into the program: a fixed kind identifier, no options, not
// user-defined, and calculations of one curve each. A clone is a new object of the concrete class
// (its calculations built anew by its own constructor) that shares the original's model id, so the
// models window refuses to register it beside the original.
template <class Derived>
class CFixedModel : public CModel
{
public:
    CFixedModel(const QString& name, const QString& description, const wchar_t* uniqueIdent)
        : CModel(name, description, uniqueIdent)
    {
        m_bHasOptions = false;
    }

    bool IsUserDefined() const override { return false; }
    bool HasOptions() const override { return false; }

    IBaseModel* Clone() override
    {
        auto* clone = new Derived();
        clone->SetModelId(GetModelId());
        return clone;
    }

protected:
    // Appends a calculation of the one curve of the type; curveCount is what GetTypeCurves reports
    // for it. The record belongs to the model's calculation list.
    tagCALCULATION_MODEL* AddCurveCalculation(const QString& name, std::uint16_t type, const QString& unit,
                                              const QString& description, int curveCount)
    {
        tagCALCULATION_MODEL* calculation = AddCalculation(name, {type}, {unit}, {description});
        calculation->reserved = 0;
        calculation->curves = curveCount;
        calculation->changed = false;
        calculation->visible = true;
        return calculation;
    }
};
