// The options of one model: its option page inside the dialog and, for a model whose options
// depend on the file, the file and sweep chosen from what the real legend shows (files F1 with
// S1 and S2, F2 with S3, opened from disk).
#include "app/setup/graphdlg/tests/DialogTestModel.h"
#include "app/setup/graphdlg/tests/GraphDialogBus.h"

#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/ModelRecords.h"
#include "testing/Screenshots.h"

#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Lets unique_ptr end a model through its own Delete method instead of a delete expression, the
// same way the other tests release one.
struct ModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using TestModelPtr = std::unique_ptr<DialogTestModel, ModelDeleter>;

// Makes a user-defined model that the test owns. The argument decides whether the dialog offers
// the file and sweep combos or hides them.
TestModelPtr makeModel(bool fileDependent)
{
    return TestModelPtr(new DialogTestModel(
        {QStringLiteral("My Model"), QStringLiteral("Created for the tests"), true, fileDependent}));
}

QStringList comboTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// The user's choice of an item.
void choose(QComboBox& combo, int index)
{
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand after the index is in place. A handler that reads the current index then sees the new
    // one.
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// The same text in other letter case.
QString otherCase(const QString& text)
{
    // "ab1" becomes "AB1", and "AB1", which upper case leaves unchanged, becomes "ab1". A text
    // without letters comes back as it was, so a caller that needs a difference has to check for
    // it.
    return text.toUpper() != text ? text.toUpper() : text.toLower();
}

// Puts an empty identifier into every file and sweep list the legend fills.
class EmptyIdAnswerer : public DataClientWindow<QObject>
{
    // Appends to the list the request carries and leaves the entries of other answerers in place,
    // so the dialog receives real and empty identifiers mixed. The two requests carry different
    // types: a plain string list for files and a record with a list inside for sweeps.
    ZEMI_DECLARE_SUBMAP(EmptyIdAnswerer)

private:
    void OnGetFileIdList(IZEMIDataItem* item) { static_cast<QStringList*>(item->GetData())->append(QString()); }
    void OnGetSweepIdList(IZEMIDataItem* item) { static_cast<tagIDLIST_DATA*>(item->GetData())->list.append(QString()); }
};

} // namespace

ZEMI_BEGIN_SUBMAP(EmptyIdAnswerer)
    ZEMI_ON_MESSAGE(message::kGraphGetFileIdList, 0, OnGetFileIdList)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepIdList, 0, OnGetSweepIdList)
ZEMI_END_SUBMAP()

class ModelOptions : public GraphDialogBus
{
protected:
    void SetUp() override
    {
        GraphDialogBus::SetUp();
        testing_kit::SampleMeasurementFile first;
        first.addSweep(QStringLiteral("S1"));
        first.addSweep(QStringLiteral("S2"));
        openFile(first, QStringLiteral("F1.zemi"));
        testing_kit::SampleMeasurementFile second;
        second.addSweep(QStringLiteral("S3"));
        openFile(second, QStringLiteral("F2.zemi"));
        // Checked before the two at() calls, which need both entries to exist.
        ASSERT_EQ(legend.fileIds().size(), 2);
        // The identifiers follow the order of opening, so F1 is at 0 and F2 at 1. The combo
        // indexes in the tests are one higher, because "*ALL*" takes index 0.
        f1 = legend.fileIds().at(0);
        f2 = legend.fileIds().at(1);
        s3 = sweepKey(QStringLiteral("S3"));
    }

    static QComboBox* fileCombo(const QWidget& dialog) { return control<QComboBox>(dialog, CModelOptionsDlg::kFileCombo); }
    static QComboBox* sweepCombo(const QWidget& dialog)
    {
        return control<QComboBox>(dialog, CModelOptionsDlg::kSweepCombo);
    }

