// The shared argument loop: look the option up, refuse repeats, hand over
// the value.
#include "cli/option_parser.h"

#include <algorithm>
#include <set>

#include "cli/quoted.h"

namespace world3d {

// Walks the arguments once, left to right, and leaves at the first failure. Repeats are caught by
// exact spelling, in a set that only views the caller's text. Without a name sink, "--" and bare
// names fall through to the rule lookup like any option.
bool ParseArguments(const std::vector<std::string_view>& AArgs,
                    const std::vector<OptionRule>& ARules, std::string& AError,
                    const NameSink& ANames) {
  std::set<std::string_view> seen;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    if (ANames) {
      if (optionsEnded || !arg.starts_with('-') || arg == "-") {
        if (!ANames(arg, AError)) return false;
        continue;
      }
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
    }
    const auto rule = std::find_if(ARules.begin(), ARules.end(),
                                   [&](const OptionRule& r) { return r.Name == arg; });
    if (rule == ARules.end()) {
      AError = "unknown argument " + Quoted(arg);
      return false;
    }
    if (!seen.insert(arg).second) {
      AError = std::string(arg) + " is given more than once";
      return false;
    }
    if (!rule->TakesValue) {
      if (!rule->Read({}, AError)) return false;
      continue;
    }
    if (i + 1 == AArgs.size()) {
      AError = std::string(arg) + " needs a value";
      return false;
    }
    // The value is taken whatever it looks like: in "--out --seed" the file name becomes "--seed".
    // The increment keeps it from being looked up as an option.
    if (!rule->Read(AArgs[++i], AError)) return false;
  }
  return true;
}

}  // namespace world3d
