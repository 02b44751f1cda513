/*
 * Checks the XML layer from both sides: the files it writes and reads, and the node handles used
 * to walk and change a document. The file tests share a fixture with a temporary folder and mostly
 * save a document, compare the bytes, then load and save again to prove that nothing shifts. The
 * other tests work in memory on small trees. Throughout, a failed call shows as false or as a null
 * handle, which the handle calls accept in turn.
 */
#include "platform/xml/ZemiXml.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZemiXML;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own folder, which goes away with
// the fixture. Files of the same name in two tests cannot meet.
class XmlFiles : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when it goes out of scope on return, so the bytes are on disk before
        // the caller loads the path.
        return file.fileName();
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(XmlFiles, SavedFormIsStableAndDropsBlankOnlyText)
{
    const QString source = write("in.xml", "<Zemicore>\n  <!--c-->\n  <Sweep b=\"2\" a=\"1\"><Name>S1</Name><n>   </n></Sweep>\n</Zemicore>");
    XmlDocument document;
    ASSERT_TRUE(LoadDocument(document, source));
    const XmlNode sweep = GetFirstChild(GetFirstChild(document, QStringLiteral("Zemicore")), QStringLiteral("Sweep"));
    // Blanks that are an element's only content survive loading, while the blanks between elements
    // do not. The saved form then drops them too and writes the element as empty.
    EXPECT_EQ(GetChildText(GetFirstChild(sweep, QStringLiteral("n"))), QStringLiteral("   "));

    // The attributes keep the order of the source, b before a; they are not sorted.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<Zemicore>\n"
                                "   <!--c-->\n"
                                "   <Sweep b=\"2\" a=\"1\">\n"
                                "      <Name>S1</Name>\n"
                                "      <n/>\n"
                                "   </Sweep>\n"
                                "</Zemicore>\n";
    ASSERT_TRUE(SaveDocumentIndented(document, path("out.xml")));
    EXPECT_EQ(read(path("out.xml")), expected);

    XmlDocument again;
    ASSERT_TRUE(LoadDocument(again, path("out.xml")));
    ASSERT_TRUE(SaveDocumentIndented(again, path("again.xml")));
    // Saving what was saved must give the same bytes, or files would change each time they are
    // opened and stored.
    EXPECT_EQ(read(path("again.xml")), expected);
}

TEST_F(XmlFiles, SavedFormKeepsTextsThatAReloadMustReturn)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("Root"));
    // A parser turns a raw line break or tab in an attribute value into a blank and a raw carriage
    // return into a line feed. These characters only come back if the writer stores them as
    // references.
    AppendAttribute(root, QStringLiteral("note"), QStringLiteral("a\"b\n\tc<&>\r"));
    SetChildText(AppendChild(root, QStringLiteral("Text")), QStringLiteral("x < y & \"z\"\r\nline"));
    // Mixed content is written on one line as it stands.
    XmlNode mixed = AppendChild(root, QStringLiteral("Mixed"));
    SetChildText(mixed, QStringLiteral("lead "));
    AppendChild(mixed, QStringLiteral("b"));
    ASSERT_TRUE(SaveDocumentIndented(document, path("texts.xml")));
    EXPECT_TRUE(read(path("texts.xml")).contains("   <Mixed>lead <b/></Mixed>\n"));

    XmlDocument reloaded;
    ASSERT_TRUE(LoadDocument(reloaded, path("texts.xml")));
    const XmlNode reloadedRoot = GetFirstChild(reloaded, QStringLiteral("Root"));
    EXPECT_EQ(GetAttributeText(reloadedRoot, QStringLiteral("note")), QStringLiteral("a\"b\n\tc<&>\r"));
    EXPECT_EQ(GetChildText(GetFirstChild(reloadedRoot, QStringLiteral("Text"))), QStringLiteral("x < y & \"z\"\r\nline"));
    ASSERT_TRUE(SaveDocumentIndented(reloaded, path("texts2.xml")));
    EXPECT_EQ(read(path("texts2.xml")), read(path("texts.xml")));
}