    // Returns borrowed pointers in the window's order. A pointer from an earlier call may be stale
    // once a model has been reapplied or removed.
    static QList<IBaseModel*> appliedModels()
    {
        tagMODELLIST_DATA list;
        ZEMISendMessage(message::kGraphAppliedModels, &list);
        return QList<IBaseModel*>(list.models.cbegin(), list.models.cend());
    }

    // Identifiers as the legend knows them, not the names shown in the combos.
    QString f1;
    QString f2;
    QString s3;
};

// The presets are given in the other letter case to show that they are matched without regard to
// case.
TEST_F(ModelOptions, PresetFileAndSweepAreSelectedAndOnlyTheFileBindsTheModel)
{
    // Guards the premise: an identifier without letters would come back unchanged and the test
    // would no longer cover the case-insensitive match.
    ASSERT_NE(otherCase(f2), f2);
    TestModelPtr model = makeModel(true);
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    dialog.SetFileId(otherCase(f2));
    dialog.SetSweepId(otherCase(s3));
    ASSERT_TRUE(dialog.Create());

    EXPECT_EQ(comboTexts(*fileCombo(dialog)),
              (QStringList{"*ALL*", legend.fileName(f1), legend.fileName(f2)}));
    // Index 2 is F2, after "*ALL*" and F1.
    EXPECT_EQ(fileCombo(dialog)->currentIndex(), 2);
    // The model receives the legend's spelling of the identifier, not the preset's.
    EXPECT_EQ(model->GetFileId(), f2);
    // Bound to F2 and its options reloaded for it, before the dialog's own load of step four.
    EXPECT_TRUE(model->loadsAt.contains(f2 + "/"));
    EXPECT_EQ(comboTexts(*sweepCombo(dialog)), (QStringList{"*ALL*", "S3"}));
    EXPECT_TRUE(sweepCombo(dialog)->isEnabled());
    EXPECT_EQ(sweepCombo(dialog)->currentIndex(), 1);
    // The preset sweep is selected in the combo but isn't written to the model; that takes a
    // choice by the user, as the next test shows.
    EXPECT_EQ(model->GetMeasId(), QString());
    dialog.DestroyWindow();
    // Destroying the window tears down the model's option page exactly once, while the model
    // itself still belongs to the test.
    EXPECT_EQ(model->destroys, 1);
}

