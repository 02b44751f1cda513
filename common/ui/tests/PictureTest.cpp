/*
 * Feeds pictures to CZmPicture, mostly GIF and BMP bytes built in memory, and compares frame
 * counts, timer intervals and grabbed pixels with the expected ones. The gifFile helper writes the
 * blocks of a GIF and takes each frame's pixels from imageData. To follow an animation, the tests
 * find the picture's own QTimer, connect to its timeout, call Draw and then process events until
 * enough steps are seen or 30 seconds have passed. Animations are played under a ScopedTimeScale,
 * which shortens the delays while it lives.
 */
#include "common/ui/ZmPicture.h"

#include "platform/Library.h"
#include "platform/Timing.h"
#include "testing/QtWarningRecorder.h"
#include "testing/ResourceBundle.h"
#include "testing/TimeScale.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The colours of the test pictures' global colour table, by index.
const QRgb Palette[] = {qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)};
// The order must match Palette, because a value serves both as an index into that array and as the
// pixel index written to the GIF.
enum Colour { Black, Blue, Green, Red };

// One frame as gifFile writes it. The delay counts hundredths of a second, and disposal is the GIF
// code for what happens to the area before the next frame: 2 fills it with the background, 3
// restores what was there before. The area may reach beyond the screen.
struct GifFrame
{
    QRect area;
    Colour colour = Black;
    unsigned delay = 0;
    unsigned disposal = 0;
};

