// Whole numbers on the command line: the whole text, in decimal, read with
// from_chars, so a sign where the type has none, a space, a stray
// character or a value outside the type is refused rather than cut.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace world3d {

// The whole text as an integer of type Int, or nothing when it is empty,
// has stray characters or lies outside Int's range.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace world3d
