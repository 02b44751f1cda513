// The standard views shipped beside the program, as start-up reads them.
#include "app/shell/views/ViewFiles.h"

#include "platform/Library.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

// One view per built-in model; the file names give the tab order, and the first three tabs after
// the nameplate page carry the keys of the commands that focus pages 1 to 3 (Alt+1 to Alt+3).
TEST(ShippedStandardViews, OnePerBuiltInModelInTabOrderWithTheFocusKeys)
{
    struct Expected
    {
        const char* file;
        const char* name;
        const char* modifier;
        const char* key;
    };
    const Expected expected[] = {
        {"1 Magnitude (dB).view", "Magnitude (dB)", "Alt", "1"},
        {"2 Magnitude.view", "Magnitude", "Alt", "2"},
        {"3 Impedance.view", "Impedance", "Alt", "3"},
        {"4 Admittance.view", "Admittance", "", ""},
    };
    const QDir folder(QDir(platform::programFolder()).filePath(QLatin1String(kStandardViewsFolder)));
    const QStringList files = folder.entryList({QStringLiteral("*.view")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    ASSERT_EQ(files.size(), static_cast<qsizetype>(std::size(expected)));
    for (size_t index = 0; index < std::size(expected); ++index) {
        const Expected& view = expected[index];
        SCOPED_TRACE(view.file);
        EXPECT_EQ(files.at(static_cast<qsizetype>(index)), QString::fromLatin1(view.file));
        const std::unique_ptr<tagVIEW_SETTINGS> read = ReadViewFile(folder.filePath(QLatin1String(view.file)), false);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->name, QString::fromLatin1(view.name));
        EXPECT_EQ(read->modifier, QString::fromLatin1(view.modifier));
        EXPECT_EQ(read->key, QString::fromLatin1(view.key));
        EXPECT_FALSE(read->graphs.empty());
    }
}

} // namespace