// GIF stores numbers low byte first: 300 becomes 0x2C, 0x01. Bits above the lowest sixteen are
// dropped.
void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Image data of one colour: 3-bit codes with a clear code before every pixel.
QByteArray imageData(int pixels, int index)
{
    QByteArray packed;
    unsigned value = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up, and each full byte is moved out at once. One pixel
    // of index 1 gives the codes 4, 1, 5, which is 4 + (1 << 3) + (5 << 6) = 0x14C, so the bytes
    // are 0x4C and then 0x01 from the remaining bit.
    const auto code = [&](unsigned c) {
        value |= c << bits;
        bits += 3;
        for (; bits >= 8; bits -= 8, value >>= 8)
            packed.append(char(value & 0xFF));
    };
    // Code 4 clears the decoder's table. Without it before each pixel the table would grow and the
    // decoder would soon expect codes wider than 3 bits.
    for (int i = 0; i < pixels; ++i) {
        code(4);
        code(unsigned(index));
    }
    // Code 5 ends the data. It seldom finishes on a byte boundary, so the leftover bits need a
    // byte of their own.
    code(5);
    if (bits > 0)
        packed.append(char(value & 0xFF));
    // The minimum code size of 2 allows the indices 0 to 3, makes 4 the clear code and 5 the end
    // code, and sets the first code width to 3 bits.
    QByteArray out(1, char(2));
    // A sub-block's length is one byte, so longer data is split every 255 bytes, and a block of
    // length zero closes the chain. Sixteen pixels need 33 codes, or 99 bits, which fit in one
    // block of 13 bytes.
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray block = packed.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

QByteArray gifFile(QSize screen, const std::vector<GifFrame>& frames)
{
    QByteArray out("GIF89a");
    appendWord(out, screen.width());
    appendWord(out, screen.height());
    // The high bit announces a global colour table and the low three bits give its size as 2 to
    // the power of 1 + 1, the four entries of Palette. Changing the number of colours means
    // changing this byte too. Background index and aspect ratio follow as zeros.
    out.append(char(0x81)).append(char(0)).append(char(0));
    for (QRgb colour : Palette)
        out.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    for (const GifFrame& frame : frames) {
        // The graphic control block precedes the image it applies to. Disposal sits above the two
        // lowest bits, so 2 is written as 0x08, and the transparency bit stays clear.
        out.append("\x21\xF9\x04", 3).append(char(frame.disposal << 2));
        appendWord(out, int(frame.delay));
        out.append(char(0)).append(char(0));
        out.append(char(0x2C));
        appendWord(out, frame.area.x());
        appendWord(out, frame.area.y());
        appendWord(out, frame.area.width());
        appendWord(out, frame.area.height());
        // Zero means no local colour table and no interlacing, so the indices refer to Palette and
        // the rows come in order.
        out.append(char(0));
        // The data covers the whole area even where it lies outside the screen, so that a decoder
        // finds as many pixels as the frame claims.
        out.append(imageData(frame.area.width() * frame.area.height(), frame.colour));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray bitmapFile(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The bytes end right before a page that faults, so reading past them crashes the test.
class GuardedBytes
{
public:
    // Rounding always goes up by at least one byte: with pages of 4096 bytes, 100 bytes take one
    // page and start at offset 3996, while 4096 bytes take two pages and start at 4096. The page
    // after them loses all access rights.
    explicit GuardedBytes(const QByteArray& bytes)
        : m_page(size_t(sysconf(_SC_PAGESIZE)))
        , m_length((size_t(bytes.size()) / m_page + 1) * m_page)
    {
        m_mapping = static_cast<char*>(mmap(nullptr, m_length + m_page, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_mapping + m_length, m_page, PROT_NONE);
        m_data = m_mapping + m_length - size_t(bytes.size());
        std::memcpy(m_data, bytes.constData(), size_t(bytes.size()));
    }
    ~GuardedBytes() { munmap(m_mapping, m_length + m_page); }
    const char* data() const { return m_data; }

private:
    // Has to be declared before m_length, whose initializer uses it: members are initialized in
    // the order of declaration.
    size_t m_page;
    size_t m_length;
    char* m_mapping;
    char* m_data;
};

// Each animation step's delay, read from the picture's timer right after the step.
std::vector<int> stepDelays(CZmPicture& picture, int steps)
{
    auto* timer = picture.findChild<QTimer*>();
    std::vector<int> delays;
    // Slots run in the order they were connected, so this one relies on the picture having
    // connected its own step first; it then reads the interval for the frame just shown.
    QObject::connect(timer, &QTimer::timeout, &picture, [&] {
        // One pass of the events may bring more than one step.
        if (int(delays.size()) < steps)
            delays.push_back(timer->interval());
    });
    picture.Draw();
    // Draw starts the animation without a timeout, so the first frame's delay has to be read here.
    delays.push_back(timer->interval());
    // If the animation stalls, the loop ends and the short list fails the caller's comparison
    // instead of hanging the test.
    const QDeadlineTimer deadline(30000);
    while (int(delays.size()) < steps && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return delays;
}

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A QImage comparison also looks at the format, so the grab is converted to the one that filled
// uses. Grabbing works without showing the widget.
QImage shown(CZmPicture& picture)
{
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the control shows at the start of the animation and after each of the next steps.
std::vector<QImage> shownSteps(CZmPicture& picture, std::size_t steps)
{
    auto* timer = picture.findChild<QTimer*>();
    std::vector<QImage> shownImages;
    const QMetaObject::Connection connection =
        QObject::connect(timer, &QTimer::timeout, &picture, [&] {
            // The animation goes on until it is stopped, and one pass of the events may bring
            // more than one step.
            if (shownImages.size() < steps)
                shownImages.push_back(shown(picture));
        });
    picture.Draw();
    shownImages.push_back(shown(picture));
    const QDeadlineTimer deadline(30000);
    while (shownImages.size() < steps && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The handler refers to local variables, so it must be disconnected before this function
    // returns.
    QObject::disconnect(connection);
    picture.Stop();
    return shownImages;
}

// The image is taken by value, so the caller's stays unchanged. The bottom and right of a QRect
// are inclusive: QRect(2, 1, 2, 3) covers columns 2 to 3 and rows 1 to 3.
QImage withArea(QImage image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, colour);
    }
    return image;
}

const std::vector<GifFrame> ThreeFrames = {
    {QRect(0, 0, 2, 2), Blue, 0}, {QRect(0, 0, 2, 2), Green, 4}, {QRect(0, 0, 2, 2), Red, 5}};

} // namespace

TEST(Picture, OneFrameGifIsAStillPicture)
{
    const QByteArray gif = gifFile(QSize(3, 2), {{QRect(0, 0, 3, 2), Green}});
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(gif.constData(), size_t(gif.size())));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    // Frames are counted only for an animation, so a single-frame GIF reports 0, not 1.
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_EQ(picture.GetSize(), QSize(3, 2));
    // Loading also resizes the control to the picture.
    EXPECT_EQ(picture.size(), QSize(3, 2));
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(shown(picture), filled(QSize(3, 2), Palette[Green]));
}

TEST(Picture, BitmapIsAStillPictureOfItsPixelSize)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Palette[Red]);
    image.setPixel(1, 0, Palette[Blue]);
    const QByteArray bitmap = bitmapFile(image);
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(bitmap.constData(), size_t(bitmap.size())));
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetSize(), QSize(3, 2));
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(shown(picture), image);

    // Only the paint rectangle's part is painted, at the control's corner.
    picture.SetPaintRect(QRect(1, 0, 2, 2));
    EXPECT_EQ(picture.GetPaintRect(), QRect(1, 0, 2, 2));
    // The paint rectangle starts at column 1, so the blue pixel from (1, 0) moves to the control's
    // (0, 0).
    EXPECT_EQ(shown(picture).pixel(0, 0), Palette[Blue]);
}

