/*
 * Shows a still picture or plays an animated GIF in a widget. Load walks the GIF's blocks twice,
 * first to count the frames and then to cut each out as a small GIF of its own for Qt's image
 * reader; other data goes to the reader whole. PrepareDC then makes the offscreen image on which
 * Draw and the frame timer compose, and paintEvent copies that image to the widget. Load must
 * succeed before Draw does anything, and UnLoad returns to the unprepared state.
 */
#include "common/ui/ZmPicture.h"

#include "platform/Timing.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <climits>
#include <cstring>

namespace {

constexpr unsigned HeaderSize = 13;
constexpr char Trailer = 0x3B;

// Checked before anything of that size is made, so an oversized picture fails quietly instead of
// through the image reader's warning.
bool exceedsAllocationLimit(const QSize& size)
{
    // The limit is in megabytes at four bytes a pixel, and zero means no limit. With 256, a
    // picture of 8192 x 8192 needs exactly 256 MB and passes; one more column fails.
    const qint64 limit = QImageReader::allocationLimit();
    return limit > 0 && qint64(size.width()) * size.height() * 4 > limit * 1024 * 1024;
}

QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Where the reader cannot tell the size beforehand, the check is skipped and the read itself
    // decides.
    if (size.isValid() && exceedsAllocationLimit(size))
        return {};
    return reader.read();
}

unsigned colorTableSize(unsigned char flags)
{
    // The top bit says whether a table exists and the low three bits give its size: 0x80 gives 3
    // << 1 = 6 bytes, 0xF7 gives 3 << 8 = 768 bytes for 256 colours.
    return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
}

} // namespace

CZmPicture::CZmPicture(QWidget* parent)
    : QWidget(parent)
    , m_bkColor(Qt::white)
    , m_animation(new QTimer(this))
{
    // Frames have their own delays, so the timer fires once and ShowFrame starts it again.
    m_animation->setSingleShot(true);
    connect(m_animation, &QTimer::timeout, this, &CZmPicture::NextFrame);
}

CZmPicture::~CZmPicture()
{
    UnLoad();
}

bool CZmPicture::Load(const void* data, std::size_t size)
{
    UnLoad();
    // Offsets into the data are unsigned ints, hence the upper bound.
    if (data == nullptr || size == 0 || size > UINT_MAX)
        return false;
    m_data = static_cast<const unsigned char*>(data);
    m_dataSize = static_cast<unsigned>(size);
    bool loaded;
    if (size >= 3 && std::memcmp(data, "GIF", 3) == 0) {
        loaded = LoadGIF();
    } else {
        m_picture = decodePicture(QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(size)));
        m_size = m_picture.size();
        loaded = !m_picture.isNull();
    }
    // The caller's bytes are borrowed for the length of this call; what remains afterwards is
    // decoded images, so the pointer must not outlive it.
    m_data = nullptr;
    m_dataSize = 0;
    m_dataOffset = 0;
    if (loaded && PrepareDC(m_size))
        return true;
    UnLoad();
    return false;
}

bool CZmPicture::Load(const QString& name, const QString& type)
{
    return Load(QStringLiteral(":/%1/%2").arg(type, name));
}

bool CZmPicture::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened also drops the earlier picture, as any other failed load
        // does.
        UnLoad();
        return false;
    }
    const QByteArray bytes = file.readAll();
    return Load(bytes.constData(), std::size_t(bytes.size()));
}

bool CZmPicture::LoadGIF()
{
    m_isGIF = true;
    if (m_dataSize < HeaderSize)
        return false;
    // Sizes are stored low byte first: the bytes 0x40 0x01 give 64 + 256 = 320.
    m_size = QSize(m_data[6] | m_data[7] << 8, m_data[8] | m_data[9] << 8);
    m_globalColorTableSize = colorTableSize(m_data[10]);
    if (HeaderSize + m_globalColorTableSize > m_dataSize || exceedsAllocationLimit(m_size))
        return false;

    ResetDataPointer();
    int frames = 0;
    // Counting stops at the trailer or at the first broken or cut-off block, so whole frames
    // before the damage still count.
    while (SkipNextGraphicBlock())
        ++frames;
    if (frames == 0)
        return false;
    // A single frame is kept as a still picture without a frame list, so Draw paints it at once
    // and no timer runs.
    if (frames == 1) {
        m_picture = decodePicture(QByteArray::fromRawData(reinterpret_cast<const char*>(m_data), m_dataSize));
        return !m_picture.isNull();
    }
    return LoadFrames();
}

