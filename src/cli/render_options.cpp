// world3d-render's options, as rules for the shared argument loop: every
// number read with from_chars and range-checked, every error naming the
// argument at fault.
#include "cli/render_options.h"

#include <iterator>

#include "cli/event_list.h"
#include "cli/option_parser.h"
#include "cli/quoted.h"
#include "cli/shared_options.h"
#include "cli/whole_number.h"

namespace world3d {

namespace {

// --out, --record, --export: a file name, which may not be empty.
OptionRule FileRule(std::string_view name, std::string& file) {
  // The rule holds a reference to the file field and a view of the name, so both must outlive it;
  // the names passed in this file are literals.
  return {name, true, [name, &file](std::string_view value, std::string& error) {
            if (value.empty()) {
              error = std::string(name) + ": the file name is empty";
              return false;
            }
            file = std::string(value);
            return true;
          }};
}

// --no-stars, --no-help: flags that turn a part of the frame off.
OptionRule OffRule(std::string_view name, bool& shown) {
  return {name, false, [&shown](std::string_view, std::string&) {
            shown = false;
            return true;
          }};
}

// The options refused with --viewer. --order is among them although its rule comes from
// SharedRules; --out, --size, --threads and the model options serve both modes.
bool IsDemoOnly(std::string_view name) {
  for (const std::string_view demoOnly : {"--frames", "--events", "--seed", "--no-stars", "--no-help",
                                          "--record", "--export", "--order"}) {
    if (name == demoOnly) return true;
  }
  return false;
}

// The readers hold references into `options`, which must stay in place while the rules are used.
std::vector<OptionRule> RenderRules(RenderOptions& options) {
  std::vector<OptionRule> rules = SharedRules(options);
  const OptionRule ownRules[] = {
      {"--frames", true,
       [&options](std::string_view value, std::string& error) {
         const std::optional<int32_t> frames = ParseInteger<int32_t>(value);
         // ParseInteger already gives nothing for 2147483648, so only the lower bound is left to
         // test: "0" and "-5" parse and are refused here.
         if (!frames || *frames < 1) {
           error = "--frames: " + Quoted(value) + " is not a whole number from 1 to 2147483647";
           return false;
         }
         options.Frames = *frames;
         return true;
       }},
      {"--events", true,
       [&options](std::string_view value, std::string& error) {
         return ParseEvents(value, options.Events, error);
       }},
      {"--seed", true,
       [&options](std::string_view value, std::string& error) {
         const std::optional<uint32_t> seed = ParseInteger<uint32_t>(value);
         if (!seed) {
           error = "--seed: " + Quoted(value) + " is not a whole number from 0 to 4294967295";
           return false;
         }
         // A seed of 0 is still a given seed, distinct from the empty optional that asks for the
         // clock.
         options.Seed = *seed;
         return true;
       }},
      OffRule("--no-stars", options.Stars),
      OffRule("--no-help", options.Help),
      FileRule("--out", options.OutFile),
      FileRule("--record", options.RecordFile),
      FileRule("--export", options.ExportFile),
      {"--viewer", false, [&options](std::string_view, std::string&) {
         options.Viewer = true;
         return true;
       }}};
  // Joined before the loop below, so that the shared --order is wrapped as well.
  rules.insert(rules.end(), std::begin(ownRules), std::end(ownRules));
  // The demo's own options, noted as given: the viewer's picture takes none.
  for (OptionRule& rule : rules) {
    if (!IsDemoOnly(rule.Name)) continue;
    // The capture copies the old reader before the assignment replaces it, so the wrapper calls
    // the original and not itself.
    rule.Read = [&options, name = rule.Name, read = rule.Read](std::string_view value,
                                                              std::string& error) {
      options.DemoOptionsGiven.emplace_back(name);
      return read(value, error);
    };
  }
  return rules;
}

}  // namespace

bool ParseRenderOptions(const std::vector<std::string_view>& AArgs, RenderOptions& AOptions,
                        std::string& AError) {
  // Clears what an earlier call left, above all the lists, before the rules take references to the
  // fields.
  AOptions = RenderOptions{};
  if (!ParseArguments(AArgs, RenderRules(AOptions), AError)) return false;
  if (!CheckModelOptions(AOptions.Model, AError)) return false;
  // Waits until the loop is done, because --viewer may stand before or after --model and the
  // demo's options.
  if (AOptions.Viewer) {
    if (AOptions.Model.ModelFile.empty()) {
      AError = "--viewer needs --model";
      return false;
    }
    if (!AOptions.DemoOptionsGiven.empty()) {
      // The names were noted in command-line order, so "--seed 5 --frames 3" with --viewer reports
      // --seed.
      AError = "--viewer draws the viewer's first frame alone: " +
               AOptions.DemoOptionsGiven.front() + " is the demonstration's";
      return false;
    }
  }
  // Checked once all options are known: --frames may follow --events.
  for (const InputEvent& event : AOptions.Events) {
    // An event on the last tick itself is accepted: with the default of 1 frame, tick 1 passes and
    // tick 2 is refused.
    if (event.Tick > AOptions.Frames) {
      AError = "--events: an event for tick " + std::to_string(event.Tick) +
               " lies beyond the last tick " + std::to_string(AOptions.Frames) +
               " (set by --frames)";
      return false;
    }
  }
  return true;
}

}  // namespace world3d
