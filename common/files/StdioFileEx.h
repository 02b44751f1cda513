#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

// A line-oriented text file that reads UTF-16 files with a byte-order mark and 8-bit files of a
// chosen code page alike, and writes either. Bytes pass through unchanged: line ends are
// whatever the file or the written text holds.
//
// Code pages are Windows code page numbers: -1 stands for the ANSI code page (Windows-1252),
// 65001 for UTF-8.
class CStdioFileEx
{
public:
    // Open flags; callers combine them as bits.
    static constexpr unsigned modeRead = 0x0000;
    static constexpr unsigned modeWrite = 0x0001;
    static constexpr unsigned modeReadWrite = 0x0002;
    static constexpr unsigned shareCompat = 0x0000;
    static constexpr unsigned shareExclusive = 0x0010;
    static constexpr unsigned shareDenyWrite = 0x0020;
    static constexpr unsigned shareDenyRead = 0x0030;
    static constexpr unsigned shareDenyNone = 0x0040;
    static constexpr unsigned modeNoInherit = 0x0080;
    static constexpr unsigned modeCreate = 0x1000;
    static constexpr unsigned modeNoTruncate = 0x2000;
    static constexpr unsigned typeText = 0x4000;
    static constexpr unsigned typeBinary = 0x8000;
    // WriteString writes UTF-16 with a byte-order mark.
    static constexpr unsigned modeWriteUnicode = 0x20000;

    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CStdioFileEx();
    // Opens at once; IsOpen tells whether that worked.
    CStdioFileEx(const QString& fileName, unsigned openFlags);
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;
    virtual ~CStdioFileEx();

    // A file opened for reading as text (typeText without modeCreate or modeWrite) is probed
    // for the UTF-16 byte-order mark and then read as UTF-16. On failure error receives the
    // system's reason.
    virtual bool Open(const QString& fileName, unsigned openFlags, QString* error = nullptr);
    void Close();
    bool IsOpen() const;

    // The next line without its line end; false at the end of the file.
    virtual bool ReadString(QString& line);
    virtual void WriteString(const QString& text);

    // Rejects an empty path.
    virtual bool SetFilePath(const QString& path);
    QString GetFilePath() const;

    qint64 Seek(qint64 offset, SeekPosition from);
    void SeekToBegin();
    qint64 GetPosition() const;
    qint64 GetLength() const;
    void Flush();

    void SetCodePage(int codePage);
    bool IsFileUnicodeText() const;
    // Characters in the file: UTF-16 units behind the byte-order mark for a Unicode file, else
    // bytes; 0 when not open.
    unsigned long GetCharCount() const;

    // True when the file starts with the bytes FF FE.
    static bool IsFileUnicode(const QString& fileName);
    static unsigned GetCurrentLocaleCodePage();
    // Empty when the code page is unknown.
    static QString GetUnicodeStringFromMultiByteString(const QByteArray& text, int codePage);
    // "#" stands for characters without a mapping (except in UTF-8); empty when the code page
    // is unknown.
    static QByteArray GetMultiByteStringFromUnicodeString(const QString& text, int codePage);
    // Bytes needed including a terminator; 0 when the code page is unknown.
    static int GetRequiredMultiByteLengthForUnicodeString(const QString& text, int codePage);

protected:
    // Clears the Unicode flag and, for a text file opened for reading that starts with FF FE,
    // sets it and reads the file as binary.
    unsigned ProcessFlags(const QString& fileName, unsigned& flags);

private:
    bool ReadUnicodeLine(QString& line);
    bool ReadMultiByteLine(QString& line);

    QFile m_file;
    QString m_path;
    bool m_isUnicodeText = false;
    unsigned m_flags = 0;
    int m_codePage = -1;
};
