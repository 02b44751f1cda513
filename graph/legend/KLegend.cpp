/*
 * Keeps a scrollable list of file entries, each with its sweep rows, and turns mouse, wheel and
 * command input into selecting, dragging and closing. The layout pass refreshes the rectangles
 * that hit tests read, so LayoutEntries comes before a test whose rows may have moved. A change of
 * selection is settled in SelectItem, which brings the marks of the files in line and then
 * announces the result through Broadcast. The pointers to the selected and measuring entries own
 * nothing; EntryGone clears them when an entry leaves.
 */
#include "graph/legend/KLegend.h"
#include "platform/ControlIds.h"

#include "common/bus/IZEMIComDataManager.h"
#include "common/bus/ZEMIBusGuard.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/ZemiMessages.h"
#include "graph/legend/DragMeasItemWnd.h"
#include "graph/legend/LegendItems.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cstdlib>

namespace {

bool isMeasuringSweepId(const QString& id)
{
    // Asked for every point that arrives: compared in place, without a copy of the placeholder.
    // The placeholder holds no letter, so only the same text matches it whatever the case.
    return id == QStringView(kMeasuringSweepId);
}

} // namespace

CKLegend::CKLegend(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(platform::controlName(kControlId));
    setWindowTitle(QStringLiteral("LegendName"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
    m_font = QFont(QLatin1String(platform::kPictureFontFamily));
    m_font.setPixelSize(16);
    m_scroller.AttachWnd(this);
}

CKLegend::~CKLegend()
{
    // The drag window holds a bare pointer to a sweep, so it goes before the entries do. The
    // entries, which were given a pointer to this legend, are then cleared while its members still
    // exist.
    EndDrag();
    m_closedEntries.clear();
    m_entries.clear();
    m_scroller.AttachWnd(nullptr);
}

void CKLegend::SetDataManager(IZEMIComDataManager* dataManager)
{
    m_bus = dataManager != nullptr ? dataManager->GetBusGuard() : nullptr;
}

bool CKLegend::Broadcast(const char* name, void* data, int param) const
{
    // The use object is tested first, so nothing is sent when the bus cannot be used and the
    // result is false. Callers often pass the address of a local variable, which is valid only
    // until they return.
    const ZEMIBusUse use(m_bus);
    return use && use->SendMessageW(QString::fromLatin1(name), param, data, nullptr, -1);
}

void CKLegend::LoadImages()
{
    // A fresh list replaces the old one, so loading again does not append the pictures a second
    // time.
    m_smallImages = CLegendImageList(QSize(14, 14));
    for (int id : {156, 157, 150, 155, 158, 154, 147, 149, 151, 235})
        m_smallImages.AddBitmap(id);
    m_largeImages = CLegendImageList(QSize(50, 40));
    for (int id : {159, 152, 160, 153})
        m_largeImages.AddBitmap(id);
}

void CKLegend::SetLegendFont(const QFont& font)
{
    m_font = font;
    update();
}

// --- Entries and lookups -----------------------------------------------------------------------

QString CKLegend::AddFile(const QString& path)
{
    m_entries.push_back(std::make_unique<CFileLegendItem>(this, path));
    update();
    return m_entries.back()->GetId();
}

CFileLegendItem* CKLegend::FindFile(const QString& id) const
{
    for (const auto& file : m_entries)
        if (file->GetId().compare(id, Qt::CaseInsensitive) == 0)
            return file.get();
    return nullptr;
}

CFileLegendItem* CKLegend::FindFileBySweep(const QString& id) const
{
    // The placeholder id is answered from the stored pointer without a search, and gives null
    // while that pointer is clear.
    if (isMeasuringSweepId(id))
        return m_measuringFile;
    for (const auto& file : m_entries)
        if (file->FindSweep(id) != nullptr)
            return file.get();
    return nullptr;
}

// An exact match in a later file beats a match in other letters in an earlier one: if the first
// file holds "ab" and the second "AB", asking for "AB" gives the sweep of the second.
CMeasLegendItem* CKLegend::FindSweep(const QString& id) const
{
    if (isMeasuringSweepId(id))
        return m_measuringSweep;
    // Every file for the id as it was handed out before any for the same id in other letters:
    // the points of a file opened after others name its sweeps exactly.
    for (const auto& file : m_entries)
        if (CMeasLegendItem* sweep = file->FindSweepWithExactId(id))
            return sweep;
    for (const auto& file : m_entries)
        if (CMeasLegendItem* sweep = file->FindSweepIgnoringCase(id))
            return sweep;
    return nullptr;
}

CFileLegendItem* CKLegend::FindFileByPath(const QString& path) const
{
    for (const auto& file : m_entries)
        if (file->GetPath().compare(path, Qt::CaseInsensitive) == 0)
            return file.get();
    return nullptr;
}

CMeasLegendItem* CKLegend::FindSweepByFilePath(const QString& path) const
{
    // A file without sweeps is passed over and does not end the search, so a later entry with the
    // same path can still supply its first sweep.
    for (const auto& file : m_entries)
        if (file->GetPath().compare(path, Qt::CaseInsensitive) == 0 && file->GetSweepCount() > 0)
            return file->GetSweep(0);
    return nullptr;
}

int CKLegend::FileIndex(const CFileLegendItem* file) const
{
    // Only addresses are compared and the pointer is never followed; null gives -1.
    for (int i = 0; i < FileCount(); ++i)
        if (file != nullptr && m_entries[static_cast<size_t>(i)].get() == file)
            return i;
    return -1;
}

int CKLegend::SweepIndex(int fileIndex, const CMeasLegendItem* sweep) const
{
    const CFileLegendItem* file = GetFile(fileIndex);
    return file != nullptr ? file->GetSweepIndex(sweep) : -1;
}

// Turns an index outside the list into null. Callers rely on this to pass on the -1 of
// EntryIndexAt, FileIndex or CurrentFileIndex and test only the pointer.
CFileLegendItem* CKLegend::GetFile(int index) const
{
    return index >= 0 && index < FileCount() ? m_entries[static_cast<size_t>(index)].get() : nullptr;
}

CMeasLegendItem* CKLegend::GetSweep(int fileIndex, int sweepIndex) const
{
    const CFileLegendItem* file = GetFile(fileIndex);
    return file != nullptr ? file->GetSweep(sweepIndex) : nullptr;
}

// Drops the references the legend keeps to an entry that is leaving. The drag ends first, because
// its window draws from the entry. The caller says whether the entry was a selected sweep, so the
// count can be lowered without going through the files again.
void CKLegend::EntryGone(const CBaseLegendItem* entry, bool wasSelectedSweep)
{
    if (m_dragWindow != nullptr && m_dragWindow->GetSweep() == entry)
        EndDrag();
    if (m_selectedSweep == entry)
        m_selectedSweep = nullptr;
    if (m_measuringSweep == entry)
        m_measuringSweep = nullptr;
    if (m_selectedFile == entry)
        m_selectedFile = nullptr;
    if (m_measuringFile == entry)
        m_measuringFile = nullptr;
    if (wasSelectedSweep && m_selectedSweepCount > 0)
        --m_selectedSweepCount;
}

// --- Closing and removing ----------------------------------------------------------------------

bool CKLegend::CloseFile(int index)
{
    // The order matters to listeners: kZemiClosingFile goes out while the entry is still in the
    // list, kZemiCloseFile after it has left. A lookup by id or path can therefore still find the
    // entry during the first message but not during the second.
    CFileLegendItem* file = GetFile(index);
    if (file == nullptr) {
        QString none;
        Broadcast(message::kGraphFailedCloseFile, &none);
        return false;
    }
    // A file that holds the sweep being measured stays open. The failure message then carries its
    // path, whereas an index without a file sends an empty text.
    if (m_measuringSweep != nullptr && file->GetSweepIndex(m_measuringSweep) >= 0) {
        QString path = file->GetPath();
        Broadcast(message::kGraphFailedCloseFile, &path);
        return false;
    }
    // The selection lets go before RemoveAllSweeps, while both pointers still lead to live
    // entries.
    if (file == m_selectedFile) {
        if (m_selectedSweep != nullptr && m_selectedSweep->GetFile() == file) {
            m_selectedSweep->Select(false, true);
            m_selectedSweep = nullptr;
        }
        file->Select(false, false);
        file->SetHoldsSelection(false);
        m_selectedFile = nullptr;
    }
    file->RemoveAllSweeps();
    QString path = file->GetPath();
    Broadcast(message::kZemiClosingFile, &path, -1);
    Broadcast(message::kGraphRepaint, nullptr, -1);
    // Copied now, because the entry may be destroyed before the last message needs its id.
    QString id = file->GetId();
    std::unique_ptr<CFileLegendItem> closed = std::move(m_entries[static_cast<size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    EntryGone(closed.get(), false);
    // The click handler of this very entry may have led here, and destroying the entry would pull
    // the object away under it. It is parked instead until HandleClick has got control back.
    if (m_handlingClick)
        m_closedEntries.push_back(std::move(closed));
    else
        closed.reset();
    Broadcast(message::kZemiCloseFile, &id, -1);
    m_selectedFileIndex = 0;
    update();
    return true;
}

bool CKLegend::RemoveSweep(int fileIndex, int sweepIndex, const QString& sweepId, bool save)
{
    // The two indices choose the row; sweepId only goes into the save message and is not compared
    // with the row's own id.
    CFileLegendItem* file = GetFile(fileIndex);
    if (file == nullptr || file->GetSweep(sweepIndex) == nullptr)
        return false;
    // Sent before the removal, so the sweep is still in its file when the message goes out.
    if (save) {
        QString id = sweepId;
        Broadcast(message::kZemiSaveRemovedSweep, &id);
    }
    file->RemoveSweep(sweepIndex);
    update();
    return true;
}

// --- Selection ---------------------------------------------------------------------------------

void CKLegend::CountSelectedSweeps()
{
    m_selectedSweepCount = 0;
    for (const auto& file : m_entries)
        m_selectedSweepCount += file->GetSelectedSweepCount();
}

// Brings the legend in line with a row that was just clicked or marked. For a sweep it reads the
// mark the sweep carries now and does not set it. The other files are cleared first, then the
// row's own file is settled, and the messages go out last.
void CKLegend::SelectItem(CBaseLegendItem* entry)
{
    if (entry == nullptr)
        return;
    auto* sweep = dynamic_cast<CMeasLegendItem*>(entry);
    CFileLegendItem* file = sweep != nullptr ? sweep->GetFile() : dynamic_cast<CFileLegendItem*>(entry);
    m_selectedFile = file;
    m_selectedSweep = sweep;
    // A sweep clears the other files even when it was itself just deselected; a file row does so
    // only while it is selected or holds a selection.
    if (file != nullptr && (file->IsSelected() || file->HoldsSelection() || sweep != nullptr)) {
        for (const auto& other : m_entries) {
            if (other.get() == file)
                continue;
            // A file row or a sweep is the one selection: every other file lets go of its own.
            if (other->IsSelected() || other->HoldsSelection()) {
                other->DeselectSweeps();
                other->Select(false, false);
                other->SetHoldsSelection(false);
            }
        }
    }
    // Picking the file row takes the selection over from the file's sweeps: they lose their marks
    // and the row gets its own.
    if (file != nullptr && sweep == nullptr && file->GetSelectedSweepCount() > 0) {
        file->DeselectSweeps();
        file->Select(true, false);
    }
    if (sweep != nullptr && file != nullptr) {
        if (sweep->IsSelected()) {
            // At most the maximum of sweeps is selected (one): the others go, without
            // notification.
            CountSelectedSweeps();
            if (m_selectedSweepCount > m_maxSelectedSweeps)
                for (const auto& other : m_entries)
                    other->DeselectSweeps(sweep);
            file->SetHoldsSelection(true);
        } else {
            // The sweep was just deselected. Its file goes on holding the selection while another
            // of its sweeps is selected; otherwise the mark falls back to the file row.
            if (file->GetSelectedSweepCount() > 0)
                file->SetHoldsSelection(true);
            else
                file->Select(true, false);
            m_selectedSweep = nullptr;
        }
    }
    // Counted again, since the steps above may have removed marks after the first count.
    CountSelectedSweeps();
    if (file != nullptr) {
        // Sent once the marks are settled, so a listener reads the selection as it now stands.
        tagFILESELECTED_DATA selected;
        // When the file is neither selected nor holding a selection, the record goes out as it was
        // constructed.
        if (file->IsSelected() || file->HoldsSelection()) {
            selected.fileId = file->GetId();
            selected.path = file->GetPath();
        }
        Broadcast(message::kGraphFileSelected, &selected);
    }
    // The data tells whether a sweep is selected and the parameter whether that sweep is a
    // measured one; without a sweep both are 0.
    int sweepSelected = m_selectedSweep != nullptr ? 1 : 0;
    Broadcast(message::kGraphSweepSelected, &sweepSelected,
              m_selectedSweep != nullptr && m_selectedSweep->IsMeasured() ? 1 : 0);
    m_selectedFileIndex = FileIndex(file);
    update();
}

void CKLegend::SelectFileById(const QString& id)
{
    if (CFileLegendItem* file = FindFile(id))
        SelectFileRow(file);
}

void CKLegend::SelectFileRow(CFileLegendItem* file)
{
    // A row that already has its mark goes straight to SelectItem, which clears the other files
    // and sends the messages again.
    if (file->IsSelected())
        SelectItem(file);
    else
        file->Select(true, true);
}

// Gives the first file that is selected or holds a selection. On -1 the four Move methods start at
// the first file's row, if there is one.
int CKLegend::CurrentFileIndex() const
{
    for (int i = 0; i < FileCount(); ++i) {
        const CFileLegendItem& file = *m_entries[static_cast<size_t>(i)];
        if (file.IsSelected() || file.HoldsSelection())
            return i;
    }
    return -1;
}

// --- Navigation --------------------------------------------------------------------------------

void CKLegend::MoveNextFile()
{
    // With three files and nothing selected, repeated calls go to index 0, 1 and 2; the next call
    // returns before FinishMove, so nothing is repainted.
    const int current = CurrentFileIndex();
    if (current < 0 && FileCount() > 0)
        SelectFileRow(GetFile(0));
    else if (current >= 0 && current + 1 < FileCount())
        SelectFileRow(GetFile(current + 1));
    else
        return;
    FinishMove();
}

void CKLegend::MovePrevFile()
{
    // A file that holds a selection is left by way of its own row: that row is selected first, and
    // the file before it is reached only from there.
    const int current = CurrentFileIndex();
    if (current < 0 && FileCount() > 0)
        SelectFileRow(GetFile(0));
    else if (current >= 0 && GetFile(current)->HoldsSelection())
        SelectFileRow(GetFile(current));
    else if (current > 0)
        SelectFileRow(GetFile(current - 1));
    else
        return;
    FinishMove();
}

void CKLegend::MoveNextSweep()
{
    // When the current file has no further sweep to select, the next stop is the following file's
    // row and not its first sweep. After the last file nothing moves.
    const int current = CurrentFileIndex();
    if (current < 0) {
        if (FileCount() == 0)
            return;
        SelectFileRow(GetFile(0));
    } else if (!GetFile(current)->SelectNextSweep()) {
        if (current + 1 >= FileCount())
            return;
        SelectFileRow(GetFile(current + 1));
    }
    FinishMove();
}

void CKLegend::MovePrevSweep()
{
    // Runs the other way: from a file's row to the last sweep of the file before, or to that
    // file's row if no sweep could be selected. From the first sweep it goes up to the file's own
    // row.
    const int current = CurrentFileIndex();
    if (current < 0) {
        if (FileCount() == 0)
            return;
        SelectFileRow(GetFile(0));
    } else if (CFileLegendItem* file = GetFile(current); file->IsSelected()) {
        if (current == 0)
            return;
        CFileLegendItem* previous = GetFile(current - 1);
        if (!previous->SelectLastSweep())
            SelectFileRow(previous);
    } else if (!file->SelectPrevSweep()) {
        SelectFileRow(file);
    }
    FinishMove();
}

void CKLegend::FinishMove()
{
    // Reads the selection as the move has left it, so this has to run after the new row is
    // selected.
    const int fileIndex = FileIndex(m_selectedFile);
    EnsureVisible(fileIndex, fileIndex >= 0 ? SweepIndex(fileIndex, m_selectedSweep) : -1);
    Broadcast(message::kGraphRepaint, nullptr, -1);
    RepaintParent();
    update();
}

void CKLegend::RepaintParent()
{
    if (QWidget* parent = parentWidget())
        parent->update();
}

void CKLegend::EnsureVisible(int fileIndex, int sweepIndex)
{
    const CFileLegendItem* file = GetFile(fileIndex);
    if (file == nullptr)
        return;
    LayoutEntries();
    // A file's rectangle covers its sweeps too, so only its top row height is used here. A sweep
    // that is not shown in the list falls back on this file row.
    QRect row(file->GetRect().topLeft(), QSize(file->GetRect().width(), kLegendRowHeight));
    if (const CMeasLegendItem* sweep = file->GetSweep(sweepIndex); sweep != nullptr && sweep->IsShownInList())
        row = sweep->GetRect();
    const QRect view = contentsRect();
    // Scrolls no further than needed, and never so far down that the row's top leaves the view. In
    // a view from 0 to 99, a row from 90 to 109 scrolls by min(10, 90) = 10; one from 90 to 289
    // scrolls by min(190, 90) = 90.
    if (row.top() < view.top())
        m_scroller.ScrollVAmount(row.top() - view.top());
    else if (row.bottom() > view.bottom())
        m_scroller.ScrollVAmount(std::min(row.bottom() - view.bottom(), row.top() - view.top()));
}

void CKLegend::Relayout()
{
    Broadcast(message::kGraphUpdateModelVis, nullptr);
    int visibleMeasured = 0;
    for (const auto& file : m_entries)
        for (int i = 0; i < file->GetSweepCount(); ++i)
            if (file->GetSweep(i)->IsVisible() && file->GetSweep(i)->IsMeasured())
                ++visibleMeasured;
    Broadcast(message::kGraphVisibleCurveCount, &visibleMeasured);
    update();
}

void CKLegend::OpenSweepSettings(const QString& sweepId, const CMeasLegendItem* entry)
{
    QString id = sweepId;
    // The parameter is 1 only for the sweep being measured. The null test keeps it 0 when there is
    // neither an entry nor a measuring sweep.
    Broadcast(message::kZemiModSettings, &id, entry != nullptr && entry == m_measuringSweep ? 1 : 0);
}

// --- Layout and painting -----------------------------------------------------------------------

int CKLegend::LayoutAndDraw(QPainter* painter)
{
    // Serves measuring and painting alike, so hit tests and pictures share one geometry; with a
    // null painter nothing is drawn. With the client top at 0 and a scroll position of 30, the
    // first file starts at y = -30. The returned total does not depend on the scroll position.
    const QRect client = contentsRect();
    int y = client.top() - m_scroller.GetScrollPos();
    int total = 0;
    for (const auto& file : m_entries) {
        const int height = file->Layout(painter, client, y);
        if (painter != nullptr)
            file->DrawButtons(*painter, file->GetRect());
        y += height;
        total += height;
    }
    // Drawn after the entries, so that no row is painted over the mark.
    if (painter != nullptr && m_dragging && m_dropAllowed)
        if (CFileLegendItem* file = GetFile(m_drop.file))
            file->DrawDropMark(*painter, m_drop.sweep);
    return total;
}

int CKLegend::LayoutEntries()
{
    const int total = LayoutAndDraw(nullptr);
    m_scroller.SetDisplaySize(contentsRect().width(), total);
    return total;
}

void CKLegend::paintEvent(QPaintEvent*)
{
    // The widget is marked as painting itself fully, so the white picture covers all of it.
    // Copying the finished picture in one step avoids flicker.
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    gdi::setPixelExact(painter);
    painter.setFont(m_font);
    const int total = LayoutAndDraw(&painter);
    painter.end();
    QPainter(this).drawImage(0, 0, picture);
    // The total height is known only once the entries have been laid out.
    m_scroller.SetDisplaySize(contentsRect().width(), total);
}

void CKLegend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroller.OnSize();
}

void CKLegend::wheelEvent(QWheelEvent* event)
{
    m_scroller.OnMouseWheel(event);
}

// --- Mouse -------------------------------------------------------------------------------------

int CKLegend::EntryIndexAt(QPoint point) const
{
    // A file's rectangle includes its sweeps, so a point on a sweep gives the index of the file
    // that owns it.
    for (int i = 0; i < FileCount(); ++i)
        if (m_entries[static_cast<size_t>(i)]->GetRect().contains(point))
            return i;
    return -1;
}

// Keeps files closed by the click alive until the click has returned, then destroys them. Calls
// must not nest: the inner one would clear the flag and the parked entries while the outer handler
// is still running.
void CKLegend::HandleClick(const std::function<void()>& click)
{
    m_handlingClick = true;
    click();
    m_handlingClick = false;
    m_closedEntries.clear();
}

void CKLegend::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    if (event->button() != Qt::LeftButton)
        return;
    LayoutEntries();
    // Only a press on an entry arms a drag; moves after a press on the empty area start none.
    if (EntryIndexAt(point) >= 0) {
        m_downPoint = point;
        m_buttonDown = true;
    }
}

void CKLegend::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    // The mouse has to move by more than the threshold in one direction. The drag starts from the
    // press point, so it picks up the row that was pressed even if the mouse has already left it.
    if (m_buttonDown && !m_dragging
        && (std::abs(point.x() - m_downPoint.x()) > kDragThreshold
            || std::abs(point.y() - m_downPoint.y()) > kDragThreshold))
        StartDrag(m_downPoint);
    if (m_dragging)
        FollowDrag(point);
}

void CKLegend::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    LayoutEntries();
    if (event->button() == Qt::RightButton) {
        if (CFileLegendItem* file = GetFile(EntryIndexAt(point)))
            HandleClick([file, point] { file->OnRButtonUp(point); });
        Broadcast(message::kGraphRepaint, nullptr, -1);
        RepaintParent();
        update();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragging) {
        // Followed once more, so that the target comes from the point of release and not from the
        // last move.
        FollowDrag(point);
        // A release over another file ends the drag there, moving nothing.
        if (m_dropAllowed)
            Drop();
        EndDrag();
        return;
    }
    // Cleared before the handler runs, so a mouse move arriving during the click cannot start a
    // drag.
    ResetMouseState();
    if (CFileLegendItem* file = GetFile(EntryIndexAt(point))) {
        HandleClick([file, point] { file->OnLButtonUp(point); });
        // The click may have closed the file and shifted the indices, so the position is looked up
        // again from the selection and the local pointer is not used any more.
        const int fileIndex = FileIndex(m_selectedFile);
        EnsureVisible(fileIndex, SweepIndex(fileIndex, m_selectedSweep));
        Broadcast(message::kGraphRepaint, nullptr, -1);
        RepaintParent();
        update();
    }
}