// Walks one open dialog through a chain of choices and checks the model's binding after each.
TEST_F(ModelOptions, ChosenSweepAndFileBindTheModelAsTheRulesSay)
{
    TestModelPtr model = makeModel(true);
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    ASSERT_TRUE(dialog.Create());
    // No preset: "*ALL*" and no sweep to choose.
    EXPECT_EQ(fileCombo(dialog)->currentIndex(), 0);
    EXPECT_FALSE(sweepCombo(dialog)->isEnabled());

    // The steps build on each other and their order matters. Choosing a sweep sets the sweep
    // identifier and "*ALL*" sweeps clears it, but changing the file leaves it alone. So S3 stays
    // in the model after "all files", where the sweep combo is disabled, and after F1, which has
    // no S3.
    const struct
    {
        const char* name;
        QComboBox* combo;
        int index;
        QString fileId;
        QString sweepId;
        bool sweepsEnabled;
    } steps[] = {
        {"file F2", fileCombo(dialog), 2, f2, "", true},
        {"sweep S3", sweepCombo(dialog), 1, f2, s3, true},
        {"all sweeps", sweepCombo(dialog), 0, f2, "", true},
        {"sweep S3 again", sweepCombo(dialog), 1, f2, s3, true},
        {"all files", fileCombo(dialog), 0, f2, s3, false},
        {"file F1", fileCombo(dialog), 1, f1, s3, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The state before the choice is taken down first, because the expected number of reloads
        // depends on whether the file or the sweep really changes.
        const qsizetype loads = model->loadsAt.size();
        const QString fileBefore = model->GetFileId();
        const QString sweepBefore = model->GetMeasId();
        choose(*step.combo, step.index);
        EXPECT_EQ(model->GetFileId(), step.fileId);
        EXPECT_EQ(model->GetMeasId(), step.sweepId);
        EXPECT_EQ(sweepCombo(dialog)->isEnabled(), step.sweepsEnabled);
        // Every change of the binding reloads the options, and nothing else does.
        const bool changed = fileBefore != step.fileId || sweepBefore != step.sweepId;
        // Counts the loads of this step alone. For "sweep S3" the file stays F2 and the sweep goes
        // from empty to S3, so exactly one load is expected.
        EXPECT_EQ(model->loadsAt.size() - loads, changed ? 1 : 0);
    }
    // The last step chose F1, so the sweep list has been refilled with that file's sweeps and S3
    // is gone from it.
    EXPECT_EQ(comboTexts(*sweepCombo(dialog)), (QStringList{"*ALL*", "S1", "S2"}));
    dialog.DestroyWindow();
}

TEST_F(ModelOptions, EmptyIdentifiersAreSkipped)
{
    EmptyIdAnswerer answerer;
    // The extra answerer has to be on the bus before Create, which fills the file and sweep lists.
    ASSERT_TRUE(attachToBus(answerer));
    TestModelPtr model = makeModel(true);
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    dialog.SetFileId(f2);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(comboTexts(*fileCombo(dialog)), (QStringList{"*ALL*", legend.fileName(f1), legend.fileName(f2)}));
    // The identifier lists run parallel to the combo items without "*ALL*": combo index 1 belongs
    // to entry 0. An empty identifier kept in one but not the other would shift that mapping.
    EXPECT_EQ(dialog.FileIds(), (QStringList{f1, f2}));
    EXPECT_EQ(comboTexts(*sweepCombo(dialog)), (QStringList{"*ALL*", "S3"}));
    EXPECT_EQ(dialog.SweepIds(), QStringList{s3});
    dialog.DestroyWindow();
}

TEST_F(ModelOptions, WithoutOpenFilesOnlyAllFilesAndNoSweepChoice)
{
    legend.closeAllFiles();
    TestModelPtr model = makeModel(true);
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    // The preset names a file that has just been closed. It matches nothing, so the dialog stays
    // at "*ALL*" and the model isn't bound to the stale identifier.
    dialog.SetFileId(f1);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(comboTexts(*fileCombo(dialog)), QStringList{"*ALL*"});
    EXPECT_FALSE(sweepCombo(dialog)->isEnabled());
    EXPECT_EQ(model->GetFileId(), QString());
    dialog.DestroyWindow();
}

// For a model that doesn't depend on files, checks that the combos are hidden and the option page
// moves up into their space, by geometry and in a picture.
TEST_F(ModelOptions, WithoutFileDependenceTheOptionsTakeTheCombosPlace)
{
    TestModelPtr model = makeModel(false);
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    // isHidden tells whether the control itself was hidden, so the check doesn't depend on its
    // parents being visible.
    for (int id : {CModelOptionsDlg::kFileFrame, CModelOptionsDlg::kFileCombo, CModelOptionsDlg::kSweepLabel,
                   CModelOptionsDlg::kSweepCombo})
        EXPECT_TRUE(control(dialog, id)->isHidden()) << id;
    const QRect placeholder = control(dialog, CModelOptionsDlg::kOptionsPlaceholder)->geometry();
    ASSERT_FALSE(model->GetGroupItems()->isEmpty());
    QWidget* group = model->GetGroupItems()->first()->GetWnd();
    ASSERT_NE(group, nullptr);
    // The model's first item is its group box, which must cover the placeholder exactly. The
    // placeholder marks where the dialog puts the page.
    EXPECT_EQ(group->geometry(), placeholder);
    // The options area reaches up to the banner.
    EXPECT_LE(placeholder.top(), CZmDialog::kBannerHeight + 15);

    QCheckBox* smooth = model->smoothBox();
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(placeholder.contains(smooth->geometry()));
    const QImage shot = dialog.grab().toImage();
    testing_kit::saveScreenshot(shot, QStringLiteral("model_options_dialog"));
    // The box's text is drawn inside the options area: dark pixels where "Smooth" stands.
    int dark = 0;
    // The rectangle is relative to the box's parent and is used unchanged on a picture of the
    // whole dialog.
    const QRect text = smooth->geometry();
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    }
    // A small threshold is enough to tell drawn text from an empty area without depending on the
    // font.
    EXPECT_GT(dark, 10);
    dialog.DestroyWindow();
}

