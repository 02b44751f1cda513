/*
 * Checks both ways a file request is answered: by an installed chooser function or by the modal
 * dialog built from the same request. ChooseFiles does not return while the dialog runs, so a test
 * that goes through it must queue its answer on the event loop first. The other dialog tests
 * construct the dialog themselves and inspect or accept it without running it. Filter indexes
 * count from 1, and a cancelled choice reports 0.
 */
#include "common/ui/FileChooser.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Asks for several existing files with the second filter preselected: filterIndex 2 stands for "B
// (*.b)", the entry at list position 1.
FileChoiceRequest openTwoFilters(const QString& start)
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenMany;
    request.title = QStringLiteral("Import File");
    request.nameFilters = QStringList{QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")};
    request.filterIndex = 2;
    request.proposedPath = start;
    return request;
}

// The dialog is accepted or rejected from the event loop once it runs modally.
void answerDialogLater(std::function<void(CZmFileDialog&)> answer)
{
    // A zero timer fires in the next event loop that runs, which is the dialog's own, so this must
    // be called before ChooseFiles. The callback is copied into the lambda because the function
    // has returned by then.
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility test passes over a dialog that exists but is not running.
            if (auto* dialog = dynamic_cast<CZmFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                answer(*dialog);
                return;
            }
        }
    });
}

} // namespace

TEST(FileChooser, AnInstalledChooserAnswersInPlaceOfTheDialogAndIsGivenBack)
{
    FileChoiceRequest seen;
    // The lambda writes to a local by reference, so the previous chooser must be put back before
    // the test ends.
    FileChooser previous = SetFileChooser([&seen](const FileChoiceRequest& request) {
        seen = request;
        return FileChoice{{QStringLiteral("/x/one.b"), QStringLiteral("/x/two.b")}, 2};
    });
    const FileChoice choice = ChooseFiles(openTwoFilters(QStringLiteral("/x")));
    EXPECT_EQ(choice.paths, QStringList({"/x/one.b", "/x/two.b"}));
    EXPECT_EQ(choice.filterIndex, 2);
    EXPECT_EQ(seen.title, "Import File");
    EXPECT_EQ(seen.filterIndex, 2);
    // Setting a chooser returns the one it replaces, here the lambda installed above, so the
    // result is not empty.
    EXPECT_FALSE(SetFileChooser(previous) == nullptr);
}

TEST(FileChooser, TheDialogIsSetUpFromTheRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CZmFileDialog open(openTwoFilters(dir.path()));
    EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.windowTitle(), "Import File");
    EXPECT_EQ(open.selectedNameFilter(), "B (*.b)");
    // Both sides are resolved to canonical paths because the temporary folder may be reached
    // through a symbolic link.
    EXPECT_EQ(QDir(open.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());

    FileChoiceRequest save;
    save.mode = FileChoiceRequest::Mode::Save;
    save.nameFilters = QStringList{QStringLiteral("ZEMI Files (*.zemi)")};
    save.filterIndex = 7; // out of range: the first filter stays selected
    save.defaultSuffix = QStringLiteral("zemi");
    save.proposedPath = dir.filePath(QStringLiteral("New"));
    const CZmFileDialog saveDialog(save);
    EXPECT_EQ(saveDialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(saveDialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(saveDialog.defaultSuffix(), "zemi");
    EXPECT_EQ(saveDialog.selectedNameFilter(), "ZEMI Files (*.zemi)");
}

TEST(FileChooser, TheDialogAnswersWithTheChosenFilesAndFilterOrNothingWhenCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("m.b"));
    // The temporary QFile closes at the end of the statement and leaves an empty file on disk. It
    // has to exist, since a dialog in ExistingFiles mode does not accept a missing one.
    QFile(file).open(QIODevice::WriteOnly);

    answerDialogLater([file](CZmFileDialog& dialog) {
        dialog.selectFile(file);
        dialog.accept();
    });
    const FileChoice chosen = ChooseFiles(openTwoFilters(dir.path()));
    EXPECT_EQ(chosen.paths, QStringList{file});
    EXPECT_EQ(chosen.filterIndex, 2);

    answerDialogLater([](CZmFileDialog& dialog) { dialog.reject(); });
    const FileChoice cancelled = ChooseFiles(openTwoFilters(dir.path()));
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_EQ(cancelled.filterIndex, 0);
}

TEST(FileChooser, ARefusedPathKeepsTheDialogOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileChoiceRequest save;
    save.mode = FileChoiceRequest::Mode::Save;
    QStringList asked;
    // Returning true refuses the path. Recording each question as well lets the end of the test
    // count how often the dialog asked.
    save.refuses = [&asked](const QString& path) {
        asked.append(path);
        return path.endsWith(QLatin1String("open.zemi"));
    };
    CZmFileDialog dialog(save);
    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath(QStringLiteral("open.zemi")));
    // accept() is called without a running dialog; a refusal shows in result() not becoming
    // Accepted and in the choice staying empty.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.choice().cancelled());

    dialog.selectFile(dir.filePath(QStringLiteral("other.zemi")));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.choice().paths, QStringList{dir.filePath(QStringLiteral("other.zemi"))});
    // Two accepts gave two questions, so reading choice() afterwards does not ask again.
    EXPECT_EQ(asked.size(), 2);
}
