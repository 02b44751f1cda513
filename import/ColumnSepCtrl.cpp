/*
 * Previews how text lines fall into columns at a chosen separator. Each setter runs SplitLines,
 * which rebuilds the display lines, with kFieldMark between fields, and the widest field length
 * per column. Painting reads only these two results: Render draws a ruler band and the cells into
 * an image, which paintEvent copies to the widget.
 */
#include "import/ColumnSepCtrl.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <limits>

namespace {

const QColor& PreviewBackground()
{
    static const QColor colour(0, 255, 0);
    return colour;
}

const QColor& PreviewBand()
{
    static const QColor colour(255, 0, 0);
    return colour;
}

const QColor& PreviewCell()
{
    static const QColor colour(128, 128, 128);
    return colour;
}

// The cell of a column: its characters and the padding.
long long PreviewCellWidth(int characters, int characterWidth)
{
    // Widened before multiplying, because a field length near the int limit times the character
    // width would overflow an int.
    return static_cast<long long>(characters) * characterWidth + CColumnSepCtrl::kCellPadding;
}

// A length along the surface held to what the painter can take.
int PreviewClamp(long long x, int limit)
{
    return int(std::clamp<long long>(x, 0, limit));
}

} // namespace

CColumnSepCtrl::CColumnSepCtrl(QWidget* parent)
    : QWidget(parent)
    , m_font(PreviewFont())
{
    // The control paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont CColumnSepCtrl::PreviewFont()
{
    QFont font(QStringLiteral("Courier New"));
    if (!QFontDatabase::hasFamily(QStringLiteral("Courier New")))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A size in pixels, applied to the fallback font as well, so the text height does not follow
    // the screen's resolution.
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    return font;
}

void CColumnSepCtrl::SetSeparator(const QString& separator)
{
    m_separator = separator;
    SplitLines();
}

void CColumnSepCtrl::SetLines(const QStringList& lines)
{
    m_lines = lines;
    SplitLines();
}

void CColumnSepCtrl::SetFirstLine(int firstLine)
{
    m_firstLine = firstLine;
    SplitLines();
}

QStringList CColumnSepCtrl::FieldsOf(const QString& displayLine)
{
    return displayLine.split(kFieldMark);
}

void CColumnSepCtrl::SplitLines()
{
    m_widths.clear();
    m_display.clear();
    // Line numbers count from 1: a first line of 3 skips two lines, and any value below 2 keeps
    // them all.
    for (qsizetype number = 1; number <= m_lines.size(); ++number) {
        if (number < m_firstLine)
            continue;
        QString line = m_lines[number - 1];
        // A mark already in the text would split a field by itself, so it becomes a space first.
        // An empty separator leaves the line as one field.
        line.replace(kFieldMark, QLatin1Char(' '));
        if (!m_separator.isEmpty()) {
            for (qsizetype at = line.indexOf(m_separator); at >= 0; at = line.indexOf(m_separator, at + m_separator.size()))
                line[at] = kFieldMark;
        }
        const QStringList fields = FieldsOf(line);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const int length = int(std::min<qsizetype>(fields[i].size(), std::numeric_limits<int>::max()));
            // Columns grow as longer lines appear. With ";" as separator, "a;bcd" and "ef;g" give
            // widths of 2 and 3.
            if (i < m_widths.size())
                m_widths[i] = std::max(m_widths[i], length);
            else
                m_widths.append(length);
        }
        m_display.append(line);
    }
}

void CColumnSepCtrl::Render()
{
    // At least one pixel each way, since a QPainter cannot open on an empty image.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    m_surface = QImage(size, QImage::Format_RGB32);
    m_surface.fill(PreviewBackground());
    QPainter painter(&m_surface);
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    // One letter's width stands for all of them, which relies on the fixed-pitch font.
    const int cx = std::max(1, metrics.horizontalAdvance(QLatin1Char('H')));
    // A font that reports no height still advances by one pixel per line.
    const int cy = std::max(1, metrics.height());
    const int width = size.width();

    painter.fillRect(0, 0, width, kBandHeight, PreviewBand());
    painter.setPen(Qt::black);
    // Columns wholly right of the surface draw nothing: the walk stops there.
    long long x = 0;
    painter.drawLine(0, 0, 0, kBandHeight - 1);
    for (qsizetype i = 0; i < m_widths.size() && x <= width; ++i) {
        x += PreviewCellWidth(m_widths[i], cx);
        painter.drawLine(PreviewClamp(x, width), 0, PreviewClamp(x, width), kBandHeight - 1);
    }

    // The extra row covers a partly visible one: a height of 100 with lines of 18 gives 5 + 1
    // rows. The minimum of 1 for cy also keeps this division valid.
    const qsizetype shown = std::min<qsizetype>(m_display.size(), size.height() / cy + 1);
    for (qsizetype row = 0; row < shown; ++row) {
        const int y = kBandHeight + int(row) * cy;
        const QStringList fields = FieldsOf(m_display[row]);
        x = 0;
        for (qsizetype i = 0; i < fields.size() && x <= width; ++i) {
            const long long cell = PreviewCellWidth(m_widths.value(i), cx);
            // The loop condition keeps x within the width, so the narrowing casts lose nothing;
            // only the cell has to be cut to the space left.
            const int shownWidth = PreviewClamp(cell, width - int(x) + 1);
            painter.fillRect(int(x), y, shownWidth, cy, PreviewCell());
            painter.drawText(int(x), y, shownWidth, cy, Qt::AlignLeft | Qt::AlignTop, fields[i]);
            // Drawn after the fill, which would otherwise cover it.
            painter.drawLine(int(x), y, int(x), y + cy - 1);
            // Advances by the full cell and not the cut one, so a cell running past the edge ends
            // the loop and suppresses the closing line below.
            x += cell;
            // An empty field ends the line as the last one does.
            if (fields[i].isEmpty())
                break;
        }
        if (x <= width)
            painter.drawLine(int(x), y, int(x), y + cy - 1);
    }
}

void CColumnSepCtrl::paintEvent(QPaintEvent*)
{
    // Rendered anew on each paint, so the image fits the current size and split without any stale
    // flag.
    Render();
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_surface);
}
