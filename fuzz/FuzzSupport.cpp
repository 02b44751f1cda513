#include "fuzz/FuzzSupport.h"

#include "platform/Prompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

namespace fuzz_support {

namespace {

class DefaultAnswers : public platform::PromptService
{
public:
    int ask(const platform::Prompt& prompt) override { return platform::prompt::defaultAnswerOf(prompt.type); }
};

QTemporaryDir& scratchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void startApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application-data folder of the system is a scratch one, as in the tests: a target
    // never reads or changes the user's settings.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratchPath(QStringLiteral("data-home"))));
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: libFuzzer leaves through exit().
    new QApplication(argc, argv);
}

QString scratchPath(const QString& name)
{
    return scratchFolder().filePath(name);
}

bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void answerPromptsWithDefaults()
{
    platform::installPromptService(std::make_shared<DefaultAnswers>());
}

} // namespace fuzz_support
