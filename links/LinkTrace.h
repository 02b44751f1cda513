#pragma once

#include <QtCore/QByteArray>

// Writes one trace line of the link to standard output and flushes it, so that lines of
// different threads never mix.
void LinkTrace(const QByteArray& line);
