#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <vector>

// One entry of a key = value text file.
struct tagPARSERITEM
{
    enum Type { Integer = 0, String = 1, Float = 2, Note = 3 };

    int type = Integer;
    // As written, case kept.
    QString key;
    QString value;
    // The integer of an Integer item, the single-precision float of a Float item.
    union
    {
        qint32 integer;
        float real;
    } number{0};
};

// Reads and writes simple text files of "key = value" lines followed by at most one free-text
// note: a line "key:" begins the note and every line after it belongs to it. Keys are looked
// up without regard to case. The files are 8-bit text in the ANSI code page.
class CTxtParser
{
public:
    CTxtParser();
    CTxtParser(const CTxtParser&) = delete;
    CTxtParser& operator=(const CTxtParser&) = delete;
    virtual ~CTxtParser();

    // False when the file cannot be opened; malformed lines are ignored.
    bool LoadFile(const QString& fileName);
    // False when the file cannot be written. Value lines come in the order their keys were
    // first set, the note after them.
    bool SaveFile(const QString& fileName);

    QString GetStringValue(const QString& key, const QString& defaultValue) const;
    int GetIntegerValue(const QString& key, int defaultValue) const;
    float GetFloatValue(const QString& key, float defaultValue) const;

    tagPARSERITEM* SetIntegerValue(const QString& key, int value);
    tagPARSERITEM* SetFloatValue(const QString& key, float value);
    tagPARSERITEM* SetStringValue(const QString& key, const QString& value);
    tagPARSERITEM* SetNoteValue(const QString& key, const QString& value);
    // Typed by the text: an integer (empty or digits only), a float (digits and exactly one
    // "." or ","), else a string. A sign makes a number a string.
    tagPARSERITEM* SetValue(const QString& key, const QString& value);

    QString GetFileName() const;

protected:
    // The item of the key, created when missing; an existing item keeps its texts and takes
    // the new type.
    tagPARSERITEM* AllocateItem(const QString& key, int type);
    tagPARSERITEM* GetItem(const QString& key) const;

    static bool IsInteger(const QString& text);
    static bool IsFloat(const QString& text);

private:
    QString m_fileName;
    std::vector<std::unique_ptr<tagPARSERITEM>> m_items;
    QHash<QString, tagPARSERITEM*> m_byKey;
};
