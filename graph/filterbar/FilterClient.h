#pragma once

#include <QtWidgets/QWidget>

class IFilterClient;

// The panel the filter bar keeps for one filter.
class IFilterHost
{
public:
    // Releases the filter, then deletes the host with its group box.
    virtual void Destroy() = 0;

protected:
    ~IFilterHost() = default;
};

// A filter a plug-in shows in the filter bar: it makes its controls under the bar, moves them
// into its panel's rectangle and tells the size it wants (100 x 100 unless it changes them).
class IFilterClient
{
public:
    virtual void SetHost(IFilterHost* host) = 0;
    virtual IFilterHost* GetHost() = 0;
    virtual const wchar_t* GetCaption() = 0;
    virtual int GetId() = 0;
    virtual void CreateControls(QWidget* parent) = 0;
    virtual void DestroyControls() = 0;
    virtual void MoveControls(int x, int y, int width, int height) = 0;
    virtual void GetSize(int* width, int* height) = 0;
    virtual void Release() = 0;

protected:
    ~IFilterClient() = default;
};