bool CZmPicture::LoadFrames()
{
    ResetDataPointer();
    for (;;) {
        TFrame frame;
        const QByteArray file = GetNextGraphicBlock(frame);
        if (file.isEmpty())
            break;
        // The decoder gives the frame on the whole logical screen.
        const QImage screen = decodePicture(file);
        // The read position is already past the undecodable frame, so the loop goes on with the
        // next one.
        if (screen.isNull())
            continue;
        // A frame wholly outside the screen keeps no picture (a copy of the empty rectangle would
        // be the whole screen).
        const QRect area = FrameRect(frame);
        if (!area.isEmpty())
            frame.picture = screen.copy(area);
        m_frames.push_back(std::move(frame));
    }
    return !m_frames.empty();
}

// Names the block at the read position without moving it; the end of the data counts as unknown.
CZmPicture::GIFBlockTypes CZmPicture::GetNextBlock() const
{
    if (m_data == nullptr || m_dataOffset >= m_dataSize)
        return GIF_BLOCK_UNKNOWN;
    switch (m_data[m_dataOffset]) {
    case 0x21:
        if (m_dataOffset + 1 >= m_dataSize)
            return GIF_BLOCK_UNKNOWN;
        switch (m_data[m_dataOffset + 1]) {
        case 0xFF: return GIF_BLOCK_APPLICATION;
        case 0xFE: return GIF_BLOCK_COMMENT;
        case 0xF9: return GIF_BLOCK_CONTROL;
        case 0x01: return GIF_BLOCK_PLAINTEXT;
        default: return GIF_BLOCK_UNKNOWN;
        }
    case 0x2C: return GIF_BLOCK_IMAGE;
    case 0x3B: return GIF_BLOCK_TRAILER;
    default: return GIF_BLOCK_UNKNOWN;
    }
}

// Adds up a chain of sub-blocks, a length byte and that many bytes each, up to and including the
// closing zero: 02 AA BB 00 gives 3 + 1 = 4. A chain that runs off the data gives 0, which no
// complete chain can, and the 64-bit sum keeps the end check from wrapping.
int CZmPicture::GetSubBlocksLen(unsigned offset) const
{
    quint64 length = 0;
    for (;;) {
        const quint64 at = quint64(offset) + length;
        if (at >= m_dataSize)
            return 0;
        const unsigned size = m_data[at];
        length += 1 + size;
        if (size == 0)
            return int(length);
    }
}

int CZmPicture::GetNextBlockLen() const
{
    // The fixed part is what stands before the first sub-block. For an image that is 11 bytes plus
    // the local colour table, whose flags are at byte 9.
    const auto withSubBlocks = [this](unsigned fixed) {
        const int subBlocks = GetSubBlocksLen(m_dataOffset + fixed);
        return subBlocks > 0 ? int(fixed) + subBlocks : -1;
    };
    switch (GetNextBlock()) {
    case GIF_BLOCK_APPLICATION: return withSubBlocks(14);
    case GIF_BLOCK_COMMENT: return withSubBlocks(2);
    case GIF_BLOCK_CONTROL: return 8;
    case GIF_BLOCK_PLAINTEXT: return withSubBlocks(15);
    case GIF_BLOCK_IMAGE:
        if (quint64(m_dataOffset) + 9 >= m_dataSize)
            return -1;
        return withSubBlocks(11 + colorTableSize(m_data[m_dataOffset + 9]));
    case GIF_BLOCK_TRAILER: return 1;
    default: return -1;
    }
}

bool CZmPicture::SkipNextBlock()
{
    const int length = GetNextBlockLen();
    // A block is passed only when it lies wholly in the data. Thus the fields of a control or
    // image block found this way can be read without further checks.
    if (length < 1 || quint64(m_dataOffset) + unsigned(length) > m_dataSize)
        return false;
    m_dataOffset += unsigned(length);
    return true;
}

