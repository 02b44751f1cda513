#pragma once

// Dialog templates and control ids of the new-test sheet's pages.
namespace newtest_id {

// The single-test page.
inline constexpr int kSingleSweepTemplate = 183;
inline constexpr int kSweepName = 1028;
inline constexpr int kSweepNameLabel = 1083;

// The from-measurement page.
inline constexpr int kFromMeasurementTemplate = 184;
inline constexpr int kSourceFile = 1211;
inline constexpr int kLoadFile = 1212;
inline constexpr int kSourceGroup = 1213;
inline constexpr int kDescription = 1214;
inline constexpr int kSearchIndex = 1215;
inline constexpr int kTestsGroup = 1184;
inline constexpr int kDeleteTest = 1185;
inline constexpr int kAddTest = 1186;
inline constexpr int kTestsGrid = 1233;
inline constexpr int kTestsPlaceholder = 1462;

} // namespace newtest_id
