#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <vector>

class QTimer;

// A control that shows a still picture or plays an animated GIF. GIF files are walked block by
// block and each frame is decoded as a GIF file of its own; the frames are played with their
// delays and disposal methods into an off-screen image that the control paints. The animation
// runs on a timer of the control's (main) thread.
class CZmPicture : public QWidget
{
    Q_OBJECT

public:
    enum GIFBlockTypes
    {
        GIF_BLOCK_UNKNOWN = 0,
        GIF_BLOCK_APPLICATION = 1,
        GIF_BLOCK_COMMENT = 2,
        GIF_BLOCK_CONTROL = 3,
        GIF_BLOCK_PLAINTEXT = 4,
        GIF_BLOCK_IMAGE = 5,
        GIF_BLOCK_TRAILER = 6
    };

    explicit CZmPicture(QWidget* parent = nullptr);
    ~CZmPicture() override;

    // True when a picture is ready to be drawn. The data stays the caller's.
    bool Load(const void* data, std::size_t size);
    // The resource ":/<type>/<name>" of the registered resource bundle.
    bool Load(const QString& name, const QString& type);
    bool Load(const QString& fileName);

    // Draws a still picture (true) or starts the animation of an animated GIF (false).
    bool Draw();
    void Stop();
    void UnLoad();

    // Fills the whole picture with the colour; only once a picture is prepared.
    void SetBkColor(const QColor& color);
    QColor GetBkColor() const;
    // The part of the picture that is painted; an empty rectangle paints all of it.
    void SetPaintRect(const QRect& rect);
    QRect GetPaintRect() const;
    QSize GetSize() const;
    bool IsGIF() const;
    bool IsAnimatedGIF() const;
    // The number of frames of an animated GIF, else 0.
    int GetFrameCount() const;
    bool IsPlaying() const;

protected:
    struct TFrame
    {
        QImage picture;
        QSize size;
        QPoint offset;
        // In hundredths of a second.
        unsigned delay = 0;
        unsigned disposal = 0;
    };

    // The GIF walk over the data being loaded, from the parser's offset.
    GIFBlockTypes GetNextBlock() const;
    // The length of the next block; -1 for an unknown block or one that runs past the data.
    int GetNextBlockLen() const;
    // The length of the chain of sub-blocks at the offset, its end byte included; 0 when it runs
    // past the data.
    int GetSubBlocksLen(unsigned offset) const;
    bool SkipNextBlock();
    // Moves past one frame: its graphic control and image (or plain-text) block.
    bool SkipNextGraphicBlock();
    // The next frame as a GIF file of its own (screen descriptor, global colour table, the frame's
    // blocks, trailer) and its place, delay and disposal; empty at the end or on an error.
    QByteArray GetNextGraphicBlock(TFrame& frame);
    void ResetDataPointer();
    // Sizes the control and the off-screen image to the picture and fills it.
    bool PrepareDC(const QSize& size);

    void paintEvent(QPaintEvent* event) override;

private:
    // The walk shared by the two above: moves past one frame and gives where its graphic control
    // block (-1 for none) and its image or plain-text block began.
    bool FindNextGraphicBlock(int& control, unsigned& image);
    bool LoadGIF();
    bool LoadFrames();
    void ShowFrame();
    void NextFrame();
    void ApplyDisposal();
    QRect FrameRect(const TFrame& frame) const;

    QRect m_paintRect;
    QSize m_size;
    QColor m_bkColor;
    int m_currentFrame = 0;
    unsigned m_dataSize = 0;
    unsigned m_dataOffset = 0;
    unsigned m_globalColorTableSize = 0;
    bool m_isGIF = false;
    bool m_playing = false;
    bool m_prepared = false;
    QImage m_offscreen;
    QImage m_savedArea;
    QTimer* m_animation;
    QImage m_picture;
    const unsigned char* m_data = nullptr;
    std::vector<TFrame> m_frames;
};
