// Parsing of world3d-thumbnail's command line: every number read with
// from_chars and range-checked, every error naming the argument at fault.
#include "thumbnail/thumbnail_options.h"

#include <charconv>
#include <optional>

#include "demo/frame_size.h"
#include "cli/model_options.h"
#include "cli/quoted.h"
#include "cli/option_parser.h"
#include "cli/whole_number.h"

namespace world3d {

namespace {

constexpr uint8_t MaxSuperSampleKey = 4;

std::optional<uint64_t> WholeNumber(std::string_view text) {
  uint64_t value = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

bool ParseValue(std::string_view name, std::string_view value, TThumbnailOptions& options,
                std::string& error) {
  TThumbnailSettings& settings = options.Settings;
  const std::string quoted = Quoted(value);
  if (name == "-s") {
    const std::optional<uint64_t> side = WholeNumber(value);
    if (!side || *side < uint64_t(MinFrameSide) || *side > uint64_t(MaxThumbnailSide)) {
      error = "-s: " + quoted + " is not a whole number from " + std::to_string(MinFrameSide) +
              " to " + std::to_string(MaxThumbnailSide);
      return false;
    }
    settings.Look.Side = int32_t(*side);
    return true;
  }
  if (name == "--view") {
    TModelOptions view;
    for (const TOptionRule& rule : ModelRules(view)) {
      if (rule.Name == name && !rule.Read(value, error)) return false;
    }
    settings.Look.View = view.View;
    return true;
  }
  if (name == "--up") {
    if (value == "x" || value == "y" || value == "z") {
      settings.Up = value == "x" ? TUpAxis::X : value == "y" ? TUpAxis::Y : TUpAxis::Z;
      return true;
    }
    error = "--up: " + quoted + " is not x, y or z";
    return false;
  }
  if (name == "--supersample") {
    const std::optional<uint64_t> key = WholeNumber(value);
    if (!key || *key > MaxSuperSampleKey) {
      error = "--supersample: " + quoted + " is not a whole number from 0 to 4";
      return false;
    }
    settings.Look.SuperSampleKey = uint8_t(*key);
    return true;
  }
  if (name == "--max-file-size") {
    const std::optional<uint64_t> bytes = ParseByteCount(value);
    if (!bytes) {
      error = "--max-file-size: " + quoted +
              " is not a byte count from 1 (a whole number, optionally with k, M or G)";
      return false;
    }
    settings.MaxFileBytes = *bytes;
    return true;
  }
  const std::optional<int32_t> jobs = ParseInteger<int32_t>(value);  // --jobs
  if (!jobs || *jobs < 1 || *jobs > 256) {
    error = "--jobs: " + quoted + " is not a whole number from 1 to 256";
    return false;
  }
  options.Jobs = *jobs;
  return true;
}

bool TakesValue(std::string_view name) {
  return name == "-s" || name == "--view" || name == "--up" || name == "--supersample" ||
         name == "--max-file-size" || name == "--jobs";
}

}  // namespace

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
  const std::optional<uint64_t> count = WholeNumber(AText);
  if (!count || *count == 0 || *count > UINT64_MAX / unit) return std::nullopt;
  return *count * unit;
}

bool ParseThumbnailOptions(const std::vector<std::string_view>& AArgs, TThumbnailOptions& AOptions,
                           std::string& AError) {
  std::vector<std::string_view> names;  // INPUT OUTPUT ... in order
  bool batch = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--batch") {
      if (i + 2 >= AArgs.size()) {
        AError = "--batch needs LIST and OUTDIR";
        return false;
      }
      AOptions.BatchList = std::string(AArgs[i + 1]);
      AOptions.BatchFolder = std::string(AArgs[i + 2]);
      if (AOptions.BatchList.empty() || AOptions.BatchFolder.empty()) {
        AError = "--batch: LIST and OUTDIR must not be empty";
        return false;
      }
      batch = true;
      i += 2;
      continue;
    }
    if (!TakesValue(arg)) {
      AError = "unknown option " + Quoted(arg) + " (see --help)";
      return false;
    }
    if (i + 1 >= AArgs.size()) {
      AError = std::string(arg) + " needs a value";
      return false;
    }
    if (!ParseValue(arg, AArgs[++i], AOptions, AError)) return false;
  }
  if (batch && !names.empty()) {
    AError = "--batch takes no INPUT OUTPUT besides: " + Quoted(names.front());
    return false;
  }
  if (!batch && names.empty()) {
    AError = "no INPUT OUTPUT given (see --help)";
    return false;
  }
  if (names.size() % 2 != 0) {
    AError = "INPUT and OUTPUT come in pairs: " + Quoted(names.back()) + " has no OUTPUT";
    return false;
  }
  for (std::size_t i = 0; i < names.size(); i += 2) {
    if (names[i].empty() || names[i + 1].empty()) {
      AError = "an INPUT or OUTPUT is empty";
      return false;
    }
    AOptions.Pairs.push_back({std::string(names[i]), std::string(names[i + 1])});
  }
  return true;
}

}  // namespace world3d
