/*
 * Implements the rows of the legend: a file row owns its sweep rows, and both own the buttons
 * drawn on them. Mouse releases enter at the file, go to the sweep under the point or else to the
 * header, and there to a button or to the row itself. Selection changes colours first and then
 * reports to the legend, which clears the other selections. Changes meant for the data file travel
 * as broadcasts inside a transaction run by WriteToStore. Receivers answer by filling in the
 * records they are handed, so the code reads those records right after sending them.
 */
#include "graph/legend/LegendItems.h"

#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMIGuid.h"
#include "graph/curves/KCurve.h"
#include "graph/legend/KLegend.h"
#include "graph/legend/LegendImageList.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace {

constexpr COLORREF kLegendWhite = RGB(255, 255, 255);
constexpr COLORREF kLegendBlack = RGB(0, 0, 0);
// Background of the selected row, be it a file or a sweep; the lighter blue below marks a file row
// that is not selected itself but holds the selection.
constexpr COLORREF kLegendSelectedBack = RGB(0, 0, 255);
constexpr COLORREF kLegendHoldingBack = RGB(100, 100, 255);
// The margin that centres a 14-pixel icon in a 20-pixel row.
constexpr int kLegendIconMargin = (kLegendRowHeight - CIconButton::kSize) / 2;

} // namespace

// --- CBaseLegendItem ---------------------------------------------------------------------------

CBaseLegendItem::CBaseLegendItem(CKLegend* owner)
    : m_owner(owner)
    , m_id(QLatin1Char('{') + ZEMICreateGUID() + QLatin1Char('}'))
{
}

CBaseLegendItem::~CBaseLegendItem() = default;

void CBaseLegendItem::OnButtonClick(CBaseLegendButton*, QPoint)
{
}

void CBaseLegendItem::OnButtonRightClick(CBaseLegendButton*, QPoint)
{
}

void CBaseLegendItem::OnClick(QPoint)
{
}

void CBaseLegendItem::OnRightClick(QPoint)
{
}

int CBaseLegendItem::SweepIndexAt(QPoint) const
{
    return -1;
}

// Buttons are asked from the last added to the first, the reverse of the drawing order, so the one
// painted on top gets the click. A file's name button spans nearly the whole header and was added
// first; asked first, it would swallow the clicks meant for the icons lying on it.
void CBaseLegendItem::OnLButtonUp(QPoint point)
{
    for (auto button = m_buttons.rbegin(); button != m_buttons.rend(); ++button) {
        if ((*button)->IsVisible() && (*button)->HitTest(point)) {
            (*button)->OnLeftClick(point);
            // One button handles a release, and nothing of the row is touched after it, since the
            // click may have closed the file.
            return;
        }
    }
    OnClick(point);
}

void CBaseLegendItem::OnRButtonUp(QPoint point)
{
    for (auto button = m_buttons.rbegin(); button != m_buttons.rend(); ++button) {
        if ((*button)->IsVisible() && (*button)->HitTest(point)) {
            (*button)->OnRightClick(point);
            return;
        }
    }
    OnRightClick(point);
}

void CBaseLegendItem::RemoveTools(QWidget*)
{
}

void CBaseLegendItem::AddTools(QWidget*)
{
}

int CBaseLegendItem::Layout(QPainter*, const QRect&, int)
{
    return 0;
}

// Drawn in the order they were added, so later buttons cover earlier ones; OnLButtonUp and
// OnRButtonUp rely on this order.
void CBaseLegendItem::DrawButtons(QPainter& painter, const QRect&)
{
    for (const auto& button : m_buttons)
        if (button->IsVisible())
            button->Draw(painter);
}