TEST(Picture, FramesPlayWithTheirDelays)
{
    testing_kit::ScopedTimeScale fast(0.1);
    const QByteArray gif = gifFile(QSize(2, 2), ThreeFrames);
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(gif.constData(), size_t(gif.size())));
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 3);
    // Delays of 0 and 4 hundredths are both played as 100 ms, while 5 hundredths are kept as 50
    // ms. At a scale of 0.1 that makes 10, 10 and 5 ms, and the fourth value is the first frame
    // again after the wrap. The scale must be in force before these values are computed.
    const int shortDelay = platform::scaledMilliseconds(100);
    const int fiveHundredths = platform::scaledMilliseconds(50);
    EXPECT_EQ(stepDelays(picture, 4), (std::vector<int>{shortDelay, shortDelay, fiveHundredths, shortDelay}));
    EXPECT_TRUE(picture.IsPlaying());
}

TEST(Picture, GifCutShortKeepsTheFramesBeforeTheCut)
{
    const QByteArray gif = gifFile(QSize(2, 2), ThreeFrames);
    // Five bytes before the end lie inside the third frame's image data.
    const QByteArray cut = gif.left(gif.size() - 5);
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(cut.constData(), size_t(cut.size())));
    // The cut takes the trailer, the closing zero and three of the frame's four data bytes, so its
    // sub-block promises more than is left. That frame is dropped, and the two whole ones still
    // play.
    EXPECT_EQ(picture.GetFrameCount(), 2);
}

TEST(Picture, DataCutAnywhereIsNeverReadPastItsEnd)
{
    // Every header, colour table, block header and sub-block chain is cut somewhere.
    const QByteArray gif = gifFile(QSize(4, 4), {{QRect(1, 1, 2, 2), Blue, 10, 2},
                                                 {QRect(0, 0, 1, 1), Green, 10, 3},
                                                 {QRect(0, 0, 4, 4), Red, 10, 1}});
    // A cut may leave enough for some frames or for none, so both results of Load are accepted;
    // after a failed one, Draw must fail as well.
    for (qsizetype length = 1; length < gif.size(); ++length) {
        // Declared before the picture, so the bytes stay mapped for as long as the picture lives.
        const GuardedBytes bytes(gif.left(length));
        CZmPicture picture;
        if (picture.Load(bytes.data(), size_t(length)))
            EXPECT_LE(picture.GetFrameCount(), 3) << length;
        else
            EXPECT_FALSE(picture.Draw()) << length;
    }
}

