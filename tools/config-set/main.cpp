// Writes one entry of the program's configuration: zemi-config-set <section> <name> <value>.
// The documents are those of the session "ZEMI" under the user's data folder (XDG_DATA_HOME),
// as the program reads them. Exit status 0 when written, 1 when not, 2 on wrong arguments.
#include "config/ZemiConfig.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zemi-config-set <section> <name> <value>\n");
        return 2;
    }
    // The session's folder may not exist yet before the program's first start.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ZEMI"));
    SetSession(QStringLiteral("ZEMI"));
    const int written =
        SetConfigString(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (written != 1) {
        std::fprintf(stderr, "zemi-config-set: could not write %s/%s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
