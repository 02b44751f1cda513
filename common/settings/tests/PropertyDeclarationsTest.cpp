/*
 * Checks how property declarations travel between a list and XML. An empty XmlNode makes both
 * functions work on Properties.xml in the application-data folder, and the insertion saves that
 * file; a given node makes them work below that element and leaves the disk alone. The fixture
 * points the process-wide folder at a temporary one, so that tests can write raw bytes, run the
 * functions and compare the bytes read back.
 */
#include "common/settings/PropertyDeclarations.h"
#include "common/settings/ZEMIAppValues.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace ZemiXML;

namespace {

// Properties.xml in the form the document layer saves it, so that a round trip gives the same bytes.
const QByteArray kProperties = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<ZemicoreAppData>\n"
                               "   <Declare>\n"
                               "      <Properties>\n"
                               "         <Property name=\"Phase\" type=\"list\" default=\"true\">\n"
                               "            <Item>A</Item>\n"
                               "            <Item>B &amp; C</Item>\n"
                               "         </Property>\n"
                               "         <Property name=\"Note\" type=\"text\" />\n"
                               "      </Properties>\n"
                               "   </Declare>\n"
                               "</ZemicoreAppData>\n";

tagDECLARATION_DATA declaration(const QString& name, const QString& type, bool isDefault, const QStringList& items)
{
    tagDECLARATION_DATA data;
    data.name = name;
    data.type = type;
    data.isDefault = isDefault;
    data.items.AddTail(items);
    return data;
}

QStringList itemsOf(const tagDECLARATION_DATA& data)
{
    QStringList items;
    // GetNext returns the current item and moves the position on. The position is null past the
    // last item, so an empty list skips the loop.
    for (POSITION position = data.items.GetHeadPosition(); position;)
        items.append(data.items.GetNext(position));
    return items;
}

class PropertyDeclarationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        // The folder is a process-wide setting, so the old value is kept for TearDown to put back.
        m_previousFolder = GetZmAppDataDir();
        SetZmAppDataDir(m_appData.appDataDir());
    }

    void TearDown() override { SetZmAppDataDir(m_previousFolder); }

    QString file() const { return m_appData.appDataDir() + QStringLiteral("/Properties.xml"); }

    void write(const QByteArray& content) const
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    QByteArray read() const
    {
        QFile in(file());
        // A file that can't be opened gives this marker instead of empty bytes, so a missing file
        // and an empty one compare differently.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    testing_kit::TempAppData m_appData;
    QString m_previousFolder;
};

} // namespace

TEST_F(PropertyDeclarationsTest, PropertiesFileRoundTrips)
{
    write(kProperties);
    QList<tagDECLARATION_DATA> list;
    ZEMIExtractPropertiesDeclarationsMS(list, XmlNode());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Phase"));
    EXPECT_EQ(list[0].type, QStringLiteral("list"));
    EXPECT_TRUE(list[0].isDefault);
    EXPECT_EQ(itemsOf(list[0]), QStringList({"A", "B & C"}));
    EXPECT_EQ(list[1].name, QStringLiteral("Note"));
    // An absent default attribute reads as false.
    EXPECT_FALSE(list[1].isDefault);
    EXPECT_TRUE(itemsOf(list[1]).isEmpty());

    ZEMIInsertPropertiesDeclarationsMS(list, true, XmlNode());
    // Comparing bytes also covers indentation, attribute order and the escaping of the ampersand
    // in "B & C".
    EXPECT_EQ(read(), kProperties);

    // Reading appends: a second read into the same list doubles it.
    ZEMIExtractPropertiesDeclarationsMS(list, XmlNode());
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[2].name, QStringLiteral("Phase"));
}

