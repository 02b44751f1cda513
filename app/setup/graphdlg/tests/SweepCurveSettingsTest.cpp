// The curve colour and width of one sweep, on the real bus: a measurement file on disk in the
// real legend, the main dialog's models window keeping the widths, its open helper storing them
// in the file.
#include "app/setup/graphdlg/tests/GraphDialogBus.h"

#include "app/setup/graphdlg/SweepSettingsDlg.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "config/ZemiConfig.h"
#include "platform/controls/buttons/ColorButton.h"
#include "platform/controls/edits/VLDEdit.h"
#include "testing/Screenshots.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// Runs the sweep settings dialog on a two-sweep measurement file and compares what OK leaves
// behind: the messages sent, the configured default width and the elements in the file. A test
// calls openSample, looks up the sweep's key, and gives runOn a list of steps that act on the open
// dialog and end by closing it. The bus collects everything sent in m_dm->sent; runOn empties that
// record before the dialog opens, and sentOfDialog afterwards picks out the messages that count.
// The sample has to be open before its key is used, and the record has to be read before the next
// run clears it.
const QString kSection = QStringLiteral("GraphSettings");
const QString kKey = QStringLiteral("DefaultCurveWidth");

// The scripted full colour choice for the life of the object.
class ScopedColorChoice
{
public:
    // SetColorChooser hands back the chooser it replaces, so this one call both installs the
    // scripted choice and saves the old one. The lambda ignores the current colour and the parent
    // widget, so no colour dialog has to be answered.
    explicit ScopedColorChoice(COLORREF chosen)
        : m_previous(CColorButton::SetColorChooser([chosen](COLORREF, QWidget*) { return chosen; }))
    {
    }
    // The chooser is shared by all colour buttons, so leaving the scripted one in place would
    // answer for later tests too.
    ~ScopedColorChoice() { CColorButton::SetColorChooser(m_previous); }
    // A copy would put the old chooser back a second time, possibly over one installed in the
    // meantime.
    ScopedColorChoice(const ScopedColorChoice&) = delete;
    ScopedColorChoice& operator=(const ScopedColorChoice&) = delete;

private:
    CColorButton::ColorChooser m_previous;
};

} // namespace

class SweepCurveSettings : public GraphDialogBus
{
protected:
    void SetUp() override
    {
        GraphDialogBus::SetUp();
        // A fixed default makes the label "Default width (1)" and the sent value 1 predictable.
        // Tests that need another default overwrite it after this.
        SetConfigString(kSection, kKey, QStringLiteral("1"));
    }

    // A file with the sweeps "Plain" (no width of its own, red) and "Wide" (own width 2).
    void openSample()
    {
        testing_kit::SampleMeasurementFile sample;
        testing_kit::SampleSweep& plain = sample.addSweep(QStringLiteral("Plain"));
        // A COLORREF keeps red in its lowest byte: 0x000000C0 is red 192 without green or blue,
        // which the file holds as "#c00000".
        plain.color = 0x000000C0;
        plain.points = testing_kit::SampleMeasurementFile::points(5);
        testing_kit::SampleSweep& wide = sample.addSweep(QStringLiteral("Wide"));
        // Only this sweep gets a width; "Plain" is left without one, so it follows the configured
        // default.
        wide.width = 2;
        wide.points = testing_kit::SampleMeasurementFile::points(5);
        m_path = openFile(sample, QStringLiteral("curves.zemi"));
    }

    // The element of the sweep "Plain" as the file on disk holds it.
    QStringList savedOfPlain(const QString& element) const
    {
        // The sweep is picked by its Name attribute. An element that is not in the file gives an
        // empty list, which is how the read-only case shows that no width was stored.
        return savedIn(m_path, QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Name='Plain']/%1").arg(element));
    }

