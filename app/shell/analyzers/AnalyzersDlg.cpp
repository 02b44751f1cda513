/*
 * Shows the analyzers of a caller's record in a checkable grid and writes the checks back on OK.
 * Initialising builds the layout, creates the grid over a hidden placeholder and fills it from the
 * record, so the record has to be set before then. Grid notifications arrive through the event
 * handler and keep the current row and the settings button in step. Row 0 is the header, so the
 * analyzer at index i stands on row i + 1 throughout.
 */
#include "app/shell/analyzers/AnalyzersDlg.h"

#include "analyzer/IBaseAnalyzer.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/settings/Gettext.h"
#include "platform/ControlIds.h"
#include "platform/controls/grid/GridCells.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

constexpr int kAnalyzersDlgWidth = 420;
constexpr int kAnalyzersDlgHeight = 320;

} // namespace

CAnalyzersDlg::CAnalyzersDlg(QWidget* parent)
    : CZmDialog(kTemplate, parent, QStringLiteral("AnalyzersDlg"))
    , m_grid(0, 0, 0, 0)
    , m_placeholder(platform::withControlId(new QLabel(this), kPlaceholderId))
    , m_settings(platform::withControlId(new QPushButton(QStringLiteral("Settings..."), this), kSettingsId))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Analyzers"));
    m_ok->setDefault(true);
    connect(m_settings, &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(kAnalyzersDlgWidth, kAnalyzersDlgHeight);
}

CAnalyzersDlg::~CAnalyzersDlg() = default;

bool CAnalyzersDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    // The grid stands on the placeholder, which keeps the place in the layout.
    m_placeholder->hide();
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6) << item(m_placeholder, lyt::GREEDY)
                                                     << (pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, 6)
                                                         << item(m_settings, lyt::NORESIZE)
                                                         << itemGrowing(lyt::VERTICAL)))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    // The grid has to exist before the layout pass below, which moves it to the placeholder's
    // final place.
    m_grid.Create(m_placeholder->geometry(), this, kGridId);
    UpdateLayout();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Available Analyzers"));
    SetBannerCaption(ZmTranslate("Analyzers are used to analyze data"));
    FillGrid();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CAnalyzersDlg::UpdateLayout()
{
    CZmDialog::UpdateLayout();
    // There is no grid window until Create has run, so an earlier layout pass moves only the other
    // controls.
    if (QWidget* grid = m_grid.GetWnd())
        grid->setGeometry(m_placeholder->geometry());
}

int CAnalyzersDlg::AnalyzerCount() const
{
    // A result of 0 also keeps callers away from the record: their loops and row checks then never
    // reach its arrays.
    if (m_pList == nullptr || m_pList->pActive == nullptr || m_pList->ppAnalyzers == nullptr)
        return 0;
    return std::max(m_pList->nCount, 0);
}

void CAnalyzersDlg::FillGrid()
{
    m_grid.DeleteAllItems();
    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedRowCount(1);
    m_grid.SetListMode(true);
    m_grid.SetSingleRowSelection(true);
    m_grid.SetItemText(0, 1, ZmTranslate("Analyzer:"));
    const int count = AnalyzerCount();
    for (int index = 0; index < count; ++index) {
        IBaseAnalyzer* analyzer = m_pList->ppAnalyzers[index];
        // The new row takes its check from the flag at the same index; a null analyzer still gets
        // a row, with an empty name, so rows and indexes stay aligned.
        const int row = m_grid.InsertRow(QString());
        m_grid.SetCellType<CGridCheckCell>(row, 0);
        if (auto* box = dynamic_cast<CGridCheckCell*>(m_grid.GetCell(row, 0)))
            box->SetChecked(m_pList->pActive[index] != 0);
        m_grid.SetItemText(row, 1, analyzer != nullptr ? analyzer->GetName() : QString());
    }
    // The check column is as wide as the header row is high, and the name column takes the rest.
    m_grid.SetColumnWidth(0, m_grid.GetRowHeight(0));
    m_grid.ExpandColumn(1);
    if (count > 0) {
        m_grid.SelectRow(1);
        m_grid.SetFocusCell(1, 1);
        // The row and the button are set here directly, so the initial state does not depend on a
        // selection notification.
        m_nCurrentRow = 1;
        EnableSettingsFor(1);
    } else {
        m_nCurrentRow = -1;
        m_settings->setEnabled(false);
    }
    if (QWidget* window = m_grid.GetWnd())
        window->update();
}

void CAnalyzersDlg::EnableSettingsFor(int row)
{
    // With three analyzers, row 1 reads index 0 and row 3 index 2, while rows 0 and 4 give null
    // and disable the button.
    IBaseAnalyzer* analyzer = row >= 1 && row <= AnalyzerCount() ? m_pList->ppAnalyzers[row - 1] : nullptr;
    m_settings->setEnabled(analyzer != nullptr && analyzer->HasSettings());
}

void CAnalyzersDlg::OnSelChanged(int row)
{
    m_nCurrentRow = row;
    if (row >= 1)
        EnableSettingsFor(row);
}

void CAnalyzersDlg::OnSettings()
{
    // The stored row can be -1 or the header, because OnSelChanged keeps whatever row it is given.
    if (m_nCurrentRow < 1 || m_nCurrentRow > AnalyzerCount())
        return;
    IBaseAnalyzer* analyzer = m_pList->ppAnalyzers[m_nCurrentRow - 1];
    if (analyzer == nullptr)
        return;
    analyzer->ShowSettings(this);
    // Sent each time ShowSettings returns, whether or not a setting was changed.
    ZEMISendMessage(message::kAnalyzerSettingsChange, nullptr);
}

void CAnalyzersDlg::OnOK()
{
    const int count = AnalyzerCount();
    for (int row = 1; row <= count; ++row) {
        const auto* box = dynamic_cast<const CGridCheckCell*>(m_grid.GetCell(row, 0));
        // A row whose first cell is not a check cell counts as switched off.
        m_pList->pActive[row - 1] = box != nullptr && box->GetChecked() ? 1 : 0;
    }
    CZmDialog::OnOK();
}

bool CAnalyzersDlg::event(QEvent* event)
{
    const GridNotification* note = GridNotification::match(event);
    if (note != nullptr && note->id == kGridId) {
        if (note->code == GRID_SELCHANGED)
            OnSelChanged(note->row);
        // Every notification from this grid ends here, including codes that are not acted on.
        return true;
    }
    return CZmDialog::event(event);
}
