/*
 * Runs a dialog through one initialisation and one OnDestroy for each time it is shown and ended.
 * DoModal, Create, CreateChild, setVisible and showEvent can all reach Initialise, and
 * m_initialised lets only the first of them call OnInitDialog. Endings with a result go through
 * done, which records m_result before Destroy runs OnDestroy; DestroyWindow leaves the result
 * alone. Showing the window again clears m_destroyed, so a reopened dialog stores its placement
 * again at its next end.
 */
#include "platform/controls/dialogs/LayoutDialog.h"

#include "config/ZemiConfig.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>

#include <algorithm>
#include <limits>

namespace {

const QString kPlacementSection = QStringLiteral("DialogPlacement");

// The distance between two rectangles (0 when they touch), for finding the nearest screen.
qint64 distanceBetween(const QRect& a, const QRect& b)
{
    // At most one of the two differences is positive, and neither is when the rectangles overlap
    // in this direction, so 0 wins. An area whose right() is 1919 and a rectangle starting at x
    // 2000 give dx 81.
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    // The square of the distance is enough for comparing screens, and qint64 leaves room for the
    // products.
    return dx * dx + dy * dy;
}

// The rectangle moved inside the area, shrunk first where it is larger.
QRect fittedInto(QRect rect, const QRect& area)
{
    // Shrinking comes first because clamp needs a lower bound that is not above the upper one. In
    // an area from x 0 to 1919, a width of 400 lets the left edge go up to 1919 - 400 + 1 = 1520.
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

} // namespace

LYTLayoutDialog::LYTLayoutDialog(int templateId, QWidget* parent, const QString& layoutName, bool sizeGrip)
    : QDialog(parent)
    , LYTLayoutMgr(this)
    , m_templateId(templateId)
    , m_layoutName(layoutName)
{
    setSizeGripEnabled(sizeGrip);
}

LYTLayoutDialog::~LYTLayoutDialog()
{
    // A window deleted while open still keeps its placement; the derived parts are gone, so only
    // the base's own part of the ending runs.
    if (m_initialised && !m_destroyed)
        SavePlacement();
}

int LYTLayoutDialog::DoModal()
{
    // When the dialog ended itself during initialisation, done has already set m_result, so return
    // before the default below overwrites it.
    if (!Initialise())
        return m_result;
    m_result = IDCANCEL;
    exec();
    return m_result;
}

bool LYTLayoutDialog::Create(QWidget* parent)
{
    if (parent != nullptr && parent != parentWidget())
        setParent(parent, Qt::Dialog);
    return Initialise();
}

bool LYTLayoutDialog::CreateChild(QWidget* parent)
{
    // Under a parent, Qt::Widget makes this a true child and isWindow() false. That has to come
    // before Initialise, because RestorePlacement leaves a pane where its parent puts it.
    setParent(parent, Qt::Widget);
    setSizeGripEnabled(false);
    return Initialise();
}

void LYTLayoutDialog::EndDialog(int result)
{
    done(result);
}

void LYTLayoutDialog::DestroyWindow()
{
    hide();
    Destroy();
}

bool LYTLayoutDialog::Initialise()
{
    if (m_initialised)
        return true;
    // Set before OnInitDialog runs, so that showing the dialog from inside it does not start a
    // second initialisation.
    m_initialised = true;
    m_destroyed = false;
    m_endedWhileInitialising = false;
    m_initialising = true;
    OnInitDialog();
    m_initialising = false;
    return !m_endedWhileInitialising;
}

void LYTLayoutDialog::Destroy()
{
    if (!m_initialised || m_destroyed)
        return;
    // Set before the virtual call, so that ending the dialog again from inside OnDestroy does
    // nothing more.
    m_destroyed = true;
    OnDestroy();
}

bool LYTLayoutDialog::OnInitDialog()
{
    // Also when a caller runs the initialisation itself: the first show then does not repeat it.
    m_initialised = true;
    RestorePlacement();
    return true;
}

void LYTLayoutDialog::OnSize(int, int)
{
    UpdateLayout();
}

void LYTLayoutDialog::OnDestroy()
{
    SavePlacement();
}

void LYTLayoutDialog::OnOK()
{
    EndDialog(IDOK);
}

void LYTLayoutDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void LYTLayoutDialog::UpdateLayout()
{
    LYTLayoutMgr::UpdateLayout();
    const CPane root = RootPane();
    // Until there is a root pane the minimum size stays as it was.
    if (!root.isNull())
        setMinimumSize(root.GetMinWidth(), root.GetMinHeight());
}

void LYTLayoutDialog::accept()
{
    OnOK();
}

void LYTLayoutDialog::reject()
{
    OnCancel();
}

void LYTLayoutDialog::done(int result)
{
    // Qt's own "rejected" (0) is the system's Cancel.
    m_result = result == QDialog::Rejected ? IDCANCEL : result;
    if (m_initialising)
        m_endedWhileInitialising = true;
    // Hides the window and reports the result to listeners first; OnDestroy comes after that. A
    // cancel is passed on as IDCANCEL (2), not as Qt's 0.
    QDialog::done(m_result);
    Destroy();
}

void LYTLayoutDialog::setVisible(bool visible)
{
    // A child of a hidden parent is only marked to be shown; it initialises when it really shows.
    const bool showsNow = isWindow() || (parentWidget() != nullptr && parentWidget()->isVisible());
    if (visible && !isVisible() && showsNow) {
        // Initialising before the base call puts placement and layout in place before the window
        // appears, and a dialog that ends itself meanwhile is not shown at all.
        if (!Initialise())
            return;
        m_destroyed = false;
    }
    QDialog::setVisible(visible);
}

void LYTLayoutDialog::showEvent(QShowEvent* event)
{
    // Catches a child that was marked as shown while its parent was hidden: setVisible put its
    // initialisation off until now.
    if (!m_initialised)
        Initialise();
    m_destroyed = false;
    QDialog::showEvent(event);
}

void LYTLayoutDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(width(), height());
}

