// Parsing of world3d-render's command line: every number is read with
// from_chars and range-checked, every error names the argument at fault.
#include "app/render_options.h"

#include <array>
#include <charconv>
#include <set>
#include <utility>

#include "app/frame_size.h"
#include "app/quoted.h"
#include "app/virtual_keys.h"

namespace world3d {

namespace {

// The whole text as an integer of type Int, or nothing when it is empty,
// has stray characters or lies outside Int's range.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // from_chars stops at the first character it can't use and still reports success, so "12x" gives
  // 12 with end at the x; comparing end with last rejects it. A leading space or plus sign fails
  // too, and so does a minus sign for an unsigned Int.
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A single character is a digit or a letter, and its code is the ASCII value of the digit or
// capital: "7" gives 55, "w" and "W" both give 87. Longer names are looked up in the table,
// ignoring case.
std::optional<uint16_t> ParseKey(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= '0' && c <= '9') return uint16_t(c);
    const char lower = LowerAscii(c);
    if (lower >= 'a' && lower <= 'z') return uint16_t(lower - 'a' + 'A');
    return std::nullopt;
  }
  constexpr std::array<std::pair<std::string_view, uint16_t>, 5> named{
      {{"Esc", VkEscape}, {"Left", VkLeft}, {"Up", VkUp}, {"Right", VkRight}, {"Down", VkDown}}};
  for (const auto& [keyName, code] : named) {
    if (EqualsIgnoringCase(name, keyName)) return code;
  }
  return std::nullopt;
}

std::optional<MouseButton> ParseButton(std::string_view name) {
  if (EqualsIgnoringCase(name, "left")) return MouseButton::Left;
  if (EqualsIgnoringCase(name, "right")) return MouseButton::Right;
  if (EqualsIgnoringCase(name, "middle")) return MouseButton::Middle;
  return std::nullopt;
}

// Empty parts are kept, so the result has at least one element: "a;;b" gives three parts, and an
// empty text gives one empty part. An empty event list or a trailing ';' therefore ends as a bad
// event in ParseEvent. The parts are views into text and last no longer than its characters.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// One TICK:KIND:ARGS item; on failure the reason, without the item itself.
bool ParseEvent(std::string_view item, TInputEvent& event, std::string& reason) {
  const std::vector<std::string_view> fields = Split(item, ':');
  // Only the minimum is checked here; each kind below checks its exact count, three fields for
  // keys and buttons and four for a move.
  if (fields.size() < 3) {
    reason = "expected TICK:KIND:ARGS";
    return false;
  }
  // Only the lower bound can be checked here, as the last tick isn't known until
  // ParseRenderOptions has read all arguments.
  const std::optional<int32_t> tick = ParseInteger<int32_t>(fields[0]);
  if (!tick || *tick < 1) {
    reason = "the tick must be a whole number from 1 up";
    return false;
  }
  event.Tick = *tick;
  const std::string_view kind = fields[1];
  if (kind == "down" || kind == "up") {
    // A wrong field count is treated as a missing key, so "5:down:W:1" gets the same message as an
    // unknown key name.
    const std::optional<uint16_t> key = fields.size() == 3 ? ParseKey(fields[2]) : std::nullopt;
    if (!key) {
      reason = "the key must be Esc, Left, Up, Right, Down, a digit or a letter";
      return false;
    }
    event.Kind = kind == "down" ? TInputKind::KeyDown : TInputKind::KeyUp;
    event.Key = *key;
    return true;
  }
  if (kind == "press" || kind == "release") {
    const std::optional<MouseButton> button =
        fields.size() == 3 ? ParseButton(fields[2]) : std::nullopt;
    if (!button) {
      reason = "the button must be left, right or middle";
      return false;
    }
    event.Kind = kind == "press" ? TInputKind::ButtonPress : TInputKind::ButtonRelease;
    event.Button = *button;
    return true;
  }
  if (kind == "move") {
    // Negative numbers are allowed: "3:move:-10:5" sets Tick 3, Right -10 and Down 5.
    const std::optional<int32_t> right =
        fields.size() == 4 ? ParseInteger<int32_t>(fields[2]) : std::nullopt;
    const std::optional<int32_t> down =
        fields.size() == 4 ? ParseInteger<int32_t>(fields[3]) : std::nullopt;
    if (!right || !down) {
      reason = "a move is move:DX:DY with two whole numbers of 32 bits";
      return false;
    }
    event.Kind = TInputKind::Move;
    event.Right = *right;
    event.Down = *down;
    return true;
  }
  reason = "the kind must be down, up, press, release or move";
  return false;
}

