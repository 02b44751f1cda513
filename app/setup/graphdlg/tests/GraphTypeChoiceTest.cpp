// The graph's properties and the list of registered graph types over the main dialog's models
// window: the properties dialog asks for the list over the bus, and the main dialog's handler runs
// the list and writes the chosen number back.
#include "app/setup/graphdlg/tests/GraphDialogBus.h"

#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/graphdlg/ListGrid.h"
#include "graph/models/BaseModel.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// A model of the tests whose one calculation draws two curves of type 1 in units "U1" and "U2".
class TwoUnitModel : public CModel
{
public:
    TwoUnitModel()
        : CModel(QStringLiteral("X"), QStringLiteral("Two curves of one type"), L"")
    {
        // Called here because a base class constructor cannot reach an override of the derived
        // class.
        SpawnCalcModels();
    }
    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double value2, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return value2;
    }
    // A fresh model is enough, as this one has no state; the model id is not carried over. The
    // caller gets the new object.
    IBaseModel* Clone() override { return new TwoUnitModel(); }

protected:
    void SpawnCalcModels() override
    {
        // The lists run in parallel: curve "First" is type 1 in "U1", curve "Second" is type 1 in
        // "U2".
        AddCalculation(QStringLiteral("Pair"), {1, 1}, {QStringLiteral("U1"), QStringLiteral("U2")},
                       {QStringLiteral("First"), QStringLiteral("Second")});
    }
};

struct TypeRow
{
    QString type;
    QString units;
    QString models;
    bool operator==(const TypeRow&) const = default;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay beside TypeRow;
// without it a failed comparison would print raw bytes.
void PrintTo(const TypeRow& row, std::ostream* out)
{
    *out << "[" << row.type.toStdString() << " | " << row.units.toStdString() << " | " << row.models.toStdString()
         << "]";
}

QList<TypeRow> typeRows(const CGridCtrl& grid)
{
    QList<TypeRow> rows;
    // Row 0 is the header, so a list without types gives an empty result.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        rows.append({grid.GetItemText(row, 0), grid.GetItemText(row, 1), grid.GetItemText(row, 2)});
    return rows;
}

// The rows whose cells are selected.
QList<int> selectedRows(const CGridCtrl& grid)
{
    // Holds grid row numbers, where 2 means the second type. The first cell stands for its whole
    // row.
    QList<int> rows;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        if (grid.IsCellSelected(row, 0))
            rows.append(row);
    }
    return rows;
}

} // namespace

class GraphTypeChoice : public GraphDialogBus
{
protected:
    void applyRegistered(const QString& name)
    {
        tagMODELLIST_DATA list;
        // The answer is in the record when the call returns, so the models can be searched at
        // once.
        ZEMISendMessage(message::kGraphRegisteredModels, &list);
        for (IBaseModel* model : list.models) {
            if (model->GetModelName() == name) {
                // Applies a copy and leaves the registry's own model as it is. The name must match
                // exactly; an unknown one only records a failure and the test goes on.
                apply(model->Clone());
                return;
            }
        }
        ADD_FAILURE() << "no registered model " << name.toStdString();
    }

    static void apply(IBaseModel* model)
    {
        // Options are loaded before the broadcast, so receivers meet a model that is already set
        // up.
        model->LoadOptions();
        tagAPPLYMODEL_DATA record{-1, -1, model};
        ZEMISendMessage(message::kGraphApplyModel, &record);
    }

    // Asks for the list as any component does; the steps run inside it. The number the main
    // dialog wrote back.
    static int askForType(int type, const std::function<void(CGraphTypesDlg&)>& steps)
    {
        // The handler writes into this local copy. The caller gets back the number it passed in if
        // the choice changed nothing, for example -1 for -1.
        sendThroughMainDialog<CGraphTypesDlg>(message::kGraphSelectGraphType, &type, steps);
        return type;
    }

    // Runs the properties dialog with the presets; the steps run inside it.
    static int runProperties(CGraphTypeDlg& dialog, const std::function<void(CGraphTypeDlg&)>& steps)
    {
        return runModal(dialog, [&dialog, steps] { steps(dialog); });
    }

    static QLineEdit* edit(const QWidget& dialog, int id) { return control<QLineEdit>(dialog, id); }
    static QPushButton* button(const QWidget& dialog, int id) { return control<QPushButton>(dialog, id); }
};

