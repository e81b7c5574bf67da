// Parsing of the window's command line.
#include "app/window_options.h"

#include <set>

namespace world3d {

bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError) {
  AOptions = TWindowOptions{};
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    if (!IsModelOption(arg)) {
      AError = "unknown argument '" + std::string(arg) + "'";
      return false;
    }
    if (!seen.insert(arg).second) {
      AError = std::string(arg) + " is given more than once";
      return false;
    }
    if (i + 1 == AArgs.size()) {
      AError = std::string(arg) + " needs a value";
      return false;
    }
    if (!ParseModelOption(arg, AArgs[++i], AOptions.Model, AError)) return false;
  }
  return CheckModelOptions(AOptions.Model, AError);
}

}  // namespace world3d
