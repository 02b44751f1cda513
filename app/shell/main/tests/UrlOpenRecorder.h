#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>

// Takes the desktop's "open" of one URL scheme for its life and records each URL asked for, so
// that a test opens nothing outside the process.
class UrlOpenRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlOpenRecorder(const QString& scheme);
    ~UrlOpenRecorder() override;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url);

private:
    QString m_scheme;
};
