#pragma once

#include "common/ui/KGraphCtrl.h"

#include <QtCore/QString>

namespace testing_kit {

// A graph control whose operations do nothing, for test graphs that answer only the bus messages
// they stand for; a derived class gives its window and whatever else its test reads.
class QuietGraphCtrl : public IKGraphCtrl
{
public:
    void Initialize() override {}
    bool Uninitialize() override { return true; }
    bool ShowSettingsDialog() override { return false; }
    bool ShowLabelsDialog() override { return false; }
    void GetAxisSettings(tagAXIS_SETTINGS*) override {}
    void SetAxisSettings(const tagAXIS_SETTINGS*) override {}
    void SetSecondLabelFormat(const QString&) override {}
    void SetCursorLabelFormat(const QString&) override {}
    void SetAxisTitles(const QString&, const QString&) override {}
    void GetAxisTitles(QString&, QString&) override {}
    void Destroy() override {}

protected:
    ~QuietGraphCtrl() = default;
};

} // namespace testing_kit