    static CVLDIntegerEdit* widthEdit(const QWidget& dialog)
    {
        return control<CVLDIntegerEdit>(dialog, CSweepSettingsDlg::kWidthEdit);
    }
    static QRadioButton* option(const QWidget& dialog, int id) { return control<QRadioButton>(dialog, id); }
    static void click(const QWidget& dialog, int id)
    {
        // QAbstractButton is the common base of radio and push buttons, so one helper serves the
        // width options as well as OK and Cancel.
        auto* button = control<QAbstractButton>(dialog, id);
        // Qt ignores click() on a disabled button, so without this check the step would be lost
        // silently. The assertion leaves only this helper; the caller's remaining steps still run.
        ASSERT_TRUE(button->isEnabled()) << "control " << id << " is disabled";
        button->click();
    }
    // Types the text into the emptied edit and moves the focus away, as the user does.
    static void typeAndLeave(CVLDIntegerEdit& edit, const QString& text)
    {
        edit.selectAll();
        edit.del();
        // Real key events take the text through the edit's own key handling, which setting the
        // text directly would bypass.
        QTest::keyClicks(&edit, text);
        // The event is delivered directly and synchronously, so the edit has dealt with the loss
        // of focus before the next step reads its text, whether or not the window really had the
        // focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &leave);
    }

    // The broadcasts of the dialog's OK in the order sent, without what their receivers sent
    // in turn (the file store's work, the legend's questions).
    QList<TrafficDataManager::Sent> sentOfDialog() const
    {
        // The filter goes by name alone. The read-only question is included because its place,
        // after the graph messages and before the saves, is part of the expected order.
        static const QStringList dialogMessages{
            message::kGraphSetSweepColor, message::kGraphSetDefaultWidth, message::kGraphSetSweepWidth,
            message::kGraphGetReadOnly,   message::kZemiSaveSweepColor,   message::kZemiSaveSweepWidth,
            message::kGraphRepaint};
        QList<TrafficDataManager::Sent> result;
        for (const auto& s : m_dm->sent) {
            if (dialogMessages.contains(s.name))
                result.append(s);
        }
        return result;
    }

    // The record is cleared after SetSweepId, so it covers the time from opening to closing and
    // nothing from the preparation. The return value is the code the dialog was closed with.
    int runOn(CSweepSettingsDlg& dialog, const QString& key, const std::function<void()>& steps)
    {
        dialog.SetSweepId(key);
        m_dm->sent.clear();
        return runModal(dialog, steps);
    }

    // Set by openSample and read by savedOfPlain, so the file has to be opened before its elements
    // are asked for.
    QString m_path;
};

TEST_F(SweepCurveSettings, DefaultWidthSweepOpensInDefaultModeAndOkSendsInOrder)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Plain"));
    CSweepSettingsDlg dialog;
    ASSERT_EQ(runOn(dialog, key, [&] {
                  EXPECT_TRUE(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->isChecked());
                  EXPECT_FALSE(option(dialog, CSweepSettingsDlg::kOwnWidthOption)->isChecked());
                  EXPECT_EQ(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->text(), "Default width (1)");
                  // In default mode the disabled edit shows the configured default, not an empty
                  // field.
                  EXPECT_EQ(widthEdit(dialog)->GetText(), "1");
                  EXPECT_FALSE(widthEdit(dialog)->isEnabled());
                  EXPECT_FALSE(control(dialog, CSweepSettingsDlg::kSetAsDefault)->isEnabled());
                  auto* colour = control<CColorButton>(dialog, CSweepSettingsDlg::kColorButton);
                  EXPECT_EQ(colour->GetColor(), 0x000000C0u);
                  EXPECT_EQ(colour->GetDefaultColor(), 0x000000C0u);
                  EXPECT_TRUE(colour->GetTrackSelection());
                  EXPECT_EQ(colour->GetCustomText(), "More colors...");
                  EXPECT_EQ(colour->GetDefaultText(), "Active");

                  const QImage shot = dialog.grab().toImage();
                  testing_kit::saveScreenshot(shot, QStringLiteral("sweep_curve_settings_dialog"));
                  // The colour button shows the sweep's red in its middle.
                  const QRect face = colour->geometry();
                  // geometry() is in the coordinates of the button's parent, so its centre serves
                  // as a pixel of the dialog's picture only while the button sits directly in the
                  // dialog and the picture is not scaled.
                  EXPECT_EQ(shot.pixelColor(face.center()), QColor(0xC0, 0, 0));
                  click(dialog, LYTLayoutDialog::IDOK);
              }),
              LYTLayoutDialog::IDOK);
    using S = TrafficDataManager::Sent;
    // The graph is told first, then the read-only state is asked, then the file is written, and
    // the repaint comes last. A width of -1 says that the sweep has none of its own, while the
    // default goes out as the real number 1.
    EXPECT_EQ(sentOfDialog(), (QList<S>{{message::kGraphSetSweepColor, 0},
                                        {message::kGraphSetDefaultWidth, 1},
                                        {message::kGraphSetSweepWidth, -1},
                                        {message::kGraphGetReadOnly, 0},
                                        {message::kZemiSaveSweepColor, 0},
                                        {message::kZemiSaveSweepWidth, -1},
                                        {message::kGraphRepaint, 0}}));
    EXPECT_EQ(GetConfigString(kSection, kKey, QString()), "1");
    // The colour is written on OK even though nobody changed it.
    EXPECT_EQ(savedOfPlain(QStringLiteral("Color")), QStringList{"#c00000"});
}

