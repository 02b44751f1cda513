#pragma once

#include <QtCore/QString>

// The text of string resource id: the UTF-8 entry ":/string/<id>" of the resource bundle, empty
// when the bundle has none. Every "load text by id" of the program reads through this one place.
QString ZEMILoadResourceString(unsigned stringId);
