/*
 * Tests the process-wide application values and the small widget, painting, memory and message-box
 * helpers declared beside them. The tests work on real objects: widgets that are not shown, an
 * image in memory, mapped pages and a temporary application-data folder. Message boxes never wait
 * for a user, because a scripted or recording prompt service takes the question and gives the
 * answer. Values that outlive a test, such as the environment variable, the session name and the
 * prompt service, are put back so that the order of the tests does not matter.
 */
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "platform/Prompt.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Sets an environment variable (or removes it for nullopt) and restores it afterwards.
class ScopedEnv
{
public:
    // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for an empty one. Only the pointer to the name is kept,
    // so the name must outlive the object.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name)
        , m_hadPrevious(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    ~ScopedEnv()
    {
        if (m_hadPrevious)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace

TEST(AppValues, SessionNameNamesTheConfigurationSessionDocument)
{
    testing_kit::TempAppData appData;
    ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
    const QString previousFolder = GetZmAppDataDir();
    const QString previousSession = GetZmSessionFile();
    SetZmAppDataDir(appData.appDataDir());
    SetZmSessionFile(QStringLiteral("Other"));
    EXPECT_EQ(GetZmSessionFile(), QStringLiteral("Other"));
    EXPECT_EQ(CZmConfig::GetSession(), QStringLiteral("Other"));
    {
        // Writing needs a live object, and the file appears only when the last one goes. The block
        // therefore ends before the file is looked for.
        CZmConfig config;
        config.SetConfigString(QStringLiteral("Plugins"), QStringLiteral("A"), QStringLiteral("true"));
    }
    EXPECT_TRUE(QFile::exists(appData.appDataDir() + QStringLiteral("/Other_Config.xml")));
    // The folder goes back first, because setting the session name builds the document paths from
    // the folder of that moment.
    SetZmAppDataDir(previousFolder);
    SetZmSessionFile(previousSession);
}

TEST(AppValues, ZemiModelComesFromBrNameWithoutRegardToCase)
{
    // The whole value must match: one character more ("ZEMI1500") or less ("ZEMI15") gives 0, as
    // does an unset or empty variable.
    const std::vector<std::pair<std::optional<QByteArray>, int>> cases = {
        {std::nullopt, 0}, {QByteArray("zemi150"), 1}, {QByteArray("ZEMI150"), 1},
        {QByteArray("ZEMI1500"), 0}, {QByteArray(""), 0}, {QByteArray("ZEMI15"), 0},
    };
    for (const auto& [value, model] : cases) {
        ScopedEnv env("BrName", value);
        EXPECT_EQ(ZmGetZemiModel(), model) << (value ? value->constData() : "<unset>");
    }
}

TEST(AppValues, SortComparesCodeValues)
{
    const std::vector<std::pair<QStringList, QStringList>> cases = {
        {{"b", "A", "a", "B"}, {"A", "B", "a", "b"}},
        {{"ab", "a", "Z", "", "\u00e9", "z"}, {"", "Z", "a", "ab", "z", "\u00e9"}},
        {{"x"}, {"x"}},
        {{}, {}},
    };
    // The pair is taken by value, as the sort works in place and the table is const.
    for (auto [list, sorted] : cases) {
        ZmSortStringList(list);
        EXPECT_EQ(list, sorted);
    }
}

TEST(AppValues, ValidMemoryMustBeMappedReadableAndWritable)
{
    int onStack = 0;
    std::vector<char> onHeap(1 << 20);
    static const char readOnly[] = "constant";
    EXPECT_FALSE(ZmIsValidMemory(nullptr, 0));
    EXPECT_FALSE(ZmIsValidMemory(nullptr, 4));
    EXPECT_TRUE(ZmIsValidMemory(&onStack, sizeof onStack));
    EXPECT_TRUE(ZmIsValidMemory(onHeap.data(), onHeap.size()));
    // A constant array with static storage normally lies in read-only pages, so it can be read but
    // is still refused.
    EXPECT_FALSE(ZmIsValidMemory(readOnly, sizeof readOnly));
    EXPECT_FALSE(ZmIsValidMemory(reinterpret_cast<const void*>(0x10), 4));
    // The largest possible size makes address plus size wrap around. A plain comparison of end
    // addresses could then accept the block.
    EXPECT_FALSE(ZmIsValidMemory(&onStack, static_cast<std::size_t>(-1)));

    // Two adjacent pages, the second made read-only: a block reaching into it is refused.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Protection applies to whole pages, so two pages are mapped together and only the second one
    // is changed.
    void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* first = static_cast<char*>(mapped);
    ASSERT_EQ(::mprotect(first + page, page, PROT_READ), 0);
    EXPECT_TRUE(ZmIsValidMemory(first, page));
    // The block starts 4 bytes before the page boundary and is 8 bytes long, so its last 4 bytes
    // are read-only. The line above shows that a block ending exactly at the boundary is accepted.
    EXPECT_FALSE(ZmIsValidMemory(first + page - 4, 8));
    EXPECT_FALSE(ZmIsValidMemory(first + page, 4));
    ::munmap(mapped, 2 * page);
}

TEST(AppValues, DialogItemsAreFoundAmongAllDescendants)
{
    QWidget dialog;
    dialog.resize(300, 200);
    // The control sits in a pane at (10, 20), so its parent's coordinates differ from the
    // dialog's. A helper that skipped the conversion, or searched direct children only, would fail
    // here.
    auto* pane = new QWidget(&dialog);
    pane->setGeometry(10, 20, 200, 150);
    auto* control = new QWidget(pane);
    control->setObjectName(QStringLiteral("ctl1002"));
    control->setGeometry(5, 6, 30, 40);

    QRect rect;
    ZEMIGetDlgItemRect(&dialog, 1002, rect);
    // The control's (5, 6) in the pane plus the pane's (10, 20) gives (15, 26).
    EXPECT_EQ(rect, QRect(15, 26, 30, 40));

    ZEMIMoveDlgItem(&dialog, 1002, QRect(50, 60, 20, 10));
    // The way back subtracts the pane's origin: 50 - 10 = 40 and 60 - 20 = 40.
    EXPECT_EQ(control->geometry(), QRect(40, 40, 20, 10));
    ZEMIGetDlgItemRect(&dialog, 1002, rect);
    EXPECT_EQ(rect, QRect(50, 60, 20, 10));

    ZEMIShowDlgItem(&dialog, 1002, false);
    // The dialog itself is never shown, so isVisible would be false in both states; isHidden tells
    // the control's own state.
    EXPECT_TRUE(control->isHidden());
    ZEMIShowDlgItem(&dialog, 1002, true);
    EXPECT_FALSE(control->isHidden());

    // A missing control or dialog changes nothing.
    QRect untouched(1, 2, 3, 4);
    ZEMIGetDlgItemRect(&dialog, 1003, untouched);
    ZEMIGetDlgItemRect(nullptr, 1002, untouched);
    EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
    ZEMIMoveDlgItem(&dialog, 1003, QRect(0, 0, 1, 1));
    ZEMIShowDlgItem(nullptr, 1002, false);
    EXPECT_EQ(control->geometry(), QRect(40, 40, 20, 10));
    EXPECT_FALSE(control->isHidden());
}

TEST(AppValues, WindowTextIsTheTextPropertyElseTheTitle)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Title"));
    QLabel label(QStringLiteral("Label text"));
    // The label has both a text and a title, which proves that the text property wins.
    label.setWindowTitle(QStringLiteral("not this"));
    EXPECT_EQ(ZmGetWndText(&window), QStringLiteral("Title"));
    EXPECT_EQ(ZmGetWndText(&label), QStringLiteral("Label text"));
    EXPECT_EQ(ZmGetWndText(nullptr), QString());
}

TEST(AppValues, MessageBoxAsksYesNoWithTheWarningIcon)
{
    auto script = testing_kit::ScriptedPrompt::install();
    // Answers are used up in the order they are queued: the first box gets 7 (No), the second 6
    // (Yes).
    script->answer(7);
    script->answer(6);
    // 0x34 is 0x30, the warning icon, plus 0x04, the Yes and No buttons.
    EXPECT_EQ(ZmMessageBox2(QStringLiteral("M"), QStringLiteral("T"), 0x34, nullptr), 7);
    EXPECT_EQ(ZmMessageBox(QStringLiteral("Plain"), 0x34, nullptr), 6);
    const auto asked = script->asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].mainInstruction, QStringLiteral("M"));
    EXPECT_EQ(asked[0].text, QStringLiteral("T"));
    EXPECT_EQ(asked[0].type, 0x34u);
    EXPECT_EQ(asked[0].buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(asked[1].mainInstruction, QString());
    EXPECT_EQ(asked[1].text, QStringLiteral("Plain"));
}

TEST(AppValues, MessageBoxStyleBitsMapOntoTheTaskDialog)
{
    const std::vector<std::pair<unsigned, unsigned>> cases = {
        {0x00, 0x00}, {0x01, 0x01}, {0x03, 0x03}, {0x04, 0x04},
        // Button sets the task dialog does not name fall back to OK.
        {0x02, 0x00}, {0x05, 0x00}, {0x06, 0x00},
        // The question icon shows as the information icon; unknown icons show none.
        {0x10, 0x10}, {0x20, 0x40}, {0x30, 0x30}, {0x40, 0x40}, {0x50, 0x00}, {0x80, 0x00},
        // Default-button and other bits are dropped.
        {0x134, 0x34},
    };
    for (const auto& [style, type] : cases) {
        // A new script for each case keeps the count of questions at one, so entry 0 belongs to
        // the style under test.
        auto script = testing_kit::ScriptedPrompt::install();
        ZmMessageBox(QStringLiteral("x"), style, nullptr);
        ASSERT_EQ(script->asked().size(), 1);
        EXPECT_EQ(script->asked()[0].type, type) << std::hex << style;
    }
}

TEST(AppValues, MessageBoxIsOwnedByTheGivenWindow)
{
    struct OwnerRecorder : platform::PromptService
    {
        std::vector<QWidget*> owners;
        int ask(const platform::Prompt& prompt) override
        {
            owners.push_back(prompt.owner.data());
            return platform::prompt::AnswerOk;
        }
    };
    auto recorder = std::make_shared<OwnerRecorder>();
    const auto previous = platform::installPromptService(recorder);
    QWidget parent;
    ZmMessageBox(QStringLiteral("x"), 0, &parent);
    // Without a main window on the bus the box has no owner.
    ZmMessageBox(QStringLiteral("x"), 0, nullptr);
    // The earlier service returns before the check, so a failure cannot leave the recorder
    // installed. The shared pointer keeps the recorded owners readable.
    platform::installPromptService(previous);
    EXPECT_EQ(recorder->owners, std::vector<QWidget*>({&parent, nullptr}));
}

TEST(AppValues, ToggleIsOutlinedAndCrossedWhenChecked)
{
    // The box covers pixels 2 to 17 both ways, as QRect::right() is left + width - 1. Column 18 is
    // thus the first one outside and must stay gray.
    const QRect box(2, 2, 16, 16);
    const QColor background(0x20, 0x80, 0x40);
    for (bool checked : {false, true}) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::gray);
        {
            QPainter painter(&image);
            // An unusual pen colour shows whether the painter's own pen is restored after the
            // drawing.
            painter.setPen(Qt::red);
            ZmDrawToggle(painter, box, background, checked);
            EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        }
        for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
        EXPECT_EQ(image.pixelColor(box.right() + 1, box.top()), QColor(Qt::gray));
        // Pixel (4, 10) lies inside the outline but away from both diagonals, so it shows the
        // background even when the box is checked.
        EXPECT_EQ(image.pixelColor(box.left() + 2, box.top() + 8), background);
        const QColor centre = checked ? QColor(Qt::white) : background;
        EXPECT_EQ(image.pixelColor(box.center()), centre) << checked;
        // Pixel (6, 6) is on the diagonal from the top left corner. Together with the centre (9,
        // 9) it shows that a line is drawn, not just a dot.
        EXPECT_EQ(image.pixelColor(box.left() + 4, box.top() + 4), centre) << checked;
    }
}

TEST(AppValues, SystemTextWidthNeedsAWindow)
{
    QWidget window;
    EXPECT_EQ(GetSystemTextWidth(nullptr, QStringLiteral("abc")), 0);
    EXPECT_EQ(GetSystemTextWidth(&window, QString()), 0);
    const int shortWidth = GetSystemTextWidth(&window, QStringLiteral("abc"));
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(GetSystemTextWidth(&window, QStringLiteral("abcabc")), shortWidth);
}

TEST(AppValues, IconIsNullWithoutTheResourceBundle)
{
    EXPECT_TRUE(GetZmIcon().isNull());
}
