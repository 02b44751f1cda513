#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

#include <memory>

// MD5 digests (RFC 1321) as 32 upper-case hexadecimal digits.
class CMD5
{
public:
    CMD5();
    virtual ~CMD5();

    // The empty text when the file cannot be opened or read.
    QString CalcMD5FromFile(const QString& path);
    QString CalcMD5FromString(const QByteArray& text);
    // Releases the read buffer that file digests keep between calls.
    void FreeBuffer();

protected:
    void MD5Init();
    void MD5Update(QByteArrayView bytes);
    QByteArray MD5Final();
    QString MD5FinalToString();

private:
    std::unique_ptr<char[]> m_readBuffer;
    QCryptographicHash m_hash;
    QString m_digest;
};
