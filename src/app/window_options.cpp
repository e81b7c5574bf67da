// Parsing of the window program's command line.
#include "app/window_options.h"

#include <optional>
#include <set>

#include "app/frame_size.h"
#include "app/quoted.h"
#include "app/render_options.h"

namespace world3d {
namespace {

// The options change only when the whole value parses; on failure the error quotes the value and
// adds the reason.
bool ParseSize(std::string_view value, TWindowOptions& options, std::string& error) {
  TFrameSize size;
  std::string reason;
  if (!ParseFrameSize(value, size, reason)) {
    error = "--size: " + Quoted(value) + " is " + reason;
    return false;
  }
  options.Width = size.Width;
  options.Height = size.Height;
  return true;
}

}  // namespace

bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError) {
  AOptions = TWindowOptions{};
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    if (arg != "--size" && arg != "--threads" && !IsModelOption(arg)) {
      AError = "unknown argument " + Quoted(arg);
      return false;
    }
    // Tested before the value is read, so a repeated option is reported as such even when its
    // value is missing or bad.
    if (!seen.insert(arg).second) {
      AError = std::string(arg) + " is given more than once";
      return false;
    }
    // Every option accepted here takes a value, so one test serves them all and ++i below stays
    // within the arguments.
    if (i + 1 == AArgs.size()) {
      AError = std::string(arg) + " needs a value";
      return false;
    }
    const std::string_view value = AArgs[++i];
    if (arg == "--threads") {
      const std::optional<int32_t> threads = ParseThreadCount(value);
      if (!threads) {
        AError = "--threads: " + Quoted(value) + " is not a whole number from 1 to 256";
        return false;
      }
      AOptions.Threads = *threads;
      continue;
    }
    // Just --size and the model options get here: --threads has already moved on to the next
    // argument, and unknown names were refused above.
    const bool parsed = arg == "--size" ? ParseSize(value, AOptions, AError)
                                        : ParseModelOption(arg, value, AOptions.Model, AError);
    if (!parsed) return false;
  }
  // The model options are checked together once all are read, so their order on the command line
  // doesn't matter.
  return CheckModelOptions(AOptions.Model, AError);
}

}  // namespace world3d
