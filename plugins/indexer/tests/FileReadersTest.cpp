// The reader of key = value text files: one item per line, one "key=word" entry per word.
#include "plugins/indexer/ObjectFileReader.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every entry of every line, in order, each line's entries joined by ",".
QStringList readAll(CObjectFileReader& reader)
{
    QStringList lines;
    QString item;
    while (reader.NextItem(item)) {
        QStringList entries;
        QString text;
        while (reader.NextEntry(text) != -1)
            entries.append(text);
        lines.append(entries.join(QLatin1Char(',')));
    }
    return lines;
}

TEST(ObjectFileReader, EachWordOfAValueIsOneEntryUnderTheTrimmedLowerCaseKey)
{
    struct Case
    {
        const char* text;
        bool valid;
        QStringList lines;
    };
    const Case cases[] = {
        {"Tags = a  b\n", true, {"tags=a,tags=b"}},
        {"Key=\tone\ttwo \nNo sign here\n Other Key =x\n", true, {"key=one,key=two", "", "other key=x"}},
        {"Empty =   \n", true, {""}},
        {"No sign here\nKey=v\n", false, {"", "key=v"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = dir.filePath(QStringLiteral("object.txt"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.text);
        }
        CObjectFileReader reader;
        ASSERT_TRUE(reader.Open(file));
        EXPECT_EQ(reader.GetItemIndex(), -1);
        EXPECT_EQ(reader.IsValid(), c.valid);
        // Asking about the first line does not move the reading on.
        EXPECT_EQ(readAll(reader), c.lines);
        EXPECT_EQ(reader.GetItemIndex(), c.lines.size() - 1);
        reader.Close();
    }
}

TEST(ObjectFileReader, AFileThatCannotBeOpenedIsNotValidAndGivesNoItem)
{
    CObjectFileReader reader;
    EXPECT_FALSE(reader.Open(QStringLiteral("/nonexistent/object.txt")));
    EXPECT_FALSE(reader.IsValid());
    QString item;
    EXPECT_FALSE(reader.NextItem(item));
}

} // namespace
