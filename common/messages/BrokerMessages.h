#pragma once

// Messages of the graph broker, which keeps the graph controls and curves that components share
// under a name with a reference count (records in common/ui/GraphHandles.h).
namespace message {
inline constexpr char kCurveFind[] = "CURVE_Find"; // tagCURVENAME_DATA, object out
inline constexpr char kCurveCreate[] = "CURVE_Create"; // tagCURVENAME_DATA, name and object out
inline constexpr char kCurveAddRef[] = "CURVE_AddRef"; // tagCURVEREF_DATA, count out
inline constexpr char kCurveRelease[] = "CURVE_Release"; // tagCURVEREF_DATA, count out
} // namespace message
