#pragma once

#include "common/text/ZEMINumbers.h"
#include "common/files/ZmStringList.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <algorithm>
#include <array>
#include <iterator>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

// Records in which points, bands, nameplate entries and declarations travel between the
// libraries, as the data of named messages or as arguments. The six values of a point are
// always in the instrument's read-out order: three magnitude channels (linear ratios), then
// three phase channels (radians).

// The sweep id with which the running measurement's points arrive.
inline constexpr char16_t kMeasuringSweepId[] = u"{00000000-0000-0000-0000-000000000000}";

// One measured point as it arrives ("ZEMI_NewCurveData"). It belongs to the sender; receivers
// copy what they keep.
struct tagMEASVALUES_DATA
{
    QString sweepId;
    float frequency = 0;
    std::vector<float> values;

    int valueCount() const { return static_cast<int>(values.size()); }
};

// One point of a whole curve. Its six values live in the point itself: a whole curve carries
// thousands of points, and an array of their own for each cost more than reading them.
struct tagCURVEPOINT_DATA
{
    static constexpr int kValueCount = 6;

    float frequency = 0;
    std::array<float, kValueCount> values{};

    static constexpr int valueCount() { return kValueCount; }
};

// A whole stored sweep handed over at once ("ZEMI_FullCurveData"). With the hand-over flag the
// receiver takes the points (moves them out) and sets the consumed flag; a receiver that finds
// the record consumed ignores it.
struct tagFULLCURVE_DATA
{
    QString sweepId;
    bool handOver = false;
    bool consumed = false;
    std::vector<tagCURVEPOINT_DATA> points;

    int pointCount() const { return static_cast<int>(points.size()); }
};

// One stored point of a sweep: one "%g,%g,%g,%g,%g,%g,%g;" group of a file's "Data" element.
struct tagSWEEPDATA_DATA
{
    // Empty in a list; the transaction id when the record alone is a file-store payload.
    QString text;
    double frequency = 0;
    std::array<double, 6> values{};
};

// One frequency band of a sweep definition.
struct tagSWEEPBAND_DATA
{
    double startFrequency = 0;
    double stopFrequency = 0;
    int pointsPerDecade = 0;
    double minTime = 0;
    double minCycles = 0;
    double minSkipTime = 0;
    double minSkipCycles = 0;
    // True: logarithmic spacing ("Log"); false: linear ("Lin").
    bool bandMode = true;
};

// One nameplate entry of a measurement file.
struct tagNAMEPLATEITEM_DATA
{
    enum Type { DateTime = 0, Text = 1 };

    QString spare;
    // The entry's key, which is also its element name in the file.
    QString name;
    // 1 text, 0 date or time; any other value is an entry without a value.
    int type = Text;
    // The text of a text entry; the stored format ("yyyy-MM-dd", "hh:mm:ss") of a date or time.
    QString value;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One property declaration: the "Declare" element of a measurement file, the "Property"
// entries of the declarations file.
struct tagDECLARATION_DATA
{
    QString name;
    QString type;
    bool isDefault = false;
    CZmStringList items;
};

// A list that owns its elements one by one; an element keeps its address while it is in the
// list, so components may hold a pointer to it.
template <class T>
class CZmOwningList
{
public:
    using Container = std::list<std::unique_ptr<T>>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;

    CZmOwningList() = default;
    CZmOwningList(CZmOwningList&&) noexcept = default;
    CZmOwningList& operator=(CZmOwningList&&) noexcept = default;
    virtual ~CZmOwningList() = default;

    T& AddTail(std::unique_ptr<T> element) { return *m_elements.emplace_back(std::move(element)); }
    T& AddTail(T element) { return AddTail(std::make_unique<T>(std::move(element))); }
    T& AddHead(std::unique_ptr<T> element) { return *m_elements.emplace_front(std::move(element)); }

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }
    T* GetHead() const { return m_elements.empty() ? nullptr : m_elements.front().get(); }
    T* GetTail() const { return m_elements.empty() ? nullptr : m_elements.back().get(); }

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    iterator RemoveAt(iterator position) { return m_elements.erase(position); }
    void RemoveAll() { m_elements.clear(); }

private:
    Container m_elements;
};

// The bands of a sweep. An inverted sweep runs from high to low frequency.
class CSweepBandList : public CZmOwningList<tagSWEEPBAND_DATA>
{
public:
    // The transaction id when the list travels in a file-store message.
    QString name;
    bool inverted = false;
};

// The stored points of a sweep, held by value in order, so that a long sweep's points take no
// allocation each. Adding a point may move the others.
class CSweepDataList
{
public:
    using Container = std::vector<tagSWEEPDATA_DATA>;
    using iterator = Container::iterator;
    using const_iterator = Container::const_iterator;

    // The transaction id when the list travels in a file-store message.
    QString name;
    // Set by the file store when a stored point could not be read.
    bool damaged = false;

    tagSWEEPDATA_DATA& AddTail(tagSWEEPDATA_DATA point) { return m_points.emplace_back(std::move(point)); }
    // Room for that many points in all, so that adding up to them allocates nothing.
    void Reserve(int count) { m_points.reserve(static_cast<std::size_t>(std::max(count, 0))); }

    int GetCount() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    // Null when the list is empty.
    tagSWEEPDATA_DATA* GetHead() { return m_points.empty() ? nullptr : &m_points.front(); }
    const tagSWEEPDATA_DATA* GetHead() const { return m_points.empty() ? nullptr : &m_points.front(); }
    tagSWEEPDATA_DATA* GetTail() { return m_points.empty() ? nullptr : &m_points.back(); }
    const tagSWEEPDATA_DATA* GetTail() const { return m_points.empty() ? nullptr : &m_points.back(); }

    iterator begin() { return m_points.begin(); }
    iterator end() { return m_points.end(); }
    const_iterator begin() const { return m_points.begin(); }
    const_iterator end() const { return m_points.end(); }

private:
    Container m_points;
};

// The nameplate entries of a measurement file.
class CNameplateList : public CZmOwningList<tagNAMEPLATEITEM_DATA>
{
public:
    QString name;
};

// Payload of the file store's nameplate messages.
struct tagNAMEPLATELIST_DATA
{
    QString transaction;
    CNameplateList list;
};

// Appends the points of a text of "%g,%g,%g,%g,%g,%g,%g;" groups. A point whose first value is
// not above 0 or whose second or third value is negative is dropped and makes the result false;
// an incomplete last group is not appended.
// Only a separator closes a token, so a group cut short at the end of the text is never taken.
bool ParseSweepDataText(CSweepDataList& list, const QString& text);
// The same on UTF-8 text read where it lies; with textEndClosesToken the end of the text closes
// the last token, as a stored "Data" element reads.
bool ParseSweepDataText(CSweepDataList& list, std::string_view text, bool textEndClosesToken);

// Appends the "%g,%g,...;" group of a point's frequency and values to the text, each number
// written straight into it.
template <class Values>
void AppendSweepDataGroup(QByteArray& text, double frequency, const Values& values)
{
    const qsizetype start = text.size();
    text.resize(start + static_cast<qsizetype>((1 + std::size(values)) * (kNumberGChars + 1)));
    char* const begin = text.data();
    char* out = WriteNumberG(begin + start, frequency);
    for (const auto value : values) {
        *out++ = ',';
        out = WriteNumberG(out, static_cast<double>(value));
    }
    *out++ = ';';
    text.resize(out - begin);
}
