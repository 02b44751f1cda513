/*
 * A digest is always MD5Init, then MD5Update for each piece, then MD5FinalToString, all on the one
 * hash object, so an instance can work on one digest at a time. Files are read block by block
 * through a buffer allocated on first use.
 */
#include "common/text/MD5.h"

#include <QtCore/QFile>

namespace {

constexpr qint64 readBufferSize = 1000000;

} // namespace

CMD5::CMD5()
    : m_hash(QCryptographicHash::Md5)
{
}

CMD5::~CMD5() = default;

QString CMD5::CalcMD5FromFile(const QString& path)
{
    if (!m_readBuffer)
        m_readBuffer = std::make_unique<char[]>(readBufferSize);
    MD5Init();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return m_digest = QString();
    for (;;) {
        const qint64 count = file.read(m_readBuffer.get(), readBufferSize);
        // A read error discards what was hashed so far, so no digest of a partial file gets out; 0
        // means the end.
        if (count < 0)
            return m_digest = QString();
        if (count == 0)
            break;
        MD5Update(QByteArrayView(m_readBuffer.get(), count));
    }
    return MD5FinalToString();
}

QString CMD5::CalcMD5FromString(const QByteArray& text)
{
    MD5Init();
    MD5Update(text);
    return MD5FinalToString();
}

void CMD5::FreeBuffer()
{
    m_readBuffer.reset();
}

void CMD5::MD5Init()
{
    m_hash.reset();
}

void CMD5::MD5Update(QByteArrayView bytes)
{
    m_hash.addData(bytes);
}

QByteArray CMD5::MD5Final()
{
    return m_hash.result();
}

QString CMD5::MD5FinalToString()
{
    m_digest = QString::fromLatin1(MD5Final().toHex().toUpper());
    return m_digest;
}
