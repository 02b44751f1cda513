#pragma once

#include "testing/BenchTimes.h"

// Prints the text importers' ratios of the cases that ran; the references of North China and
// Framit add the time of the plain sends case ("PlainSends"), scaled to the sends the import makes.
void PrintTextImportRatios(const testing_kit::TimesReporter& reporter);
