/*
 * Turns a text file into "key=word" entries: NextItem loads a line and resets the position, and
 * each NextEntry call then moves that position one word further until it answers -1.
 */
#include "plugins/indexer/ObjectFileReader.h"

namespace {

bool isBlank(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

} // namespace

CObjectFileReader::CObjectFileReader() = default;

CObjectFileReader::~CObjectFileReader()
{
    Close();
}

bool CObjectFileReader::Open(const QString& path)
{
    Close();
    m_opened = m_file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    m_lineIndex = -1;
    m_position = 0;
    m_line.clear();
    m_key.clear();
    return m_opened;
}

void CObjectFileReader::Close()
{
    if (!m_opened)
        return;
    m_file.Close();
    m_opened = false;
}

bool CObjectFileReader::IsValid()
{
    if (!m_opened)
        return false;
    QString first;
    const bool read = m_file.ReadString(first);
    // Gives the first line back to NextItem; m_lineIndex stays as it is, so this check belongs
    // before the reading.
    m_file.SeekToBegin();
    return read && first.contains(QLatin1Char('='));
}

bool CObjectFileReader::NextItem(QString& item)
{
    if (!m_opened || !m_file.ReadString(m_line))
        return false;
    m_key.clear();
    ++m_lineIndex;
    m_position = 0;
    item = m_line;
    return true;
}

int CObjectFileReader::NextEntry(QString& text)
{
    const qsizetype equals = m_line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return -1;
    // 0 marks a fresh line, since the position is at least 1 once it is past the "=".
    if (m_position == 0) {
        m_key = m_line.left(equals).trimmed().toLower();
        m_position = static_cast<int>(equals + 1);
    }
    qsizetype start = m_position;
    while (start < m_line.size() && isBlank(m_line.at(start)))
        ++start;
    if (start >= m_line.size()) {
        m_position = static_cast<int>(m_line.size());
        return -1;
    }
    qsizetype end = start;
    while (end < m_line.size() && !isBlank(m_line.at(end)))
        ++end;
    // For the line "Name = ab cd" the calls give "name=ab" and 9, "name=cd" and 12, then -1.
    text = m_key + QLatin1Char('=') + m_line.mid(start, end - start).trimmed();
    m_position = static_cast<int>(end);
    return m_position;
}
