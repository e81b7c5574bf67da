// The value of --events: every item read whole, every number with
// from_chars and range-checked, every error naming the item at fault.
#include "cli/event_list.h"

#include <array>
#include <optional>
#include <utility>

#include "cli/quoted.h"
#include "cli/whole_number.h"
#include "program_common/virtual_keys.h"

namespace world3d {

namespace {

// Changes only A to Z, so the result does not depend on the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A digit or letter gives the ASCII code of its upper-case form, so both "a" and "A" give 65 and
// "7" gives 55. Longer names are looked up in the table, in any case.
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

// Keeps empty parts, so n separators always give n + 1 parts: "3:down:" gives "3", "down" and "".
// The parts are views into text and must not outlive it.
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
bool ParseEvent(std::string_view item, InputEvent& event, std::string& reason) {
  const std::vector<std::string_view> fields = Split(item, ':');
  // Guarantees that fields[2] exists; each kind then checks its exact count. "5:move:3" passes
  // here and is refused below, as a move needs four fields.
  if (fields.size() < 3) {
    reason = "expected TICK:KIND:ARGS";
    return false;
  }
  const std::optional<int32_t> tick = ParseInteger<int32_t>(fields[0]);
  if (!tick || *tick < 1) {
    reason = "the tick must be a whole number from 1 up";
    return false;
  }
  event.Tick = *tick;
  const std::string_view kind = fields[1];
  // Kinds are matched in lower case only, unlike the key and button names.
  if (kind == "down" || kind == "up") {
    // A surplus field counts as a bad key: "1:down:a:b" has four fields and is refused.
    const std::optional<uint16_t> key = fields.size() == 3 ? ParseKey(fields[2]) : std::nullopt;
    if (!key) {
      reason = "the key must be Esc, Left, Up, Right, Down, a digit or a letter";
      return false;
    }
    event.Kind = kind == "down" ? InputKind::KeyDown : InputKind::KeyUp;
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
    event.Kind = kind == "press" ? InputKind::ButtonPress : InputKind::ButtonRelease;
    event.Button = *button;
    return true;
  }
  if (kind == "move") {
    // The count is tested before the fields are read, since fields[3] exists only when there are
    // four.
    const std::optional<int32_t> right =
        fields.size() == 4 ? ParseInteger<int32_t>(fields[2]) : std::nullopt;
    const std::optional<int32_t> down =
        fields.size() == 4 ? ParseInteger<int32_t>(fields[3]) : std::nullopt;
    if (!right || !down) {
      reason = "a move is move:DX:DY with two whole numbers of 32 bits";
      return false;
    }
    event.Kind = InputKind::Move;
    event.Right = *right;
    event.Down = *down;
    return true;
  }
  reason = "the kind must be down, up, press, release or move";
  return false;
}

}  // namespace

// Stops at the first bad item, and the events before it stay in AEvents. An empty list, or a ';'
// at the end, gives an empty item and so an error. Events are kept in the order written; ticks are
// not sorted or compared with each other.
bool ParseEvents(std::string_view AList, std::vector<InputEvent>& AEvents, std::string& AError) {
  for (const std::string_view item : Split(AList, ';')) {
    // A fresh event for each item, so one refused halfway, its tick perhaps already set, is never
    // appended.
    InputEvent event;
    std::string reason;
    if (!ParseEvent(item, event, reason)) {
      AError = "--events: bad event " + Quoted(item) + ": " + reason;
      return false;
    }
    AEvents.push_back(event);
  }
  return true;
}

}  // namespace world3d