TEST(Picture, DataThatIsNoPictureFails)
{
    const QByteArray huge = [] {
        QByteArray gif = gifFile(QSize(1, 1), {{QRect(0, 0, 1, 1), Blue}});
        // Bytes 6 to 9, right after the six-byte signature, hold the screen's width and height;
        // 0xFFFF in each makes 65535.
        gif[6] = gif[7] = gif[8] = gif[9] = char(0xFF);
        return gif;
    }();
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a header alone", QByteArray("GIF89a")},
        {"a screen without frames", gifFile(QSize(2, 2), {})},
        {"a screen of 65535 x 65535", huge},
        {"no picture format", QByteArray("not a picture")},
    };
    // Must exist before the first Load, since refusing bad data is also expected to raise no Qt
    // warning.
    testing_kit::QtWarningRecorder warnings;
    for (const auto& c : cases) {
        CZmPicture picture;
        EXPECT_FALSE(picture.Load(c.bytes.constData(), size_t(c.bytes.size()))) << c.what;
        EXPECT_FALSE(picture.Draw()) << c.what;
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

TEST(Picture, DisposalAndTheWrapUseTheBackgroundColour)
{
    testing_kit::ScopedTimeScale fast(0.1);
    const QByteArray gif =
        gifFile(QSize(4, 4), {{QRect(1, 1, 2, 2), Blue, 10, 2}, {QRect(0, 0, 1, 1), Green, 10, 0}});
    CZmPicture picture;
    // Before a picture is loaded the colour is not taken and the getter still answers white, so it
    // is set again after Load.
    picture.SetBkColor(Palette[Red]);
    EXPECT_EQ(picture.GetBkColor(), QColor(0xFFFFFF));

    ASSERT_TRUE(picture.Load(gif.constData(), size_t(gif.size())));
    picture.SetBkColor(Palette[Red]);
    EXPECT_EQ(picture.GetBkColor(), QColor(Palette[Red]));
    auto* timer = picture.findChild<QTimer*>();
    std::vector<QImage> steps;
    QObject::connect(timer, &QTimer::timeout, &picture, [&] {
        if (steps.size() < 3)
            steps.push_back(shown(picture));
    });
    // For an animation Draw returns false although it shows the first frame and starts the timer;
    // a still picture gives true.
    EXPECT_FALSE(picture.Draw());
    steps.push_back(shown(picture));
    const QDeadlineTimer deadline(30000);
    while (steps.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(steps.size(), 3u);
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());

    QImage first = filled(QSize(4, 4), Palette[Red]);
    for (int y = 1; y <= 2; ++y) {
        for (int x = 1; x <= 2; ++x)
            first.setPixel(x, y, Palette[Blue]);
    }
    // Disposal 2 on the first frame turns the blue square back to red before the green pixel is
    // drawn, so no blue is left.
    QImage second = filled(QSize(4, 4), Palette[Red]);
    second.setPixel(0, 0, Palette[Green]);
    EXPECT_EQ(steps[0], first);
    EXPECT_EQ(steps[1], second);
    // The wrap filled everything with red, so only the first frame shows again.
    EXPECT_EQ(steps[2], first);
}

TEST(Picture, FramesAreClippedToTheScreen)
{
    testing_kit::ScopedTimeScale fast(0.1);
    // A frame partly outside the screen, restored afterwards, one wholly outside it, one inside.
    const QByteArray gif = gifFile(QSize(4, 4), {{QRect(0, 0, 4, 4), Red, 10, 0},
                                                 {QRect(2, 1, 4, 5), Blue, 10, 3},
                                                 {QRect(9, 9, 2, 2), Green, 10, 3},
                                                 {QRect(0, 3, 1, 1), Green, 10, 0}});
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(gif.constData(), size_t(gif.size())));
    // The frame wholly outside the screen still counts and still takes a step of its own.
    EXPECT_EQ(picture.GetFrameCount(), 4);
    const std::vector<QImage> steps = shownSteps(picture, 4);
    ASSERT_EQ(steps.size(), 4u);
    const QImage red = filled(QSize(4, 4), Palette[Red]);
    EXPECT_EQ(steps[0], red);
    // The blue frame claims columns 2 to 5 and rows 1 to 5; on a 4 x 4 screen columns 2 to 3 and
    // rows 1 to 3 remain.
    EXPECT_EQ(steps[1], withArea(red, QRect(2, 1, 2, 3), Palette[Blue]));
    // The blue frame's inside is restored; the frame outside the screen draws nothing.
    EXPECT_EQ(steps[2], red);
    EXPECT_EQ(steps[3], withArea(red, QRect(0, 3, 1, 1), Palette[Green]));
}

TEST(Picture, AFrameLargerThanItsScreenTakesOnlyTheScreen)
{
    // A 2 x 2 screen of two frames, the second claiming 65535 x 65535: copied as claimed,
    // that frame alone would take 17 GB.
    const QByteArray gif = QByteArray::fromHex("47494638396102000200800000000000ffffff21f904040a0000002c000000"
                                               "000200020000020244010021f904040a0000002c00000000ffffffff000202"
                                               "4401003b");
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(gif.constData(), size_t(gif.size())));
    EXPECT_EQ(picture.GetSize(), QSize(2, 2));
    EXPECT_EQ(picture.GetFrameCount(), 2);
    testing_kit::ScopedTimeScale fast(0.1);
    const std::vector<QImage> steps = shownSteps(picture, 2);
    ASSERT_EQ(steps.size(), 2u);
    for (const QImage& step : steps)
        EXPECT_EQ(step.size(), QSize(2, 2));
}

TEST(Picture, TheBundledWaitAnimationIsSixteenPixelsSquare)
{
    // Loading by name and type reads from the resources, so the bundle has to be registered before
    // Load.
    const testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    CZmPicture picture;
    ASSERT_TRUE(picture.Load(QStringLiteral("408"), QStringLiteral("GIF")));
    EXPECT_EQ(picture.GetSize(), QSize(16, 16));
    EXPECT_GT(picture.GetFrameCount(), 1);
    EXPECT_FALSE(picture.Load(QStringLiteral("407"), QStringLiteral("GIF")));
}

TEST(Picture, LoadsAFile)
{
    const QByteArray gif = gifFile(QSize(2, 2), ThreeFrames);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("three.gif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    // Closing writes out what is still buffered; otherwise Load could meet an incomplete file.
    file.close();
    CZmPicture picture;
    EXPECT_TRUE(picture.Load(file.fileName()));
    EXPECT_EQ(picture.GetFrameCount(), 3);
    picture.UnLoad();
    // UnLoad also resets the kind of picture, not only its frames.
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_FALSE(picture.Load(folder.filePath(QStringLiteral("missing.gif"))));
}
