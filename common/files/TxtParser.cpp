/*
 * Turns text lines of the form key = value into typed items in memory and writes them back.
 * LoadFile cuts each line at its sign and passes the halves to SetValue, which chooses the type
 * from the text; the typed setters skip that choice. All of them get their item from AllocateItem,
 * which keeps two members in step: m_items owns the items in the order they were first set, and
 * m_byKey finds them by lower-cased key. Loading does not empty the parser first, so a second file
 * is merged over the first.
 */
#include "common/files/TxtParser.h"

#include "common/files/StdioFileEx.h"
#include "common/text/ZEMINumbers.h"

#include <QtCore/QSaveFile>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// The code page a key = value file is read and written in: the file class's ANSI code page.
constexpr int kDefaultCodePage = -1;

// Only the ten ASCII digits count. QChar::isDigit would also accept digits of other scripts, which
// digitsToInteger would lose in its Latin-1 conversion.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDecimalSeparator(QChar c)
{
    return c == u'.' || c == u',';
}

// Digits only; a value beyond the range of int saturates at INT_MAX.
qint32 digitsToInteger(const QString& digits)
{
    const QByteArray latin = digits.toLatin1();
    qint32 value = 0;
    // Empty text is no number for from_chars, which then leaves value at 0. "99999999999" is out
    // of range and gives 2147483647.
    const auto result = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<qint32>::max();
    return value;
}

// The shortest text that reads back as the same float.
QString floatToText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating null, so the length comes from the end pointer it returns.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

CTxtParser::CTxtParser() = default;

CTxtParser::~CTxtParser() = default;

bool CTxtParser::LoadFile(const QString& fileName)
{
    // Stored before the file is opened, so GetFileName names the last file tried even when opening
    // failed.
    m_fileName = fileName;
    CStdioFileEx file;
    if (!file.Open(fileName, CStdioFileEx::modeRead))
        return false;
    file.SetCodePage(kDefaultCodePage);

    bool inNote = false;
    QString noteKey;
    QString noteText;
    QString line;
    while (file.ReadString(line)) {
        const QString trimmed = line.trimmed();
        // Once a note has begun, nothing ends it but the end of the file: a line such as "a = 1"
        // inside it stays text.
        if (inNote) {
            noteText += trimmed + QLatin1String("\r\n");
            continue;
        }
        // Looked for before the colon, so "path = C:/x" is a value and does not begin a note. Only
        // the first sign splits: "a = b = c" gives the key "a" and the value "b = c".
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals >= 0) {
            SetValue(trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed());
            continue;
        }
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon >= 0) {
            inNote = true;
            noteKey = trimmed.left(colon);
        }
    }
    // The note can be stored only here, since no line marks its end. A note without lines still
    // gets an item with empty text.
    if (inNote)
        SetNoteValue(noteKey, noteText);
    return true;
}

bool CTxtParser::SaveFile(const QString& fileName)
{
    m_fileName = fileName;
    QString values;
    QString notes;
    // Notes are gathered apart because an item may have been set before some values; written in
    // between, it would swallow the value lines after it on the next load.
    for (const auto& item : m_items) {
        if (item->type == tagPARSERITEM::Note)
            notes += item->key + QLatin1String(":\n") + item->value;
        else
            values += item->key + QLatin1String(" = ") + item->value + u'\n';
    }
    // Every line ends with CR LF.
    QString text = values + notes;
    text.replace(u'\n', QLatin1String("\r\n"));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here: QSaveFile remembers a failed write, and commit then
    // answers false and leaves the old file in place.
    file.write(CStdioFileEx::GetMultiByteStringFromUnicodeString(text, kDefaultCodePage));
    return file.commit();
}

tagPARSERITEM* CTxtParser::GetItem(const QString& key) const
{
    return m_byKey.value(key.toLower(), nullptr);
}