TEST_F(XmlFiles, PlainSaveIsIndentedUtf8WithADeclaration)
{
    XmlDocument document = CreateDocument();
    // The degree sign is there to prove the encoding: it must reach the file as the two bytes C2
    // B0.
    SetChildText(AppendChild(AppendChild(document, QStringLiteral("Root")), QStringLiteral("Grad")), QStringLiteral("90 °"));
    ASSERT_TRUE(SaveDocument(document, path("plain.xml")));
    const QByteArray bytes = read(path("plain.xml"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<Root>\n   <Grad>90 \xc2\xb0</Grad>\n</Root>")) << bytes.constData();
    // Saving does not create missing folders, so this fails.
    EXPECT_FALSE(SaveDocument(document, path("missing-folder/plain.xml")));
    EXPECT_FALSE(SaveDocument(XmlDocument(), path("null.xml")));
}

TEST_F(XmlFiles, DeclarationStandsFirstAndOnce)
{
    XmlDocument document = CreateDocument();
    AppendChild(document, QStringLiteral("Root"));
    // The root element already exists, yet the declaration must land in front of it. The second
    // call must replace the first declaration and not add another.
    SetDeclaration(document, QStringLiteral("utf-8"));
    SetDeclaration(document, QStringLiteral("utf-8"));
    ASSERT_TRUE(SaveDocument(document, path("declared.xml")));
    // The plain save writes an empty element with a blank before the slash, unlike the indented
    // saved form, which writes none.
    EXPECT_EQ(read(path("declared.xml")), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root />\n");
    EXPECT_FALSE(SetDeclaration(XmlDocument(), QStringLiteral("utf-8")));
}

TEST_F(XmlFiles, BadInputAddsOrFindsNothing)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("a"));
    ASSERT_TRUE(root);
    // A document can hold one root element, so a second is refused.
    EXPECT_FALSE(AppendChild(document, QStringLiteral("second")));
    EXPECT_FALSE(AppendChild(root, QStringLiteral("Rated Power (kVA)")));
    EXPECT_FALSE(AppendAttribute(root, QStringLiteral("1st")));
    SetChildText(AppendChild(root, QStringLiteral("Config")), QStringLiteral("v"));
    ASSERT_TRUE(SaveDocument(document, path("a.xml")));
    XmlDocument reloaded;
    // None of the refused names above may have left a trace, or the saved file would not load.
    EXPECT_TRUE(LoadDocument(reloaded, path("a.xml")));

    // The quotes inside the quoted value make this expression malformed. It must end as a null
    // handle and not as an exception.
    EXPECT_FALSE(SelectSingleNode(document, QStringLiteral("a/Config[@name='it's']")));
    EXPECT_TRUE(SelectSingleNode(document, QStringLiteral("a/Config")));

    XmlDocument broken;
    EXPECT_FALSE(LoadDocument(broken, write("broken.xml", "<a><b>")));
    // After a failed load the document is empty, not null and not half filled, so nothing of the
    // broken text can be found.
    EXPECT_FALSE(GetFirstChild(broken, QStringLiteral("a")));
    EXPECT_FALSE(GetFirstChild(broken));
    EXPECT_FALSE(LoadDocument(broken, path("no-such-file.xml")));
}

TEST(Xml, NullHandlesAreHarmless)
{
    const XmlNode null;
    EXPECT_FALSE(GetFirstChild(null, QStringLiteral("x")));
    EXPECT_FALSE(GetNextSibling(null));
    EXPECT_TRUE(GetChildText(null).isEmpty());
    EXPECT_TRUE(GetNodeName(null).isEmpty());
    EXPECT_FALSE(SetChildText(null, QStringLiteral("x")));
    EXPECT_FALSE(AppendChild(null, QStringLiteral("x")));
    EXPECT_FALSE(AppendAttribute(null, QStringLiteral("x"), 1.0));
    EXPECT_FALSE(SelectSingleNode(null, QStringLiteral("x")));
    EXPECT_FALSE(FindBestElementMS(null, 1));
    // This call and the next return nothing to check; the test only needs them to come back.
    RemoveChild(null, QStringLiteral("x"));
    ResetNode(null);
    EXPECT_FALSE(MoveChildTail(null, null));
}

// A handle shares ownership of its tree, so the element stays readable after the last document
// handle is gone.
TEST(Xml, NodesKeepTheirDocumentAlive)
{
    XmlNode element;
    {
        XmlDocument document = CreateDocument();
        element = AppendChild(document, QStringLiteral("Root"));
        SetChildText(element, QStringLiteral("kept"));
    }
    EXPECT_EQ(GetChildText(element), QStringLiteral("kept"));
    EXPECT_EQ(GetNodeName(element), QStringLiteral("Root"));
}

TEST(Xml, ChildrenAttributesAndTexts)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("Root"));
    XmlNode a = AppendChild(root, QStringLiteral("Item"));
    AppendChild(root, QStringLiteral("Other"));
    XmlNode b = AppendChild(root, QStringLiteral("Item"));
    SetChildText(a, QStringLiteral("first"));
    SetChildTextB(b, true);

    EXPECT_EQ(GetFirstChild(document, QStringLiteral("Root")), root);
    EXPECT_EQ(GetNextSibling(a, QStringLiteral("Item")), b);
    // Without a name the next sibling of any kind is taken, so Other comes before the second Item.
    EXPECT_EQ(GetNodeName(GetNextSibling(a)), QStringLiteral("Other"));
    EXPECT_EQ(GetChildText(b), QStringLiteral("true"));
    EXPECT_EQ(GetNodeName(GetFirstChild(a)), QStringLiteral("#text"));
    EXPECT_EQ(GetNodeName(document), QStringLiteral("#document"));

    AppendAttribute(a, QStringLiteral("x"), 0.1);
    AppendAttribute(a, QStringLiteral("y"), 1e21);
    AppendAttribute(a, QStringLiteral("z"), QStringLiteral("old"));
    XmlNode replaced = AppendAttribute(a, QStringLiteral("z"), QStringLiteral("new"));
    // Numbers are written in the shortest form that reads back to the same value, so 0.1 does not
    // become a long row of digits.
    EXPECT_EQ(GetAttributeText(a, QStringLiteral("x")), QStringLiteral("0.1"));
    EXPECT_EQ(GetAttributeText(a, QStringLiteral("y")), QStringLiteral("1e+21"));
    EXPECT_EQ(GetChildText(replaced), QStringLiteral("new"));
    EXPECT_EQ(GetNodeName(replaced), QStringLiteral("z"));
    // An XPath that ends in an attribute gives an attribute handle, equal to the one
    // AppendAttribute returned.
    EXPECT_EQ(SelectSingleNode(document, QStringLiteral("Root/Item/@z")), replaced);
    SetChildText(replaced, QStringLiteral("set"));
    EXPECT_EQ(GetAttributeText(a, QStringLiteral("z")), QStringLiteral("set"));

    ResetNode(a);
    EXPECT_TRUE(GetChildText(a).isEmpty());
    // A reset takes away the children but leaves the attributes.
    EXPECT_EQ(GetAttributeText(a, QStringLiteral("x")), QStringLiteral("0.1"));
    RemoveChild(root, QStringLiteral("Item"));
    // Both Item elements must be gone after the one call, not just the first.
    EXPECT_FALSE(GetFirstChild(root, QStringLiteral("Item")));
    EXPECT_TRUE(GetFirstChild(root, QStringLiteral("Other")));
}