TEST_F(GraphTypeChoice, OkIsAvailableExactlyWhileBothTextsAreGiven)
{
    // Any non-empty text counts: a single blank and "abc" enable OK, so there is neither trimming
    // nor a check for a number here.
    const struct
    {
        QString description;
        QString type;
        bool enabled;
    } cases[] = {
        {"", "", false}, {"Phase", "", false}, {"", "5", false}, {"Phase", "5", true}, {" ", "abc", true},
    };
    for (const auto& c : cases) {
        CGraphTypeDlg dialog;
        runProperties(dialog, [&](CGraphTypeDlg& d) {
            EXPECT_FALSE(button(d, LYTLayoutDialog::IDOK)->isEnabled()) << "nothing preset";
            edit(d, CGraphTypeDlg::kDescriptionEdit)->setText(c.description);
            edit(d, CGraphTypeDlg::kTypeEdit)->setText(c.type);
            EXPECT_EQ(button(d, LYTLayoutDialog::IDOK)->isEnabled(), c.enabled)
                << c.description.toStdString() << " / " << c.type.toStdString();
            // Closes the dialog; otherwise runProperties would not return.
            d.reject();
        });
    }
}

TEST_F(GraphTypeChoice, PresetsShowAndOkReturnsTheTypedTexts)
{
    CGraphTypeDlg dialog;
    dialog.SetDescription(QStringLiteral("Phase <°>"));
    dialog.SetTypeText(QStringLiteral("5"));
    const int result = runProperties(dialog, [](CGraphTypeDlg& d) {
        EXPECT_EQ(edit(d, CGraphTypeDlg::kDescriptionEdit)->text(), QStringLiteral("Phase <°>"));
        EXPECT_TRUE(button(d, LYTLayoutDialog::IDOK)->isEnabled());
        EXPECT_EQ(d.Banner()->Title(), QStringLiteral("Graph type properties"));
        // The text is returned as typed; its leading number is taken only when the list of types
        // is asked for.
        edit(d, CGraphTypeDlg::kTypeEdit)->setText(QStringLiteral("12abc"));
        button(d, LYTLayoutDialog::IDOK)->click();
    });
    EXPECT_EQ(result, LYTLayoutDialog::IDOK);
    EXPECT_EQ(dialog.GetDescription(), QStringLiteral("Phase <°>"));
    EXPECT_EQ(dialog.GetTypeText(), QStringLiteral("12abc"));
}

