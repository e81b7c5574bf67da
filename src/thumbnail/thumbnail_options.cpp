// Parsing of world3d-thumbnail's command line through the programs' shared
// argument loop: every number read with from_chars and range-checked, every
// error naming the argument at fault.
#include "thumbnail/thumbnail_options.h"

#include <optional>

#include "cli/model_options.h"
#include "cli/option_parser.h"
#include "cli/quoted.h"
#include "cli/whole_number.h"
#include "program_common/frame_size.h"
#include "parallel/thread_count.h"

namespace world3d {

namespace {

// The key becomes a shift in the renderer's setup (1 << key), so 4 means 16 samples along each
// side of a pixel, 256 in all. The error text of --supersample spells this limit out as a literal,
// so the two must change together.
constexpr uint8_t MaxSuperSampleKey = 4;

// The handlers capture options, model and batch by reference, so all three must outlive the
// returned rules. Each handler stores its value as soon as it passes, so a later bad argument
// leaves the earlier ones already set.
std::vector<OptionRule> ThumbnailRules(ThumbnailOptions& options, ModelOptions& model,
                                       bool& batch) {
  ThumbnailSettings& settings = options.Settings;
  std::vector<OptionRule> rules = {
      {"-s", true,
       [&settings](std::string_view value, std::string& error) {
         // Read in 64 bits and compared before the cast: 4294967552 would otherwise narrow to 256
         // and pass as a valid side.
         const std::optional<uint64_t> side = ParseInteger<uint64_t>(value);
         if (!side || *side < uint64_t(MinFrameSide) || *side > uint64_t(MaxThumbnailSide)) {
           error = "-s: " + Quoted(value) + " is not a whole number from " +
                   std::to_string(MinFrameSide) + " to " + std::to_string(MaxThumbnailSide);
           return false;
         }
         settings.Look.Side = int32_t(*side);
         return true;
       }},
      {"--up", true,
       [&settings](std::string_view value, std::string& error) {
         if (value != "x" && value != "y" && value != "z") {
           error = "--up: " + Quoted(value) + " is not x, y or z";
           return false;
         }
         settings.Up = value == "x" ? UpAxis::X : value == "y" ? UpAxis::Y : UpAxis::Z;
         return true;
       }},
      {"--supersample", true,
       [&settings](std::string_view value, std::string& error) {
         const std::optional<uint64_t> key = ParseInteger<uint64_t>(value);
         if (!key || *key > MaxSuperSampleKey) {
           error = "--supersample: " + Quoted(value) + " is not a whole number from 0 to 4";
           return false;
         }
         // The range check has to come first, since 256 would narrow to 0 in eight bits.
         settings.Look.SuperSampleKey = uint8_t(*key);
         return true;
       }},
      {"--max-file-size", true,
       [&settings](std::string_view value, std::string& error) {
         const std::optional<uint64_t> bytes = ParseByteCount(value);
         if (!bytes) {
           error = "--max-file-size: " + Quoted(value) +
                   " is not a byte count from 1 (a whole number, optionally with k, M or G)";
           return false;
         }
         settings.MaxFileBytes = *bytes;
         return true;
       }},
      {"--jobs", true,
       [&options](std::string_view value, std::string& error) {
         const std::optional<int32_t> jobs = ParseInteger<int32_t>(value);
         // Zero is refused although Jobs may hold it: there it marks that no count was given.
         if (!jobs || *jobs < 1 || *jobs > MaxThreads) {
           error = "--jobs: " + Quoted(value) + " is not a whole number from 1 to " + std::to_string(MaxThreads);
           return false;
         }
         options.Jobs = *jobs;
         return true;
       }},
      // LIST; OUTDIR follows as the one name (checked after the loop).
      {"--batch", true,
       [&options, &batch](std::string_view value, std::string&) {
         options.BatchList = std::string(value);
         // A flag of its own, because an empty LIST must still select batch mode for TakeNames to
         // refuse it.
         batch = true;
         return true;
       }},
  };
  // --view as the other programs read it.
  for (OptionRule& rule : ModelRules(model)) {
    // Only this rule is taken over, and it writes to model rather than options, so
    // ParseThumbnailOptions has to copy the view back.
    if (rule.Name == "--view") rules.push_back(std::move(rule));
  }
  return rules;
}

// The names after the options: OUTDIR with --batch, else INPUT OUTPUT pairs.
bool TakeNames(const std::vector<std::string_view>& names, bool batch, ThumbnailOptions& options,
               std::string& error) {
  if (batch) {
    if (names.empty()) {
      error = "--batch needs LIST and OUTDIR";
      return false;
    }
    if (names.size() > 1) {
      error = "--batch takes no INPUT OUTPUT besides: " + Quoted(names[1]);
      return false;
    }
    options.BatchFolder = std::string(names[0]);
    if (options.BatchList.empty() || options.BatchFolder.empty()) {
      error = "--batch: LIST and OUTDIR must not be empty";
      return false;
    }
    return true;
  }
  if (names.empty()) {
    error = "no INPUT OUTPUT given (see --help)";
    return false;
  }
  // With an odd count the last name is the one left over: for a, b, c the error names c.
  if (names.size() % 2 != 0) {
    error = "INPUT and OUTPUT come in pairs: " + Quoted(names.back()) + " has no OUTPUT";
    return false;
  }
  for (std::size_t i = 0; i < names.size(); i += 2) {
    if (names[i].empty() || names[i + 1].empty()) {
      error = "an INPUT or OUTPUT is empty";
      return false;
    }
    options.Pairs.push_back({std::string(names[i]), std::string(names[i + 1])});
  }
  return true;
}

}  // namespace

// The suffix picks a decimal unit and is cut off before the digits are read: "256M" gives 256 x
// 1000000 = 256000000.
std::optional<uint64_t> ParseByteCount(std::string_view AText) {
  uint64_t unit = 1;
  if (!AText.empty()) {
    switch (AText.back()) {
      case 'k': case 'K': unit = 1000; break;
      case 'm': case 'M': unit = 1000000; break;
      case 'g': case 'G': unit = 1000000000; break;
      default: break;
    }
  }
  if (unit != 1) AText.remove_suffix(1);
  const std::optional<uint64_t> count = ParseInteger<uint64_t>(AText);
  // Dividing the limit keeps the check itself from overflowing: with G the largest count is
  // 18446744073, and one more is refused.
  if (!count || *count == 0 || *count > UINT64_MAX / unit) return std::nullopt;
  return *count * unit;
}

bool ParseThumbnailOptions(const std::vector<std::string_view>& AArgs, ThumbnailOptions& AOptions,
                           std::string& AError) {
  ModelOptions model;
  // Seeded with the caller's view, so that copying it back without --view changes nothing.
  model.View = AOptions.Settings.Look.View;
  bool batch = false;
  std::vector<std::string_view> names;  // INPUT OUTPUT ... or OUTDIR, in order
  const auto collect = [&names](std::string_view name, std::string&) {
    names.push_back(name);
    return true;
  };
  // The names collected are views into the arguments' text, which must stay alive until TakeNames
  // has copied them into strings.
  if (!ParseArguments(AArgs, ThumbnailRules(AOptions, model, batch), AError, collect)) {
    return false;
  }
  AOptions.Settings.Look.View = model.View;
  // Names are judged only after the loop, since --batch may come after them and changes what they
  // mean.
  return TakeNames(names, batch, AOptions, AError);
}

}  // namespace world3d
