// Reading and writing view files, their configuration keys and the axis presets read for them.
#include "app/shell/views/tests/ViewsFixture.h"

#include "common/files/ZEMIPaths.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "testing/FileSizeLimit.h"

#include <pugixml.hpp>


namespace {

// Plain values of one graph of a view, so that two views can be compared field by field although
// their graphs sit behind pointers. The limits and the two flags stay text as the reader left
// them, which keeps an absent or unknown entry (empty) apart from a real "0".
struct ViewGraphFields
{
    QString description;
    int type;
    QString minimum;
    QString maximum;
    QString logarithmic;
    QString autoScale;
};

// The braces below fill the struct by position. Five of the six members are strings, so two
// swapped ones would still compile; keep the order in step with the struct.
std::vector<ViewGraphFields> viewGraphFields(const tagVIEW_SETTINGS& view)
{
    std::vector<ViewGraphFields> fields;
    for (const auto& graph : view.graphs)
        fields.push_back({graph->description, graph->type, graph->minimum, graph->maximum, graph->logarithmic,
                          graph->autoScale});
    return fields;
}

// The size check comes first because the loop indexes both lists. A failing ASSERT_EQ leaves just
// this helper, not the calling test, which goes on with its next line. The index printed with a
// failure tells which graph differed.
void expectSameViewGraphs(const std::vector<ViewGraphFields>& actual, const std::vector<ViewGraphFields>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < actual.size(); ++index) {
        EXPECT_EQ(actual[index].description, expected[index].description) << index;
        EXPECT_EQ(actual[index].type, expected[index].type) << index;
        EXPECT_EQ(actual[index].minimum, expected[index].minimum) << index;
        EXPECT_EQ(actual[index].maximum, expected[index].maximum) << index;
        EXPECT_EQ(actual[index].logarithmic, expected[index].logarithmic) << index;
        EXPECT_EQ(actual[index].autoScale, expected[index].autoScale) << index;
    }
}

// The names of the element's child elements, in order.
QStringList viewChildNames(const pugi::xml_node& element)
{
    QStringList names;
    // Text directly inside the element is a child too, with an empty name, so stray text between
    // elements would show up as an extra empty entry in the compared list.
    for (const pugi::xml_node& child : element.children())
        names.append(QString::fromUtf8(child.name()));
    return names;
}


using ViewFileTest = ViewsTest;

// With no visibility key stored the view counts as shown. The first graph has no range in the file
// and yields empty strings, not "0"; the flags arrive as "1" or "0", whatever words the file uses
// for them.
TEST_F(ViewFileTest, ReadsNameShortcutAndEveryGraphField)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    const auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name, QStringLiteral("Impedance"));
    EXPECT_EQ(view->modifier, QStringLiteral("Ctrl"));
    EXPECT_EQ(view->key, QStringLiteral("1"));
    EXPECT_EQ(view->file, path);
    EXPECT_TRUE(view->fromFile);
    EXPECT_TRUE(view->shown);
    expectSameViewGraphs(viewGraphFields(*view), {{"", 4, "", "", "1", "1"}, {"Phase", 5, "-180", "180", "0", "0"}});
}

// A bad field costs that field, not the view. "abc" becomes type 0 while -7 is kept as a number;
// "Logarithmic" and "maybe" are not among the known words and leave their flags empty. The root
// has no version attribute here and is still accepted.
TEST_F(ViewFileTest, UnknownWordsAndNumbersGiveEmptyFieldsAndZero)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("odd.view"),
                                   "<ZemicoreView><Name>N</Name><GraphType><Type>abc</Type>"
                                   "<Mode>Logarithmic</Mode><AutoScale>maybe</AutoScale></GraphType>"
                                   "<GraphType><Type>-7</Type></GraphType></ZemicoreView>");
    const auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    expectSameViewGraphs(viewGraphFields(*view), {{"", 0, "", "", "", ""}, {"", -7, "", "", "", ""}});
}

