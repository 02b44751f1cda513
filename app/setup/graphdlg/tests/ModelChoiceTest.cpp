// The model choice and the list of user-defined models over the models window's registry: the
// four built-in models and one user-defined model, run by the main dialog when the models window
// asks for the choice.
#include "app/setup/graphdlg/tests/DialogTestModel.h"
#include "app/setup/graphdlg/tests/GraphDialogBus.h"

#include "app/setup/graphdlg/ModelDlg.h"
#include "app/setup/models/BuiltInModels.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/controls/panes/OptionsListCtrl.h"
#include "testing/Screenshots.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QPushButton>

namespace {

// One row of the option list as the user sees it.
struct ListedModel
{
    QString text;
    bool checked = false;
    bool operator==(const ListedModel&) const = default;
};

struct ListedGroup
{
    QString text;
    QList<ListedModel> models;
    bool operator==(const ListedGroup&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListedGroup. A failed comparison then prints rows such as "Group { [A x] [B -] }" instead of raw
// bytes.
void PrintTo(const ListedGroup& group, std::ostream* out)
{
    *out << group.text.toStdString() << " {";
    for (const ListedModel& model : group.models)
        *out << " [" << model.text.toStdString() << (model.checked ? " x]" : " -]");
    *out << " }";
}

// Flattens the tree into comparable values: the top-level items are the groups and their children
// the models. The text comes from column 0 and the tick from column 1; a partly checked state
// would count as unticked.
QList<ListedGroup> listedGroups(const COptionsListCtrl& list)
{
    QList<ListedGroup> groups;
    for (int g = 0; g < list.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = list.topLevelItem(g);
        ListedGroup listed{group->text(0), {}};
        for (int m = 0; m < group->childCount(); ++m)
            listed.models.append({group->child(m)->text(0), group->child(m)->checkState(1) == Qt::Checked});
        groups.append(listed);
    }
    return groups;
}

// Searches the groups in display order and returns the first row whose full text matches, or null
// when there is none. The tree keeps ownership of the item.
QTreeWidgetItem* listedItem(const COptionsListCtrl& list, const QString& text)
{
    for (int g = 0; g < list.topLevelItemCount(); ++g) {
        for (int m = 0; m < list.topLevelItem(g)->childCount(); ++m) {
            if (list.topLevelItem(g)->child(m)->text(0) == text)
                return list.topLevelItem(g)->child(m);
        }
    }
    return nullptr;
}

// A click on the item's check box, as the user gives it.
void tick(COptionsListCtrl& list, const QString& text)
{
    // A missing row is a fatal failure, but ASSERT leaves just this helper and the calling test
    // goes on. The signal is emitted directly with column 1, the value column, so no mouse
    // position or visible window is needed. Each call toggles the row.
    QTreeWidgetItem* item = listedItem(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    emit list.itemClicked(item, 1);
}

// Dark pixels (the tick) in the value cell of the item.
int darkPixelsOfCheck(const QImage& shot, const COptionsListCtrl& list, const QString& text)
{
    // -1 marks a missing row, which keeps it distinct from a cell that was found but has no dark
    // pixels.
    QTreeWidgetItem* item = listedItem(list, text);
    if (item == nullptr)
        return -1;
    const QModelIndex index = list.indexFromItem(item, 1);
    // visualRect answers in viewport coordinates while the screenshot covers the whole window, so
    // the cell is moved by the viewport's offset in that window.
    const QRect cell = list.visualRect(index).translated(list.viewport()->mapTo(list.window(), QPoint(0, 0)));
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // Parts of the cell outside the picture are skipped, so a row that is scrolled away or
            // clipped counts fewer pixels instead of reading out of range.
            if (shot.valid(x, y) && shot.pixelColor(x, y).lightness() < 110)
                ++dark;
        }
    }
    return dark;
}

// The row texts have the form "name (description)", which is why a name that has brackets itself,
// such as "SFRA (dB)", is followed by a second pair.
const QString kChoiceStandard = QStringLiteral("Standard models");
const QString kChoiceUserDefined = QStringLiteral("User defined (Created as Custom Model)");
const QString kChoiceImpedance = QStringLiteral("Impedance (Impedance and Impedance Phase)");
const QString kChoiceAdmittance = QStringLiteral("Admittance (Admittance and Admittance Phase)");
const QString kChoiceDecibel = QStringLiteral("SFRA (dB) (Magnitude (dB) and Phase)");
const QString kChoiceLinear = QStringLiteral("SFRA (linear) (Magnitude linear scale and Phase)");
const QString kChoiceMyModel = QStringLiteral("My Model (Created for the tests)");
// The custom model's template, registered first, is a standard model (not read from a file).
const QString kChoiceTemplate = QStringLiteral("Custom Model (Create a custom calculation model)");

} // namespace

class ModelChoice : public GraphDialogBus
{
protected:
    // Leaves each test with six registered models, five standard and one user-defined, of which
    // Impedance alone is applied.
    void SetUp() override
    {
        GraphDialogBus::SetUp();
        // The main dialog registered the built-in models as it started.
        ASSERT_EQ(registered().size(), 5);
        // The third flag puts the model into the user-defined group; a model made with false there
        // is listed among the standard ones. The pointer goes to the registry with the message and
        // isn't deleted here.
        auto* mine = new DialogTestModel(
            {QStringLiteral("My Model"), QStringLiteral("Created for the tests"), true, true});
        ASSERT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), mine), "SUCCESS");
        applyByName(QStringLiteral("Impedance"));
    }

    // Asks over the bus on each call, so the answer reflects the registry at that moment. The
    // pointers are borrowed, and their order is the registry's own.
    QList<IBaseModel*> registered()
    {
        tagMODELLIST_DATA list;
        ZEMISendMessage(message::kGraphRegisteredModels, &list);
        return QList<IBaseModel*>(list.models.cbegin(), list.models.cend());
    }

    // Names come in the order in which the models window holds the applied models, and the tests
    // compare that order too.
    QStringList appliedNames()
    {
        tagMODELLIST_DATA list;
        ZEMISendMessage(message::kGraphAppliedModels, &list);
        QStringList names;
        for (IBaseModel* model : list.models)
            names.append(model->GetModelName());
        return names;
    }

    // Applies a copy so that the registered model remains the prototype for later clones. The
    // options are loaded into the clone before it is handed over, and the clone isn't deleted
    // here. An unknown name is reported as a failure without stopping the test.
    void applyByName(const QString& name)
    {
        for (IBaseModel* model : registered()) {
            if (model->GetModelName() == name) {
                IBaseModel* clone = model->Clone();
                clone->LoadOptions();
                tagAPPLYMODEL_DATA record{-1, -1, clone};
                ZEMISendMessage(message::kGraphApplyModel, &record);
                return;
            }
        }
        ADD_FAILURE() << "no registered model " << name.toStdString();
    }

    // The models window's request for the choice; the steps run inside the dialog.
    static void chooseModels(const std::function<void(CModelDlg&)>& steps)
    {
        sendThroughMainDialog<CModelDlg>(message::kGraphChangeModel, nullptr, steps);
    }

    static COptionsListCtrl* optionList(const CModelDlg& dialog)
    {
        return control<COptionsListCtrl>(dialog, CModelDlg::kOptionList);
    }
};

