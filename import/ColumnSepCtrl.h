#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// The column preview of the custom column importer: the lines of a file from the first line on,
// cut into fields at the separator, drawn as grey cells of one width per column under a red band
// with the column lines, on green.
class CColumnSepCtrl : public QWidget
{
    Q_OBJECT

public:
    // The character that marks the start of a field in the display lines.
    static constexpr QChar kFieldMark = QChar(1);
    static constexpr int kBandHeight = 20;
    // Pixels added to each cell beyond its characters.
    static constexpr int kCellPadding = 5;

    explicit CColumnSepCtrl(QWidget* parent = nullptr);

    // Each stores the value and splits the lines again.
    void SetSeparator(const QString& separator);
    void SetLines(const QStringList& lines);
    void SetFirstLine(int firstLine);
    const QString& GetSeparator() const { return m_separator; }

    // The source lines from the first line on (counted from 1), each with the first character of
    // every occurrence of the separator made the field mark; a field mark already in a line
    // becomes a blank. The width of a column is the longest of its fields.
    void SplitLines();
    // Draws the preview onto a new image of the client size.
    void Render();

    const QList<int>& ColumnWidths() const { return m_widths; }
    const QStringList& DisplayLines() const { return m_display; }
    const QImage& Surface() const { return m_surface; }

    // The fields of one display line.
    static QStringList FieldsOf(const QString& displayLine);
    // "Courier New" 16 pixels high, or the system's fixed-pitch font of that size where the
    // family is missing.
    static QFont PreviewFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_surface;
    QStringList m_lines;
    QString m_separator;
    QList<int> m_widths;
    int m_firstLine = 0;
    QStringList m_display;
    QFont m_font;
};
