#pragma once

#include <QtCore/QRect>

#include <optional>
#include <span>

class CKAxis;
class CKLabelList;
class CKRangeList;
class CKRangeMarker;
class QPainter;

// Where the graph window puts its annotations at each paint, from the axes as they are laid out.

// The band of a range marker along the horizontal axis: from the pixel of its lower to that of
// its upper frequency, held within the horizontal axis rectangle, across the whole height of the
// vertical axis rectangle. Nothing when the frequencies lie outside the horizontal range.
std::optional<QRect> rangeMarkerBand(const CKRangeMarker& marker, const CKAxis& horizontal,
                                     const CKAxis& vertical);

// Fills the band of every range marker (along x, with both axes in the list) that lies in the
// shown range, and draws its caption in the painter's font.
void drawRangeMarkers(QPainter& painter, CKRangeList& markers, std::span<CKAxis* const> axes);

// Sets each label's arrow point from its graph point (x on the horizontal axes, y on the
// vertical ones) and shows it only while every axis has its value in range.
void placeLabels(CKLabelList& labels, std::span<CKAxis* const> axes);
