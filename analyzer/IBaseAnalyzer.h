#pragma once

#include "common/ui/GuiItems.h"

#include <QtCore/QString>

class QWidget;

// One analyzer as the analyzer tabs of the main window use it. The tab borrows the object; the
// analyzer manager owns it. A tab calls Start, CreatePanel, lays the panel's root out and calls
// OnPanelSize on every resize, and at the end DestroyPanel, then Stop.
class IBaseAnalyzer
{
public:
    // Translated display name, the tab's caption.
    virtual QString GetName() = 0;
    // Fixed identifier of the analyzer class, a GUID in braces.
    virtual QString GetGuid() = 0;
    // True for the tab that became the selected one, false for every other tab.
    virtual void OnTabActivate(bool active) = 0;
    virtual void ShowDialogs(bool show) = 0;
    virtual void ShowErrorCurve(bool show) = 0;
    // Root item of the result panel; null while there is no panel.
    virtual IBaseGuiItem* GetPanel() = 0;
    virtual void CreatePanel(QWidget* host) = 0;
    virtual void DestroyPanel() = 0;
    virtual void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) = 0;
    virtual void OnPanelSize() = 0;
    // Hidden window on the bus and the refresh timer.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual void ShowSettings(QWidget* parent) = 0;
    virtual bool HasSettings() = 0;
    // A new object of the same class; null when none could be made.
    virtual IBaseAnalyzer* CreateInstance() = 0;
    // Deletes the object.
    virtual void Release() = 0;

protected:
    ~IBaseAnalyzer() = default;
};
