#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace testing_kit {

// Points the user's data folder (and so the system's application-data folder "ZEMI") at a
// temporary folder for the life of the object.
class TempAppData
{
public:
    TempAppData();
    ~TempAppData();
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    // The user's data folder that stands in for ~/.local/share.
    QString dataHome() const { return m_dir.path(); }
    // The system's application-data folder inside it (not created).
    QString appDataDir() const;

private:
    QTemporaryDir m_dir;
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace testing_kit
