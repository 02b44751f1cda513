/*
 * Reads XML files through Qt, parses them in memory with tinyxml2, and turns the document's byte
 * strings into text.
 */
#include "import/ImportXml.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

bool LoadImportXmlDocument(tinyxml2::XMLDocument& document, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    document.Parse(bytes.constData(), static_cast<size_t>(bytes.size()));
    return !document.Error();
}

QString DecodeImportXmlText(const char* text)
{
    if (text == nullptr)
        return QString();
    const QByteArrayView bytes(text);
    // Stateless makes a sequence cut off at the end an error at once, instead of keeping it for a
    // next call, so such text falls back too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    if (!utf8.hasError())
        return decoded;
    QStringDecoder windows1252("Windows-1252");
    return windows1252(bytes);
}
