/*
 * Holds two dialogs around graph types: one edits the description and type of a single graph, the
 * other lists the registered types. Both take their start values through setters before the run
 * and give the result through getters afterwards. They get their data by sending a bus message
 * with the address of a local variable and reading it as soon as the call returns. The first
 * changes its stored values on OK only, while the second follows the selected row at once.
 */
#include "app/setup/graphdlg/GraphTypeDlg.h"

#include "app/setup/graphdlg/ListGrid.h"
#include "app/setup/models/ModelMath.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/Gettext.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// The number the type text stands for when asking for the type list: -1 for no text.
int graphTypeAsked(const QString& typeText)
{
    return typeText.isEmpty() ? -1 : ZmLeadingInteger(typeText);
}

} // namespace

// ---- the graph's properties ----

ZEMI_BEGIN_SUBMAP(CGraphTypeDlg)
ZEMI_END_SUBMAP()

CGraphTypeDlg::CGraphTypeDlg(QWidget* parent)
    : DataClientWindow<CZmDialog>(kTemplateId, parent, QStringLiteral("GraphTypeDlg"))
    , m_descriptionEdit(new QLineEdit(this))
    , m_typeEdit(new QLineEdit(this))
    , m_selectType(platform::withControlId(new QPushButton(QStringLiteral("..."), this), kSelectType))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Graph type"));
    m_descriptionEdit->setObjectName(platform::controlName(kDescriptionEdit));
    m_typeEdit->setObjectName(platform::controlName(kTypeEdit));
    m_ok->setDefault(true);
    // Both edits lead to the same handler because the OK button depends on the two texts together.
    connect(m_descriptionEdit, &QLineEdit::textChanged, this, [this] { OnEditChange(); });
    connect(m_typeEdit, &QLineEdit::textChanged, this, [this] { OnEditChange(); });
    connect(m_selectType, &QPushButton::clicked, this, [this] { OnSelectType(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 190);
}

CGraphTypeDlg::~CGraphTypeDlg() = default;

bool CGraphTypeDlg::OnInitDialog()
{
    ZEMISubscribe(this);
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Graph type properties"));
    SetBannerCaption(ZmTranslate("Enter a description and specify graph type"));

    auto* descriptionLabel = new QLabel(QStringLiteral("Description:"), this);
    auto* typeLabel = new QLabel(QStringLiteral("Graph type:"), this);
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << item(descriptionLabel, lyt::NORESIZE) << item(m_descriptionEdit, lyt::FIXED_HEIGHT))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << item(typeLabel, lyt::NORESIZE) << item(m_typeEdit, lyt::FIXED_HEIGHT)
            << item(m_selectType, lyt::NORESIZE))
        << itemGrowing(lyt::VERTICAL)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();

    // Filling the edits fires textChanged, so OnEditChange already runs here, the first time with
    // the type edit not yet filled.
    m_descriptionEdit->setText(m_description);
    m_typeEdit->setText(m_typeText);
    // Setting an edit to the text it already holds reports no change; the button state is
    // settled here for the empty presets.
    OnEditChange();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CGraphTypeDlg::OnEditChange()
{
    // Only presence is tested; the type text is not parsed here.
    m_ok->setEnabled(!m_descriptionEdit->text().isEmpty() && !m_typeEdit->text().isEmpty());
}

void CGraphTypeDlg::OnSelectType()
{
    // The variable carries the question and the answer: it goes out as the current type, and
    // whoever answers the message may overwrite it.
    int type = graphTypeAsked(m_typeEdit->text());
    ZEMISendMessage(message::kGraphSelectGraphType, &type);
    // With an empty edit and no answer the value is still -1 and the edit stays empty. Otherwise
    // the number is written back as plain decimal text, which also updates the OK button through
    // textChanged.
    if (type != -1)
        m_typeEdit->setText(QString::number(type));
}

void CGraphTypeDlg::OnOK()
{
    const QString description = m_descriptionEdit->text();
    const QString typeText = m_typeEdit->text();
    // Repeats the button's condition for an accept that comes by another way. Returning before the
    // base call leaves the stored values as they were.
    if (description.isEmpty() || typeText.isEmpty())
        return;
    // Stored only now, so after Cancel the getters still give the values set before the run.
    m_description = description;
    m_typeText = typeText;
    CZmDialog::OnOK();
}

