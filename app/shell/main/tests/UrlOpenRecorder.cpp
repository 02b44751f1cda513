/*
 * Qt calls the registered receiver's slot by its name, so the string "open" must match the slot
 * below.
 */
#include "app/shell/main/tests/UrlOpenRecorder.h"

#include <QtGui/QDesktopServices>

UrlOpenRecorder::UrlOpenRecorder(const QString& scheme)
    : m_scheme(scheme)
{
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

UrlOpenRecorder::~UrlOpenRecorder()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void UrlOpenRecorder::open(const QUrl& url)
{
    opened.append(url);
}