tagPARSERITEM* CTxtParser::AllocateItem(const QString& key, int type)
{
    tagPARSERITEM* item = GetItem(key);
    if (!item) {
        // Each item has its own allocation, so the pointers in m_byKey and those given to callers
        // stay valid when the vector grows. The key keeps its first spelling: setting "Name" and
        // then "NAME" gives one item, saved as "Name".
        m_items.push_back(std::make_unique<tagPARSERITEM>());
        item = m_items.back().get();
        item->key = key;
        m_byKey.insert(key.toLower(), item);
    }
    item->type = type;
    return item;
}

QString CTxtParser::GetStringValue(const QString& key, const QString& defaultValue) const
{
    // Works for items of every type, because each setter also fills the value text. The default
    // stands only for a missing key, not for an empty value.
    const tagPARSERITEM* item = GetItem(key);
    return item ? item->value : defaultValue;
}

// The number is read as the item's type stored it; a float beyond the range of int gives the
// nearest end of it, as the integer reading of the file does.
int CTxtParser::GetIntegerValue(const QString& key, int defaultValue) const
{
    const tagPARSERITEM* item = GetItem(key);
    if (!item)
        return defaultValue;
    return item->type == tagPARSERITEM::Float ? ZEMISaturatedCast<int>(item->number.real) : item->number.integer;
}

float CTxtParser::GetFloatValue(const QString& key, float defaultValue) const
{
    const tagPARSERITEM* item = GetItem(key);
    if (!item)
        return defaultValue;
    // A float holds whole numbers exactly only up to 16777216, so a larger integer may come back
    // rounded: 16777217 gives 16777216.
    return item->type == tagPARSERITEM::Float ? item->number.real : static_cast<float>(item->number.integer);
}

tagPARSERITEM* CTxtParser::SetIntegerValue(const QString& key, int value)
{
    tagPARSERITEM* item = AllocateItem(key, tagPARSERITEM::Integer);
    item->number.integer = value;
    item->value = QString::number(value);
    return item;
}

// The value text follows the number so that a saved file holds what was set.
tagPARSERITEM* CTxtParser::SetFloatValue(const QString& key, float value)
{
    tagPARSERITEM* item = AllocateItem(key, tagPARSERITEM::Float);
    item->number.real = value;
    item->value = floatToText(value);
    return item;
}

tagPARSERITEM* CTxtParser::SetStringValue(const QString& key, const QString& value)
{
    tagPARSERITEM* item = AllocateItem(key, tagPARSERITEM::String);
    item->value = value;
    return item;
}

tagPARSERITEM* CTxtParser::SetNoteValue(const QString& key, const QString& value)
{
    tagPARSERITEM* item = AllocateItem(key, tagPARSERITEM::Note);
    item->value = value;
    return item;
}

tagPARSERITEM* CTxtParser::SetValue(const QString& key, const QString& value)
{
    tagPARSERITEM* item;
    // The integer test must come first, as it also claims empty text, giving 0. "12" becomes an
    // Integer, "1,5" a Float, and "-3" or "1.2.3" a String.
    if (IsInteger(value)) {
        item = AllocateItem(key, tagPARSERITEM::Integer);
        item->number.integer = digitsToInteger(value);
    } else if (IsFloat(value)) {
        item = AllocateItem(key, tagPARSERITEM::Float);
        item->number.real = static_cast<float>(strToFloat(value));
    } else {
        item = AllocateItem(key, tagPARSERITEM::String);
    }
    // The text is kept as given beside the number, so "007" counts as 7 but is saved as "007"
    // again.
    item->value = value;
    return item;
}

QString CTxtParser::GetFileName() const
{
    return m_fileName;
}

bool CTxtParser::IsInteger(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), isDigit);
}

bool CTxtParser::IsFloat(const QString& text)
{
    // Digits are not required, so "5." and even "." pass. Without any separator the answer is
    // false, which leaves plain digits to IsInteger.
    qsizetype separators = 0;
    for (QChar c : text) {
        if (isDecimalSeparator(c))
            ++separators;
        else if (!isDigit(c))
            return false;
    }
    return separators == 1;
}