TEST_F(SweepCurveSettings, OwnWidthIsSentAndStoredInTheFile)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Plain"));
    CSweepSettingsDlg dialog;
    ASSERT_EQ(runOn(dialog, key, [&] {
                  click(dialog, CSweepSettingsDlg::kOwnWidthOption);
                  EXPECT_TRUE(option(dialog, CSweepSettingsDlg::kOwnWidthOption)->isChecked());
                  EXPECT_FALSE(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->isChecked());
                  EXPECT_TRUE(widthEdit(dialog)->isEnabled());
                  EXPECT_TRUE(control(dialog, CSweepSettingsDlg::kSetAsDefault)->isEnabled());
                  typeAndLeave(*widthEdit(dialog), QStringLiteral("3"));
                  click(dialog, LYTLayoutDialog::IDOK);
              }),
              LYTLayoutDialog::IDOK);
    using S = TrafficDataManager::Sent;
    const QList<S> sent = sentOfDialog();
    // Only the two width messages matter here, one for the graph and one for the file; both carry
    // 3 where default mode sends -1.
    EXPECT_TRUE(sent.contains(S{message::kGraphSetSweepWidth, 3}));
    EXPECT_TRUE(sent.contains(S{message::kZemiSaveSweepWidth, 3}));
    EXPECT_EQ(savedOfPlain(QStringLiteral("Width")), QStringList{"3"});

    // The models window keeps the width: the next dialog opens in own mode with it.
    CSweepSettingsDlg again;
    runOn(again, key, [&] {
        EXPECT_TRUE(option(again, CSweepSettingsDlg::kOwnWidthOption)->isChecked());
        EXPECT_EQ(widthEdit(again)->GetText(), "3");
        again.reject();
    });
}

TEST_F(SweepCurveSettings, SetAsDefaultTakesEffectOnOkAndIsForgottenOnCancel)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Plain"));
    using S = TrafficDataManager::Sent;
    // Both cases make 2 the default in the dialog. OK sends 2 as the default and -1 for the sweep,
    // since the button also returns it to default mode; Cancel sends nothing and leaves 1
    // configured.
    const struct
    {
        const char* name;
        int closeWith;
        QString configured;
        QList<S> sent;
    } cases[] = {
        {"ok", LYTLayoutDialog::IDOK, "2",
         {{message::kGraphSetSweepColor, 0}, {message::kGraphSetDefaultWidth, 2}, {message::kGraphSetSweepWidth, -1},
          {message::kGraphGetReadOnly, 0}, {message::kZemiSaveSweepColor, 0}, {message::kZemiSaveSweepWidth, -1},
          {message::kGraphRepaint, 0}}},
        {"cancel", LYTLayoutDialog::IDCANCEL, "1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "ok" case leaves 2 in the configuration, so each case starts by putting 1 back.
        SetConfigString(kSection, kKey, QStringLiteral("1"));
        CSweepSettingsDlg dialog;
        ASSERT_EQ(runOn(dialog, key, [&] {
                      click(dialog, CSweepSettingsDlg::kOwnWidthOption);
                      typeAndLeave(*widthEdit(dialog), QStringLiteral("2"));
                      click(dialog, CSweepSettingsDlg::kSetAsDefault);
                      // The label and the mode change as soon as the button is clicked, before
                      // anything is sent or stored.
                      EXPECT_EQ(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->text(), "Default width (2)");
                      EXPECT_TRUE(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->isChecked());
                      EXPECT_FALSE(option(dialog, CSweepSettingsDlg::kOwnWidthOption)->isChecked());
                      EXPECT_FALSE(widthEdit(dialog)->isEnabled());
                      EXPECT_EQ(widthEdit(dialog)->GetText(), "2");
                      click(dialog, c.closeWith);
                  }),
                  c.closeWith);
        // For Cancel the empty list also shows that the button itself had sent none of these
        // messages while the dialog was open.
        EXPECT_EQ(sentOfDialog(), c.sent);
        EXPECT_EQ(GetConfigString(kSection, kKey, QString()), c.configured);
    }
}

