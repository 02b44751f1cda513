#pragma once

// A reader turns one file into entry=value texts for the index. The index uses it this way:
// Close, Open (path), IsValid; then, while NextItem gives an item, it clears a text and calls
// NextEntry on it until that answers -1, taking each text it leaves as one entry=value; finally
// Close. Every operation has a default, so a reader overrides only what it reads.

#include <QtCore/QString>

class CBaseReader
{
public:
    virtual ~CBaseReader() = default;

    virtual bool Open(const QString& path) { return true; }
    virtual void Close() {}
    virtual bool IsValid() { return true; }
    virtual bool NextItem(QString& item) { return true; }
    // -1 when the item holds no further entry; otherwise the text holds the next one.
    virtual int NextEntry(QString& text) { return 0; }
    virtual int GetItemIndex() { return 0; }
};
