// The window program's options, as rules for the shared argument loop.
#include "cli/window_options.h"

#include "cli/shared_options.h"

namespace world3d {

bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError) {
  AOptions = TWindowOptions{};
  const std::vector<TOptionRule> rules =
      SharedRules(AOptions.Width, AOptions.Height, AOptions.Threads, AOptions.Order,
                  AOptions.Model);
  return ParseArguments(AArgs, rules, AError) && CheckModelOptions(AOptions.Model, AError);
}

}  // namespace world3d