// Uses whatever pen the caller has set, unlike DrawFocus, which sets its own. The rectangle
// shrinks by one because drawRect paints a pixel beyond its width and height.
void CBaseLegendItem::DrawFrame(QPainter& painter, const QRect& rect)
{
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CBaseLegendItem::DrawFocus(QPainter& painter, const QRect& rect)
{
    painter.setPen(gdi::pen(kLegendBlack, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CBaseLegendItem::DrawDropMark(QPainter&, int)
{
}

// Icon buttons fetch their pictures here while drawing; a null answer makes them draw nothing.
const CLegendImageList* CBaseLegendItem::GetImageList() const
{
    return m_owner != nullptr ? &m_owner->GetSmallImageList() : nullptr;
}

bool CBaseLegendItem::Broadcast(const char* name, void* data, int param) const
{
    return m_owner != nullptr && m_owner->Broadcast(name, data, param);
}

// --- CFileLegendItem ---------------------------------------------------------------------------

CFileLegendItem::CFileLegendItem(CKLegend* owner, const QString& path)
    : CBaseLegendItem(owner)
{
    // The order of adding decides which button lies on top, so the wide name button has to come
    // first. The buttons must also exist before SetPath and ApplyColours, which write to the name
    // button.
    m_nameButton = AddButton(std::make_unique<CTextButton>(this));
    m_inactiveButton = AddButton(std::make_unique<CIconButton>(this, ImageInactivesShown));
    m_activeButton = AddButton(std::make_unique<CIconButton>(this, ImageActive));
    m_closeButton = AddButton(std::make_unique<CIconButton>(this, ImageClose));
    SetPath(path);
    ApplyColours();
}

CFileLegendItem::~CFileLegendItem()
{
    // The sweeps go while this file is still whole, because the end of a sweep calls the legend
    // and sends a broadcast. After that the legend drops its own pointers to the file.
    RemoveAllSweeps();
    if (m_owner != nullptr)
        m_owner->EntryGone(this, false);
}

// A selected row takes precedence over one that holds the selection. The colours live in the name
// button, so this must run after a change of either flag.
void CFileLegendItem::ApplyColours()
{
    COLORREF text = kLegendBlack;
    if (m_selected) {
        m_colour = kLegendSelectedBack;
        text = kLegendWhite;
    } else if (m_holdsSelection) {
        m_colour = kLegendHoldingBack;
        text = kLegendWhite;
    } else {
        m_colour = kLegendWhite;
    }
    m_nameButton->SetBackColour(m_colour);
    m_nameButton->SetTextColour(text);
}

QString CFileLegendItem::DisplayNameOf(const QString& path)
{
    // Both kinds of slash count as separators, whatever the platform. "/data/run.01.txt" gives
    // "run.01", as only the last extension is cut, while a text without a separator, such as
    // "run.txt", comes back whole.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (separator < 0)
        return path;
    QString name = path.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void CFileLegendItem::SetPath(const QString& path)
{
    m_path = path;
    Rename(DisplayNameOf(path));
}

void CFileLegendItem::Rename(const QString& displayName)
{
    m_displayName = displayName;
    m_nameButton->SetText(displayName);
}

void CFileLegendItem::OnButtonClick(CBaseLegendButton* button, QPoint)
{
    if (button == m_nameButton) {
        // A click on the name of the selected file deselects it again; the legend hears of both
        // changes.
        Select(!m_selected, true);
    } else if (button == m_inactiveButton) {
        ShowInactive(!m_showInactive);
        if (m_owner != nullptr) {
            m_owner->Relayout();
            m_owner->update();
        }
    } else if (button == m_activeButton) {
        SetActive(!m_active);
    } else if (button == m_closeButton && m_owner != nullptr) {
        // Closing deletes this entry: nothing of it may be touched afterwards.
        m_owner->CloseFile(m_owner->FileIndex(this));
    }
}

void CFileLegendItem::OnButtonRightClick(CBaseLegendButton*, QPoint)
{
}

int CFileLegendItem::SweepIndexAt(QPoint point) const
{
    for (int i = 0; i < GetSweepCount(); ++i) {
        const CMeasLegendItem& sweep = *m_sweeps[static_cast<size_t>(i)];
        // The flag is checked besides the rectangle because a sweep that was just hidden keeps its
        // old rectangle until the next layout.
        if (sweep.IsShownInList() && sweep.GetRect().contains(point))
            return i;
    }
    return -1;
}

// Sweeps lie inside this entry's rectangle, below the header, so they are asked first; a point on
// none of them belongs to the header and its buttons.
void CFileLegendItem::OnLButtonUp(QPoint point)
{
    const int index = SweepIndexAt(point);
    if (index >= 0)
        m_sweeps[static_cast<size_t>(index)]->OnLButtonUp(point);
    else
        CBaseLegendItem::OnLButtonUp(point);
}

void CFileLegendItem::OnRButtonUp(QPoint point)
{
    const int index = SweepIndexAt(point);
    if (index >= 0)
        m_sweeps[static_cast<size_t>(index)]->OnRButtonUp(point);
    else
        CBaseLegendItem::OnRButtonUp(point);
}

// Places the header at y and the shown sweeps below it, and returns the height used, from which
// the caller can place what follows. With rows 20 high, y = 100 and three shown sweeps, the header
// takes 100 to 119, the sweeps start at 120, 140 and 160, and the result is 80. A null painter
// does the same placing without drawing, so hit tests work before the first paint.
int CFileLegendItem::Layout(QPainter* painter, const QRect& client, int y)
{
    const QRect header(client.left(), y, client.width(), kLegendRowHeight);
    m_nameButton->SetRect(QRect(header.left() + 1, header.top() + 1, header.width() - 2, kLegendRowHeight - 2));
    m_inactiveButton->MoveTo(header.left() + kLegendIconMargin, header.top() + kLegendIconMargin);
    // The second icon starts right where the first one ends: 3 and 17 pixels from the left edge.
    m_activeButton->MoveTo(m_inactiveButton->GetRect().left() + CIconButton::kSize, header.top() + kLegendIconMargin);
    m_closeButton->MoveTo(header.left() + header.width() - kLegendIconMargin - CIconButton::kSize,
                          header.top() + kLegendIconMargin);
    if (painter != nullptr) {
        painter->setPen(gdi::pen(kLegendBlack));
        DrawFrame(*painter, header);
    }
    // The sweeps are indented on the left but keep the right edge of the header, so the width
    // shrinks by the same amount.
    const QRect rows(client.left() + kLegendSweepIndent, client.top(), client.width() - kLegendSweepIndent,
                     client.height());
    int bottom = header.top() + header.height();
    for (const auto& sweep : m_sweeps) {
        if (sweep->IsShownInList())
            bottom += sweep->Layout(painter, rows, bottom);
        else
            sweep->Layout(nullptr, QRect(), 0);
    }
    // The entry's rectangle covers the header and the sweeps together; code that wants the header
    // alone must cut it to one row height, as DrawDropMark does.
    m_rect = QRect(header.left(), header.top(), header.width(), bottom - header.top());
    return m_rect.height();
}

// Marks the lower edge of a row, the place right after it: -1 stands for the header, other values
// for a sweep. An index outside the list or a hidden sweep leaves the target empty, and nothing is
// drawn.
void CFileLegendItem::DrawDropMark(QPainter& painter, int sweepIndex)
{
    QRect target;
    int inset = 0;
    if (sweepIndex == -1) {
        target = QRect(m_rect.left(), m_rect.top(), m_rect.width(), kLegendRowHeight);
        inset = 5;
    } else if (const CMeasLegendItem* sweep = GetSweep(sweepIndex)) {
        target = sweep->GetRect();
    }
    if (target.isEmpty())
        return;
    const int left = target.left() + inset;
    const int bottom = target.top() + target.height();
    // For a row from 120 to 139 the bottom is 140 and the line covers 138 and 139, inside the row.
    gdi::fillRect(painter, QRect(left, bottom - 2, target.width() - inset, 2), kLegendDropMarkColour);
    // An arrow head at the line's left end, pointing at it: four short strokes.
    painter.setPen(gdi::pen(kLegendDropMarkColour));
    for (int stroke = 0; stroke < 4; ++stroke)
        painter.drawLine(left + stroke, bottom - 3 - stroke, left + stroke, bottom - 3 - (4 - stroke));
}

// The file keeps ownership. The returned pointer survives reordering and growth of the list, since
// the list moves the owning pointers and not the sweeps, and it ends when the sweep is removed.
CMeasLegendItem* CFileLegendItem::AddSweep(const QString& name)
{
    m_sweeps.push_back(std::make_unique<CMeasLegendItem>(m_owner, this, name));
    return m_sweeps.back().get();
}

// Hands ownership to the caller without deleting anything, so the sweep sends no farewell. Null
// comes back, and the list stays as it was, when the sweep is not in this file.
std::unique_ptr<CMeasLegendItem> CFileLegendItem::TakeSweep(CMeasLegendItem* sweep)
{
    const auto found = std::find_if(m_sweeps.begin(), m_sweeps.end(),
                                    [sweep](const auto& held) { return held.get() == sweep; });
    if (found == m_sweeps.end())
        return nullptr;
    std::unique_ptr<CMeasLegendItem> taken = std::move(*found);
    m_sweeps.erase(found);
    return taken;
}

// An index outside the list turns into a null sweep, which TakeSweep does not find, so the answer
// is false. Otherwise the sweep is deleted when this method returns.
bool CFileLegendItem::RemoveSweep(int index)
{
    // Out of the list before it goes, so nothing that its deletion tells finds it there.
    std::unique_ptr<CMeasLegendItem> taken = TakeSweep(GetSweep(index));
    return taken != nullptr;
}

void CFileLegendItem::RemoveAllSweeps()
{
    // The size is read anew for each removal because a sweep's deletion sends broadcasts; going
    // from the end also spares moving the remaining entries.
    while (!m_sweeps.empty())
        RemoveSweep(GetSweepCount() - 1);
}

CMeasLegendItem* CFileLegendItem::GetSweep(int index) const
{
    // Null for an index outside the list; RemoveSweep and DrawDropMark pass unchecked indices and
    // depend on that.
    return index >= 0 && index < GetSweepCount() ? m_sweeps[static_cast<size_t>(index)].get() : nullptr;
}

int CFileLegendItem::GetSweepIndex(const CMeasLegendItem* sweep) const
{
    for (int i = 0; i < GetSweepCount(); ++i)
        if (sweep != nullptr && m_sweeps[static_cast<size_t>(i)].get() == sweep)
            return i;
    return -1;
}

CMeasLegendItem* CFileLegendItem::FindSweep(const QString& id) const
{
    // Asked for every point that arrives, most often with the id as it was handed out: the same
    // text is looked for first, and only then every id compared regardless of case.
    if (CMeasLegendItem* sweep = FindSweepWithExactId(id))
        return sweep;
    return FindSweepIgnoringCase(id);
}

CMeasLegendItem* CFileLegendItem::FindSweepIgnoringCase(const QString& id) const
{
    for (const auto& sweep : m_sweeps) {
        if (sweep->GetId().compare(id, Qt::CaseInsensitive) == 0)
            return sweep.get();
    }
    return nullptr;
}

CMeasLegendItem* CFileLegendItem::FindSweepWithExactId(const QString& id) const
{
    for (const auto& sweep : m_sweeps) {
        if (sweep->HasExactId(id))
            return sweep.get();
    }
    return nullptr;
}

void CFileLegendItem::Select(bool selected, bool notify)
{
    // Without a change there is neither repainting of colours nor a report, which also stops a
    // selection that the legend passes back from going round in circles.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The two flags exclude each other: here selecting clears the weaker one, and
    // SetHoldsSelection clears m_selected in return.
    if (selected)
        m_holdsSelection = false;
    ApplyColours();
    if (notify && m_owner != nullptr)
        m_owner->SelectItem(this);
}

// Changes the row without telling the legend, even where it takes the selection away from the row.
void CFileLegendItem::SetHoldsSelection(bool holds)
{
    m_holdsSelection = holds;
    if (holds)
        m_selected = false;
    ApplyColours();
}

int CFileLegendItem::GetSelectedSweepCount() const
{
    return static_cast<int>(std::count_if(m_sweeps.begin(), m_sweeps.end(),
                                          [](const auto& sweep) { return sweep->IsSelected(); }));
}

// Clears the sweeps silently, so the legend's selection rule is not entered again from here. With
// a null exception the whole file is cleared; the result counts the sweeps that really changed.
int CFileLegendItem::DeselectSweeps(const CMeasLegendItem* except)
{
    int deselected = 0;
    for (const auto& sweep : m_sweeps) {
        if (sweep.get() != except && sweep->IsSelected()) {
            sweep->Select(false, false);
            ++deselected;
        }
    }
    return deselected;
}

void CFileLegendItem::ShowInactive(bool show)
{
    m_showInactive = show;
    for (const auto& sweep : m_sweeps)
        sweep->ShowInList(show || sweep->IsVisible());
    m_inactiveButton->SetImageIndex(show ? ImageInactivesShown : ImageInactivesHidden);
}

void CFileLegendItem::SetActive(bool active)
{
    m_active = active;
    for (int i = 0; i < GetSweepCount(); ++i)
        m_sweeps[static_cast<size_t>(i)]->SetVisible(active, i == GetSweepCount() - 1);
    m_activeButton->SetImageIndex(active ? ImageActive : ImageInactive);
    // The bus takes a pointer to changeable data, so it gets a copy and the entry's own id stays
    // out of reach.
    QString id = m_id;
    Broadcast(message::kGraphChangeActive, &id);
}

// Starts at the first sweep when the file row is selected, otherwise behind the selected sweep,
// and skips rows hidden from the list. With sweep 0 selected and sweep 1 hidden, the search starts
// at 1 and selects sweep 2. False means that the file has no selection to step from or no shown
// sweep further down. The old selection is left to the legend, which clears it when Select
// reports.
bool CFileLegendItem::SelectNextSweep()
{
    int start = 0;
    if (!m_selected) {
        const auto selected = std::find_if(m_sweeps.begin(), m_sweeps.end(),
                                           [](const auto& sweep) { return sweep->IsSelected(); });
        if (selected == m_sweeps.end())
            return false;
        start = static_cast<int>(selected - m_sweeps.begin()) + 1;
    }
    for (int i = start; i < GetSweepCount(); ++i) {
        CMeasLegendItem* sweep = m_sweeps[static_cast<size_t>(i)].get();
        if (sweep->IsShownInList()) {
            sweep->Select(true, true);
            return true;
        }
    }
    return false;
}

bool CFileLegendItem::SelectPrevSweep()
{
    // Nothing in this file lies above its own header row.
    if (m_selected)
        return false;
    int last = -1;
    for (int i = GetSweepCount() - 1; i >= 0 && last < 0; --i)
        if (m_sweeps[static_cast<size_t>(i)]->IsSelected())
            last = i;
    // Without a selected sweep last is -1, and with the first one selected it is 0; either way the
    // loop does not run and the answer is false.
    for (int i = last - 1; i >= 0; --i) {
        CMeasLegendItem* sweep = m_sweeps[static_cast<size_t>(i)].get();
        if (sweep->IsShownInList()) {
            sweep->Select(true, true);
            return true;
        }
    }
    return false;
}

// True as well when that sweep is already selected, although Select then reports nothing.
bool CFileLegendItem::SelectLastSweep()
{
    for (int i = GetSweepCount() - 1; i >= 0; --i) {
        CMeasLegendItem* sweep = m_sweeps[static_cast<size_t>(i)].get();
        if (sweep->IsShownInList()) {
            sweep->Select(true, true);
            return true;
        }
    }
    return false;
}

// Returns the name unchanged while it is free; otherwise it counts on from a number in closing
// brackets. If "Run (2)" is taken, the base is "Run" and the next try is "Run (3)"; a taken "Run"
// becomes "Run (1)". Brackets around anything but a number belong to the name, so "Run (x)"
// becomes "Run (x) (1)".
QString CFileLegendItem::GetUniqueSweepName(const QString& name) const
{
    QString base = name;
    int count = 0;
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
    if (name.endsWith(QLatin1Char(')')) && open >= 0 && open < close) {
        bool isNumber = false;
        const int number = name.mid(open + 1, close - open - 1).toInt(&isNumber);
        if (isNumber) {
            count = number;
            base = name.left(open);
            // Only a blank before the bracket belongs to the numbering; any other character is
            // part of the name.
            if (base.endsWith(QLatin1Char(' ')))
                base.chop(1);
        }
    }
    // Compared regardless of case, as the case-insensitive lookups by id and property name do, so
    // "run" blocks "Run".
    const auto taken = [this](const QString& candidate) {
        return std::any_of(m_sweeps.begin(), m_sweeps.end(), [&candidate](const auto& sweep) {
            return sweep->GetName().compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    QString unique = name;
    while (taken(unique)) {
        ++count;
        unique = QStringLiteral("%1 (%2)").arg(base).arg(count);
    }
    return unique;
}

void CFileLegendItem::MoveSweepAfter(CMeasLegendItem* sweep, CMeasLegendItem* anchor)
{
    // Checked before the sweep is taken out, so that a sweep is not left without a place to go
    // back to. Moving a sweep behind itself must stop here too, because the anchor would be gone
    // from the list once taken.
    if (sweep == anchor || GetSweepIndex(anchor) < 0)
        return;
    std::unique_ptr<CMeasLegendItem> taken = TakeSweep(sweep);
    if (taken == nullptr)
        return;
    // The anchor is looked up after the removal, which may have shifted it. Moving A behind C in
    // A, B, C, D leaves B, C, D with the anchor at 1, so A goes in at 2: B, C, A, D.
    m_sweeps.insert(m_sweeps.begin() + GetSweepIndex(anchor) + 1, std::move(taken));
    // The raw pointer is still good here: the list owns the sweep again after the insertion.
    WriteSweepMove(message::kDataZemiMoveAfterSweep, anchor->GetId(), sweep->GetId());
}

void CFileLegendItem::MoveSweepToHead(CMeasLegendItem* sweep)
{
    std::unique_ptr<CMeasLegendItem> taken = TakeSweep(sweep);
    if (taken == nullptr)
        return;
    m_sweeps.insert(m_sweeps.begin(), std::move(taken));
    // The empty anchor id goes with the head message, since there is no sweep to follow.
    WriteSweepMove(message::kDataZemiMoveHeadSweep, QString(), sweep->GetId());
}

void CFileLegendItem::WriteSweepMove(const char* message, const QString& anchorId, const QString& sweepId)
{
    // Capturing by reference works because WriteToStore runs the steps before it returns.
    WriteToStore([&](const QString& transaction) {
        tagSWEEPMOVE_DATA move;
        move.transaction = transaction;
        move.anchorIdent = anchorId;
        move.sweepIdent = sweepId;
        Broadcast(message, &move);
        return true;
    });
}

// Runs the steps between the begin and end messages and commits the file only if they succeed.
// Once a transaction was opened, its end is sent whether or not the steps worked. True requires
// that the transaction opened, a first record was found, the steps agreed and the commit reported
// success.
bool CFileLegendItem::WriteToStore(const std::function<bool(const QString& transaction)>& steps) const
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_id;
    Broadcast(message::kDataBeginTransaction, &transaction);
    // The receiver of the begin message fills in the transaction id; still empty, it means that
    // none was opened, so there is nothing to end.
    if (transaction.transaction.isEmpty())
        return false;
    const QString id = transaction.transaction;
    tagRECORD_DATA record;
    record.transaction = id;
    Broadcast(message::kDataZemiGetFirstRecord, &record);
    // The steps are skipped when the file has no first record, and the transaction is then closed
    // without a commit.
    const bool written = record.found && steps(id);
    Broadcast(message::kDataEndTransaction, &transaction);
    if (!written)
        return false;
    // The commit comes after the end message and names the file, not the transaction.
    tagFILE_DATA file;
    file.fileId = m_id;
    Broadcast(message::kDataCommitFile, &file);
    return file.ok;
}

// --- CMeasLegendItem ---------------------------------------------------------------------------

CMeasLegendItem::CMeasLegendItem(CKLegend* owner, CFileLegendItem* file, const QString& name)
    : CBaseLegendItem(owner)
    , m_file(file)
{
    m_colour = kLegendWhite;
    m_checkButton = AddButton(std::make_unique<CCheckButton>(this));
    // Ticked without notifying: a notice would make the legend lay itself out while this sweep is
    // still being built.
    m_checkButton->SetCheck(true, false);
    m_checkButton->SetBackColour(m_colour);
    m_checkButton->SetTextColour(m_textColour);
    m_settingsButton = AddButton(std::make_unique<CBrowseButton>(this));
    m_readOnlyButton = AddButton(std::make_unique<CIconButton>(this, ImageReadOnly));
    // Shares its place with the settings icon and is added after it, so it covers that icon once
    // shown.
    m_readOnlyButton->SetVisible(false);
    // Last, because it writes the caption into the check button.
    SetName(name);
}

CMeasLegendItem::~CMeasLegendItem()
{
    if (m_owner != nullptr)
        m_owner->EntryGone(this, m_selected);
    // The lists go first: a curve handed back to its graph comes back as a removal request,
    // which must find nothing here any more.
    const std::map<int, std::vector<CKCurve*>> curves = std::move(m_modelCurves);
    m_modelCurves.clear();
    // Walks the local copy, so a RemoveModelCurve call arriving during Release cannot disturb the
    // loop.
    for (const auto& [type, list] : curves)
        for (CKCurve* curve : list)
            curve->Release();
    m_points.clear();
    // Sent at the very end, when curves and points are gone; the message carries a copy of the id.
    QString id = m_id;
    Broadcast(message::kZemiCloseSweep, &id);
}

int CMeasLegendItem::Layout(QPainter* painter, const QRect& client, int y)
{
    // The file passes an empty area for a hidden sweep: it loses its rectangle and takes up no
    // height.
    if (client.isEmpty()) {
        m_rect = QRect();
        return 0;
    }
    m_rect = QRect(client.left(), y, client.width(), kLegendRowHeight);
    m_checkButton->SetRect(QRect(m_rect.left(), m_rect.top(), m_rect.width() - CIconButton::kSize, kLegendRowHeight));
    const int iconLeft = m_rect.left() + m_rect.width() - kLegendIconMargin - CIconButton::kSize;
    m_settingsButton->MoveTo(iconLeft, m_rect.top() + kLegendIconMargin);
    m_readOnlyButton->MoveTo(iconLeft, m_rect.top() + kLegendIconMargin);
    if (painter != nullptr) {
        gdi::fillRect(*painter, m_rect, m_colour);
        // The order matters: the check button may fill its own rectangle, so the row's background
        // goes before it and the frame after it, or the frame's left, top and bottom lines would
        // be painted over.
        DrawButtons(*painter, m_rect);
        painter->setPen(gdi::pen(kLegendBlack));
        DrawFrame(*painter, m_rect);
    }
    return kLegendRowHeight;
}

// Runs after the check button has flipped its state, and also when SetCheck notifies. A left click
// on the read-only icon matches neither branch, so it keeps a read-only sweep from opening its
// settings.
void CMeasLegendItem::OnButtonClick(CBaseLegendButton* button, QPoint)
{
    if (button == m_checkButton)
        ApplyVisibility();
    else if (button == m_settingsButton)
        OpenSettings();
}

void CMeasLegendItem::OnButtonRightClick(CBaseLegendButton* button, QPoint)
{
    if (button == m_checkButton)
        ChangeColor();
    else if (button == m_settingsButton || button == m_readOnlyButton)
        EditProperties();
}

// Reached when no button took the point. The caption counts as the row here, because the check
// button answers hits on its box alone; a click there toggles the selection.
void CMeasLegendItem::OnClick(QPoint)
{
    Select(!m_selected, true);
}

void CMeasLegendItem::OnRightClick(QPoint)
{
    Select(!m_selected, true);
}

void CMeasLegendItem::SetName(const QString& name)
{
    m_name = name;
    PropertiesChanged();
}

QString CMeasLegendItem::GetDisplayText() const
{
    return ZEMITranslateSweep(m_name, m_propertyNames, m_propertyValues);
}

// Keeps the row's caption and the names of its curves on the same text; whatever changes the name
// or the properties has to end here.
void CMeasLegendItem::PropertiesChanged()
{
    const QString text = GetDisplayText();
    m_checkButton->SetText(text);
    ForEachModelCurve([&text](CKCurve& curve) { curve.SetName(text); });
}

void CMeasLegendItem::SetColor(COLORREF colour)
{
    ForEachModelCurve([colour](CKCurve& curve) { curve.SetColour(colour); });
    // The box is also where the colour is stored: GetColor reads it back from there, so it must be
    // set even for a sweep without curves.
    m_checkButton->SetBoxColour(colour);
}

COLORREF CMeasLegendItem::GetColor() const
{
    return m_checkButton->GetBoxColour();
}

void CMeasLegendItem::SetVisible(bool visible, bool notify)
{
    // With notify this already runs ApplyVisibility and a new layout, before the message below
    // goes out.
    m_checkButton->SetCheck(visible, notify);
    // Needed for the call without notify, where ApplyVisibility does not run and the curves would
    // keep their old state.
    ForEachModelCurve([visible](CKCurve& curve) { curve.SetEnabled(visible); });
    tagSWEEPVISIBLE_DATA state;
    state.sweepId = m_id;
    state.visible = visible;
    Broadcast(message::kGraphChangeSweepVisible, &state);
}

bool CMeasLegendItem::IsVisible() const
{
    return m_checkButton->GetCheck();
}

void CMeasLegendItem::ApplyVisibility()
{
    const bool visible = IsVisible();
    ForEachModelCurve([visible](CKCurve& curve) { curve.SetEnabled(visible); });
    if (m_owner != nullptr) {
        m_owner->Relayout();
        m_owner->update();
    }
}

void CMeasLegendItem::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The icon covers the settings icon at the same spot; hiding it again gives the settings icon
    // its clicks back.
    m_readOnlyButton->SetVisible(readOnly);
}

void CMeasLegendItem::SetMeasured(bool measured)
{
    m_measured = measured;
    m_settingsButton->SetImageIndex(measured ? ImageSettingsMeasured : ImageSettings);
}

void CMeasLegendItem::Select(bool selected, bool notify)
{
    const bool changed = selected != m_selected;
    // The old colour is saved only on a real change. A repeated selection would otherwise save the
    // selection blue as the old colour, and deselecting could not bring the row's own colour back.
    if (changed && selected) {
        m_colourBeforeSelection = m_colour;
        m_colour = kLegendSelectedBack;
        m_textColour = kLegendWhite;
    } else if (changed) {
        m_colour = m_colourBeforeSelection;
        m_textColour = kLegendBlack;
    }
    m_selected = selected;
    m_checkButton->SetBackColour(m_colour);
    m_checkButton->SetTextColour(m_textColour);
    // Done even without a change, so curves added since the last call pick up the mark; those that
    // already have it are left alone.
    ForEachModelCurve([selected](CKCurve& curve) {
        if (curve.GetMark() != selected)
            curve.SetMark(selected);
    });
    if (changed && notify && m_owner != nullptr)
        m_owner->SelectItem(this);
}

void CMeasLegendItem::ReservePoints(size_t more)
{
    // Geometric growth still: curves that keep arriving must not reallocate for every one.
    const size_t needed = m_points.size() + more;
    // With 900 points in a capacity of 1000 and 200 more to come, 1100 are needed and at least
    // 2000 are reserved.
    if (needed > m_points.capacity())
        m_points.reserve(std::max(needed, 2 * m_points.capacity()));
}

// Empties the curves but keeps them attached; the sweep's own points in m_points stay.
void CMeasLegendItem::ClearModelCurves()
{
    ForEachModelCurve([](CKCurve& curve) { curve.ClearPoints(); });
}

// Attaches a curve under its type; a null curve is ignored and a repeated one is not listed twice.
// The pointer must stay valid until RemoveModelCurve drops it or the destructor releases it. Only
// the visible state is passed on here, while name, colour and mark stay as the curve has them.
void CMeasLegendItem::AddModelCurve(int curveType, CKCurve* curve)
{
    if (curve == nullptr)
        return;
    std::vector<CKCurve*>& list = m_modelCurves[curveType];
    if (std::find(list.begin(), list.end(), curve) == list.end())
        list.push_back(curve);
    curve->SetEnabled(IsVisible());
}

// Drops the curve from the lists of all types without releasing it; a curve that is not attached
// changes nothing.
void CMeasLegendItem::RemoveModelCurve(CKCurve* curve)
{
    for (auto& [type, list] : m_modelCurves)
        list.erase(std::remove(list.begin(), list.end(), curve), list.end());
}

// Returns a copy, so the caller may attach or remove curves while walking it. An unknown type
// gives an empty list and adds no entry to the map.
std::vector<CKCurve*> CMeasLegendItem::GetModelCurves(int curveType) const
{
    const auto found = m_modelCurves.find(curveType);
    return found != m_modelCurves.end() ? found->second : std::vector<CKCurve*>();
}

int CMeasLegendItem::GetModelCurveCount() const
{
    int count = 0;
    for (const auto& [type, list] : m_modelCurves)
        count += static_cast<int>(list.size());
    return count;
}

// Walks the live lists, so the action must not attach or remove curves of this sweep.
void CMeasLegendItem::ForEachModelCurve(const std::function<void(CKCurve&)>& action) const
{
    for (const auto& [type, list] : m_modelCurves)
        for (CKCurve* curve : list)
            action(*curve);
}

// Overwrites the value of a name that matches regardless of case, keeping the name's first
// spelling, or appends a new pair. Names and values belong together by index.
void CMeasLegendItem::SetProperty(const QString& name, const QString& value)
{
    for (qsizetype i = 0; i < m_propertyNames.size(); ++i) {
        if (m_propertyNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            // SetProperties stores lists of unequal length as they come, so missing values are
            // filled in first: with names A, B, C and the single value 1, setting C to 9 gives 1,
            // an empty text and 9.
            while (m_propertyValues.size() <= i)
                m_propertyValues.append(QString());
            m_propertyValues[i] = value;
            PropertiesChanged();
            return;
        }
    }
    // Padding puts the new value at the same index as its new name instead of at an earlier gap.
    while (m_propertyValues.size() < m_propertyNames.size())
        m_propertyValues.append(QString());
    m_propertyNames.append(name);
    m_propertyValues.append(value);
    PropertiesChanged();
}

QString CMeasLegendItem::GetProperty(const QString& name) const
{
    for (qsizetype i = 0; i < m_propertyNames.size(); ++i)
        if (m_propertyNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_propertyValues.value(i);
    return QString();
}

void CMeasLegendItem::SetProperties(const QStringList& names, const QStringList& values)
{
    m_propertyNames = names;
    m_propertyValues = values;
    PropertiesChanged();
}

void CMeasLegendItem::OpenSettings()
{
    if (m_owner != nullptr)
        m_owner->OpenSweepSettings(m_id, this);
}

// Only sends the present colour along with the request; the record is not read back, and the row
// changes when SetColor is called.
void CMeasLegendItem::ChangeColor()
{
    tagSWEEPCOLOR_DATA colour;
    colour.sweepId = m_id;
    colour.color = GetColor();
    Broadcast(message::kGraphChangeSweepColor, &colour);
}

// Offers the properties for editing and takes the lists back from the same record. The result is
// applied to the sweep and announced pair by pair, then written to the file unless the sweep is
// read-only.
void CMeasLegendItem::EditProperties()
{
    tagCHANGEPROPERTIES_DATA edit;
    edit.sweepId = m_id;
    edit.names = m_propertyNames;
    edit.values = m_propertyValues;
    Broadcast(message::kGraphChangeProperties, &edit);
    // Lists of unequal length pair up to the shorter.
    const qsizetype pairs = std::min(edit.names.size(), edit.values.size());
    // Three names with two values leave two pairs; the third name is dropped here, for the
    // announcements and for the file alike.
    const QStringList names = edit.names.mid(0, pairs);
    const QStringList values = edit.values.mid(0, pairs);
    for (qsizetype i = 0; i < pairs; ++i) {
        SetProperty(names[i], values[i]);
        tagSWEEPPROPERTY_DATA property;
        property.sweepKey = m_id;
        property.name = names[i];
        property.value = values[i];
        Broadcast(message::kGraphSetSweepProperty, &property);
    }
    if (m_owner != nullptr)
        m_owner->update();
    // A read-only sweep shows the new values in the legend, but they do not go to the file.
    if (m_readOnly || m_file == nullptr)
        return;
    m_file->WriteToStore([&](const QString& transaction) {
        tagSWEEPIDENT_DATA find;
        find.transaction = transaction;
        find.ident = m_id;
        find.name = m_name;
        Broadcast(message::kDataZemiFindSweep, &find);
        // False makes WriteToStore end the transaction without committing.
        if (!find.found)
            return false;
        // This record names no sweep, just the transaction, so the find message for the same
        // transaction has to come before it.
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = transaction;
        properties.names = names;
        properties.values = values;
        Broadcast(message::kDataZemiSetSweepProperties, &properties);
        return true;
    });
}
