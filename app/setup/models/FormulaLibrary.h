#pragma once

#include "platform/math/MathObject.h"

#include <QtCore/QString>

// The formula library shared by every custom model of the process: loaded by absolute path from
// the program folder when the first custom model is made, and freed when the last one is deleted,
// so that a later custom model loads it again.
namespace formula_library {

// Counts one more user and returns the factory, null when the library or its factory is missing.
// The first failure of the process is written to the log.
zemi_math::CreateMathObjectFunction acquire();
// Counts one user off; the last one frees the library.
void release();

// The absolute path the library is loaded from.
QString path();
// The line that names the library when it could not be loaded.
QString missingLibraryText();

// Makes a formula object, null without the library.
zemi_math::IMathObject* createObject();

// Where the library is looked for instead of the program folder (tests that stand for a program
// folder without it); empty restores the program folder. Takes effect at the next load.
void setFolderForTests(const QString& folder);

} // namespace formula_library
