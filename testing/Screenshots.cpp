/*
 * Saves pictures as PNG files in a folder fixed at compile time; the widget form renders to an
 * image and hands it to the other.
 */
#include "testing/Screenshots.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace testing_kit {

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QDir folder(QStringLiteral(ZEMI_SCREENSHOT_DIR));
    // Creates the folder itself with missing parents.
    if (!folder.mkpath(QStringLiteral(".")))
        return QString();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}

QString saveScreenshot(QWidget& widget, const QString& name)
{
    return saveScreenshot(widget.grab().toImage(), name);
}

} // namespace testing_kit
