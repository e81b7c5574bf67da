// How the programs' messages show a piece of the command line: between
// single quotes, as given.
#pragma once

#include <string>
#include <string_view>

namespace world3d {

inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace world3d