TEST(Xml, MovesChildrenWithinTheirParent)
{
    XmlDocument document = CreateDocument();
    XmlNode root = AppendChild(document, QStringLiteral("Root"));
    XmlNode a = AppendChild(root, QStringLiteral("a"));
    XmlNode b = AppendChild(root, QStringLiteral("b"));
    XmlNode c = AppendChild(root, QStringLiteral("c"));
    const auto order = [&] {
        QString names;
        for (XmlNode n = GetFirstChild(root); n; n = GetNextSibling(n))
            names += GetNodeName(n);
        return names;
    };
    // The anchor comes second and the child to move third: a goes behind c, which turns abc into
    // bca.
    EXPECT_TRUE(MoveChildAfter(root, c, a));
    EXPECT_EQ(order(), QStringLiteral("bca"));
    EXPECT_TRUE(MoveChildBefore(root, b, a));
    EXPECT_EQ(order(), QStringLiteral("abc"));
    EXPECT_TRUE(MoveChildHead(root, c));
    EXPECT_EQ(order(), QStringLiteral("cab"));
    EXPECT_TRUE(MoveChildTail(root, c));
    EXPECT_EQ(order(), QStringLiteral("abc"));
    // Only children of the parent move.
    EXPECT_FALSE(MoveChildTail(a, b));
    EXPECT_EQ(order(), QStringLiteral("abc"));
}

// A missing version counts as 0, so asking for 0 finds the element without one. Asking for 5 gives
// 3, the highest there is, and asking for 2 skips the 3.
TEST(Xml, FindBestElementTakesTheNewestVersionNotAboveTheOneAsked)
{
    XmlDocument document;
    ASSERT_TRUE(LoadDocumentFromText(document, QStringLiteral(
        "<r><v id='absent'/><v id='2' version='2'/><v id='1' version='1'/><v id='3' version='3'/><w version='3'/></r>")));
    const XmlNode first = GetFirstChild(GetFirstChild(document, QStringLiteral("r")), QStringLiteral("v"));
    const struct
    {
        int asked;
        const char* id;
    } cases[] = {{2, "2"}, {1, "1"}, {0, "absent"}, {5, "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetAttributeText(FindBestElementMS(first, c.asked), QStringLiteral("id")), QLatin1String(c.id)) << c.asked;

    // The only w has version 3, above the 2 asked for. The v elements beside it carry another name
    // and are not considered.
    const XmlNode lone = GetFirstChild(GetFirstChild(document, QStringLiteral("r")), QStringLiteral("w"));
    EXPECT_FALSE(FindBestElementMS(lone, 2));
}

TEST(Xml, NamesFollowTheXmlRules)
{
    // A character beyond the 16-bit range counts whole: U+10000 may start a name, U+F0000 is none.
    for (const char* good : {"Name", "_x", "a-b.c", "ns:tag", "Ärger", "\U00010000x", "x\U00010000"})
        EXPECT_TRUE(IsXmlName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "1a", "a b", "-x", "a(b)", "it's", "x\U000F0000", "\U000F0000"})
        EXPECT_FALSE(IsXmlName(QString::fromUtf8(bad))) << bad;
}