// Checks the grouping, the order and the ticks as data first, then checks in a picture that the
// tick is really drawn.
TEST_F(ModelChoice, ShowsStandardAndUserDefinedModelsWithTheAppliedOneTicked)
{
    // Set inside the steps and checked at the end: if the dialog never opened, none of the
    // expectations in the lambda would run and the test would pass without testing anything.
    bool shown = false;
    chooseModels([&](CModelDlg& dialog) {
        shown = true;
        const QList<ListedGroup> expected{
            {kChoiceStandard,
             {{kChoiceDecibel, false},
              {kChoiceLinear, false},
              {kChoiceImpedance, true},
              {kChoiceAdmittance, false},
              {kChoiceTemplate, false}}},
            {kChoiceUserDefined, {{kChoiceMyModel, false}}},
        };
        // The registry answers newest first; the list keeps its order within each group.
        EXPECT_EQ(listedGroups(*optionList(dialog)), expected);
        EXPECT_EQ(optionList(dialog)->headerItem()->text(0), "Options");
        EXPECT_EQ(optionList(dialog)->headerItem()->text(1), "Value");

        const QImage shot = dialog.grab().toImage();
        testing_kit::saveScreenshot(shot, QStringLiteral("model_choice_dialog"));
        // Compares a ticked cell with an unticked one of the same list instead of using a fixed
        // pixel count, so the borders of the box, present in both, cancel out.
        EXPECT_GT(darkPixelsOfCheck(shot, *optionList(dialog), kChoiceImpedance),
                  darkPixelsOfCheck(shot, *optionList(dialog), kChoiceAdmittance));
        // Ends the modal loop; without it the request would not return to the test.
        dialog.reject();
    });
    EXPECT_TRUE(shown);
}