TEST_F(SweepCurveSettings, WidthEditKeepsTheOwnWidthAndStaysInRange)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Plain"));
    // Widths run from 1 to 4: 7 becomes 4 and 0 becomes 1. All cases use the same open sweep, so
    // each OK leaves its width for the next dialog; "empty" takes back the 1 that "zero" stored,
    // and the order of the rows matters.
    const struct
    {
        const char* name;
        QString typed;
        QString shown;
        int sent;
    } cases[] = {
        {"in range", "3", "3", 3},
        {"above", "7", "4", 4},
        {"zero", "0", "1", 1},
        // An emptied field takes back the width it showed when own width was chosen.
        {"empty", "", "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSweepSettingsDlg dialog;
        runOn(dialog, key, [&] {
            click(dialog, CSweepSettingsDlg::kOwnWidthOption);
            typeAndLeave(*widthEdit(dialog), c.typed);
            EXPECT_EQ(widthEdit(dialog)->GetText(), c.shown);
            // Default width and back: the own width returns.
            click(dialog, CSweepSettingsDlg::kDefaultWidthOption);
            // Default mode shows the configured 1 in place of the own width, which the dialog has
            // to remember for the way back.
            EXPECT_EQ(widthEdit(dialog)->GetText(), "1");
            click(dialog, CSweepSettingsDlg::kOwnWidthOption);
            EXPECT_EQ(widthEdit(dialog)->GetText(), c.shown);
            click(dialog, LYTLayoutDialog::IDOK);
        });
        EXPECT_TRUE(sentOfDialog().contains(TrafficDataManager::Sent{message::kGraphSetSweepWidth, c.sent}));
    }
}

TEST_F(SweepCurveSettings, OkWithAnOutOfRangeWidthStillTyped)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Plain"));
    CSweepSettingsDlg dialog;
    runOn(dialog, key, [&] {
        click(dialog, CSweepSettingsDlg::kOwnWidthOption);
        // typeAndLeave is not used because it would send the focus-out event. Here only OK itself
        // can turn the typed 9 into 4.
        CVLDIntegerEdit* edit = widthEdit(dialog);
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, QStringLiteral("9"));
        // OK while the focus is still in the field: the width is brought into range first.
        dialog.accept();
    });
    const QList<TrafficDataManager::Sent> sent = sentOfDialog();
    EXPECT_TRUE(sent.contains(TrafficDataManager::Sent{message::kGraphSetSweepWidth, 4}));
    EXPECT_EQ(savedOfPlain(QStringLiteral("Width")), QStringList{"4"});
}

