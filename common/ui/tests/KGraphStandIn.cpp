// Stands in for the graph library until it is built: CreateKGraphObject gives a control whose
// window is a plain child widget carrying the control id in its object name.
#include "common/ui/KGraphCtrl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace {

// Apart from the window's creation and destruction, the overrides do nothing: calls with output
// parameters leave them as the caller passed them, and the calls with a bool result answer false.
class StandInGraph final : public IKGraphCtrl
{
public:
    StandInGraph(const QRect& rectangle, QWidget* parent, unsigned controlId, unsigned style)
        : m_window(new QWidget(parent))
    {
        m_window->setObjectName(QStringLiteral("ctl%1").arg(controlId));
        m_window->setGeometry(rectangle);
        m_window->setVisible((style & KGRAPH_STYLE_VISIBLE) != 0);
    }

    void Initialize() override {}
    QWidget* GetHwnd() override { return m_window; }
    bool Uninitialize() override { return false; }
    bool ShowSettingsDialog() override { return false; }
    bool ShowLabelsDialog() override { return false; }
    void GetAxisSettings(tagAXIS_SETTINGS*) override {}
    void SetAxisSettings(const tagAXIS_SETTINGS*) override {}
    void SetSecondLabelFormat(const QString&) override {}
    void SetCursorLabelFormat(const QString&) override {}
    void SetAxisTitles(const QString&, const QString&) override {}
    void GetAxisTitles(QString&, QString&) override {}
    // Both deletes need the object to come from new, as CreateKGraphObject makes it, and no
    // pointer to it may be used afterwards. If the parent has already deleted the window, the
    // QPointer is null and the first delete does nothing.
    void Destroy() override
    {
        delete m_window.data();
        delete this;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name. The caller owns the
// result and ends it with Destroy.
extern "C" Q_DECL_EXPORT IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                                         unsigned style)
{
    if (rectangle == nullptr || parent == nullptr)
        return nullptr;
    return new StandInGraph(*rectangle, parent, controlId, style);
}
