// Parsing of the window program's command line.
#include "app/window_options.h"

#include "app/frame_size.h"

namespace world3d {

bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError) {
  AOptions = TWindowOptions{};
  bool sizeSeen = false;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    if (arg != "--size") {
      AError = "unknown argument '" + std::string(arg) + "'";
      return false;
    }
    if (sizeSeen) {
      AError = "--size is given more than once";
      return false;
    }
    sizeSeen = true;
    if (i + 1 == AArgs.size()) {
      AError = "--size needs a value";
      return false;
    }
    const std::string_view value = AArgs[++i];
    TFrameSize size;
    std::string reason;
    if (!ParseFrameSize(value, size, reason)) {
      AError = "--size: '" + std::string(value) + "' is " + reason;
      return false;
    }
    AOptions.Width = size.Width;
    AOptions.Height = size.Height;
  }
  return true;
}

}  // namespace world3d
