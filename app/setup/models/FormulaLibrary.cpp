/*
 * Loads the formula library on demand, counts its users and hands out the factory that makes
 * formula objects. All calls share one state behind a mutex: acquire counts a user and loads if
 * needed, createObject uses the factory found there, and the last release unloads. Each acquire
 * therefore needs its release, even one that returned null, and formula objects must be gone
 * before the last release, as their code lives in the library.
 */
#include "app/setup/models/FormulaLibrary.h"

#include "common/settings/Gettext.h"
#include "platform/Library.h"
#include "platform/LogLine.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>

#include <memory>
#include <mutex>

namespace {

constexpr const char* kFormulaLibraryFile = "libZemiMath.so";

struct FormulaLibraryState
{
    std::mutex mutex;
    std::unique_ptr<QLibrary> library;
    zemi_math::CreateMathObjectFunction factory = nullptr;
    int users = 0;
    QString folder;
    // The path whose failure was last logged: one line per process, not one per model.
    QString loggedFailure;
};

FormulaLibraryState& formulaLibraryState()
{
    static FormulaLibraryState state;
    return state;
}

// The caller holds the mutex, which is not recursive; calling path() from such a place would
// deadlock.
QString formulaLibraryPathLocked(const FormulaLibraryState& state)
{
    const QString folder = state.folder.isEmpty() ? platform::programFolder() : state.folder;
    return QDir(folder).absoluteFilePath(QString::fromLatin1(kFormulaLibraryFile));
}

QString formulaLibraryMissingText(const QString& path)
{
    return CGettext::Get()->Translate("The formula library %s could not be loaded.").replace(QLatin1String("%s"), path);
}

// Never through a search path: a library of that name elsewhere is not ours.
void loadFormulaLibraryLocked(FormulaLibraryState& state)
{
    auto library = std::make_unique<QLibrary>(formulaLibraryPathLocked(state));
    if (library->load()) {
        state.factory = reinterpret_cast<zemi_math::CreateMathObjectFunction>(library->resolve("CreateMathObject"));
        state.library = std::move(library);
    }
    if (state.factory == nullptr) {
        const QString path = formulaLibraryPathLocked(state);
        if (state.loggedFailure != path) {
            state.loggedFailure = path;
            platform::writeLogLine(formulaLibraryMissingText(path).toUtf8());
        }
    }
}

void unloadFormulaLibraryLocked(FormulaLibraryState& state)
{
    // The factory points into the library, so it is cleared before the unloading.
    state.factory = nullptr;
    if (state.library) {
        state.library->unload();
        state.library.reset();
    }
}

} // namespace

namespace formula_library {

zemi_math::CreateMathObjectFunction acquire()
{
    FormulaLibraryState& state = formulaLibraryState();
    std::lock_guard lock(state.mutex);
    ++state.users;
    // A failed load leaves no library and is tried again by the next user. A library without the
    // factory stays loaded and is not tried again until it has been freed.
    if (state.factory == nullptr && !state.library)
        loadFormulaLibraryLocked(state);
    return state.factory;
}

void release()
{
    FormulaLibraryState& state = formulaLibraryState();
    std::lock_guard lock(state.mutex);
    if (state.users > 0 && --state.users == 0)
        unloadFormulaLibraryLocked(state);
}

QString path()
{
    FormulaLibraryState& state = formulaLibraryState();
    std::lock_guard lock(state.mutex);
    return formulaLibraryPathLocked(state);
}

QString missingLibraryText()
{
    return formulaLibraryMissingText(path());
}

zemi_math::IMathObject* createObject()
{
    FormulaLibraryState& state = formulaLibraryState();
    zemi_math::CreateMathObjectFunction factory = nullptr;
    {
        std::lock_guard lock(state.mutex);
        factory = state.factory;
    }
    // The factory runs outside the lock, so the caller must be a counted user to keep the library
    // loaded meanwhile.
    return factory != nullptr ? factory() : nullptr;
}

void setFolderForTests(const QString& folder)
{
    FormulaLibraryState& state = formulaLibraryState();
    std::lock_guard lock(state.mutex);
    state.folder = folder;
}

} // namespace formula_library
