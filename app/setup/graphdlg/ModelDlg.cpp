/*
 * Lets the user tick the models to apply and look through the user-defined ones in a second
 * dialog. The first dialog binds its check rows directly to the flags in the caller's list, so
 * ticks need no copying on OK, and Cancel puts back a copy taken when the list was set. The second
 * asks for the registered models over the bus and shows names and descriptions in a grid. It
 * subscribes to the bus while initialising and leaves it when its window ends.
 */
#include "app/setup/graphdlg/ModelDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/Gettext.h"
#include "graph/models/BaseModel.h"
#include "platform/ControlIds.h"
#include "platform/controls/panes/OptionsListCtrl.h"

#include <QtGui/QBitmap>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

constexpr int kModelImageSize = 16;

// Gives the row text, for example "Name (Description)".
QString modelItemText(const IBaseModel& model)
{
    return QStringLiteral("%1 (%2)").arg(model.GetModelName(), model.GetModelDesc());
}

} // namespace

// ---- the model choice ----

CModelDlg::CModelDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("ModelDlg"))
    , m_optionList(new COptionsListCtrl(this))
    , m_manageModels(new QPushButton(QStringLiteral("Custom models..."), this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Models"));
    m_optionList->setObjectName(platform::controlName(kOptionList));
    m_manageModels->setObjectName(platform::controlName(kManageModels));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_manageModels, &QPushButton::clicked, this, [this] { OnManageModels(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 380);
}

CModelDlg::~CModelDlg() = default;

void CModelDlg::SetModelList(tagMODELLIST_DATA* modelList)
{
    m_modelList = modelList;
    // This copy is what OnCancel restores, so it has to be taken before the rows can change a
    // flag. A null list gives an empty copy.
    m_flagsAsGiven = modelList != nullptr ? modelList->applied : std::vector<int>();
}

QList<QIcon> CModelDlg::LoadGroupImages()
{
    QList<QIcon> images;
    const QPixmap strip(QStringLiteral(":/bitmap/%1").arg(kImageBitmap));
    // Without the bitmap the dialog still works: the option list simply receives no pictures.
    if (strip.isNull())
        return images;
    // Cuts whole squares only. A strip 40 pixels wide gives pictures at 0 and 16; the next would
    // end at 48, so the last 8 pixels are left out.
    for (int x = 0; x + kModelImageSize <= strip.width(); x += kModelImageSize) {
        QPixmap picture = strip.copy(x, 0, kModelImageSize, kModelImageSize);
        // Magenta is the background colour of the strip, and the mask makes those pixels
        // transparent.
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
        images.append(QIcon(picture));
    }
    return images;
}

bool CModelDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Select the models to be used"));
    SetBannerCaption(ZmTranslate("Note: Some models may require specific Graph views."));

    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight) << item(m_optionList, lyt::GREEDY)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << item(m_manageModels, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
            << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();

    // Comes before FillModels because it hands over the pictures that the group rows refer to.
    m_optionList->Initialize(LoadGroupImages(), ZmTranslate("Options"), QStringLiteral("Value"));
    FillModels();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CModelDlg::FillModels()
{
    // Standard models first, then the user-defined ones, each in the list's order. An entry
    // without a model or without a flag has nothing to show or bind and is skipped.
    QList<int> standard;
    QList<int> userDefined;
    if (m_modelList != nullptr) {
        // The stated count is not relied on alone: a negative one becomes 0, and the shorter
        // vector limits the loop. A count of 5 with 4 models and 3 flags reads 3 entries.
        const std::size_t count = std::min({static_cast<std::size_t>(std::max(m_modelList->count, 0)),
                                            m_modelList->models.size(), m_modelList->applied.size()});
        for (std::size_t i = 0; i < count; ++i) {
            // Positions are collected instead of models, since the same position is needed again
            // to find the flag.
            if (IBaseModel* model = m_modelList->models[i])
                (model->IsUserDefined() ? userDefined : standard).append(static_cast<int>(i));
        }
    }
    const auto addModels = [this](const QList<int>& indexes) {
        // The row gets the address of the flag inside the caller's vector. That vector must not
        // grow, shrink or go away while the dialog is open, or the rows would point at freed
        // memory.
        for (int i : indexes)
            m_optionList->AddCheckItem(modelItemText(*m_modelList->models[i]), &m_modelList->applied[i]);
    };
    // Both group headings are added even if no model falls under them.
    m_optionList->AddGroupText(ZmTranslate("Standard models"), kStandardGroupImage);
    addModels(standard);
    m_optionList->AddGroupText(ZmTranslate("User defined (Created as Custom Model)"), kUserGroupImage);
    addModels(userDefined);
}

void CModelDlg::OnCancel()
{
    // Ticks have already reached the caller's flags, so leaving them alone would make Cancel act
    // like OK. The flags go back before the base class ends the dialog.
    if (m_modelList != nullptr)
        m_modelList->applied = m_flagsAsGiven;
    CZmDialog::OnCancel();
}

void CModelDlg::OnManageModels()
{
    // The second dialog only displays models, so the option list needs no refilling when it
    // returns.
    CManageModelsDlg list(nullptr);
    list.DoModal();
}

// ---- the list of user-defined models ----

ZEMI_BEGIN_SUBMAP(CManageModelsDlg)
ZEMI_END_SUBMAP()

CManageModelsDlg::CManageModelsDlg(QWidget* parent)
    : DataClientWindow<LYTLayoutDialog>(kTemplateId, parent, QStringLiteral("ManageModelsDlg"), true)
    , m_frame(new QGroupBox(QStringLiteral("Custom models"), this))
    , m_firstSideButton(new QPushButton(QStringLiteral("Edit..."), this))
    , m_secondSideButton(new QPushButton(QStringLiteral("New..."), this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Custom models"));
    m_frame->setObjectName(platform::controlName(kFrame));
    m_firstSideButton->setObjectName(platform::controlName(kFirstSideButton));
    m_secondSideButton->setObjectName(platform::controlName(kSecondSideButton));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    // The two buttons beside the grid have no action in this dialog; they show as unavailable
    // rather than as buttons that do nothing.
    m_firstSideButton->setEnabled(false);
    m_secondSideButton->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_grid.Create(QRect(), this, kGrid);
    resize(460, 320);
}

CManageModelsDlg::~CManageModelsDlg()
{
    // OnDestroy does the same; here it covers a dialog deleted without its window having gone
    // through that call.
    OnDestroyDataClient();
}

bool CManageModelsDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    // This dialog derives from the plain layout dialog, without the banner of CZmDialog, and so
    // borrows only the icon lookup from it.
    setWindowIcon(CZmDialog::ResourceIcon(kDialogIcon));
    CreateRoot(lyt::VERTICAL, 7, 6)
        << (paneCtrl(m_frame, lyt::VERTICAL, lyt::GREEDY, 8, 6, 10)
            << item(m_grid.GetWnd(), lyt::GREEDY)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << itemGrowing(lyt::HORIZONTAL) << item(m_secondSideButton, lyt::NORESIZE)
                << item(m_firstSideButton, lyt::NORESIZE)))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    // This already reaches ResizeColumns through the override, before SetupGrid has given the grid
    // its columns. The column check there covers that, and FillModels sizes them again at its end.
    UpdateLayout();
    ZEMISubscribe(this);
    SetupGrid();
    FillModels();
    return true;
}

void CManageModelsDlg::SetupGrid()
{
    // The header row has to exist before it can be declared fixed, so the row count is set first.
    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedRowCount(1);
    m_grid.SetEditable(false);
    m_grid.SetSingleRowSelection(true);
    m_grid.SetListMode(true);
    m_grid.SetItemText(0, 0, QStringLiteral("Name"));
    m_grid.SetItemText(0, 1, QStringLiteral("Description"));
}

void CManageModelsDlg::FillModels()
{
    // Filled by whoever answers the message. The models are only read here and not deleted, so
    // they stay with their owner; with no answer the grid keeps just its header.
    tagMODELLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegisteredModels, &registered);
    // A negative count becomes 0, and a count beyond the vector is cut to its size.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(registered.count, 0)), registered.models.size());
    for (std::size_t i = 0; i < count; ++i) {
        IBaseModel* model = registered.models[i];
        if (model == nullptr || !model->IsUserDefined())
            continue;
        const int row = m_grid.InsertRow(model->GetModelName());
        m_grid.SetItemText(row, 1, model->GetModelDesc());
    }
    ResizeColumns();
}

void CManageModelsDlg::UpdateLayout()
{
    LYTLayoutDialog::UpdateLayout();
    // Each new layout can change the width of the grid, so the columns are fitted again after the
    // base class has placed it.
    ResizeColumns();
}

void CManageModelsDlg::ResizeColumns()
{
    auto* view = qobject_cast<QAbstractScrollArea*>(m_grid.GetWnd());
    // Layout can run before the grid has both columns; there is nothing to divide then.
    if (view == nullptr || m_grid.GetColumnCount() != 2)
        return;
    // The name column is fitted to its text first because the description column gets what
    // remains. With a viewport of 400 and names taking 150, that is 250 less kColumnSlack. The
    // lower limit of 0 keeps long names in a narrow window from giving a negative width.
    m_grid.AutoSizeColumn(0);
    m_grid.SetColumnWidth(1, std::max(0, view->viewport()->width() - m_grid.GetColumnWidth(0) - kColumnSlack));
    m_grid.ExpandColumn(1);
}

void CManageModelsDlg::OnDestroy()
{
    // Leaves the bus before the base class takes the window down, so that no message is delivered
    // to a half-closed dialog.
    OnDestroyDataClient();
    LYTLayoutDialog::OnDestroy();
}