TEST_F(PropertyDeclarationsTest, DefaultFlagIsExactlyLowerCaseTrue)
{
    QByteArray content = kProperties;
    content.replace("default=\"true\"", "default=\"TRUE\"");
    // Swapping the attributes in the input shows that reading goes by name and that writing sets
    // its own order.
    content.replace("name=\"Phase\" type=\"list\"", "type=\"list\" name=\"Phase\"");
    write(content);
    QList<tagDECLARATION_DATA> list;
    ZEMIExtractPropertiesDeclarationsMS(list, XmlNode());
    ASSERT_EQ(list.size(), 2);
    EXPECT_FALSE(list[0].isDefault);

    // Written back in the order name, type and without the attribute.
    ZEMIInsertPropertiesDeclarationsMS(list, true, XmlNode());
    QByteArray expected = kProperties;
    expected.replace(" default=\"true\"", "");
    EXPECT_EQ(read(), expected);
}

TEST_F(PropertyDeclarationsTest, WithoutReplaceOnlyTheListElementIsCreated)
{
    write("<ZemicoreAppData><Declare/></ZemicoreAppData>");
    const QList<tagDECLARATION_DATA> list = {declaration("X", "text", true, {})};
    // With replace off, a missing Properties element is created, but X is not put into it.
    ZEMIInsertPropertiesDeclarationsMS(list, false, XmlNode());
    EXPECT_TRUE(read().contains("<Properties />")) << read().constData();
    EXPECT_FALSE(read().contains("Property ")) << read().constData();

    write(kProperties);
    ZEMIInsertPropertiesDeclarationsMS(list, false, XmlNode());
    // An existing Properties element is left as it is: X is not added and the file stays the same
    // to the byte.
    EXPECT_EQ(read(), kProperties);
}

TEST_F(PropertyDeclarationsTest, UnusablePropertiesFileIsNeitherReadNorWritten)
{
    const QList<tagDECLARATION_DATA> list = {declaration("X", "text", false, {"a"})};
    // In turn: no file, no XML, a wrong root element, and a root without Declare. None of them is
    // repaired: reading finds nothing and writing leaves the content as it was.
    const QList<QByteArray> unusable = {
        "<missing>", "not xml", "<Other><Declare/></Other>", "<ZemicoreAppData><Properties/></ZemicoreAppData>",
    };
    for (const QByteArray& content : unusable) {
        // Each round starts without the file of the previous one. The "<missing>" case writes no
        // file and equals what read() answers then, so one comparison fits all rounds.
        QFile::remove(file());
        if (content != "<missing>")
            write(content);
        QList<tagDECLARATION_DATA> found;
        ZEMIExtractPropertiesDeclarationsMS(found, XmlNode());
        EXPECT_TRUE(found.isEmpty()) << content.constData();
        ZEMIInsertPropertiesDeclarationsMS(list, true, XmlNode());
        EXPECT_EQ(read(), content) << content.constData();
    }
}

TEST_F(PropertyDeclarationsTest, OpenDocumentIsWrittenUnderTheGivenElementAndNotSaved)
{
    XmlDocument document = CreateDocument();
    const XmlNode declare = AppendChild(AppendChild(document, "Zemicore"), "Declare");
    const QList<tagDECLARATION_DATA> list = {declaration("Phase", "list", true, {"A", "B"}),
                                             declaration("Empty", "list", false, {})};
    ZEMIInsertPropertiesDeclarationsMS(list, true, declare);
    EXPECT_FALSE(QFile::exists(file()));
    const XmlNode properties = GetFirstChild(declare, "Properties");
    ASSERT_TRUE(properties);
    // The second Property comes from the declaration without items or default flag: it gets no
    // child, and no default attribute rather than one saying false.
    const XmlNode empty = GetNextSibling(GetFirstChild(properties, "Property"), "Property");
    EXPECT_EQ(GetAttributeText(empty, "name"), QStringLiteral("Empty"));
    EXPECT_FALSE(GetFirstChild(empty));
    EXPECT_FALSE(GetAttribute(empty, "default"));

    // Replacing drops what was there.
    ZEMIInsertPropertiesDeclarationsMS({list[1]}, true, declare);
    QList<tagDECLARATION_DATA> found;
    ZEMIExtractPropertiesDeclarationsMS(found, declare);
    // The first insertion wrote two declarations and only one is left, so the second call cleared
    // the element before writing.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, QStringLiteral("Empty"));
    EXPECT_EQ(found[0].type, QStringLiteral("list"));
}
