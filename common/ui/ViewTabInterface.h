#pragma once

#include <QtCore/QString>

#include <array>
#include <vector>

// What the main dialog and the libraries it loads (the export library asks for the active view
// with "ZEMI_GetCustomTab") know of a view tab; the pages themselves live in the program.

class IKGraphCtrl;

// The value axis of one graph of a view in one axis preset.
struct tagGRAPHSETTINGS
{
    QString name;
    double minimum = 0;
    double maximum = 0;
    double homeMinimum = 0;
    double homeMaximum = 0;
    bool logarithmic = false;
    bool autoScale = false;
    int type = 0;
};

// One axis preset of a view: the frequency axis shared by all its graphs, and one line per
// graph, in graph order. The home range is where un-zooming returns to.
struct tagTABSETTINGS
{
    QString name;
    double minimum = 0;
    double maximum = 0;
    double homeMinimum = 0;
    double homeMaximum = 0;
    bool logarithmic = false;
    bool autoScale = false;
    std::vector<tagGRAPHSETTINGS> lines;
};

// The five presets of a view, in the order of the main dialog's five graph-setting buttons.
inline constexpr int kTabPresetCount = 5;
using TabPresets = std::array<tagTABSETTINGS, kTabPresetCount>;

// What the main dialog asks of every view tab alike. The operations keep their slot order.
class IBaseTab
{
public:
    virtual void OnTabActivate(bool active) = 0;
    virtual QString GetIdent() = 0;
    virtual QString GetClassName() = 0;
    virtual bool IsClass(const QString& className) = 0;
    virtual void ShowDialogs(bool show) = 0;
    virtual void ShowErrorCurve(bool show) = 0;
    virtual bool HasAxisPresets() = 0;
    virtual void ApplyPreset(tagTABSETTINGS* preset) = 0;
    virtual void CapturePreset(tagTABSETTINGS* preset) = 0;
    virtual int GetGraphType(int index) = 0;
    virtual int GetGraphCount() = 0;
    // Null outside 0 .. count - 1.
    virtual IKGraphCtrl* GetGraph(int index) = 0;
    // Ends what the page made and leaves the bus; the owner then deletes the page. True.
    virtual bool DestroyPage() = 0;

protected:
    ~IBaseTab() = default;
};
