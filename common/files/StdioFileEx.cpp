#include "common/files/StdioFileEx.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kUnicodeMark[] = "\xFF\xFE";
// The ANSI code page of the older files and of the instrument's serial line.
constexpr int kAnsiCodePage = 1252;
constexpr int kUtf8CodePage = 65001;
constexpr unsigned kAccessMask = CStdioFileEx::modeWrite | CStdioFileEx::modeReadWrite;

QByteArray converterName(int codePage)
{
    if (codePage == -1)
        codePage = kAnsiCodePage;
    if (codePage == kUtf8CodePage)
        return "UTF-8";
    // The converters know the ISO 8859 code pages by their ISO names only.
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "windows-" + QByteArray::number(codePage);
}

// A conversion keeps a leading U+FEFF and converts each call on its own, so a
// trailing incomplete sequence is not held back for a next call that never comes.
constexpr auto kConverterFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Opening a converter costs far more than decoding a line, and files are read line by line: each
// thread keeps the stateless decoder of the code page it used last.
QStringDecoder& decoderOf(int codePage)
{
    thread_local int cachedCodePage = 0;
    thread_local QStringDecoder cached;
    if (cachedCodePage != codePage || !cached.isValid()) {
        cached = QStringDecoder(converterName(codePage).constData(), kConverterFlags);
        cachedCodePage = codePage;
    }
    return cached;
}

QString decode(const QByteArray& bytes, int codePage)
{
    QStringDecoder& decoder = decoderOf(codePage);
    if (!decoder.isValid())
        return {};
    return decoder.decode(bytes);
}

// The encoders substitute a code page's own byte for a character without a mapping; this writes
// "#" there. Each character gets an encoder of its own because resetting one keeps
// its error flag.
QByteArray encodeEachWithDefaultChar(const QByteArray& name, const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        QStringEncoder encoder(name.constData(), kConverterFlags);
        const QByteArray character = encoder.encode(QStringView(text).mid(i, length));
        bytes += encoder.hasError() ? QByteArray("#") : character;
        i += length;
    }
    return bytes;
}

QByteArray encode(const QString& text, int codePage, bool* known = nullptr)
{
    const QByteArray name = converterName(codePage);
    QStringEncoder encoder(name.constData(), kConverterFlags);
    if (known)
        *known = encoder.isValid();
    if (!encoder.isValid())
        return {};
    if (codePage == kUtf8CodePage)
        return encoder.encode(text);
    // Decomposed sequences are mapped as their precomposed characters where one exists.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const QByteArray bytes = encoder.encode(composed);
    return encoder.hasError() ? encodeEachWithDefaultChar(name, composed) : bytes;
}

void removeLineEnd(QString& line)
{
    if (line.endsWith(QLatin1String("\r\n")))
        line.chop(2);
    else if (line.endsWith(u'\r') || line.endsWith(u'\n'))
        line.chop(1);
}

int posixOpenFlags(unsigned flags)
{
    int posix = O_CLOEXEC;
    switch (flags & kAccessMask) {
    case CStdioFileEx::modeWrite:
        posix |= O_WRONLY;
        break;
    case CStdioFileEx::modeReadWrite:
        posix |= O_RDWR;
        break;
    default:
        posix |= O_RDONLY;
        break;
    }
    if (flags & CStdioFileEx::modeCreate) {
        posix |= O_CREAT;
        if (!(flags & CStdioFileEx::modeNoTruncate))
            posix |= O_TRUNC;
    }
    return posix;
}

QIODevice::OpenMode qtOpenMode(unsigned flags)
{
    switch (flags & kAccessMask) {
    case CStdioFileEx::modeWrite:
        return QIODevice::WriteOnly;
    case CStdioFileEx::modeReadWrite:
        return QIODevice::ReadWrite;
    default:
        return QIODevice::ReadOnly;
    }
}

// The descriptor, or -1 with errno set. A directory opens for reading here but is no file.
int openDescriptor(const QString& fileName, unsigned flags)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), posixOpenFlags(flags), 0666);
    struct stat status;
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

} // namespace

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::CStdioFileEx(const QString& fileName, unsigned openFlags)
{
    Open(fileName, openFlags);
}

CStdioFileEx::~CStdioFileEx()
{
    Close();
}

unsigned CStdioFileEx::ProcessFlags(const QString& fileName, unsigned& flags)
{
    m_isUnicodeText = false;
    if ((flags & typeText) && !(flags & (modeCreate | modeWrite)) && IsFileUnicode(fileName)) {
        m_isUnicodeText = true;
        flags = (flags & ~typeText) | typeBinary;
    }
    m_flags = flags;
    return flags;
}

