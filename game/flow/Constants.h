/*
 * Names the keys of saved values; changing a string cuts players off from what they stored.
 */
#pragma once

namespace Talgrove::Constants {

inline constexpr const char* LEVEL = "Level";
inline constexpr const char* TOTAL_LEVEL = "Total_Level";
inline constexpr const char* TOTAL_LEVEL_ATTEMPTS = "Total_Level_attempts";
inline constexpr const char* CURRENCY = "Currency";

}  // namespace Talgrove::Constants