// A missing or empty name, another root element, version 2 and text that does not parse as a view
// each end in a null result, so callers have to check the pointer before using it.
TEST_F(ViewFileTest, WhatIsNoViewGivesNoRecord)
{
    const struct
    {
        const char* name;
        // A byte array carries its own length, so the binary case keeps all 5 bytes. As a plain C
        // string it would end at its leading zero byte and merely repeat the empty case.
        QByteArray text;
    } cases[] = {
        {"no name.view", "<ZemicoreView version=\"1\"><Description>D</Description></ZemicoreView>"},
        {"empty name.view", "<ZemicoreView version=\"1\"><Name/></ZemicoreView>"},
        {"other root.view", "<View version=\"1\"><Name>N</Name></View>"},
        {"newer.view", "<ZemicoreView version=\"2\"><Name>N</Name></ZemicoreView>"},
        {"empty.view", ""},
        {"binary.view", QByteArray("\x00\x01\xff\xfe<", 5)},
        {"text.view", "Name: N"},
    };
    for (const auto& item : cases) {
        const QString path = writeFile(kCustomViewsFolder, QString::fromUtf8(item.name), item.text);
        EXPECT_EQ(ReadViewFile(path, true), nullptr) << item.name;
    }
    // A path that exists but is a folder, and one that does not exist, must give null as well,
    // even though the folder's name ends in ".view".
    const QString folder = QDir(config.folder()).filePath(QStringLiteral("CustomViews/d.view"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(ReadViewFile(folder, true), nullptr);
    EXPECT_EQ(ReadViewFile(folder + QStringLiteral("-missing"), true), nullptr);
}

// The custom flag picks the section, and within it just the value "1" hides the view; "0", "yes"
// and an empty value leave it shown. In the fifth case "1" is stored under StandardView but the
// file is read as custom, so it has no effect. The key is the file name in lower case with its
// space replaced: "My View.view" gives "my_view.view".
TEST_F(ViewFileTest, VisibilityComesFromTheKeyOfTheFolderKind)
{
    const struct
    {
        const char* section;
        const char* value;
        bool custom;
        bool shown;
    } cases[] = {
        {"CustomView", "1", true, false},  {"CustomView", "0", true, true},   {"CustomView", "", true, true},
        {"CustomView", "yes", true, true}, {"StandardView", "1", true, true}, {"StandardView", "1", false, false},
    };
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("My View.view"), kImpedanceView);
    for (const auto& item : cases) {
        // Both sections are emptied before each case, so a result depends on that case's value
        // alone and the rows can be reordered or extended freely.
        SetConfigString(QStringLiteral("CustomView"), QStringLiteral("my_view.view"), QString());
        SetConfigString(QStringLiteral("StandardView"), QStringLiteral("my_view.view"), QString());
        SetConfigString(QLatin1String(item.section), QStringLiteral("my_view.view"), QLatin1String(item.value));
        const auto view = ReadViewFile(path, item.custom);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->shown, item.shown) << item.section << " " << item.value << " custom " << item.custom;
    }
}

// The visibility key keeps the whole file name and replaces the space, while the preset prefix
// stops at the first dot and replaces '<' and '>' too. So "my <v>.view" gives "my_<v>.view" for
// the one, and "my__v_" plus "_standard" for the other; "A.View.view" shortens to "a_custom". The
// flag here means standard, the reverse of the custom flag that ReadViewFile takes.
TEST(ViewKeysTest, KeysAreLowerCaseWithTheirCharactersReplaced)
{
    const struct
    {
        const char* path;
        bool standard;
        const char* section;
        const char* visibility;
        const char* prefix;
    } cases[] = {
        {"/a/CustomViews/MyView.view", false, "CustomView", "myview.view", "myview_custom"},
        {"/a/StandardViews/my view.view", true, "StandardView", "my_view.view", "my_view_standard"},
        {"my <v>.view", true, "StandardView", "my_<v>.view", "my__v__standard"},
        {"A.View.view", false, "CustomView", "a.view.view", "a_custom"},
        {"Plain", false, "CustomView", "plain", "plain_custom"},
    };
    for (const auto& item : cases) {
        const ViewKeys keys = MakeViewKeys(QLatin1String(item.path), item.standard);
        EXPECT_EQ(keys.visibilitySection, QLatin1String(item.section)) << item.path;
        EXPECT_EQ(keys.visibilityKey, QLatin1String(item.visibility)) << item.path;
        EXPECT_EQ(keys.presetPrefix, QLatin1String(item.prefix)) << item.path;
    }
}

