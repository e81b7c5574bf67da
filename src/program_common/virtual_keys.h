// The virtual-key codes the demonstration understands. Digits and letters
// are their upper-case character codes ('0'..'9' = 48..57, 'A'..'Z' =
// 65..90), so only the named keys need constants.
#pragma once

#include <cstdint>

namespace world3d {

inline constexpr uint16_t VkEscape = 27;
inline constexpr uint16_t VkLeft = 37;
inline constexpr uint16_t VkUp = 38;
inline constexpr uint16_t VkRight = 39;
inline constexpr uint16_t VkDown = 40;

}  // namespace world3d