// Moves past the next image or plain-text block and reports where it began, with the first control
// block met on the way or -1. Further control blocks before the same image are skipped through the
// fallthrough, as comments and application blocks are.
bool CZmPicture::FindNextGraphicBlock(int& control, unsigned& image)
{
    control = -1;
    for (;;) {
        switch (GetNextBlock()) {
        case GIF_BLOCK_UNKNOWN:
        case GIF_BLOCK_TRAILER:
            return false;
        case GIF_BLOCK_IMAGE:
        case GIF_BLOCK_PLAINTEXT:
            image = m_dataOffset;
            return SkipNextBlock();
        case GIF_BLOCK_CONTROL:
            if (control < 0) {
                control = int(m_dataOffset);
                if (!SkipNextBlock())
                    return false;
                break;
            }
            [[fallthrough]];
        default:
            if (!SkipNextBlock())
                return false;
            break;
        }
    }
}

bool CZmPicture::SkipNextGraphicBlock()
{
    int control;
    unsigned image;
    return FindNextGraphicBlock(control, image);
}

QByteArray CZmPicture::GetNextGraphicBlock(TFrame& frame)
{
    int control;
    unsigned image;
    if (!FindNextGraphicBlock(control, image))
        return {};
    const auto word = [this](unsigned at) { return unsigned(m_data[at] | m_data[at + 1] << 8); };
    if (control >= 0) {
        frame.delay = word(unsigned(control) + 4);
        // The disposal method is bits 2 to 4: a packed byte of 0x09 gives 2, 0x0C gives 3.
        frame.disposal = (m_data[control + 3] >> 2) & 7;
    }
    if (m_data[image] == 0x2C) {
        frame.offset = QPoint(int(word(image + 1)), int(word(image + 3)));
        frame.size = QSize(int(word(image + 5)), int(word(image + 7)));
    }
    // Joins the header and global colour table, the bytes from the control block to the end of the
    // image, and a trailer. Without a global table, a control at 13 and an image ending at 60 make
    // 13 + 47 + 1 = 61 bytes.
    const unsigned start = control >= 0 ? unsigned(control) : image;
    QByteArray file;
    file.reserve(qsizetype(HeaderSize + m_globalColorTableSize + m_dataOffset - start + 1));
    file.append(reinterpret_cast<const char*>(m_data), HeaderSize + m_globalColorTableSize);
    file.append(reinterpret_cast<const char*>(m_data) + start, m_dataOffset - start);
    file.append(Trailer);
    return file;
}

void CZmPicture::ResetDataPointer()
{
    m_dataOffset = HeaderSize + m_globalColorTableSize;
}

bool CZmPicture::PrepareDC(const QSize& size)
{
    if (size.isEmpty() || exceedsAllocationLimit(size))
        return false;
    resize(size);
    m_offscreen = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_offscreen.isNull())
        return false;
    // The first pass of an animation is composed on the window colour; restarts and cleared frames
    // use this background colour.
    m_bkColor = palette().color(QPalette::Button);
    m_offscreen.fill(palette().color(QPalette::Window));
    m_prepared = true;
    return true;
}

// True means a still picture was painted. An animation gives false even when this call started it,
// so false alone is no sign of failure.
bool CZmPicture::Draw()
{
    if (!m_prepared)
        return false;
    if (IsAnimatedGIF()) {
        if (!m_playing) {
            m_playing = true;
            // Finishes a frame that was showing when an earlier animation stopped.
            ApplyDisposal();
            ShowFrame();
        }
        return false;
    }
    if (m_picture.isNull())
        return false;
    QPainter painter(&m_offscreen);
    painter.drawImage(QRect(QPoint(0, 0), m_size), m_picture);
    painter.end();
    update();
    return true;
}

// A frame's descriptor may claim any place and size up to 65535 x 65535, but only the screen's
// size is checked against the allocation limit: everything made for a frame is made for its part
// on the screen.
QRect CZmPicture::FrameRect(const TFrame& frame) const
{
    // On a 100 x 100 screen, a frame of 20 x 20 at (90, 90) is cut to 10 x 10.
    return QRect(frame.offset, frame.size).intersected(QRect(QPoint(0, 0), m_size));
}