TEST_F(ViewFileTest, ARewriteReadsBackEqualWithItsShortcutAndChildrenInOrder)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    view->description = QStringLiteral("All of it");
    // An emptied flag has to survive the round trip as "not stated". The checks below expect an
    // empty Mode element for it, where the second graph's "0" is written as "Lin".
    view->graphs[0]->logarithmic.clear();
    ASSERT_TRUE(WriteViewFile(*view));
    EXPECT_TRUE(prompts->asked().isEmpty());

    const auto again = ReadViewFile(path, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, view->name);
    EXPECT_EQ(again->description, view->description);
    EXPECT_EQ(again->modifier, QStringLiteral("Ctrl"));
    EXPECT_EQ(again->key, QStringLiteral("1"));
    expectSameViewGraphs(viewGraphFields(*again), viewGraphFields(*view));

    // The raw XML is parsed apart from ReadViewFile, because reading back equal values would not
    // reveal a changed element order or a left-out element.
    pugi::xml_document document;
    const QByteArray bytes = read(path);
    ASSERT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    const pugi::xml_node root = document.child("ZemicoreView");
    EXPECT_EQ(viewChildNames(root), (QStringList{"Name", "Description", "ShortcutKey", "GraphType", "GraphType"}));
    EXPECT_EQ(viewChildNames(root.child("GraphType")),
              (QStringList{"Description", "Type", "Min", "Max", "Mode", "AutoScale"}));
    EXPECT_STREQ(root.child("GraphType").child("Mode").text().get(), "");
    EXPECT_STREQ(root.child("GraphType").next_sibling("GraphType").child("Mode").text().get(), "Lin");
    // Compared as a number, so that "1" and "1.0" would both do.
    EXPECT_EQ(QString::fromUtf8(root.attribute("version").value()).toDouble(), 1.0);
}

// The record is built by hand and already names its file, so the write goes to that path instead
// of a numbered one. Modifier and key stay unset, and the element must then be missing altogether,
// not present with empty attributes.
TEST_F(ViewFileTest, AViewWithoutShortcutWritesNone)
{
    tagVIEW_SETTINGS view;
    view.name = QStringLiteral("Plain");
    view.file = QDir(config.folder()).filePath(QStringLiteral("plain.view"));
    ASSERT_TRUE(WriteViewFile(view));
    EXPECT_FALSE(read(view.file).contains("ShortcutKey"));
}

// A record without a file gets its path from WriteViewFile, which stores it back in the record;
// the checks rely on that.
TEST_F(ViewFileTest, ANewViewTakesTheFirstFreeNumberInAFolderMadeForIt)
{
    tagVIEW_SETTINGS first;
    first.name = QStringLiteral("First");
    ASSERT_TRUE(WriteViewFile(first));
    EXPECT_EQ(first.file, QDir(config.folder()).filePath(QStringLiteral("CustomViews/View1.view")));

    // View1 exists from the first write and View3 from this line, so the next number is the gap,
    // 2, and not 4.
    writeFile(kCustomViewsFolder, QStringLiteral("View3.view"), kImpedanceView);
    tagVIEW_SETTINGS second;
    second.name = QStringLiteral("Second");
    ASSERT_TRUE(WriteViewFile(second));
    EXPECT_EQ(ZEMIExtractFileName(second.file), QStringLiteral("View2.view"));
    EXPECT_EQ(ReadViewFile(second.file, true)->name, QStringLiteral("Second"));
}

