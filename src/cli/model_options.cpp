// The model options: every number read with from_chars, range-checked, and
// every error naming the option and the value at fault.
#include "cli/model_options.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "cli/quoted.h"

namespace world3d {

namespace {

// The error texts below spell these limits out, so a change here needs the same change there.
constexpr double MaxYaw = 360.0;
constexpr double MaxPitch = 90.0;
constexpr double MinDistance = 0.1;
constexpr double MaxDistance = 100.0;

// The whole text as a finite decimal number, or nothing.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const char* const last = text.data() + text.size();
  // Fixed format takes no exponent: "1e3" stops at the 'e', so end is not last and the text is
  // refused. from_chars also reads "inf" and "nan", which is why the value is tested for being
  // finite.
  const auto [end, error] =
      std::from_chars(text.data(), last, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool ReadModelFile(std::string_view AValue, ModelOptions& AOptions, std::string& AError) {
  if (AValue.empty()) {
    AError = "--model: the file name is empty";
    return false;
  }
  AOptions.ModelFile = std::string(AValue);
  return true;
}

bool ReadView(std::string_view AValue, ModelOptions& AOptions, std::string& AError) {
  // Splits at the first colon, so "30:20:10" leaves "20:10" as the pitch, which is not a whole
  // number text and is refused.
  const std::size_t colon = AValue.find(':');
  const std::optional<double> yaw =
      colon == std::string_view::npos ? std::nullopt : ParseNumber(AValue.substr(0, colon));
  const std::optional<double> pitch =
      colon == std::string_view::npos ? std::nullopt : ParseNumber(AValue.substr(colon + 1));
  // Both numbers are checked before either is stored, so a refused value leaves AOptions
  // unchanged.
  if (!yaw || !pitch || std::fabs(*yaw) > MaxYaw || std::fabs(*pitch) > MaxPitch) {
    AError = "--view: " + Quoted(AValue) +
             " is not YAW:PITCH in degrees, YAW from -360 to 360, PITCH from -90 to 90";
    return false;
  }
  AOptions.View.YawDegrees = *yaw;
  AOptions.View.PitchDegrees = *pitch;
  AOptions.ViewGiven = true;
  return true;
}

bool ReadDistance(std::string_view AValue, ModelOptions& AOptions, std::string& AError) {
  const std::optional<double> distance = ParseNumber(AValue);
  // Both limits are allowed values themselves.
  if (!distance || *distance < MinDistance || *distance > MaxDistance) {
    AError = "--distance: " + Quoted(AValue) + " is not a number from 0.1 to 100";
    return false;
  }
  AOptions.View.Distance = *distance;
  AOptions.ViewGiven = true;
  return true;
}

}  // namespace

// The rules write through a reference to AOptions, which therefore has to outlive them.
std::vector<OptionRule> ModelRules(ModelOptions& AOptions) {
  const auto into = [&AOptions](auto read) {
    return [&AOptions, read](std::string_view value, std::string& error) {
      return read(value, AOptions, error);
    };
  };
  return {{"--model", true, into(ReadModelFile)},
          {"--view", true, into(ReadView)},
          {"--distance", true, into(ReadDistance)}};
}

// Meant for after all options are read: --view may come before --model, so the readers cannot
// check this themselves.
bool CheckModelOptions(const ModelOptions& AOptions, std::string& AError) {
  if (AOptions.ViewGiven && AOptions.ModelFile.empty()) {
    AError = "--view and --distance need --model";
    return false;
  }
  return true;
}

}  // namespace world3d
