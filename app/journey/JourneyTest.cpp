// A field engineer's day with the program, from a fresh data folder against the simulated
// instrument, done only as a person does it: clicks and keys on the real widgets and menus,
// message boxes and dialogs answered through their buttons. Each step checks what the person
// sees and saves a picture of it ("journey-NN-<step>.png").
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "graph/axes/KAxis.h"
#include "graph/curves/KCurve.h"
#include "graph/legend/KLegend.h"
#include "graph/legend/LegendItems.h"
#include "graph/window/KGraph.h"
#include "platform/FileOpener.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "platform/controls/dialogs/LayoutDialog.h"
#include "testing/GridClicks.h"
#include "testing/ModalSteps.h"
#include "testing/ProgramRig.h"
#include "testing/Screenshots.h"
#include "testing/TimeScale.h"
#include "testing/UserActions.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using testing_kit::clickButton;
using testing_kit::clickOn;
using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

namespace {

constexpr int kStepLimitMs = 30000;

QString controlName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

// The dialog's widget of the control id; null when it has none.
template <class Widget = QWidget>
Widget* controlOf(QWidget& dialog, int id)
{
    return dialog.findChild<Widget*>(controlName(id));
}


// The colour of a COLORREF (red in the low byte).
QColor colourOf(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A pixel of the line's colour as the smoothed line gives it: the colour itself or close to it.
bool nearColour(const QColor& pixel, const QColor& line)
{
    return std::abs(pixel.red() - line.red()) <= 80 && std::abs(pixel.green() - line.green()) <= 80
        && std::abs(pixel.blue() - line.blue()) <= 80;
}

// The curve's value at the frequency, between its two nearest points (logarithmic in frequency);
// NaN outside its points.
double valueAt(const CKCurve& curve, double frequency)
{
    double x0 = 0, y0 = 0;
    for (int index = 0; index < curve.GetPointCount(); ++index) {
        double x = 0, y = 0;
        curve.GetPoint(index, x, y);
        if (x >= frequency && index > 0 && x0 > 0 && x > x0) {
            const double share = std::log(frequency / x0) / std::log(x / x0);
            return y0 + share * (y - y0);
        }
        if (x == frequency)
            return y;
        x0 = x;
        y0 = y;
    }
    return std::nan("");
}

// Whether the picture of the graph shows the sweep's curves at the frequencies: at each, a pixel
// of the curve's colour within 3 pixels of the place the curve passes. A frequency beyond the
// points measured so far is skipped; one the frequency axis does not show fails.
::testing::AssertionResult drawnAt(CKGraph& graph, const QString& sweepId, const QList<double>& frequencies)
{
    const QImage picture = graph.grab().toImage();
    int curves = 0;
    for (int index = 0; index < graph.GetCurveCount(); ++index) {
        const CKCurve& curve = *graph.GetCurve(index);
        if (curve.GetSecondText() != sweepId || !curve.IsShown())
            continue;
        ++curves;
        const CKAxis& across = *graph.GetAxis(curve.GetHorizontalAxis());
        const CKAxis& up = *graph.GetAxis(curve.GetVerticalAxis());
        for (double frequency : frequencies) {
            const double value = valueAt(curve, frequency);
            if (std::isnan(value))
                continue;
            if (!across.IsInRange(frequency))
                return ::testing::AssertionFailure() << "the frequency axis does not show " << frequency << " Hz";
            const QPoint place(across.ValueToPixel(frequency), up.ValueToPixel(value));
            bool seen = false;
            for (int dy = -3; dy <= 3 && !seen; ++dy) {
                for (int dx = -3; dx <= 3 && !seen; ++dx) {
                    const QPoint near = place + QPoint(dx, dy);
                    seen = picture.rect().contains(near) && nearColour(picture.pixelColor(near), colourOf(curve.GetColour()));
                }
            }
            if (!seen)
                return ::testing::AssertionFailure() << "no pixel of the curve " << curve.GetName().toStdString() << " at "
                                                     << frequency << " Hz (" << place.x() << ", " << place.y() << ")";
        }
    }
    if (curves == 0)
        return ::testing::AssertionFailure() << "the graph shows no curve of the sweep";
    return ::testing::AssertionSuccess();
}

// The number of points of each measured test in the file, in the file's order.
QList<int> pointGroupsOnDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    if (text.contains(QStringLiteral("TempDataFile")))
        return {};
    QList<int> groups;
    QRegularExpressionMatchIterator data = QRegularExpression(QStringLiteral("<Data>([^<]*)</Data>")).globalMatch(text);
    while (data.hasNext())
        groups.append(static_cast<int>(data.next().captured(1).count(QLatin1Char(';'))));
    return groups;
}

// Pixels of the picture near the colour.
int pixelsNear(const QImage& picture, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += nearColour(picture.pixelColor(x, y), colour) ? 1 : 0;
    }
    return count;
}