TEST_F(ViewFileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    const QByteArray before = read(path);
    // Listed before the attempt, so that a partial or temporary file left behind by the failed
    // write would show as a difference.
    const QStringList filesBefore = QDir(ZEMIExtractFilePath(path)).entryList(QDir::Files);
    auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    // The 4000 characters go well past the 100 bytes that the limit below allows beyond the old
    // size, so the new content cannot be written in full.
    view->description = QString(4000, QLatin1Char('d'));

    bool written = true;
    {
        testing_kit::FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 100);
        written = WriteViewFile(*view);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(QDir(ZEMIExtractFilePath(path)).entryList(QDir::Files), filesBefore);
    const auto asked = prompts->asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Could not write to file %1.").arg(path));
    EXPECT_EQ(asked[0].type & platform::prompt::IconMask, platform::prompt::IconStop);
}

// Nothing is stored, so all five presets must come out alike. The first graph has no range in its
// file and takes 1 to 100, the second brings its own -180 to 180. The home range starts equal to
// the current one.
TEST_F(ViewFileTest, PresetsStartFromTheDefaults)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    TabPresets presets;
    LoadTabSettings(*view, presets);
    for (const tagTABSETTINGS& preset : presets) {
        EXPECT_TRUE(preset.logarithmic);
        EXPECT_TRUE(preset.autoScale);
        EXPECT_EQ(preset.minimum, 10.0);
        EXPECT_EQ(preset.maximum, 2e6);
        EXPECT_EQ(preset.homeMinimum, preset.minimum);
        EXPECT_EQ(preset.homeMaximum, preset.maximum);
        ASSERT_EQ(preset.lines.size(), 2U);
        EXPECT_FALSE(preset.lines[0].logarithmic);
        EXPECT_TRUE(preset.lines[0].autoScale);
        EXPECT_EQ(preset.lines[0].minimum, 1.0);
        EXPECT_EQ(preset.lines[0].maximum, 100.0);
        EXPECT_EQ(preset.lines[0].type, 4);
        // The file's own range where the configuration says nothing.
        EXPECT_EQ(preset.lines[1].minimum, -180.0);
        EXPECT_EQ(preset.lines[1].maximum, 180.0);
        EXPECT_EQ(preset.lines[1].homeMinimum, -180.0);
        EXPECT_EQ(preset.lines[1].type, 5);
    }
}

TEST_F(ViewFileTest, PresetsTakeTheStoredValuesOfTheirSection)
{
    const QString path = writeFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    auto view = ReadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    // The digit selects the preset, so these values belong to presets[2] and presets[1] must keep
    // its defaults. In "myview_custom_x_4_min" the number is the graph's type, not its position.
    const QString section = QStringLiteral("GraphSetting2");
    SetConfigString(section, QStringLiteral("myview_custom_x_4_min"), QStringLiteral("20"));
    // A colon is read as the decimal separator, so this is 3.5.
    SetConfigString(section, QStringLiteral("myview_custom_y_4_max"), QStringLiteral("3:5"));
    // The frequency axis is shared by the whole preset, so keys of types 4 and 5 write to the same
    // fields. Type 5 has no stored minimum, and the 20 from type 4 stays.
    SetConfigString(section, QStringLiteral("myview_custom_x_5_log"), QStringLiteral("0"));
    SetConfigString(section, QStringLiteral("myview_custom_y_5_auto"), QStringLiteral("no"));
    SetConfigString(section, QStringLiteral("myview_custom_y_5_min"), QStringLiteral("-90"));

    TabPresets presets;
    LoadTabSettings(*view, presets);
    const tagTABSETTINGS& preset = presets[2];
    EXPECT_EQ(preset.minimum, 20.0);
    EXPECT_EQ(preset.homeMinimum, 20.0);
    // A later graph's frequency key overrides an earlier one.
    EXPECT_FALSE(preset.logarithmic);
    EXPECT_EQ(preset.lines[0].maximum, 3.5);
    EXPECT_EQ(preset.lines[0].homeMaximum, 3.5);
    // Any text but "0" sets a flag.
    EXPECT_TRUE(preset.lines[1].autoScale);
    EXPECT_EQ(preset.lines[1].minimum, -90.0);
    EXPECT_EQ(presets[1].minimum, 10.0);
    EXPECT_EQ(presets[1].lines[0].maximum, 100.0);
}

} // namespace
