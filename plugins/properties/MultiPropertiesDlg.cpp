/*
 * Builds a dialog that lists the names of a request beside a property grid, with a drop-down list
 * and two buttons under the grid. The constructor creates the controls and connects OK and Cancel;
 * OnInitDialog then fills the list, arranges the panes and translates the texts. OnSize fits the
 * list's single column to the list's width. The request is only read.
 */
#include "plugins/properties/MultiPropertiesDlg.h"

#include "common/messages/PropertyMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/ControlIds.h"
#include "platform/controls/grid/PropertyGridCtrl.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

// The request is kept by reference, not copied, so it must live at least until OnInitDialog has
// read its names.
CMultiPropertiesDlg::CMultiPropertiesDlg(const tagMULTIPROPERTIES_DATA& request, QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("MultiPropertiesDlg"))
    , m_request(request)
    , m_names(platform::withControlId(new QTreeWidget(this), kNames))
    , m_group(platform::withControlId(new QGroupBox(QStringLiteral("Common Properties"), this), kCommonGroup))
    , m_grid(new CPropertyGridCtrl(this))
    , m_declaredNames(platform::withControlId(new QComboBox(this), kDeclaredNames))
    , m_insert(platform::withControlId(new QPushButton(QStringLiteral("Insert"), this), kInsert))
    , m_edit(platform::withControlId(new QPushButton(QStringLiteral("Edit"), this), kEdit))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Multiproperties"));
    m_grid->setObjectName(QStringLiteral("propertyGrid"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 400);
}

bool CMultiPropertiesDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(GetZmIcon());
    SetBannerTitle(ZmTranslate("Multiproperties"));
    SetBannerCaption(ZmTranslate("Manage the multi properties."));
    // The names have no children, so the tree is shown as a plain list without expand markers.
    m_names->setRootIsDecorated(false);
    m_names->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_names->setColumnCount(1);
    m_names->setHeaderLabels({ZmTranslate("Name")});
    // Each name goes in at the top, so the list reads newest first.
    for (const QString& name : m_request.names)
        m_names->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{name}));
    // The root holds one vertical pane. From top to bottom it has a fixed strip of kBannerHeight
    // that keeps the controls clear of the banner, then the list and the group side by side taking
    // the spare height, then the button row. The growing empty item in that row takes the spare
    // width and so pushes OK and Cancel to the right.
    CreateRoot(lyt::HORIZONTAL, 7, 6)
        << (pane(lyt::VERTICAL, lyt::GREEDY, 0, 6) << itemFixed(lyt::VERTICAL, kBannerHeight)
                                                  << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6)
                                                      << item(m_names, lyt::GREEDY)
                                                      << (paneCtrl(m_group, lyt::VERTICAL, lyt::GREEDY, 8, 6, 10)
                                                          << item(m_grid, lyt::GREEDY)
                                                          << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                                              << item(m_declaredNames, lyt::GREEDY)
                                                              << item(m_insert, lyt::NORESIZE)
                                                              << item(m_edit, lyt::NORESIZE))))
                                                  << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                                      << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                                      << item(m_cancel, lyt::NORESIZE)));
    UpdateLayout();
    CGettext::Get()->TranslateWnd(this, true);
    // The column width is taken from the list's viewport, so this call has to follow UpdateLayout,
    // which puts the list in its place.
    OnSize(width(), height());
    return true;
}

void CMultiPropertiesDlg::OnSize(int width, int height)
{
    // The base class handles the new size first, because the width below is measured afterwards: a
    // viewport 200 wide gives a section of 202.
    CZmDialog::OnSize(width, height);
    // One column as wide as the list's client area plus 2.
    m_names->header()->resizeSection(0, m_names->viewport()->width() + 2);
}