void CKLegend::StartDrag(QPoint point)
{
    m_dragging = true;
    setCursor(Qt::CrossCursor);
    m_drag.file = EntryIndexAt(point);
    const CFileLegendItem* file = GetFile(m_drag.file);
    m_drag.sweep = file != nullptr ? file->SweepIndexAt(point) : -1;
    // A drag from a file's own row finds no sweep and gets no window. The window has no parent, so
    // EndDrag has to delete it.
    if (CMeasLegendItem* sweep = file != nullptr ? file->GetSweep(m_drag.sweep) : nullptr) {
        m_dragWindow = new CKDragMeasItemWnd(sweep, m_font);
        m_dragWindow->resize(sweep->GetRect().size());
    }
}

void CKLegend::FollowDrag(QPoint point)
{
    const int over = EntryIndexAt(point);
    // Sweeps move only within their own file. Over anything else m_drop keeps its last value, so
    // m_dropAllowed has to be tested before m_drop is read.
    m_dropAllowed = over >= 0 && over == m_drag.file;
    if (m_dropAllowed) {
        m_drop.file = over;
        m_drop.sweep = GetFile(over)->SweepIndexAt(point);
    }
    update();
    if (m_dragWindow != nullptr) {
        m_dragWindow->move(mapToGlobal(point) + QPoint(0, kDragWindowOffset));
        m_dragWindow->show();
    }
}

