// GIF pictures as the picture control loads them from memory: walked block by block, each frame
// decoded, drawn and played through once. Other formats go straight to Qt's image reader and are
// left out.
#include "fuzz/FuzzSupport.h"

#include "common/ui/ZmPicture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    // Every frame is decoded on the whole screen and keeps its part of it, so a picture costs its
    // frames times its screen, each screen up to the image reader's allocation limit (256 MB): a
    // 200-byte file of ten frames on a 4000 x 4000 screen takes seconds under the sanitizers.
    // Screens of up to 512 x 512 keep every run short and every path of the walk reachable.
    QImageReader::setAllocationLimit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || std::memcmp(data, "GIF", 3) != 0)
        return 0;
    CZmPicture picture;
    if (!picture.Load(data, size))
        return 0;
    picture.Draw();
    // Each step of the animation comes from the control's timer; its event is handed over at
    // once instead of waiting for the frame's delay.
    if (auto* timer = picture.findChild<QTimer*>()) {
        for (int step = 0; step <= picture.GetFrameCount() && timer->isActive(); ++step) {
            QTimerEvent event(timer->timerId());
            QCoreApplication::sendEvent(timer, &event);
        }
    }
    picture.grab();
    return 0;
}
