#pragma once

// A reader of "key = value" text files: each line gives one item, and each blank-separated word
// of its value one "key=word" entry, the key trimmed and in lower case.

#include "plugins/indexer/BaseReader.h"

#include "common/files/StdioFileEx.h"

class CObjectFileReader : public CBaseReader
{
public:
    CObjectFileReader();
    ~CObjectFileReader() override;

    bool Open(const QString& path) override;
    void Close() override;
    // True when the file's first line holds "="; the file is read from its start afterwards.
    bool IsValid() override;
    // Reads the next line; false at the end of the file.
    bool NextItem(QString& item) override;
    // The next word of the line as "key=word", answering the position after it; -1 at the end of
    // the line or for a line without "=".
    int NextEntry(QString& text) override;
    // The number of the line read last, from 0; -1 after opening.
    int GetItemIndex() override { return m_lineIndex; }

private:
    CStdioFileEx m_file;
    bool m_opened = false;
    int m_position = 0;
    int m_lineIndex = -1;
    QString m_line;
    QString m_key;
};
