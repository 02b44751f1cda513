#pragma once

#include "common/bus/ZmThreadSafe.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPolygon>

#include <vector>

class CKAxis;
class CKCurve;
class QPainter;
struct tagCURVE_DATA;

// One point of a curve.
struct CDoublePoint
{
    double x = 0;
    double y = 0;
};

// The smallest and largest value of one dimension; both sentinels while nothing was found.
struct CKExtent
{
    static constexpr double kUnsetMinimum = 1.7e307;
    static constexpr double kUnsetMaximum = -1.7e307;

    double minimum = kUnsetMinimum;
    double maximum = kUnsetMaximum;

    bool IsUnset() const { return minimum == kUnsetMinimum && maximum == kUnsetMaximum; }
};

// The object that frees the curves it hands out (the models window keeps its curves in lists of
// its own and must drop them there before they go).
class IKCurveOwner
{
public:
    virtual void ReleaseCurve(CKCurve* curve) = 0;

protected:
    ~IKCurveOwner() = default;
};

// The curve's lock: recursive for its owner, entered without pumping messages. A waiting thread
// retries every millisecond, so that a paint on the main thread waits for a worker's append for
// no longer than the append itself takes.
class CKCurveLock : public CZmThreadSafe
{
public:
    CKCurveLock();
    CKCurveLock(const CKCurveLock&) = delete;
    CKCurveLock& operator=(const CKCurveLock&) = delete;
};

// Holds a curve's lock for one scope.
class CKCurveLockScope
{
public:
    explicit CKCurveLockScope(CKCurveLock& lock)
        : m_lock(lock)
    {
        m_lock.Enter(false);
    }
    ~CKCurveLockScope() { m_lock.Leave(); }
    CKCurveLockScope(const CKCurveLockScope&) = delete;
    CKCurveLockScope& operator=(const CKCurveLockScope&) = delete;

private:
    CKCurveLock& m_lock;
};

// One line of a graph: its points in insertion order under a lock of its own, its look (colour,
// width, marker style), the indices of the axes it is drawn against, its flags, three texts and
// the running extent of the points added since the last clear. Points are appended by workers
// and read by the graph window on the main thread, so every walk over them, every change of them
// and every use of the extent holds the lock. The settings and texts belong to the main thread.
class CKCurve
{
public:
    // Marker styles; 0, 1 and 6 and above draw no markers.
    enum Style { NoMarker = 0, LineOnly = 1, Circle = 2, Square = 3, Triangle = 4, Bitmap = 5 };

    CKCurve();
    // Copies the settings (style, bitmap, extent, flags, width, owner, axes, colour), neither the
    // points nor the texts.
    CKCurve(const CKCurve& other);
    CKCurve& operator=(const CKCurve&) = delete;
    virtual ~CKCurve();

    void AddPoint(double x, double y);
    // False when the index is negative or not below the count.
    bool GetPoint(int index, double& x, double& y) const;
    // Removes the point when it exists; the extent stays as it is.
    void RemovePoint(int index);
    // Removes every point and resets the extent to unset.
    void ClearPoints();
    int GetPointCount() const;
    // Fills the record with the name, the third text, the count and the values in list order.
    void GetPoints(tagCURVE_DATA& data) const;

    double GetXMinimum() const;
    double GetXMaximum() const;
    double GetYMinimum() const;
    double GetYMaximum() const;

    // Extent of y over the points whose x lies in [lower, upper]; both values must be finite and,
    // on a logarithmic scale, y above 0.
    CKExtent GetYExtentWithin(double lower, double upper, bool logarithmic) const;
    // Extent of x over the points whose y lies in [lower, upper]; the same rules with x and y
    // exchanged.
    CKExtent GetXExtentWithin(double lower, double upper, bool logarithmic) const;

    // The point nearest to the pixel among the points inside both axes' ranges, the distance
    // being the sum of the two fractions of the axis spans; the first of equal points wins. With
    // no points the result is (0, 0) and the distance is left alone; otherwise it receives the
    // best distance (3.0 when no point is in range).
    CDoublePoint FindNearestPoint(const QPoint& pixel, const CKAxis& horizontal, const CKAxis& vertical,
                                  double& distance) const;

    // Fills the result with this curve minus the other at the x positions of the curve that
    // starts later, interpolating the other one linearly. Both sources are read as copies ordered
    // by x, so sweeps that run from high to low frequencies give the same difference.
    void CalcDifference(const CKCurve& other, CKCurve& result) const;

    // Draws the markers and then the line. Axes of the wrong orientation draw nothing: the text
    // for the user ("Not an XAxis!" or "Not an YAxis!") is handed back, for the caller to show
    // once the paint is over (a box shown inside a paint would re-enter it). Empty when drawn.
    // markerOverride: 0 the curve's style, 1 no markers, any other the style to use.
    QString Draw(QPainter& painter, const CKAxis& horizontal, const CKAxis& vertical, int markerOverride);
    // The pixels the line of the curve runs through: the pixel of every point that differs from
    // the one before it. Draw draws exactly this polyline.
    QPolygon GetLinePixels(const CKAxis& horizontal, const CKAxis& vertical) const;

    // Hands the curve to its owner to free, or deletes it when it has none (so a curve without an
    // owner must have been made with new).
    void Release();

    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString GetSecondText() const { return m_secondText; }
    void SetSecondText(const QString& text) { m_secondText = text; }
    QString GetThirdText() const { return m_thirdText; }
    void SetThirdText(const QString& text) { m_thirdText = text; }
    IKCurveOwner* GetOwner() const { return m_owner; }
    // The owner frees the curve, so it outlives it.
    void SetOwner(IKCurveOwner* owner) { m_owner = owner; }
    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    QImage GetBitmap() const { return m_bitmap; }
    // Marks every point with the bitmap (magenta pixels transparent): style 5.
    void SetBitmapStyle(const QImage& bitmap);
    COLORREF GetColour() const { return m_colour; }
    void SetColour(COLORREF colour) { m_colour = colour; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetHorizontalAxis() const { return m_horizontalAxis; }
    void SetHorizontalAxis(int index) { m_horizontalAxis = index; }
    int GetVerticalAxis() const { return m_verticalAxis; }
    void SetVerticalAxis(int index) { m_verticalAxis = index; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Drawn, searched and counted only when both enabled and visible.
    bool IsShown() const { return m_enabled && m_visible; }
    bool GetMark() const { return m_mark; }
    void SetMark(bool mark) { m_mark = mark; }

    static const char* const kNotAnXAxis;
    static const char* const kNotAnYAxis;

private:
    std::vector<CDoublePoint> PointsOrderedByX() const;
    void WidenExtent(double x, double y);
    QPolygon LinePixelsLocked(const CKAxis& horizontal, const CKAxis& vertical) const;
    int MarkerStyleFor(int markerOverride) const;

    mutable CKCurveLock m_lock;
    std::vector<CDoublePoint> m_points;
    QString m_name;
    QString m_secondText;
    QString m_thirdText;
    IKCurveOwner* m_owner = nullptr;
    int m_style = LineOnly;
    QImage m_bitmap;
    CKExtent m_xExtent;
    CKExtent m_yExtent;
    // The graph window's axes: index 1 is the frequency axis at the bottom, 0 the value axis.
    int m_verticalAxis = 0;
    int m_horizontalAxis = 1;
    int m_width = 1;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_mark = false;
    COLORREF m_colour = RGB(0, 0, 0);
};
