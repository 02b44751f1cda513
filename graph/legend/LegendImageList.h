#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <vector>

class QPainter;

// A row of pictures of one size, drawn by index. The pictures are the resource bundle's
// ":/bitmap/<id>", drawn on magenta: magenta pixels are transparent when drawn.
class CLegendImageList
{
public:
    explicit CLegendImageList(QSize imageSize);

    // Appends the bundle's bitmap. A bitmap the bundle lacks appends an empty picture, so the
    // indices of the pictures after it stay as the caller counts them. False in that case.
    bool AddBitmap(int resourceId);
    // Appends the picture, cut or padded to the list's size, magenta made transparent.
    void Add(const QImage& picture);

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    QSize GetImageSize() const { return m_size; }

    // Draws picture index with its top-left corner at the point; an index outside the list
    // draws nothing.
    void Draw(QPainter& painter, int index, QPoint topLeft) const;

private:
    QSize m_size;
    std::vector<QImage> m_images;
};