void CKLegend::Drop()
{
    CFileLegendItem* file = GetFile(m_drag.file);
    CMeasLegendItem* sweep = file != nullptr ? file->GetSweep(m_drag.sweep) : nullptr;
    // A drag that started on the file's own row moves nothing, nor does a drop on the row itself.
    if (sweep == nullptr || m_drop.sweep == m_drag.sweep)
        return;
    // A target of -1 is the file's own row and puts the sweep first. Otherwise it lands behind the
    // row under the mouse: with A, B, C, dropping A on B gives B, A, C.
    if (m_drop.sweep == -1)
        file->MoveSweepToHead(sweep);
    else
        file->MoveSweepAfter(sweep, file->GetSweep(m_drop.sweep));
    update();
}

// Also runs when no drag is on, as from the destructor; deleting a null window does nothing then.
void CKLegend::EndDrag()
{
    if (m_dragging)
        setCursor(Qt::ArrowCursor);
    delete m_dragWindow.data();
    ResetMouseState();
    update();
}

// Forgets the press and the drag but leaves the drag window alone, so a running drag has to end
// through EndDrag.
void CKLegend::ResetMouseState()
{
    m_buttonDown = false;
    m_dragging = false;
    m_downPoint = QPoint(-66, -66);
    m_drag = Position();
    m_dropAllowed = false;
    m_drop = Position();
}

void CKLegend::OnCommand(int commandId)
{
    if (commandId != kCloseFileCommand)
        return;
    // The command brings no position, so it applies to the file under the last mouse point. Over
    // no entry the index is -1, which CloseFile answers with its failure message.
    LayoutEntries();
    CloseFile(EntryIndexAt(m_lastMousePoint));
}
