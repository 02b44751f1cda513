#pragma once

#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"
#include "graph/window/KGraph.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cmath>
#include <memory>

// A graph window made as the graph control makes it: the value axis at the left (linear
// −100…1) and the frequency axis at the bottom (logarithmic 10…2e6), both auto-scaling, with
// message boxes answered by a scripted prompt.
struct GraphWindowFixture
{
    static constexpr int kValueAxis = 0;
    static constexpr int kFrequencyAxis = 1;

    // Dialog placements go to a temporary user folder.
    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    std::unique_ptr<CKGraph> graph;

    explicit GraphWindowFixture(QSize size, double frequencyMinimum = 10, double frequencyMaximum = 2e6,
                                int frequencyType = AXIS_TYPE_LOG)
    {
        graph = std::make_unique<CKGraph>();
        graph->resize(size);
        graph->AddAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, QStringLiteral("Value"), true);
        graph->AddAxis(AXIS_POS_BOTTOM, frequencyType, frequencyMinimum, frequencyMaximum, QStringLiteral("Frequency"),
                       true);
    }

    // A red curve of the graph's own, named, with `count` points logarithmically spaced from
    // 20 Hz to 2 MHz whose values swing between −70 and −30.
    CKCurve& addSweep(const QString& name, int count = 200, COLORREF colour = RGB(255, 0, 0))
    {
        QString identifier;
        graph->AllocCurve(identifier);
        CKCurve& curve = *graph->FindCurve(identifier);
        curve.SetName(name);
        curve.SetColour(colour);
        for (int i = 0; i < count; ++i) {
            const double frequency = 20 * std::pow(10.0, 5.0 * i / (count - 1));
            curve.AddPoint(frequency, -50 + 20 * std::sin(i / 15.0));
        }
        return curve;
    }

    CKAxis& valueAxis() const { return *graph->GetAxis(kValueAxis); }
    CKAxis& frequencyAxis() const { return *graph->GetAxis(kFrequencyAxis); }

    // The picture as the screen shows it.
    QImage picture() const { return graph->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

inline QRgb rgbOf(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Whether the pixel has the colour, alpha aside.
inline bool hasColour(const QImage& image, int x, int y, COLORREF colour)
{
    return (image.pixel(x, y) & 0xFFFFFF) == (rgbOf(colour) & 0xFFFFFF);
}

inline int countColour(const QImage& image, const QRect& area, COLORREF colour)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += hasColour(image, x, y, colour) ? 1 : 0;
    return count;
}