// The first page of the PDF as the poppler renderer draws it; null when it cannot.
QImage firstPageOf(const QString& pdf)
{
    QTemporaryDir pages;
    const QString prefix = pages.filePath(QStringLiteral("page"));
    QProcess renderer;
    renderer.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    if (!renderer.waitForFinished(60000) || renderer.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// The points the legend holds of the sweep.
std::vector<tagRAWPOINT_DATA> rawPointsOf(const QString& sweepId)
{
    tagRAWVALUES_DATA raw;
    raw.sweepId = sweepId;
    ZEMISendMessage(message::kGraphAcquireRawData, &raw);
    return raw.points;
}

// The points of an imported test against the measured ones: the frequencies, and the
// instrument's third channel (the response) as magnitude and phase in every channel, to the six
// significant digits the formats keep of the frequency, the magnitude in dB and the phase in
// degrees.
::testing::AssertionResult samePoints(const std::vector<tagRAWPOINT_DATA>& back, const std::vector<tagRAWPOINT_DATA>& measured)
{
    if (back.size() != measured.size())
        return ::testing::AssertionFailure() << back.size() << " points against " << measured.size() << " measured";
    const auto sixDigits = [](double a, double b) { return std::abs(a - b) <= 1e-5 * std::max(1.0, std::abs(b)); };
    const auto decibels = [](double ratio) { return 20.0 * std::log10(ratio); };
    const auto degrees = [](double radians) { return radians * 180.0 / std::numbers::pi; };
    for (size_t i = 0; i < back.size(); ++i) {
        const tagRAWPOINT_DATA& point = back[i];
        const tagRAWPOINT_DATA& original = measured[i];
        bool same = sixDigits(point.frequency, original.frequency);
        for (int channel = 0; channel < 3; ++channel) {
            same = same && sixDigits(decibels(point.values[channel]), decibels(original.values[2]))
                && sixDigits(degrees(point.values[3 + channel]), degrees(original.values[5]));
        }
        if (!same)
            return ::testing::AssertionFailure() << "point " << i << " at " << point.frequency << " Hz: " << point.values[0]
                                                 << ", " << point.values[3] << " against " << original.values[2] << ", "
                                                 << original.values[5];
    }
    return ::testing::AssertionSuccess();
}

// Whether the table written from the view holds the graph's curve of the sweep in the column the
// header names after the sweep: one row per point, to the six decimals printed.
::testing::AssertionResult tableHoldsTheCurve(const QString& path, CKGraph* graph, const QString& sweepId)
{
    QFile file(path);
    if (graph == nullptr || !file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no table or no graph";
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    const CKCurve* curve = nullptr;
    for (int index = 0; index < graph->GetCurveCount(); ++index) {
        if (graph->GetCurve(index)->GetSecondText() == sweepId)
            curve = graph->GetCurve(index);
    }
    if (curve == nullptr || lines.size() != curve->GetPointCount() + 1)
        return ::testing::AssertionFailure() << lines.size() << " lines for " << (curve ? curve->GetPointCount() : -1) << " points";
    for (int row = 0; row < curve->GetPointCount(); ++row) {
        const QStringList fields = lines.at(row + 1).trimmed().split(QLatin1Char(','));
        double x = 0, y = 0;
        curve->GetPoint(row, x, y);
        if (fields.size() < 2 || std::abs(fields.at(0).toDouble() - x) > 1e-6 * std::max(1.0, x) + 1e-6
            || std::abs(fields.at(1).toDouble() - y) > 2e-6 * std::max(1.0, std::abs(y)))
            return ::testing::AssertionFailure() << "row " << row << ": " << lines.at(row + 1).toStdString() << " against " << x << ", " << y;
    }
    return ::testing::AssertionSuccess();
}

const QList<double> kCheckedFrequencies{50, 100, 1000, 10000, 100000, 1000000};

class Journey : public ::testing::Test
{
protected:
    CSplitterDlg& window() { return *rig.window(); }
    CMainDlg& mainDlg() { return *rig.mainDlg(); }
    QMenuBar& menuBar() { return *window().GetMenuBar(); }

    // A picture of the window as the person sees it now.
    QImage look(const QString& step)
    {
        QApplication::processEvents();
        const QImage picture = window().grab().toImage();
        const QString name = QStringLiteral("journey-%1-%2").arg(++m_pictures, 2, 10, QLatin1Char('0')).arg(step);
        testing_kit::saveScreenshot(picture, name);
        // The README's pictures of the journey come from here: ZEMI_JOURNEY_DOCS names the folder.
        if (const QString docs = qEnvironmentVariable("ZEMI_JOURNEY_DOCS"); !docs.isEmpty())
            picture.save(QDir(docs).filePath(name + QStringLiteral(".png")), "PNG");
        return picture;
    }

    int measureState()
    {
        auto* measure = static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE));
        return measure != nullptr ? measure->GetActiveState() : -1;
    }

    CKLegend* legend() { return dynamic_cast<CKLegend*>(window().findChild<QWidget*>(controlName(CKLegend::kControlId))); }

    // The legend's row of the test of the name; null when the legend shows none.
    CMeasLegendItem* testRow(const QString& name)
    {
        CKLegend* shown = legend();
        for (int file = 0; shown != nullptr && file < shown->FileCount(); ++file) {
            CFileLegendItem* entry = shown->GetFile(file);
            for (int index = 0; index < entry->GetSweepCount(); ++index) {
                if (entry->GetSweep(index)->GetDisplayText() == name)
                    return entry->GetSweep(index);
            }
        }
        return nullptr;
    }

    // The graphs of the view page in front.
    QList<CKGraph*> shownGraphs()
    {
        QList<CKGraph*> graphs;
        for (CKGraph* graph : window().findChildren<CKGraph*>()) {
            if (graph->isVisible())
                graphs.append(graph);
        }
        return graphs;
    }

    // Brings the view of the tab text to the front by clicking its tab.
    bool clickViewTab(const QString& text)
    {
        QTabBar* tabs = mainDlg().GetTabCtrl()->tabBar();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (testing_kit::readableText(tabs->tabText(tab)) == text)
                return clickOn(tabs, tabs->tabRect(tab).center());
        }
        return false;
    }

    // Every graph of the view in front shows the sweep.
    void expectViewShows(const QString& sweepId, const QString& view)
    {
        SCOPED_TRACE(view.toStdString());
        QList<CKGraph*> graphs;
        ASSERT_TRUE(pumpUntil([&] { return !(graphs = shownGraphs()).isEmpty(); }, kStepLimitMs));
        // The graphs repaint queued curves on their own tick.
        pumpUntil([] { return false; }, 500);
        for (CKGraph* graph : graphs)
            EXPECT_TRUE(drawnAt(*graph, sweepId, kCheckedFrequencies)) << graph->GetAxisTitle(0).toStdString();
    }

    // Whether the models window shows the model's box with every curve in it ticked (the ticks lie
    // over the box).
    bool modelShown(const QString& model)
    {
        QWidget* models = rig.control(CMainDlg::IDC_MODELS);
        for (QGroupBox* box : models != nullptr ? models->findChildren<QGroupBox*>() : QList<QGroupBox*>()) {
            if (box->title() != model || !box->isVisible())
                continue;
            QList<QCheckBox*> curves;
            for (QCheckBox* tick : box->parentWidget()->findChildren<QCheckBox*>()) {
                if (tick->isVisible() && box->geometry().contains(tick->mapTo(box->parentWidget(), tick->rect().center())))
                    curves.append(tick);
            }
            return !curves.isEmpty() && std::all_of(curves.begin(), curves.end(), [](QCheckBox* curve) { return curve->isChecked(); });
        }
        return false;
    }

    // Presses the keys on the window as a person does.
    void pressKey(const QKeySequence& keys)
    {
        const QKeyCombination combination = keys[0];
        testing_kit::pressKey(&window(), combination.key(), combination.keyboardModifiers());
    }

    bool clickTest(const QString& name)
    {
        CMeasLegendItem* row = testRow(name);
        return row != nullptr && clickOn(legend(), row->GetRect().center());
    }

    QTemporaryDir files;
    // As a new user starts it: the plug-ins the shipped settings switch on run, the menu manager
    // with the menu bar among them.
    ProgramRig rig{ProgramRig::Prompts::OnScreen, {QStringLiteral("Menu Manager")}};
    ModalSteps dialogs;

private:
    int m_pictures = 0;
};

