/*
 * Fills the cursor read-out's format in a single pass, so that a "%s" or "%%" inside an inserted
 * value is copied as it stands and not replaced in turn.
 */
#include "graph/window/CursorFormat.h"

QString FillCursorFormat(const QString& format, const QString& x, const QString& y)
{
    QString text;
    text.reserve(format.size() + x.size() + y.size());
    int filled = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A "%" at the very end gets a null character as its successor, matches neither case and
        // is copied.
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == u'%' && next == u'%') {
            text += u'%';
            ++i;
        } else if (c == u'%' && next == u's' && filled < 2) {
            text += filled == 0 ? x : y;
            ++filled;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}