TEST_F(GraphTypeChoice, OkWithAnEmptyTextStaysOpen)
{
    CGraphTypeDlg dialog;
    dialog.SetTypeText(QStringLiteral("5"));
    bool stillOpen = false;
    const int result = runProperties(dialog, [&](CGraphTypeDlg& d) {
        // Enter reaches OK even while its button is disabled.
        QMetaObject::invokeMethod(&d, "accept");
        // Noted before reject, which hides the dialog in either case.
        stillOpen = d.isVisible();
        d.reject();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, LYTLayoutDialog::IDCANCEL);
    EXPECT_EQ(dialog.GetTypeText(), QStringLiteral("5")) << "only OK takes the texts";
}

TEST_F(GraphTypeChoice, ChoosingAsksWithTheTypedNumberAndShowsTheAnswer)
{
    // Fills the list with type 4 in row 1 and type 5 in row 2, which the cases below count on.
    applyRegistered(QStringLiteral("Impedance"));
    const struct
    {
        QString typed;
        // The number the request carries: -1 for an empty edit, otherwise the leading digits, so
        // "12abc" asks with 12 and "abc" with 0.
        int asked;
        // The row the list's user selects, 0 for none.
        int selectRow;
        bool accept;
        // The number is written back after a cancel too, turning "12abc" into "12"; only -1 shows
        // as an empty edit.
        QString shownAfter;
    } cases[] = {
        {"", -1, 0, true, ""},       // nothing chosen, nothing preset: the edit stays empty
        {"", -1, 2, true, "5"},      // the second row of the impedance model is type 5
        {"4", 4, 2, true, "5"},
        {"12abc", 12, 0, false, "12"}, // cancelled: the number asked for is shown
        {"abc", 0, 0, true, "0"},
    };
    for (const auto& c : cases) {
        // Drops the traffic of the previous case, so that exactly one request is expected below.
        m_dm->sent.clear();
        CGraphTypeDlg dialog;
        dialog.SetTypeText(c.typed);
        QString shown;
        runProperties(dialog, [&](CGraphTypeDlg& d) {
            // Prepared before the click, which returns only after the list has been closed.
            ModalSteps list;
            list.addFor<CGraphTypesDlg>([&](CGraphTypesDlg& types) {
                // Tells the list about a selection the way its grid does when a user picks a row;
                // 0 leaves the preset alone.
                if (c.selectRow > 0)
                    const_cast<CGridCtrl&>(types.Grid()).SendMessageToParent(c.selectRow, 0, GRID_SELCHANGED);
                c.accept ? types.accept() : types.reject();
            });
            button(d, CGraphTypeDlg::kSelectType)->click();
            EXPECT_TRUE(list.exhausted()) << c.typed.toStdString();
            EXPECT_EQ(list.unexpected, 0) << c.typed.toStdString();
            // Read after the click has returned, when the answer is already in the edit.
            shown = edit(d, CGraphTypeDlg::kTypeEdit)->text();
            d.reject();
        });
        EXPECT_EQ(m_dm->numbersOf(message::kGraphSelectGraphType), QList<int>{c.asked}) << c.typed.toStdString();
        EXPECT_EQ(shown, c.shownAfter) << c.typed.toStdString();
    }
}

TEST_F(GraphTypeChoice, ListShowsTheTypesOfTheAppliedModelsAndSelectsThePreset)
{
    applyRegistered(QStringLiteral("Impedance"));
    applyRegistered(QStringLiteral("SFRA (dB)"));
    QList<TypeRow> rows;
    QList<int> selected;
    QList<COLORREF> background;
    QString chosenText;
    // Everything is copied out inside the step, while the list is still open.
    const int chosen = askForType(5, [&](CGraphTypesDlg& list) {
        rows = typeRows(list.Grid());
        selected = selectedRows(list.Grid());
        EXPECT_EQ(list.Grid().GetItemText(0, 0), QStringLiteral("Type:"));
        EXPECT_EQ(list.Grid().GetItemText(0, 2), QStringLiteral("Module(s):"));
        EXPECT_EQ(list.Banner()->Title(), QStringLiteral("Available/Registered Graph types"));
        testing_kit::saveScreenshot(list, QStringLiteral("graph_types_list"));
        list.accept();
        chosenText = list.GetSelectedType();
    });
    // Rows follow the order in which the models were applied, not the type numbers: 4 and 5 of the
    // first model come before 0 and 1 of the second. The preset 5 is therefore in row 2.
    const QList<TypeRow> expected{
        {"4", "Impedance", "Impedance"},
        {"5", "Imp-Phase", "Impedance"},
        {"0", "Magnitude (dB)", "SFRA (dB)"},
        {"1", QStringLiteral("Phase (°)"), "SFRA (dB)"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(selected, QList<int>{2});
    EXPECT_EQ(chosenText, QStringLiteral("5"));
    EXPECT_EQ(chosen, 5);
}

TEST_F(GraphTypeChoice, OneModelDrawingTwoCurvesOfATypeIsListedTwice)
{
    // Applied directly, because this model is not in the registry and applyRegistered would not
    // find it.
    apply(new TwoUnitModel());
    QList<TypeRow> rows;
    askForType(-1, [&](CGraphTypesDlg& list) {
        rows = typeRows(list.Grid());
        list.reject();
    });
    // Both curves share one row for type 1. The units are joined, and the model's name appears
    // once for each curve.
    EXPECT_EQ(rows, (QList<TypeRow>{{"1", "U1, U2", "X, X"}}));
}

TEST_F(GraphTypeChoice, WithoutAppliedModelsOnlyTheHeaderShowsAndTheNumberStays)
{
    // Starts with a stale row, so an empty result proves that the step ran and found no types.
    QList<TypeRow> rows = {{"stale", "", ""}};
    QString chosenText = QStringLiteral("stale");
    const int chosen = askForType(-1, [&](CGraphTypesDlg& list) {
        rows = typeRows(list.Grid());
        list.accept();
        chosenText = list.GetSelectedType();
    });
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(chosenText, QString());
    // The empty text is not turned into 0, which would be a real type number.
    EXPECT_EQ(chosen, -1) << "an empty choice leaves the number alone";
}

TEST_F(GraphTypeChoice, PresetWithoutARowSelectsNothingAndIsReturned)
{
    applyRegistered(QStringLiteral("Impedance"));
    // The starting -1 would remain if the step never ran.
    QList<int> selected{-1};
    const int chosen = askForType(9, [&](CGraphTypesDlg& list) {
        selected = selectedRows(list.Grid());
        list.accept();
    });
    EXPECT_TRUE(selected.isEmpty());
    // Only types 4 and 5 are listed, so no row matches 9, yet accepting without a selection
    // returns the preset rather than clearing it.
    EXPECT_EQ(chosen, 9);
}
