#pragma once

#include "platform/controls/edits/LogEdit.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

#include <vector>

namespace testing_kit {

// Every piece a log control put into its view, in order.
class LogPieceRecorder
{
public:
    explicit LogPieceRecorder(CLogEdit& edit)
    {
        QObject::connect(&edit, &CLogEdit::TextAppended, &edit,
                         [this](const QByteArray& piece) { pieces.push_back(piece); });
    }

    // Runs the main thread's event loop until `count` pieces are in; each turn shows at least one
    // queued piece, so the bound only ends a test whose pieces never come.
    void waitFor(size_t count) const
    {
        for (size_t turn = 0; turn <= count && pieces.size() < count; ++turn)
            QCoreApplication::processEvents();
    }

    QByteArray joined() const
    {
        QByteArray all;
        for (const QByteArray& piece : pieces)
            all += piece;
        return all;
    }

    std::vector<QByteArray> pieces;
};

} // namespace testing_kit