// Events are appended in list order, which RunScriptedTicks relies on for events of the same tick.
// Those before a bad item stay in the vector on failure.
bool ParseEvents(std::string_view list, std::vector<TInputEvent>& events, std::string& error) {
  for (const std::string_view item : Split(list, ';')) {
    TInputEvent event;
    std::string reason;
    if (!ParseEvent(item, event, reason)) {
      error = "--events: bad event " + Quoted(item) + ": " + reason;
      return false;
    }
    events.push_back(event);
  }
  return true;
}

// The caller has already checked the name, so whatever no branch takes is parsed as --events. A
// new option with a value needs a branch here as well as an entry in takesValue, or its value
// would be read as an event list.
bool ParseValueOption(std::string_view name, std::string_view value, TRenderOptions& options,
                      std::string& error) {
  const std::string quoted = Quoted(value);
  if (name == "--frames") {
    const std::optional<int32_t> frames = ParseInteger<int32_t>(value);
    if (!frames || *frames < 1) {
      error = "--frames: " + quoted + " is not a whole number from 1 to 2147483647";
      return false;
    }
    options.Frames = *frames;
    return true;
  }
  if (name == "--size") {
    TFrameSize size;
    std::string reason;
    if (!ParseFrameSize(value, size, reason)) {
      // The reason from ParseFrameSize has to read on after "is" to make one sentence.
      error = "--size: " + quoted + " is " + reason;
      return false;
    }
    options.Width = size.Width;
    options.Height = size.Height;
    return true;
  }
  if (name == "--seed") {
    // The unsigned type does the range check: "-1" and 4294967296 both fail to parse. 0 is a seed
    // like others, as the optional keeps it apart from no seed given.
    const std::optional<uint32_t> seed = ParseInteger<uint32_t>(value);
    if (!seed) {
      error = "--seed: " + quoted + " is not a whole number from 0 to 4294967295";
      return false;
    }
    options.Seed = *seed;
    return true;
  }
  if (name == "--threads") {
    const std::optional<int32_t> threads = ParseThreadCount(value);
    if (!threads) {
      error = "--threads: " + quoted + " is not a whole number from 1 to 256";
      return false;
    }
    options.Threads = *threads;
    return true;
  }
  // The three file options differ only in the member they set, so the table pairs each name with a
  // pointer to it. An empty value is refused because an empty member means that no such file is
  // wanted.
  for (const auto& [fileOption, file] :
       {std::pair{"--out", &options.OutFile}, std::pair{"--record", &options.RecordFile},
        std::pair{"--export", &options.ExportFile}}) {
    if (name != fileOption) continue;
    if (value.empty()) {
      error = std::string(name) + ": the file name is empty";
      return false;
    }
    *file = std::string(value);
    return true;
  }
  return ParseEvents(value, options.Events, error);  // --events
}

}  // namespace

std::optional<int32_t> ParseThreadCount(std::string_view value) {
  const std::optional<int32_t> threads = ParseInteger<int32_t>(value);
  if (!threads || *threads < 1 || *threads > 256) return std::nullopt;
  return threads;
}

bool ParseRenderOptions(const std::vector<std::string_view>& AArgs, TRenderOptions& AOptions,
                        std::string& AError) {
  AOptions = TRenderOptions{};
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string_view arg = AArgs[i];
    const bool isFlag = arg == "--no-stars" || arg == "--no-help";
    const bool takesValue = arg == "--frames" || arg == "--events" || arg == "--seed" ||
                            arg == "--out" || arg == "--record" || arg == "--export" ||
                            arg == "--size" || arg == "--threads" ||
                            IsModelOption(arg);
    if (!isFlag && !takesValue) {
      AError = "unknown argument " + Quoted(arg);
      return false;
    }
    // Only option names reach this set. A value is consumed by ++i below, even if it looks like an
    // option: "--out --no-help" names a file and leaves the help on.
    if (!seen.insert(arg).second) {
      AError = std::string(arg) + " is given more than once";
      return false;
    }
    // The flags come before the test for a last argument, since they take no value and may end the
    // line.
    if (arg == "--no-stars") {
      AOptions.Stars = false;
    } else if (arg == "--no-help") {
      AOptions.Help = false;
    } else if (i + 1 == AArgs.size()) {
      AError = std::string(arg) + " needs a value";
      return false;
    } else if (IsModelOption(arg)) {
      if (!ParseModelOption(arg, AArgs[++i], AOptions.Model, AError)) return false;
    } else if (!ParseValueOption(arg, AArgs[++i], AOptions, AError)) {
      return false;
    }
  }
  // Runs after the loop, when the model options are complete whatever order they came in.
  if (!CheckModelOptions(AOptions.Model, AError)) return false;
  // Checked once all options are known: --frames may follow --events.
  for (const TInputEvent& event : AOptions.Events) {
    // Frames is 1 unless set, so an event for tick 2 without --frames is refused rather than left
    // undelivered.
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
