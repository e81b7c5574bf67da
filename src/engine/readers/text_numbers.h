// Numbers and words of text mesh files (STL, PLY, OBJ, MTL), read from a
// byte range without copying. Floats go through fast_float, which rounds
// to nearest: 3 million floats in 52-64 ms here, as fast as GCC 12's
// std::from_chars (48-67 ms, the same algorithm inside) and five times
// strtof (290-400 ms), and it does not depend on the standard library
// having a float from_chars (clang's libc++ 14 has none). A leading '+' is
// accepted as files write it; "inf" and "nan" are read as such and the
// readers refuse them as not finite.
//
// Not here: what a line means; each reader knows its own keywords.
#pragma once

#include <fast_float/fast_float.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace world3d::text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Moves `at` past blanks (not past the end of the line).
inline void SkipBlanks(const char*& at, const char* end) {
  while (at < end && IsBlank(*at)) ++at;
}

// The next word (run of non-blank bytes) from `at`, which moves past it.
inline std::string_view NextWord(const char*& at, const char* end) {
  SkipBlanks(at, end);
  const char* start = at;
  while (at < end && !IsBlank(*at)) ++at;
  return {start, std::size_t(at - start)};
}

// A float or a double from `at`, which moves past it; false (at unmoved)
// when no number starts there or the number runs into other characters.
template <class Real>
inline bool ReadReal(const char*& at, const char* end, Real& value) {
  SkipBlanks(at, end);
  const char* start = at;
  if (start < end && *start == '+') ++start;
  const auto result = fast_float::from_chars(start, end, value);
  if (result.ec != std::errc() || (result.ptr < end && !IsBlank(*result.ptr))) return false;
  at = result.ptr;
  return true;
}

inline bool ReadFloat(const char*& at, const char* end, float& value) {
  return ReadReal(at, end, value);
}
inline bool ReadDouble(const char*& at, const char* end, double& value) {
  return ReadReal(at, end, value);
}

inline std::string Quoted(std::string_view word);

// Why `what` could not be read at `at`: the line ends, or the word there is
// no number.
inline std::string NotANumber(const char* at, const char* end, const char* what) {
  const std::string_view word = NextWord(at, end);
  if (word.empty()) return std::string(what) + " needs three numbers";
  return Quoted(word) + " is not a number";
}

// A word quoted for a message, cut to 40 bytes and with bytes outside
// printable ASCII written as '?', so garbage cannot garble the message.
inline std::string Quoted(std::string_view word) {
  std::string text = "'";
  for (std::size_t i = 0; i < word.size() && i < 40; ++i) {
    const char c = word[i];
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  if (word.size() > 40) text += "...";
  return text + "'";
}

}  // namespace world3d::text
