/*
 * Builds the one prerequisite table that several tests share, handing every row's check to the
 * caller's predicate, so that a test decides bit by bit what counts as present.
 */
#include "booter/tests/BooterTestTable.h"

namespace booter_test {

PrerequisiteTable ThreeRowTable(const std::function<bool(int bit)>& isPresent)
{
    // The inner lambda holds its own copy of the predicate, so a check may run after this function
    // has returned.
    const auto check = [isPresent](int bit) { return [isPresent, bit] { return isPresent(bit); }; };
    return {
        {1, 1002, "Runtime C (c.sh)", check(1), QStringLiteral("Runtime/c.sh"), {QStringLiteral("/q:u"), QStringLiteral("/r:n")}},
        {2, 1003, "Runtime A (a.sh)", check(2), QStringLiteral("Runtime/a.sh"), {QStringLiteral("two words")}},
        {4, 1004, "Runtime B (b.sh)", check(4), QStringLiteral("Runtime/b.sh"), {QStringLiteral("--quiet")}},
    };
}

} // namespace booter_test
