#pragma once

// The sweep settings dialog under test: a temporary configuration, scripted prompts, a chosen
// user locale, and helpers that find the dialog's controls by their ids and read its table.

#include "app/setup/sweep/MeasSettingsDlg.h"

#include "config/ZemiConfig.h"
#include "platform/controls/edits/VLDEdit.h"
#include "testing/ScopedConfig.h"
#include "testing/ScopedUserLocale.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One band as a test writes it: edges first, the rest with the field defaults.
struct TestBand
{
    double start = 20;
    double stop = 2e6;
    int pointsPerDecade = 200;
    double minTime = 0.1;
    bool logarithmic = true;
};

using testing_kit::ScopedUserLocale;

class SweepDialogTest : public ::testing::Test
{
protected:
    // The texts of every question asked so far.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const auto& asked : prompts->asked())
            texts.append(asked.text);
        return texts;
    }

    // Presets that load no band, so a dialog starts with an empty table.
    static void storeNoPresets() { SetConfigStringNumSep(QStringLiteral("."), kSection, QStringLiteral("Bands"), "0"); }

    // A dialog initialised without being shown, holding the bands (added through the rule).
    std::unique_ptr<CMeasSettingsDlg> dialogWith(const std::vector<TestBand>& bands, bool presetMode = false)
    {
        storeNoPresets();
        auto dialog = std::make_unique<CMeasSettingsDlg>(nullptr, presetMode);
        EXPECT_TRUE(dialog->Create());
        for (const TestBand& band : bands)
            add(*dialog, band);
        return dialog;
    }

    static int add(CMeasSettingsDlg& dialog, const TestBand& band)
    {
        return dialog.AddBand(band.start, band.stop, band.pointsPerDecade, band.minTime, 12, 0.01, 1, band.logarithmic);
    }

    // The edges of the table's bands as the built list gives them.
    static std::vector<std::pair<double, double>> edges(const CMeasSettingsDlg& dialog)
    {
        std::vector<std::pair<double, double>> result;
        const std::unique_ptr<CSweepBandList> list = dialog.BuildBandList();
        for (const auto& band : *list)
            result.emplace_back(band->startFrequency, band->stopFrequency);
        return result;
    }

    static QString cell(const CMeasSettingsDlg& dialog, int row, int column)
    {
        return dialog.BandGrid().GetItemText(row, column);
    }

    template <class Widget = QWidget>
    static Widget* control(const QWidget& dialog, int id)
    {
        auto* widget = dialog.findChild<Widget*>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }

    static CVLDNumericEdit* field(const QWidget& dialog, int id) { return control<CVLDNumericEdit>(dialog, id); }

    static void click(const QWidget& dialog, int id)
    {
        auto* button = control<QPushButton>(dialog, id);
        ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
        button->click();
    }

    // Selects a band as the user does, by a click on its row.
    static void clickRow(const CMeasSettingsDlg& dialog, int row)
    {
        auto* view = qobject_cast<QTableView*>(dialog.BandGrid().GetWnd());
        ASSERT_NE(view, nullptr);
        const QRect rect = view->visualRect(view->model()->index(row, CMeasSettingsDlg::ColStart));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Runs the dialog modally; the steps run inside its modal loop, in order.
    static int runModal(CMeasSettingsDlg& dialog, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, &dialog, steps);
        return dialog.DoModal();
    }

    static inline const QString kSection = QStringLiteral("MeasSettingsDlg");

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    ScopedUserLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};