void LYTLayoutDialog::keyPressEvent(QKeyEvent* event)
{
    // A pane leaves Enter and Escape to the window it sits in, so they never close the pane.
    if (!isWindow()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QRect> LYTLayoutDialog::StoredPlacement(const QString& layoutName)
{
    if (layoutName.isEmpty())
        return std::nullopt;
    const QStringList parts = GetConfigString(kPlacementSection, layoutName, QString()).split(QLatin1Char(','));
    // "10,20,300,200" gives a 300 by 200 rectangle at (10, 20). "10,20,300" fails this count, as
    // does an empty text, which splits into one part; "10,20,0,200" fails the size check below.
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect LYTLayoutDialog::OntoNearestScreen(const QRect& placement)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        // One shared pixel with a screen is enough to keep the placement as it is, so the
        // distances only matter when no screen is touched. On equal distances the earlier screen
        // wins.
        if (area.intersects(placement))
            return placement;
        const qint64 distance = distanceBetween(area, placement);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = screen;
        }
    }
    return nearest == nullptr ? placement : fittedInto(placement, nearest->availableGeometry());
}

void LYTLayoutDialog::RestorePlacement()
{
    if (!isWindow())
        return;
    // Matches the geometry() that SavePlacement writes: both leave out the window frame, so the
    // dialog does not drift by the frame's size from one opening to the next.
    if (const std::optional<QRect> placement = StoredPlacement(m_layoutName))
        setGeometry(OntoNearestScreen(*placement));
}

void LYTLayoutDialog::SavePlacement() const
{
    if (m_layoutName.isEmpty() || !isWindow())
        return;
    // A maximised or minimised window stores its normal rectangle, so that it next opens at its
    // ordinary size.
    const QRect placement = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    SetConfigString(kPlacementSection, m_layoutName,
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(placement.x())
                        .arg(placement.y())
                        .arg(placement.width())
                        .arg(placement.height()));
}
