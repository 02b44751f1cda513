#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

class QWidget;

namespace testing_kit {

// Writes the picture as "<build folder>/screenshots/<name>.png", for a person to look at after
// the run, and answers the file's path (empty when it could not be written). A widget is
// rendered as it would show, without being shown.
QString saveScreenshot(const QImage& image, const QString& name);
QString saveScreenshot(QWidget& widget, const QString& name);

} // namespace testing_kit