// --- steps a person takes in dialogs ---------------------------------------------------------

// Clicks the button of the message box and notes its text.
ModalSteps::Step answerBox(const QString& button)
{
    return [button](QDialog& box) { EXPECT_TRUE(clickButton(box, button)) << button.toStdString(); };
}

// Chooses the path in a file dialog as a person does: pastes it into the name field (typed key by
// key, the field's completion would take each letter) and presses Enter.
ModalSteps::Step typePathAndAccept(const QString& path)
{
    return [path](QDialog& fileDialog) {
        auto* name = fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(testing_kit::pasteInto(name, path));
        QPointer<QDialog> shown(&fileDialog);
        for (int attempt = 0; attempt < 3 && shown && shown->isVisible(); ++attempt) {
            QTest::keyClick(name, Qt::Key_Return);
            QTest::qWait(200);
        }
        if (shown && shown->isVisible())
            testing_kit::saveScreenshot(*shown, QStringLiteral("journey-file-dialog-stayed-open"));
        EXPECT_TRUE(!shown || !shown->isVisible()) << "the file dialog stayed open";
    };
}

TEST_F(Journey, AFieldEngineersDay)
{
    // 1. First start: the window, no file, the default model on.
    ASSERT_TRUE(rig.start());
    look(QStringLiteral("first-start"));
    EXPECT_EQ(rig.title(), QStringLiteral("ZEMI (Disconnected)"));
    EXPECT_EQ(legend()->FileCount(), 0);
    EXPECT_TRUE(modelShown(QStringLiteral("SFRA (dB)"))) << "the magnitude and phase model is not on";

    // 2. Connect; Measure with no file leads to a new file from a template, saved under a name.
    ASSERT_TRUE(clickOn(rig.control(CMainDlg::IDC_CONNECT)));
    ASSERT_TRUE(pumpUntil([&] { return rig.title() == QStringLiteral("ZEMI (Connected)"); }, kStepLimitMs));
    const QString testFile = files.filePath(QStringLiteral("Substation 7 T1.zemi"));
    dialogs.add(answerBox(QStringLiteral("Yes")));
    dialogs.add([](QDialog& sheet) {
        // The templates page, the two-winding group, every test of it.
        auto* tabs = sheet.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        int templates = -1;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (testing_kit::readableText(tabs->tabText(tab)) == QStringLiteral("Use Templates"))
                templates = tab;
        }
        ASSERT_GE(templates, 0);
        ASSERT_TRUE(clickOn(tabs, tabs->tabRect(templates).center()));
        auto* groups = controlOf<QTableView>(sheet, 1234);
        ASSERT_NE(groups, nullptr);
        int group = -1;
        for (int row = 0; row < groups->model()->rowCount(); ++row) {
            if (groups->model()->index(row, 0).data().toString() == QStringLiteral("2-winding [YNd]"))
                group = row;
        }
        ASSERT_GE(group, 0);
        groups->scrollTo(groups->model()->index(group, 0));
        ASSERT_TRUE(testing_kit::clickGridCell(groups, group, 0));
        ASSERT_TRUE(clickButton(sheet, QStringLiteral("OK")));
    });
    dialogs.add([](QDialog& nameplate) {
        ASSERT_TRUE(testing_kit::typeInto(controlOf(nameplate, 1064), QStringLiteral("Stadtwerke Nord")));
        ASSERT_TRUE(testing_kit::typeInto(controlOf(nameplate, 1041), QStringLiteral("T1")));
        ASSERT_TRUE(testing_kit::typeInto(controlOf(nameplate, 1042), QStringLiteral("Substation 7")));
        ASSERT_TRUE(clickButton(nameplate, QStringLiteral("Save and close")));
    });
    dialogs.add(typePathAndAccept(testFile));
    ASSERT_TRUE(clickOn(rig.control(CMainDlg::IDC_MEASURE)));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted() && testRow(QStringLiteral("HV open circuit A")) != nullptr; }, kStepLimitMs))
        << dialogs.shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(dialogs.unexpected, 0) << dialogs.shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFile::exists(testFile));
    look(QStringLiteral("new-file"));

    // 3. Measure "HV open circuit A".
    rig.sim().setPaced(true);
    ASSERT_TRUE(clickTest(QStringLiteral("HV open circuit A")));
    ASSERT_TRUE(pumpUntil([&] { return measureState() == 0; }, kStepLimitMs));
    const QString sweepA = testRow(QStringLiteral("HV open circuit A"))->GetId();
    ASSERT_TRUE(clickOn(rig.control(CMainDlg::IDC_MEASURE)));
    // While the sweep runs: the points so far are drawn.
    ASSERT_TRUE(pumpUntil([&] { return mainDlg().IsMeasuring(); }, kStepLimitMs));
    pumpUntil([] { return false; }, 3000);
    EXPECT_TRUE(mainDlg().IsMeasuring());
    expectViewShows(sweepA, QStringLiteral("while measuring"));
    look(QStringLiteral("measuring"));
    ASSERT_TRUE(pumpUntil([&] { return !mainDlg().IsMeasuring() && measureState() == 1; }, 60000));
    expectViewShows(sweepA, QStringLiteral("Magnitude (dB) (Alt+1)"));
    look(QStringLiteral("measured"));
    // The other views need their models: Graph > Change Model, each ticked in its check box.
    dialogs.add([](QDialog& models) {
        auto* list = models.findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        for (const QString& model : {QStringLiteral("SFRA (linear) (Magnitude linear scale and Phase)"),
                                     QStringLiteral("Impedance (Impedance and Impedance Phase)"),
                                     QStringLiteral("Admittance (Admittance and Admittance Phase)")}) {
            const QList<QTreeWidgetItem*> items = list->findItems(model, Qt::MatchExactly | Qt::MatchRecursive, 0);
            ASSERT_EQ(items.size(), 1) << model.toStdString();
            const QRect cell = list->visualRect(list->indexFromItem(items.first(), 1));
            ASSERT_TRUE(clickOn(list->viewport(), cell.center())) << model.toStdString();
            EXPECT_EQ(items.first()->checkState(1), Qt::Checked) << model.toStdString();
        }
        ASSERT_TRUE(clickButton(models, QStringLiteral("OK")));
    });
    ASSERT_TRUE(testing_kit::chooseMenuItem(menuBar(), QStringLiteral("Graph"), QStringLiteral("Change Model")));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted(); }, kStepLimitMs));
    for (const QString& view : {QStringLiteral("Magnitude (Alt+2)"), QStringLiteral("Impedance (Alt+3)"), QStringLiteral("Admittance")}) {
        ASSERT_TRUE(clickViewTab(view));
        expectViewShows(sweepA, view);
        look(QStringLiteral("view-") + view.section(QLatin1Char(' '), 0, 0).toLower());
    }

    // 4. A second sweep started after a pause longer than the data time-out, drawn and saved whole.
    pressKey(QKeySequence(Qt::ALT | Qt::Key_1));
    {
        // The time-outs at a tenth: 15 s of data time-out are 1.5 s.
        testing_kit::ScopedTimeScale faster(0.1);
        rig.sim().setPaced(false);
        pumpUntil([] { return false; }, 3000);
        ASSERT_TRUE(clickTest(QStringLiteral("HV open circuit B")));
        ASSERT_TRUE(pumpUntil([&] { return measureState() == 0; }, kStepLimitMs));
        const QString sweepB = testRow(QStringLiteral("HV open circuit B"))->GetId();
        ASSERT_TRUE(clickOn(rig.control(CMainDlg::IDC_MEASURE)));
        ASSERT_TRUE(pumpUntil([&] { return !mainDlg().IsMeasuring() && measureState() == 1; }, 60000));
        expectViewShows(sweepB, QStringLiteral("the second sweep"));
    }
    EXPECT_TRUE(pumpUntil([&] { return pointGroupsOnDisk(testFile) == QList<int>{rig.sim().pointCount(), rig.sim().pointCount()}; }, kStepLimitMs))
        << pointGroupsOnDisk(testFile).size();
    look(QStringLiteral("second-sweep"));
    dialogs.add([](QDialog& nameplate) {
        EXPECT_TRUE(nameplate.windowTitle().contains(QStringLiteral("Substation 7 T1"))) << nameplate.windowTitle().toStdString();
        auto* heading = controlOf<QLabel>(nameplate, 1465);
        ASSERT_NE(heading, nullptr);
        // Where, what and when, as the heading of the nameplate shows them.
        EXPECT_TRUE(heading->text().startsWith(QStringLiteral("Substation 7 - T1 - 20"))) << heading->text().toStdString();
        testing_kit::saveScreenshot(nameplate, QStringLiteral("journey-nameplate"));
        ASSERT_TRUE(clickButton(nameplate, QStringLiteral("Cancel")));
    });
    ASSERT_TRUE(clickOn(rig.control(CMainDlg::IDC_EDIT_NAMEPLATE)));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted(); }, kStepLimitMs));

    // 5. Every export of the measured test: File > Export..., the file type and name, the writer's
    // own dialog, and the message that says where the test went.
    ASSERT_TRUE(clickTest(QStringLiteral("HV open circuit A")));
    struct Export
    {
        QString type;
        QString file;
        QString ownDialog;
        bool toldWhere;
    };
    const QList<Export> exports{
        {QStringLiteral("IEC 60076-18 (*.xml *.XML)"), QStringLiteral("A.xml"), QStringLiteral("CExportTestDialog"), true},
        {QStringLiteral("CIGRE TB342 (*.xfra *.XFRA)"), QStringLiteral("A.xfra"), QStringLiteral("CExportTestDialog"), true},
        {QStringLiteral("Doble (*.sfra *.SFRA)"), QStringLiteral("A.sfra"), QString(), true},
        {QStringLiteral("Data shown in SW (*.csv *.CSV)"), QStringLiteral("A.csv"), QStringLiteral("CExportFormatDlg"), false},
        {QStringLiteral("Data shown in SW (*.txt *.TXT)"), QStringLiteral("A.txt"), QStringLiteral("CExportFormatDlg"), false},
    };
    for (const Export& format : exports) {
        SCOPED_TRACE(format.type.toStdString());
        const QString target = files.filePath(format.file);
        const qsizetype shownBefore = dialogs.shown.size();
        const qsizetype boxesBefore = dialogs.boxTexts.size();
        dialogs.add([target, format](QDialog& saveAs) {
            ASSERT_TRUE(testing_kit::chooseComboItem(saveAs.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), format.type));
            typePathAndAccept(target)(saveAs);
        });
        QStringList expected{QStringLiteral("QFileDialog")};
        if (!format.ownDialog.isEmpty()) {
            expected.append(format.ownDialog);
            dialogs.add([format](QDialog& own) {
                testing_kit::saveScreenshot(own, QStringLiteral("journey-export-") + format.file);
                ASSERT_TRUE(clickButton(own, QStringLiteral("OK")));
            });
        }
        if (format.toldWhere) {
            expected.append(QStringLiteral("QMessageBox"));
            dialogs.add(answerBox(QStringLiteral("OK")));
        }
        ASSERT_TRUE(testing_kit::chooseMenuItem(menuBar(), QStringLiteral("File"), QStringLiteral("Export...")));
        ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted() && QApplication::activeModalWidget() == nullptr; }, kStepLimitMs));
        EXPECT_EQ(dialogs.shown.mid(shownBefore), expected);
        if (format.toldWhere) {
            ASSERT_EQ(dialogs.boxTexts.size(), boxesBefore + 1);
            EXPECT_EQ(dialogs.boxTexts.last(), QStringLiteral("The test \"HV open circuit A\" has been exported to %1").arg(target));
        }
        EXPECT_TRUE(QFileInfo(target).size() > 0);
    }
    look(QStringLiteral("exported"));

    // Each standard's file comes back through File > Import... as a file of its own.
    const std::vector<tagRAWPOINT_DATA> measured = rawPointsOf(testRow(QStringLiteral("HV open circuit A"))->GetId());
    ASSERT_EQ(measured.size(), size_t(rig.sim().pointCount()));
    for (const QString& file : {QStringLiteral("A.xml"), QStringLiteral("A.xfra"), QStringLiteral("A.sfra")}) {
        SCOPED_TRACE(file.toStdString());
        const int filesBefore = legend()->FileCount();
        const qsizetype shownBefore = dialogs.shown.size();
        dialogs.add(typePathAndAccept(files.filePath(file)));
        ASSERT_TRUE(testing_kit::chooseMenuItem(menuBar(), QStringLiteral("File"), QStringLiteral("Import...")));
        ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted() && legend()->FileCount() == filesBefore + 1; }, kStepLimitMs))
            << dialogs.shown.mid(shownBefore).join(QLatin1Char(' ')).toStdString();
        CFileLegendItem* imported = legend()->GetFile(legend()->FileCount() - 1);
        ASSERT_EQ(imported->GetSweepCount(), 1);
        EXPECT_TRUE(samePoints(rawPointsOf(imported->GetSweep(0)->GetId()), measured));
    }
    // The curves as shown come out as a table: the frequency, then a column per curve, to the six
    // decimals it prints.
    pressKey(QKeySequence(Qt::ALT | Qt::Key_1));
    for (const QString& file : {QStringLiteral("A.csv"), QStringLiteral("A.txt")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(tableHoldsTheCurve(files.filePath(file), shownGraphs().first(), testRow(QStringLiteral("HV open circuit A"))->GetId()));
    }
    look(QStringLiteral("imported"));

    // 6. The report of the magnitude view (Ctrl+P): HTML and PDF, each opened when written.
    pressKey(QKeySequence(Qt::ALT | Qt::Key_1));
    const QString html = files.filePath(QStringLiteral("report.html"));
    const QString pdf = files.filePath(QStringLiteral("report.pdf"));
    QStringList opened;
    const platform::FileOpener desktop = platform::setFileOpener([&opened](const QString& path) { opened.append(path); });
    dialogs.add([this, html, pdf](QDialog& report) {
        dialogs.add(typePathAndAccept(html));
        ASSERT_TRUE(clickButton(report, QStringLiteral("Save as HTML")));
        dialogs.add(typePathAndAccept(pdf));
        ASSERT_TRUE(clickButton(report, QStringLiteral("Save as PDF")));
        testing_kit::saveScreenshot(report, QStringLiteral("journey-report-dialog"));
        ASSERT_TRUE(clickButton(report, QStringLiteral("OK")));
    });
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(pumpUntil([&] { return dialogs.exhausted() && opened.size() == 2; }, 150000)) << opened.join(QLatin1Char(' ')).toStdString();
    platform::setFileOpener(desktop);
    EXPECT_EQ(opened, (QStringList{html, pdf}));
    EXPECT_GT(QFileInfo(html).size(), 1000);
    const QImage page = firstPageOf(pdf);
    ASSERT_FALSE(page.isNull()) << "the PDF's first page could not be rendered";
    testing_kit::saveScreenshot(page, QStringLiteral("journey-report-page-1"));
    // The two tests' curves lie on each other: either colour is the picture's.
    EXPECT_GT(pixelsNear(page, colourOf(testRow(QStringLiteral("HV open circuit A"))->GetColour()))
                  + pixelsNear(page, colourOf(testRow(QStringLiteral("HV open circuit B"))->GetColour())),
              400)
        << "the first page holds no picture of the sweeps";

    // 7. Close with Ctrl+Q; start again with the file and a damaged copy of it on the command line.
    const QString damaged = files.filePath(QStringLiteral("damaged.zemi"));
    {
        QFile whole(testFile);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile half(damaged);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(whole.read(whole.size() / 2));
    }
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ASSERT_TRUE(pumpUntil([&] { return rig.mainDlg() == nullptr || !window().isVisible(); }, kStepLimitMs));
    dialogs.add(answerBox(QStringLiteral("OK")));
    const qsizetype boxesBefore = dialogs.boxTexts.size();
    ASSERT_TRUE(rig.start({testFile, damaged}));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted() && testRow(QStringLiteral("HV open circuit B")) != nullptr; }, kStepLimitMs));
    pumpUntil([] { return false; }, 1000);
    ASSERT_EQ(dialogs.boxTexts.size(), boxesBefore + 1) << dialogs.boxTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.boxTexts.last().contains(damaged)) << dialogs.boxTexts.last().toStdString();
    EXPECT_EQ(legend()->FileCount(), 1);
    pressKey(QKeySequence(Qt::ALT | Qt::Key_1));
    // The second test's curve lies over the first's (the instrument gave both the same answer).
    ASSERT_TRUE(clickTest(QStringLiteral("HV open circuit B")));
    expectViewShows(testRow(QStringLiteral("HV open circuit B"))->GetId(), QStringLiteral("opened from the command line"));
    look(QStringLiteral("started-with-the-file"));

    // Closed, and opened again through File > Open.
    ASSERT_TRUE(testing_kit::chooseMenuItem(menuBar(), QStringLiteral("File"), QStringLiteral("Close File")));
    ASSERT_TRUE(pumpUntil([&] { return legend()->FileCount() == 0; }, kStepLimitMs));
    dialogs.add(typePathAndAccept(testFile));
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_TRUE(pumpUntil([&] { return dialogs.exhausted() && testRow(QStringLiteral("HV open circuit A")) != nullptr; }, kStepLimitMs));
    ASSERT_TRUE(clickTest(QStringLiteral("HV open circuit B")));
    expectViewShows(testRow(QStringLiteral("HV open circuit B"))->GetId(), QStringLiteral("opened through File > Open"));
    look(QStringLiteral("opened"));
    EXPECT_EQ(dialogs.unexpected, 0) << dialogs.shown.join(QLatin1Char(' ')).toStdString();
}

} // namespace
