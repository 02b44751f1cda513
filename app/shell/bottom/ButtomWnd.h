#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class IKFilterCtrl;
class IKModelsCtrl;

// The main dialog's bottom window: it hosts the models window (child 1113) and the filter bar
// (child 1112). The filter bar stands at the right edge, as wide as its panels need and at the
// full height; the models window takes the rest at the left. Each pointer is null while its pane
// is hidden, and a pane whose window is gone is passed over.
class CButtomWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kModelsId = 1113;
    static constexpr int kFilterId = 1112;

    explicit CButtomWnd(QWidget* parent = nullptr);
    ~CButtomWnd() override;

    // The panes shown here; null hides nothing by itself, it only keeps the pane out of the layout.
    void SetModels(IKModelsCtrl* models) { m_pModels = models; }
    void SetFilter(IKFilterCtrl* filter) { m_pFilter = filter; }
    IKModelsCtrl* GetModels() const { return m_pModels; }
    IKFilterCtrl* GetFilter() const { return m_pFilter; }

    // Places the shown panes in the client area.
    void LayoutChildren();

protected:
    // The new size: the panes are placed again.
    void OnSize();
    void resizeEvent(QResizeEvent* event) override;

private:
    // The child window of the id, or null.
    QWidget* Child(int controlId) const;

    // The panes belong to the main dialog, which clears these before it destroys them.
    IKModelsCtrl* m_pModels = nullptr;
    IKFilterCtrl* m_pFilter = nullptr;
};