// The model can be made to click its own box while it fills its items, which is when a command
// would reach it too early.
TEST_F(ModelOptions, OptionCommandsReachTheModelOnlyOnceItsItemsAreReady)
{
    TestModelPtr model = makeModel(false);
    model->clickWhileFilling = true;
    CModelOptionsDlg dialog;
    dialog.SetModel(model.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(model->fills, 1);
    // The click made during the fill must have been dropped, not kept and delivered later.
    EXPECT_TRUE(model->handled.isEmpty());

    // Switched off so that the command counted below comes from the click that follows.
    model->clickWhileFilling = false;
    ASSERT_NE(model->smoothBox(), nullptr);
    model->smoothBox()->click();
    ASSERT_EQ(model->handled.size(), 1);
    // The command arrives with the model's own item and as a click notification, so the model can
    // tell which option was used.
    EXPECT_EQ(model->handled.front().item, model->smoothItem());
    EXPECT_EQ(model->handled.front().message.message, ZMGUI_COMMAND);
    EXPECT_EQ(model->handled.front().message.code, ZMGUI_CLICKED);
    dialog.DestroyWindow();
}

// Each case runs a fresh model and dialog, because the button may end the dialog and the counters
// must start from zero.
TEST_F(ModelOptions, OkSavesOnlyAValidModelAndCancelReloads)
{
    // OK on an invalid model saves nothing and keeps the dialog open. Cancel reloads the options
    // once to undo edits, and if that load fails the dialog stays open too.
    const struct
    {
        const char* name;
        bool valid;
        bool loadSucceeds;
        int button;
        bool staysOpen;
        int saves;
        int loadsAfterOpen;
    } cases[] = {
        {"ok, valid", true, true, LYTLayoutDialog::IDOK, false, 1, 0},
        {"ok, invalid", false, true, LYTLayoutDialog::IDOK, true, 0, 0},
        {"cancel", true, true, LYTLayoutDialog::IDCANCEL, false, 0, 1},
        {"cancel, reload refused", true, false, LYTLayoutDialog::IDCANCEL, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestModelPtr model = makeModel(false);
        CModelOptionsDlg dialog;
        dialog.SetModel(model.get());
        bool openAfterButton = false;
        qsizetype loadsAtOpen = 0;
        const int result = runModal(dialog, [&] {
            // Set inside the running dialog, so that opening it still works with a valid model
            // whose load succeeds. The load counter is read here as well, which leaves the loads
            // made while opening out of the count.
            model->valid = c.valid;
            model->loadSucceeds = c.loadSucceeds;
            loadsAtOpen = model->loadsAt.size();
            control<QPushButton>(dialog, c.button)->click();
            openAfterButton = dialog.isVisible();
            if (openAfterButton) {
                // The cases that stay open still have to leave the modal loop. The load is allowed
                // again and the dialog is ended directly, without another button click that would
                // change the counters.
                model->loadSucceeds = true;
                dialog.EndDialog(LYTLayoutDialog::IDCANCEL);
            }
        });
        EXPECT_EQ(openAfterButton, c.staysOpen);
        EXPECT_EQ(model->saves, c.saves);
        EXPECT_EQ(model->loadsAt.size() - loadsAtOpen, c.loadsAfterOpen);
        // When the dialog stayed open, the result comes from the forced end above and says nothing
        // about the button.
        if (!c.staysOpen)
            EXPECT_EQ(result, c.button);
        EXPECT_EQ(model->destroys, 1);
    }
}

// Sends the setup request as the models window does and follows it through the dialog to the
// messages the main dialog sends afterwards.
TEST_F(ModelOptions, TheModelsWindowsRequestRunsTheDialogWithTheLegendsSelection)
{
    // The main dialog asks for the selected file and sweep before it opens the dialog. With S3
    // selected that gives F2 and S3, hence combo indexes 2 and 1 below.
    legend.selectSweep(s3);
    // Only a model that asks for it is applied again; the curves are recalculated after OK.
    const struct
    {
        const char* name;
        bool needsReapply;
        int button;
        bool reapplied;
    } cases[] = {
        {"ok", false, LYTLayoutDialog::IDOK, false},
        {"ok, reapply needed", true, LYTLayoutDialog::IDOK, true},
        {"cancel, reapply needed", true, LYTLayoutDialog::IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied, as every model whose options the models window offers: the window owns it.
        DialogTestModel* model = makeModel(true).release();
        model->setNeedsReapply(c.needsReapply);
        // Options are loaded before the model is applied, the same order the bus fixture's users
        // follow for clones.
        model->LoadOptions();
        tagAPPLYMODEL_DATA record{-1, -1, model};
        ZEMISendMessage(message::kGraphApplyModel, &record);
        ASSERT_EQ(appliedModels(), QList<IBaseModel*>{model});
        // Kept as a number because a reapply replaces the model, after which the pointer may no
        // longer be used, not even to read from it.
        const auto original = reinterpret_cast<quintptr>(model);

        int result = 0;
        // Starts at a value that no case expects, so steps that never ran show up as a failure.
        int saves = -1;
        // Drops the messages of the setup, so the names checked below belong to this request.
        m_dm->sent.clear();
        sendThroughMainDialog<CModelOptionsDlg>(message::kGraphSetupModel, model, [&](CModelOptionsDlg& dialog) {
            EXPECT_EQ(fileCombo(dialog)->currentIndex(), 2);
            EXPECT_EQ(sweepCombo(dialog)->currentIndex(), 1);
            control<QPushButton>(dialog, c.button)->click();
            // Read while the dialog exists; it is a local of the handler and is gone when the
            // request returns. The save count is taken here too, before a reapply can replace the
            // model.
            result = dialog.result();
            saves = model->saves;
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(saves, c.button == LYTLayoutDialog::IDOK ? 1 : 0);
        const QStringList sent = m_dm->names();
        EXPECT_EQ(sent.contains(QString::fromLatin1(message::kGraphReapplyModel)), c.reapplied);
        const qsizetype recalc = sent.indexOf(QString::fromLatin1(message::kGraphRecalcModels));
        if (c.button == LYTLayoutDialog::IDOK) {
            ASSERT_GE(recalc, 0);
            // The search starts at the recalculation, so the repaint found is one that follows it.
            // The curves must be recalculated before they are drawn.
            EXPECT_GT(sent.indexOf(QString::fromLatin1(message::kGraphRepaint), recalc), recalc);
        } else {
            // indexOf gives -1 for a name that isn't in the list, so this means no recalculation
            // was sent after Cancel.
            EXPECT_LT(recalc, 0);
        }
        // Applied again means replaced by a fresh clone in the same place.
        const QList<IBaseModel*> applied = appliedModels();
        ASSERT_EQ(applied.size(), 1);
        EXPECT_EQ(applied.first()->GetModelName(), QStringLiteral("My Model"));
        EXPECT_EQ(reinterpret_cast<quintptr>(applied.first()) != original, c.reapplied);
        // Removes whichever model is applied now, the original or its clone, so the next case
        // again finds its own model as the only one.
        tagAPPLYMODEL_DATA removal{-1, -1, applied.first()};
        ZEMISendMessage(message::kGraphRemoveModel, &removal);
    }
}
