// --size, --threads, --order and the model options: each value checked,
// each error naming the option and the value.
#include "cli/shared_options.h"

#include <optional>
#include <string>
#include <utility>

#include "cli/quoted.h"
#include "cli/whole_number.h"
#include "program_common/frame_size.h"
#include "parallel/thread_count.h"

namespace world3d {

namespace {

// Builds a rule for each option both programs take, as a closure that writes through a reference
// into the caller's SharedOptions. SharedRules gathers these and appends the model rules; nothing
// is read until the argument loop calls them. The options must therefore stay in place while the
// rules are in use.
OptionRule SizeRule(int32_t& AWidth, int32_t& AHeight) {
  return {"--size", true, [&AWidth, &AHeight](std::string_view value, std::string& error) {
            FrameSize size;
            std::string reason;
            if (!ParseFrameSize(value, size, reason)) {
              error = "--size: " + Quoted(value) + " is " + reason;
              return false;
            }
            AWidth = size.Width;
            AHeight = size.Height;
            return true;
          }};
}

OptionRule ThreadsRule(int32_t& AThreads) {
  return {"--threads", true, [&AThreads](std::string_view value, std::string& error) {
            const std::optional<int32_t> threads = ParseInteger<int32_t>(value);
            // 0 is refused although it is the field's default: the machine's own thread count is
            // had by leaving the option out.
            if (!threads || *threads < 1 || *threads > MaxThreads) {
              error = "--threads: " + Quoted(value) + " is not a whole number from 1 to " + std::to_string(MaxThreads);
              return false;
            }
            AThreads = *threads;
            return true;
          }};
}

// The field stays empty without the option, so a typed "painter" differs from no choice:
// Demo::Start falls back to painter for the built-in scene and to depth for a model.
OptionRule OrderRule(std::optional<TDrawingOrder>& AOrder) {
  return {"--order", true, [&AOrder](std::string_view value, std::string& error) {
            if (value == "painter") {
              AOrder = PainterOrder;
            } else if (value == "depth") {
              AOrder = DepthOrder;
            } else {
              error = "--order: " + Quoted(value) + " is not painter or depth";
              return false;
            }
            return true;
          }};
}

}  // namespace

std::vector<OptionRule> SharedRules(SharedOptions& AOptions) {
  std::vector<OptionRule> rules = {SizeRule(AOptions.Width, AOptions.Height),
                                   ThreadsRule(AOptions.Threads), OrderRule(AOptions.Order)};
  for (OptionRule& rule : ModelRules(AOptions.Model)) rules.push_back(std::move(rule));
  return rules;
}

}  // namespace world3d
