#pragma once

// A model for the model dialogs' tests: named as a test needs, standard or user-defined, with or
// without file-dependent options. Its option page is one check box, "Smooth"; it records every
// load, save and command it gets and the file and sweep it was bound to at each load.

#include "graph/models/BaseModel.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>

class DialogTestModel : public CModel
{
public:
    struct Traits
    {
        QString name;
        QString description;
        bool userDefined = false;
        bool fileDependent = false;
    };
    struct Handled
    {
        IOptionItem* item = nullptr;
        ZmOptionMessage message;
    };

    explicit DialogTestModel(Traits traits)
        : CModel(traits.name, traits.description, L"")
        , m_traits(std::move(traits))
    {
        m_bFileSettingDependent = m_traits.fileDependent;
        SpawnCalcModels();
    }

    bool IsUserDefined() const override { return m_traits.userDefined; }
    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double value2, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return value2;
    }
    IBaseModel* Clone() override
    {
        auto* clone = new DialogTestModel(m_traits);
        clone->SetModelId(GetModelId());
        return clone;
    }

    bool LoadOptions() override
    {
        loadsAt.append(GetFileId() + QLatin1Char('/') + GetMeasId());
        return loadSucceeds;
    }
    bool SaveOptions() override
    {
        ++saves;
        return true;
    }
    bool IsValid() override { return valid; }
    bool InitializeOptionItems() override
    {
        ++fills;
        // A model that ticks its own box while filling its page reports that as a click.
        if (clickWhileFilling && smoothBox() != nullptr)
            smoothBox()->click();
        return true;
    }
    int HandleCommand(IOptionItem* item, const ZmOptionMessage* message) override
    {
        handled.append(Handled{item, message != nullptr ? *message : ZmOptionMessage{}});
        return 1;
    }
    bool DestroyOptionItems() override
    {
        ++destroys;
        m_smooth = nullptr;
        return CModel::DestroyOptionItems();
    }

    // Marks the model as needing to be applied again, as a page that rebuilt its calculations does.
    void setNeedsReapply(bool needs) { m_bNeedReapply = needs; }

    QCheckBox* smoothBox() const { return m_smooth != nullptr ? qobject_cast<QCheckBox*>(m_smooth->GetWnd()) : nullptr; }
    IOptionItem* smoothItem() const { return m_smooth; }

    QStringList loadsAt;
    int saves = 0;
    int fills = 0;
    int destroys = 0;
    bool valid = true;
    bool loadSucceeds = true;
    bool clickWhileFilling = false;
    QList<Handled> handled;

protected:
    void SpawnCalcModels() override
    {
        AddCalculation(QStringLiteral("Curve"), {2}, {QStringLiteral("dB")}, {QStringLiteral("Curve")});
    }
    void SpawnOptionControls() override
    {
        m_smooth = nullptr;
        if (m_pOptionGroup == nullptr || m_pOptionFactory == nullptr)
            return;
        m_pOptionGroup->SetText(QStringLiteral("Options"));
        m_pOptionGroup->SetFrame(true);
        m_smooth = m_pOptionFactory->CreateItem(OptionKindCheck);
        if (m_smooth == nullptr)
            return;
        m_smooth->SetText(QStringLiteral("Smooth"));
        m_smooth->SetHeight(24);
        m_pOptionGroup->AddItem(m_smooth);
    }

private:
    Traits m_traits;
    IOptionItem* m_smooth = nullptr;
};
