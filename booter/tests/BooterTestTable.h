#pragma once

#include "booter/PreRequisitesCheck.h"

#include <functional>

namespace booter_test {

// The three-row table of the dialog's tests: bits 1, 2 and 4, boxes 1002, 1003 and 1004, the
// installers "Runtime/c.sh", "Runtime/a.sh" and "Runtime/b.sh" (so that the order of their
// paths is not the order of the rows). `isPresent` answers each row's check by its bit.
PrerequisiteTable ThreeRowTable(const std::function<bool(int bit)>& isPresent);

} // namespace booter_test
