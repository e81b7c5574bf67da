// --help, --version and the clock seed of both programs.
#include "cli/program_info.h"

#include <algorithm>
#include <chrono>

#include "world3d/version.h"

namespace world3d {

// Searches all the arguments for an exact --help or --version, even where one stands as another
// option's value, and separately turns the system clock into a seed.
bool AnswerHelpOrVersion(const std::vector<std::string_view>& AArgs, std::string_view AProgram,
                         std::string_view AUsage, std::ostream& out) {
  const auto given = [&](std::string_view option) {
    return std::find(AArgs.begin(), AArgs.end(), option) != AArgs.end();
  };
  if (given("--help")) {
    out << AUsage;
    return true;
  }
  if (given("--version")) {
    out << AProgram << ' ' << Version << '\n';
    return true;
  }
  return false;
}

uint32_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The cast keeps the count modulo 2^32, so seeds repeat after about 71.6 minutes.
  return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace world3d
