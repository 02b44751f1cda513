#pragma once

#include <QtCore/QStringList>

namespace testing_kit {

// Collects every Qt warning, critical and fatal message for the life of the object (as
// QT_FATAL_WARNINGS would stop on them); other messages go to the handler it replaced.
class QtWarningRecorder
{
public:
    QtWarningRecorder();
    ~QtWarningRecorder();
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    QStringList warnings() const;
};

} // namespace testing_kit
