#pragma once

#include "analyzer/IBaseAnalyzer.h"

#include <QtCore/QString>

// An analyzer that does nothing: tests give it the little behaviour they look at (a name, a
// count of releases) and leave the rest empty.
class InertAnalyzer : public IBaseAnalyzer
{
public:
    QString GetGuid() override { return QString(); }
    void OnTabActivate(bool) override {}
    void ShowDialogs(bool) override {}
    void ShowErrorCurve(bool) override {}
    IBaseGuiItem* GetPanel() override { return nullptr; }
    void CreatePanel(QWidget*) override {}
    void DestroyPanel() override {}
    void OnGuiItemMessage(IBaseGuiItem*, const ZmGuiItemMessage*) override {}
    void OnPanelSize() override {}
    bool Start() override { return true; }
    void Stop() override {}
    void ShowSettings(QWidget*) override {}
    bool HasSettings() override { return false; }
    IBaseAnalyzer* CreateInstance() override { return nullptr; }
    void Release() override {}
};
