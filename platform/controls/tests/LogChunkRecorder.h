#pragma once

#include "platform/controls/edits/LogEdit.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

#include <vector>

namespace testing_kit {

// Every chunk a log control put into its view, in order.
class LogChunkRecorder
{
public:
    explicit LogChunkRecorder(CLogEdit& edit)
    {
        QObject::connect(&edit, &CLogEdit::TextAppended, &edit,
                         [this](const QByteArray& chunk) { chunks.push_back(chunk); });
    }

    // Runs the main thread's event loop until `count` chunks are in; each turn shows at least one
    // queued chunk, so the bound only ends a test whose chunks never come.
    void waitFor(size_t count) const
    {
        for (size_t turn = 0; turn <= count && chunks.size() < count; ++turn)
            QCoreApplication::processEvents();
    }

    QByteArray joined() const
    {
        QByteArray all;
        for (const QByteArray& chunk : chunks)
            all += chunk;
        return all;
    }

    std::vector<QByteArray> chunks;
};

} // namespace testing_kit
