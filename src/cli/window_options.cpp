// The window program's options, as rules for the shared argument loop, and
// the model file given by its name alone.
#include "cli/window_options.h"

#include "cli/quoted.h"
#include "cli/shared_options.h"

namespace world3d {

// Extends the shared rules with the window's own and settles which model file is shown. A bare
// name is gathered in a local while the loop runs and merged with --model afterwards, since either
// may come first. The check of the view comes last, because it needs the merged file name.
bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, WindowOptions& AOptions,
                        std::string& AError) {
  AOptions = WindowOptions{};
  std::vector<OptionRule> rules = SharedRules(AOptions);
  for (OptionRule& rule : rules) {
    if (rule.Name != "--size") continue;
    // Wraps a copy of the shared reader, so that typing the default size still counts as giving
    // one.
    rule.Read = [&AOptions, read = rule.Read](std::string_view value, std::string& error) {
      AOptions.SizeGiven = true;
      return read(value, error);
    };
  }
  rules.push_back({"--test-drops", true, [&AOptions](std::string_view value, std::string&) {
                     AOptions.TestDropsFile = value;
                     return true;
                   }});
  rules.push_back({"--exit-after-first-frame", false, [&AOptions](std::string_view, std::string&) {
                     AOptions.ExitAfterFirstFrame = true;
                     return true;
                   }});
  std::string named;
  const NameSink file = [&named](std::string_view name, std::string& error) {
    if (!named.empty()) {
      error = "one model file at a time: " + Quoted(named) + " and " + Quoted(name);
      return false;
    }
    named = name;
    return true;
  };
  if (!ParseArguments(AArgs, rules, AError, file)) return false;
  // "a.obj --model b.obj" is refused in either order, even when both name the same file.
  if (!named.empty()) {
    if (!AOptions.Model.ModelFile.empty()) {
      AError = "one model file at a time: " + Quoted(named) + " and --model " +
               Quoted(AOptions.Model.ModelFile);
      return false;
    }
    AOptions.Model.ModelFile = named;
  }
  return CheckModelOptions(AOptions.Model, AError);
}

}  // namespace world3d
