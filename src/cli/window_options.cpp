// The window program's options, as rules for the shared argument loop.
#include "cli/window_options.h"

#include "cli/shared_options.h"

namespace world3d {

bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, WindowOptions& AOptions,
                        std::string& AError) {
  AOptions = WindowOptions{};
  return ParseArguments(AArgs, SharedRules(AOptions), AError) &&
         CheckModelOptions(AOptions.Model, AError);
}

}  // namespace world3d
