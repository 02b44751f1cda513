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

// The templates page; its tests grid, placeholder and test buttons share the ids of the
// from-measurement page.
inline constexpr int kTemplatesTemplate = 188;
inline constexpr int kNewGroup = 1182;
inline constexpr int kDeleteGroup = 1181;
inline constexpr int kCopyGroup = 1433;
inline constexpr int kGroupsGrid = 1234;
inline constexpr int kTemplateTestsGrid = 1235;
inline constexpr int kGroupsPlaceholder = 1464;

} // namespace newtest_id
