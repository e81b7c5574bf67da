// What both programs share at start: the answers to --help and --version,
// and the starfield's seed taken from the clock when none is given.
//
// Not here: parsing the options each program takes (option_parser.h and
// the options of each program).
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace world3d {

// When the arguments ask for --help (the usage) or --version (the program's
// name and version), writes the answer to `out` and returns true: the
// program then ends with status 0. --help wins when both are given.
bool AnswerHelpOrVersion(const std::vector<std::string_view>& AArgs, std::string_view AProgram,
                         std::string_view AUsage, std::ostream& out);

// Microseconds of the system clock, cut to 32 bits.
uint32_t SeedFromClock();

}  // namespace world3d
