#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "graph/filterbar/FilterClient.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QWidget>

class IKFilterCtrl
{
public:
    // The bar under the parent on the rectangle (its height made 100), named "ctl<id>", shown
    // when the style has 0x10000000.
    virtual bool Create(const QRect* rect, QWidget* parent, unsigned id, unsigned style) = 0;
    // Lays the panels out in columns and gives the width they take; 0 without a window.
    virtual int GetLayoutWidth() = 0;
    virtual void Destroy() = 0;

protected:
    ~IKFilterCtrl() = default;
};

// One filter's panel: a group box captioned with the filter's name; the filter belongs to it.
class CKFilterHost final : public IFilterHost
{
public:
    CKFilterHost(IFilterClient* filter, QWidget* bar);
    void Destroy() override;

    IFilterClient* GetFilter() const { return m_pFilter; }
    QGroupBox* GetBox() const { return m_pBox; }

private:
    ~CKFilterHost();

    IFilterClient* m_pFilter;
    QPointer<QGroupBox> m_pBox;
};

// The strip in which plug-ins show their filter panels, in columns from the left.
class CKFilterCtrl : public DataClientWindow<QWidget>, public IKFilterCtrl
{
    ZEMI_DECLARE_SUBMAP(CKFilterCtrl)

public:
    static constexpr int HEIGHT = 100;

    CKFilterCtrl();
    ~CKFilterCtrl() override;

    bool Create(const QRect* rect, QWidget* parent, unsigned id, unsigned style) override;
    int GetLayoutWidth() override;
    void Destroy() override;

    int HostCount() const { return static_cast<int>(m_hosts.size()); }

private:
    void OnCreateFilter(IZEMIDataItem* item);
    void OnDestroyFilter(IZEMIDataItem* item);
    void OnActivateFilter(IZEMIDataItem* item);
    // The parent's parent places its panes again: it gets a resize event of its current size.
    void NotifyParentLayout();

    QList<CKFilterHost*> m_hosts;
    QFont m_font;
    int m_nLayoutWidth = 0;
    bool m_bCreated = false;
};

// The factory behind "CreateKFilterObject": null only when out of memory.
IKFilterCtrl* ZmCreateFilterCtrl(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