void CZmPicture::ShowFrame()
{
    const TFrame& frame = m_frames[std::size_t(m_currentFrame)];
    const QRect area = FrameRect(frame);
    if (!area.isEmpty()) {
        // Disposal 3 puts back what was under the frame, so that area must be saved before the
        // frame is painted over it.
        if (frame.disposal == 3)
            m_savedArea = m_offscreen.copy(area);
        QPainter painter(&m_offscreen);
        painter.drawImage(area, frame.picture);
        painter.end();
        update();
    }
    // Delays are in hundredths of a second: 5 gives 50 ms, while 4 and less are taken as too short
    // and give 100 ms.
    m_animation->start(platform::scaledMilliseconds(frame.delay >= 5 ? int(frame.delay) * 10 : 100));
}

void CZmPicture::NextFrame()
{
    // The old frame is disposed of before the index moves, since ApplyDisposal works on the
    // current index.
    ApplyDisposal();
    if (++m_currentFrame >= int(m_frames.size())) {
        m_currentFrame = 0;
        m_offscreen.fill(m_bkColor);
    }
    ShowFrame();
}

void CZmPicture::ApplyDisposal()
{
    const TFrame& frame = m_frames[std::size_t(m_currentFrame)];
    QPainter painter(&m_offscreen);
    // Source mode replaces pixels together with their alpha; blending would let the old frame show
    // through transparent parts of the restored area.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (frame.disposal == 2) {
        painter.fillRect(FrameRect(frame), m_bkColor);
    } else if (frame.disposal == 3 && !m_savedArea.isNull()) {
        painter.drawImage(FrameRect(frame).topLeft(), m_savedArea);
        m_savedArea = QImage();
    }
}

// The current frame and the saved area are kept, so a later Draw goes on from the same frame.
void CZmPicture::Stop()
{
    m_playing = false;
    m_animation->stop();
}

void CZmPicture::UnLoad()
{
    // The timer must stop before the frames are cleared, because NextFrame indexes the list
    // without checking that it is filled.
    Stop();
    m_picture = QImage();
    m_frames.clear();
    m_offscreen = QImage();
    m_savedArea = QImage();
    m_paintRect = QRect();
    m_data = nullptr;
    m_prepared = false;
    m_isGIF = false;
    m_bkColor = Qt::white;
    m_currentFrame = 0;
    m_dataSize = 0;
    m_dataOffset = 0;
    m_globalColorTableSize = 0;
}

void CZmPicture::SetBkColor(const QColor& color)
{
    // Set the colour after Load, which puts its own in place. The fill also wipes what was drawn,
    // so a still picture needs another Draw.
    if (!m_prepared)
        return;
    m_bkColor = color;
    m_offscreen.fill(color);
    update();
}

QColor CZmPicture::GetBkColor() const
{
    return m_bkColor;
}

void CZmPicture::SetPaintRect(const QRect& rect)
{
    // UnLoad clears this rectangle and Load begins with UnLoad, so it has to be set after loading.
    m_paintRect = rect;
}

QRect CZmPicture::GetPaintRect() const
{
    return m_paintRect;
}

QSize CZmPicture::GetSize() const
{
    return m_size;
}

bool CZmPicture::IsGIF() const
{
    return m_isGIF;
}

bool CZmPicture::IsAnimatedGIF() const
{
    return m_isGIF && m_frames.size() > 1;
}

int CZmPicture::GetFrameCount() const
{
    return IsAnimatedGIF() ? int(m_frames.size()) : 0;
}

bool CZmPicture::IsPlaying() const
{
    return m_playing;
}

void CZmPicture::paintEvent(QPaintEvent*)
{
    if (!m_prepared)
        return;
    QPainter painter(this);
    // A rectangle less than one pixel wide selects the whole image. Otherwise it picks the part to
    // show, which is still drawn at the widget's top left corner.
    if (m_paintRect.width() < 1)
        painter.drawImage(QPoint(0, 0), m_offscreen);
    else
        painter.drawImage(QPoint(0, 0), m_offscreen, QRect(m_paintRect.topLeft(), m_paintRect.size()));
}
