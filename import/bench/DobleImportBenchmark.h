#pragma once

#include "testing/BenchTimes.h"

// The Doble readers beside their floors: an sfraData document of 100,000 points beside
// tinyxml2's bare parse of the same bytes plus as many sends to a subscriber that does nothing,
// and an FRA Data text of 4 sweeps x 25,000 rows beside reading its lines and converting every
// field with std::from_chars plus the same sends. Prints both ratios; the sends are the time of
// the case "PlainSends".
void PrintDobleImportRatios(const testing_kit::TimesReporter& reporter);