TEST_F(SweepCurveSettings, ChosenColourGoesToGraphAndFileUnlessReadOnly)
{
    // Both cases make the same changes. The graph takes colour and width either way; in the
    // read-only case the file keeps its "#c00000" and gets no Width element.
    const struct
    {
        const char* name;
        bool readOnly;
        QStringList storedColour;
        QStringList storedWidth;
    } cases[] = {
        {"writable", false, {"#ff0000"}, {"3"}},
        {"read-only", true, {"#c00000"}, {}},
    };
    // As a COLORREF 0x0000FF is full red, stored as "#ff0000" and so distinct from the sample's
    // "#c00000".
    ScopedColorChoice chooser(0x0000FF);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sample is closed and written anew for each case; otherwise the second would start
        // with the colour and width stored by the first.
        legend.closeAllFiles();
        openSample();
        const QString key = sweepKey(QStringLiteral("Plain"));
        tagSETREADONLY_DATA state{key, c.readOnly};
        // The state has to be set before the dialog runs, because the dialog asks for it on OK to
        // decide whether to send the saves.
        ZEMISendMessage(message::kGraphSetReadOnly, &state);
        CSweepSettingsDlg dialog;
        runOn(dialog, key, [&] {
            ASSERT_TRUE(control<CColorButton>(dialog, CSweepSettingsDlg::kColorButton)->ChooseCustomColor());
            click(dialog, CSweepSettingsDlg::kOwnWidthOption);
            typeAndLeave(*widthEdit(dialog), QStringLiteral("3"));
            click(dialog, LYTLayoutDialog::IDOK);
        });
        EXPECT_EQ(legend.colour(key), 0x0000FFu);
        // The width starts at -1, so a 3 can only have been filled in by whoever answers the
        // message.
        tagSWEEPWIDTH_DATA width{key, -1};
        ZEMISendMessage(message::kGraphGetSweepWidth, &width);
        EXPECT_EQ(width.width, 3);
        EXPECT_EQ(savedOfPlain(QStringLiteral("Color")), c.storedColour);
        EXPECT_EQ(savedOfPlain(QStringLiteral("Width")), c.storedWidth);
        EXPECT_EQ(sentOfDialog().contains(TrafficDataManager::Sent{message::kZemiSaveSweepColor, 0}),
                  !c.readOnly);
    }
}

TEST_F(SweepCurveSettings, OwnWidthSweepOpensInOwnMode)
{
    openSample();
    CSweepSettingsDlg dialog;
    // With an own width of 2 in the file and a default of 1, the number in the edit shows which of
    // the two was used.
    runOn(dialog, sweepKey(QStringLiteral("Wide")), [&] {
        EXPECT_TRUE(option(dialog, CSweepSettingsDlg::kOwnWidthOption)->isChecked());
        EXPECT_FALSE(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->isChecked());
        EXPECT_EQ(widthEdit(dialog)->GetText(), "2");
        EXPECT_TRUE(widthEdit(dialog)->isEnabled());
        EXPECT_TRUE(control(dialog, CSweepSettingsDlg::kSetAsDefault)->isEnabled());
        dialog.reject();
    });
}

TEST_F(SweepCurveSettings, UnknownSweepOpensBlackWithTheDefaultWidth)
{
    openSample();
    // A default other than the usual 1 shows that the width comes from the configuration and is
    // not a fixed fallback.
    SetConfigString(kSection, kKey, QStringLiteral("3"));
    CSweepSettingsDlg dialog;
    runOn(dialog, QStringLiteral("no-such-sweep"), [&] {
        EXPECT_EQ(control<CColorButton>(dialog, CSweepSettingsDlg::kColorButton)->GetColor(), 0u);
        EXPECT_TRUE(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->isChecked());
        EXPECT_EQ(widthEdit(dialog)->GetText(), "3");
        EXPECT_EQ(option(dialog, CSweepSettingsDlg::kDefaultWidthOption)->text(), "Default width (3)");
        dialog.reject();
    });
}

TEST_F(SweepCurveSettings, LegendsRequestOpensTheDialogOnItsSweep)
{
    openSample();
    const QString key = sweepKey(QStringLiteral("Wide"));
    // Without this flag a dialog that does not open would go unnoticed by the expectations inside
    // the steps.
    bool opened = false;
    tagSWEEPCOLOR_DATA request{key, 0};
    // This test does not go through runOn, so it empties the record itself before the request is
    // sent.
    m_dm->sent.clear();
    sendThroughMainDialog<CSweepSettingsDlg>(message::kGraphChangeSweepColor, &request, [&](CSweepSettingsDlg& dialog) {
        opened = true;
        EXPECT_EQ(widthEdit(dialog)->GetText(), "2");
        click(dialog, LYTLayoutDialog::IDOK);
    });
    EXPECT_TRUE(opened);
    // OK sends the sweep's own width of 2 again although it was not edited, so confirming the
    // dialog does not turn it into a default-width sweep.
    EXPECT_TRUE(sentOfDialog().contains(TrafficDataManager::Sent{message::kGraphSetSweepWidth, 2}));
}