// Both cases make the same clicks and differ in the closing button, so a difference in the applied
// models comes from OK or Cancel alone.
TEST_F(ModelChoice, OkAppliesTheTickedModelsAndCancelChangesNothing)
{
    const struct
    {
        const char* name;
        bool ok;
        QStringList applied;
    } cases[] = {
        {"ok", true, {"Impedance", "SFRA (dB)"}},
        {"cancel", false, {"Impedance"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseModels([&](CModelDlg& dialog) {
            // SFRA (dB) goes on, while Impedance goes off and on again. After OK the result is
            // Impedance, SFRA (dB): the model that was already applied keeps its place and the new
            // one follows it. After Cancel only Impedance remains.
            tick(*optionList(dialog), kChoiceDecibel);
            tick(*optionList(dialog), kChoiceImpedance);
            tick(*optionList(dialog), kChoiceImpedance);
            if (c.ok)
                control<QPushButton>(dialog, LYTLayoutDialog::IDOK)->click();
            else
                control<QPushButton>(dialog, LYTLayoutDialog::IDCANCEL)->click();
        });
        EXPECT_EQ(appliedNames(), c.applied);
        // Back to the impedance alone for the next case.
        if (c.ok) {
            // The dialog opens with both models ticked now, so this single click takes SFRA (dB)
            // off again. The fixture isn't rebuilt between the cases of the loop, hence the reset.
            chooseModels([&](CModelDlg& dialog) {
                tick(*optionList(dialog), kChoiceDecibel);
                dialog.accept();
            });
            ASSERT_EQ(appliedNames(), QStringList{"Impedance"});
        }
    }
}

// Feeds lists to the dialog directly, without the main dialog, to reach shapes such as a null
// entry or a wrong count. Both group headings are expected even when they hold no models.
TEST_F(ModelChoice, EmptyOrHolesInTheListShowBothGroups)
{
    DialogTestModel* standard = new DialogTestModel({QStringLiteral("Plain"), QStringLiteral("p"), false, false});
    // The record holds the count, the applied flags and the models, the last two matched by index.
    // In the second case the null at index 0 is dropped and Plain keeps its own flag from index 1,
    // so it shows ticked. In the third the count says 5 but one entry exists, so one row appears
    // and nothing past the end is read.
    const struct
    {
        const char* name;
        tagMODELLIST_DATA list;
        QList<ListedGroup> shown;
    } cases[] = {
        {"none", tagMODELLIST_DATA{}, {{kChoiceStandard, {}}, {kChoiceUserDefined, {}}}},
        {"null model skipped", tagMODELLIST_DATA{2, {1, 1}, {nullptr, standard}},
         {{kChoiceStandard, {{QStringLiteral("Plain (p)"), true}}}, {kChoiceUserDefined, {}}}},
        {"count beyond the lists", tagMODELLIST_DATA{5, {0}, {standard}},
         {{kChoiceStandard, {{QStringLiteral("Plain (p)"), false}}}, {kChoiceUserDefined, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and the dialog takes a pointer to a changeable list, so each run
        // works on its own copy. It is declared before the dialog and therefore outlives it.
        tagMODELLIST_DATA list = c.list;
        CModelDlg dialog;
        dialog.SetModelList(&list);
        // Create builds the controls without a modal loop, so the list can be read right away and
        // the dialog has to be destroyed by hand.
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(listedGroups(*optionList(dialog)), c.shown);
        dialog.DestroyWindow();
    }
    // The lists merely borrow this model, and it was never registered, so the test releases it
    // after the last dialog is gone.
    standard->Delete();
}

TEST_F(ModelChoice, ModelListShowsOnlyUserDefinedModelsAcrossTheGrid)
{
    bool listed = false;
    ModalSteps steps;
    // The click opens the second dialog from inside the first one's steps and returns when that
    // dialog has closed. Only then is the model choice rejected, so the two loops end from the
    // inside out.
    steps.addFor<CModelDlg>([](CModelDlg& dialog) {
        control<QPushButton>(dialog, CModelDlg::kManageModels)->click();
        dialog.reject();
    });
    steps.addFor<CManageModelsDlg>([&](CManageModelsDlg& list) {
        // A failed ASSERT returns from the lambda early. The guard closes the dialog on that path
        // as well; otherwise its modal loop would keep the test waiting.
        const auto close = qScopeGuard([&list] { list.reject(); });
        listed = true;
        const CGridCtrl& grid = list.Grid();
        // Row 0 is the header and row 1 is My Model; the five standard models add no rows.
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetItemText(0, 0), "Name");
        EXPECT_EQ(grid.GetItemText(0, 1), "Description");
        EXPECT_EQ(grid.GetItemText(1, 0), "My Model");
        EXPECT_EQ(grid.GetItemText(1, 1), "Created for the tests");
        // The description takes the rest of the width, after a resize as well.
        for (const QSize size : {list.size(), QSize(700, 400)}) {
            list.resize(size);
            // The viewport's width leaves out the frame and any scroll bar, so the two columns
            // must fill exactly the space that can show cells.
            const int client = qobject_cast<QAbstractScrollArea*>(grid.GetWnd())->viewport()->width();
            EXPECT_EQ(grid.GetColumnWidth(0) + grid.GetColumnWidth(1), client);
        }
        testing_kit::saveScreenshot(list, QStringLiteral("model_list_dialog"));
    });
    sendThroughMainDialog(message::kGraphChangeModel, nullptr, steps);
    EXPECT_TRUE(listed);
}

// Does without the fixture, which registers a user-defined model in its setup. The bus, the
// configuration and the models control are built here by hand instead.
TEST(ModelListAlone, WithoutUserDefinedModelsOnlyTheHeader)
{
    testing_kit::ScopedConfig config;
    testing_kit::BusRig rig;
    QWidget host;
    const QRect area(0, 0, 400, 50);
    IKModelsCtrl* models = ZmCreateModelsCtrl(&area, &host, 1113, 0x10000000);
    // The control is looked up by the name derived from 1113, the same number it was created with,
    // and joined to this test's bus.
    ASSERT_TRUE(rig.attach(*host.findChild<CKModelsCtrl*>(platform::controlName(1113))));
    RegisterBuiltInModels();
    CManageModelsDlg list;
    ASSERT_TRUE(list.Create());
    // All registered models are built in, so none passes the user-defined filter and the header
    // row is the one row left.
    EXPECT_EQ(list.Grid().GetRowCount(), 1);
    EXPECT_EQ(list.Grid().GetItemText(0, 0), "Name");
    // The dialog goes first, then the control, then the bus, so nothing is taken down while
    // something built on it still exists.
    list.DestroyWindow();
    models->Destroy();
    rig.tearDown();
}

// Needs no bus and no dialog: the images are loaded by a static method, provided the resource
// bundle is registered first.
TEST(ModelChoicePictures, GroupImagesAreCutFromTheStripWithMagentaClear)
{
    testing_kit::ScopedResourceBundle resources;
    ASSERT_TRUE(resources.registered());
    const QList<QIcon> images = CModelDlg::LoadGroupImages();
    // Checked before the loop, which indexes the list with the two group constants.
    ASSERT_EQ(images.size(), 12);
    for (int index : {CModelDlg::kStandardGroupImage, CModelDlg::kUserGroupImage}) {
        SCOPED_TRACE(index);
        const QImage picture = images[index].pixmap(16, 16).toImage();
        ASSERT_EQ(picture.size(), QSize(16, 16));
        // The corner is magenta in the strip and clear in the picture; the chart inside is white.
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::white));
    }
}
