#pragma once

// The filter bar's messages. Each carries the address of a variable that holds an IFilterClient
// pointer (graph/filterbar/FilterClient.h).
namespace message {
inline constexpr char kFilterCreateFilter[] = "FILTER_CreateFilter";
inline constexpr char kFilterDestroyFilter[] = "FILTER_DestroyFilter";
inline constexpr char kFilterActivateFilter[] = "FILTER_ActivateFilter";
} // namespace message
