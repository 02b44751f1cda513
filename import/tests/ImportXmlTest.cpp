// Loading the importers' XML documents through tinyxml2 and decoding their 8-bit texts.
#include "import/ImportXml.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString WriteXml(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Nested(int depth)
{
    return QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth);
}

} // namespace

TEST(ImportXml, TextsReadAsUtf8WhenValidElseAsWindows1252)
{
    QTemporaryDir dir;
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("<a>Caf\xC3\xA9</a>")},
        {"Windows-1252", QByteArray("<a>Caf\xE9</a>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(LoadImportXmlDocument(document, WriteXml(dir, QStringLiteral("t"), c.bytes)));
        EXPECT_EQ(DecodeImportXmlText(document.FirstChildElement("a")->GetText()), QStringLiteral("Café"));
    }
    EXPECT_EQ(DecodeImportXmlText(nullptr), QString());
    EXPECT_EQ(DecodeImportXmlText("\x80 \x9F"), QStringLiteral("€ Ÿ"));
}

TEST(ImportXml, LoadingFailsOnWhatTheParserOrTheFileSystemRefuses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.xml")));
    const struct
    {
        const char* name;
        QString path;
        bool loads;
    } cases[] = {
        {"unclosed element", WriteXml(dir, QStringLiteral("open"), "<a>"), false},
        {"empty file", WriteXml(dir, QStringLiteral("empty"), ""), false},
        {"non-ASCII name", WriteXml(dir, QStringLiteral("Ü.sfra"), "<a/>"), true},
        {"folder", dir.filePath(QStringLiteral("x.xml")), false},
        {"missing file", dir.filePath(QStringLiteral("missing")), false},
        {"98 nested elements", WriteXml(dir, QStringLiteral("deep98"), Nested(98)), true},
        {"99 nested elements", WriteXml(dir, QStringLiteral("deep99"), Nested(99)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument document;
        EXPECT_EQ(LoadImportXmlDocument(document, c.path), c.loads);
    }
}