// ---- the registered graph types ----

ZEMI_BEGIN_SUBMAP(CGraphTypesDlg)
ZEMI_END_SUBMAP()

CGraphTypesDlg::CGraphTypesDlg(QWidget* parent)
    : DataClientWindow<CZmDialog>(kTemplateId, parent, QStringLiteral("GraphTypesDlg"))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Graph types"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The empty rectangle is only a start; the layout made in OnInitDialog sizes the grid. The id
    // is what list_grid::IsReportOf later compares to recognise this grid's reports.
    m_grid.Create(QRect(), this, list_grid::kGridId);
    resize(560, 320);
}

CGraphTypesDlg::~CGraphTypesDlg() = default;

bool CGraphTypesDlg::OnInitDialog()
{
    ZEMISubscribe(this);
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Available/Registered Graph types"));
    SetBannerCaption(ZmTranslate("List of all graph types registered from selected models"));
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight) << item(m_grid.GetWnd(), lyt::GREEDY)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
    FillTypes();
    m_grid.GetWnd()->setFocus();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CGraphTypesDlg::FillTypes()
{
    // Clears the rows first, so filling again does not add to an earlier list.
    list_grid::ResetListGrid(m_grid, {QStringLiteral("Type:"), QStringLiteral("Unit(s):"), QStringLiteral("Module(s):")});
    QList<tagGRAPHTYPE_DATA*> registered;
    // The list starts empty and stays so if nobody answers, which leaves just the header row.
    ZEMISendMessage(message::kGraphTypeRegister, &registered);
    int presetRow = -1;
    // The const view keeps the loop from detaching the list, which would copy it if it were
    // shared.
    for (tagGRAPHTYPE_DATA* record : std::as_const(registered)) {
        // The records are handed over to this dialog: each one is freed once its row is made.
        const std::unique_ptr<tagGRAPHTYPE_DATA> owned(record);
        if (owned == nullptr)
            continue;
        const QString typeText = QString::number(owned->type);
        const int row = m_grid.InsertRow(typeText);
        // Several units share one cell: the units V and A show as "V, A".
        m_grid.SetItemText(row, 1, owned->units.join(QStringLiteral(", ")));
        m_grid.SetItemText(row, 2, owned->modelNames.join(QStringLiteral(", ")));
        // The comparison is between texts, not numbers: a preset of "7" finds type 7, but "07"
        // does not. If a type comes twice, the later row is the one selected.
        if (typeText.compare(m_selectedType, Qt::CaseInsensitive) == 0)
            presetRow = row;
    }
    // The fixed widths matter for the two text columns; the type column starts at 0 and is left to
    // ExpandColumn.
    m_grid.SetColumnWidth(0, kTypeColumnWidth);
    m_grid.SetColumnWidth(1, kTextColumnWidth);
    m_grid.SetColumnWidth(2, kTextColumnWidth);
    m_grid.ExpandColumn(0);
    // Row 0 is the header, so a data row is at least 1, and -1 means that the preset was not
    // found. In that case no row is selected here and m_selectedType keeps the preset.
    if (presetRow > 0) {
        m_grid.SelectRow(presetRow);
        m_grid.SetFocusCell(presetRow, 0);
    }
    if (QWidget* window = m_grid.GetWnd())
        window->update();
}

void CGraphTypesDlg::OnTypeSelChanged(int row)
{
    if (row < 0)
        return;
    // Written at each selection rather than in OnOK, so after Cancel the getter gives the last
    // selected type too. A caller has to look at how the dialog ended before using it.
    m_selectedType = m_grid.GetItemText(row, 0);
}

bool CGraphTypesDlg::event(QEvent* event)
{
    // Reports of the grid end here whatever their kind, even those that change nothing; other
    // events go on to the base class.
    if (list_grid::IsReportOf(m_grid, event)) {
        if (const int row = list_grid::SelectedRowOf(m_grid, event); row >= 0)
            OnTypeSelChanged(row);
        return true;
    }
    return DataClientWindow<CZmDialog>::event(event);
}