bool CStdioFileEx::Open(const QString& fileName, unsigned openFlags, QString* error)
{
    Close();
    const unsigned flags = ProcessFlags(fileName, openFlags);
    // Opened through the descriptor because a write-only QFile always truncates, whereas a file
    // opened for writing without modeCreate keeps its contents.
    const int fd = openDescriptor(fileName, flags);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!m_file.open(fd, qtOpenMode(flags), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_path = fileName;
    return true;
}

void CStdioFileEx::Close()
{
    m_file.close();
}

bool CStdioFileEx::IsOpen() const
{
    return m_file.isOpen();
}

bool CStdioFileEx::ReadString(QString& line)
{
    if (!m_file.isReadable())
        return false;
    const bool read = m_isUnicodeText ? ReadUnicodeLine(line) : ReadMultiByteLine(line);
    if (read)
        removeLineEnd(line);
    return read;
}

bool CStdioFileEx::ReadUnicodeLine(QString& line)
{
    if (m_file.pos() == 0)
        m_file.skip(2);
    QString text;
    char unit[2];
    while (m_file.read(unit, 2) == 2) {
        const QChar character(char16_t(uchar(unit[0]) | (uchar(unit[1]) << 8)));
        text.append(character);
        if (character == u'\n')
            break;
    }
    if (text.isEmpty())
        return false;
    line = text;
    return true;
}

bool CStdioFileEx::ReadMultiByteLine(QString& line)
{
    // Read into a buffer kept by the thread: a line of its own allocation per call costs more than
    // the line's decoding. A line longer than the buffer makes it grow.
    thread_local QByteArray buffer(4096, Qt::Uninitialized);
    qsizetype length = 0;
    for (;;) {
        const qsizetype room = buffer.size() - length;
        const qint64 read = m_file.readLine(buffer.data() + length, room);
        if (read <= 0)
            break;
        length += qsizetype(read);
        // Stopped short of the room: at the line feed or at the end of the file.
        if (buffer[length - 1] == '\n' || qsizetype(read) < room - 1)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (length == 0)
        return false;
    const QByteArray bytes(buffer.constData(), length);
    const QString text = decode(bytes, m_codePage);
    if (!text.isEmpty())
        line = text;
    return true;
}

void CStdioFileEx::WriteString(const QString& text)
{
    if (!m_file.isWritable())
        return;
    if (m_flags & modeWriteUnicode) {
        if (m_file.pos() == 0)
            m_file.write(kUnicodeMark, 2);
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            bytes[2 * i] = char(unit & 0xFF);
            bytes[2 * i + 1] = char(unit >> 8);
        }
        m_file.write(bytes);
        return;
    }
    m_file.write(encode(text, m_codePage));
}

bool CStdioFileEx::SetFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    m_path = path;
    return true;
}

QString CStdioFileEx::GetFilePath() const
{
    return m_path;
}

qint64 CStdioFileEx::Seek(qint64 offset, SeekPosition from)
{
    qint64 origin = 0;
    if (from == current)
        origin = m_file.pos();
    else if (from == end)
        origin = m_file.size();
    m_file.seek(origin + offset);
    return m_file.pos();
}

void CStdioFileEx::SeekToBegin()
{
    m_file.seek(0);
}

qint64 CStdioFileEx::GetPosition() const
{
    return m_file.pos();
}

qint64 CStdioFileEx::GetLength() const
{
    return m_file.size();
}

void CStdioFileEx::Flush()
{
    m_file.flush();
}

void CStdioFileEx::SetCodePage(int codePage)
{
    m_codePage = codePage;
}

bool CStdioFileEx::IsFileUnicodeText() const
{
    return m_isUnicodeText;
}

unsigned long CStdioFileEx::GetCharCount() const
{
    if (!m_file.isOpen())
        return 0;
    const qint64 length = m_file.size();
    if (m_isUnicodeText)
        return static_cast<unsigned long>((length - 2) / 2);
    return static_cast<unsigned long>(length);
}

bool CStdioFileEx::IsFileUnicode(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArray(kUnicodeMark, 2);
}

unsigned CStdioFileEx::GetCurrentLocaleCodePage()
{
    return kAnsiCodePage;
}

QString CStdioFileEx::GetUnicodeStringFromMultiByteString(const QByteArray& text, int codePage)
{
    return decode(text, codePage);
}

QByteArray CStdioFileEx::GetMultiByteStringFromUnicodeString(const QString& text, int codePage)
{
    return encode(text, codePage);
}

int CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(const QString& text, int codePage)
{
    bool known = false;
    const QByteArray bytes = encode(text, codePage, &known);
    return known ? static_cast<int>(bytes.size()) + 1 : 0;
}
