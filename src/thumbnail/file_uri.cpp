// file:// URIs as RFC 8089 writes them: file:///path, file://localhost/path
// or file:/path, with every byte outside the unreserved set as %XX.
#include "thumbnail/file_uri.h"

#include <string_view>

namespace world3d {

namespace {

// A digit, '+', '-' or '.' counts only after the first character, so "3d:" opens no scheme.
bool IsSchemeCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme's length when AText starts with "SCHEME:", else 0.
std::size_t SchemeLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSchemeCharacter(text[i], i == 0)) ++i;
  // The colon must directly follow the scheme characters: "file:/a" gives 4, while "parts/a:b"
  // stops at the '/' and gives 0, as does an empty text.
  return i > 0 && i < text.size() && text[i] == ':' ? i : 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empties decoded before reading, so text must not be a view into it. On failure decoded keeps
// what came before the bad escape.
bool PercentDecode(std::string_view text, std::string& decoded, std::string& reason) {
  decoded.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must lie inside the text: for "%4" i + 2 equals the size, so both values become
    // -1 and the escape is refused.
    const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      reason = "malformed URI: '%' is not followed by two hexadecimal digits";
      return false;
    }
    // A zero byte would end the path early wherever it is passed on as a C string.
    if (high == 0 && low == 0) {
      reason = "malformed URI: a path cannot hold %00";
      return false;
    }
    // "%20" gives 2 * 16 + 0 = 32, a space.
    decoded += char(high * 16 + low);
    i += 2;
  }
  return true;
}

}  // namespace

bool LooksLikeUri(const std::string& AInput) {
  const std::string_view input = AInput;
  const std::size_t scheme = SchemeLength(input);
  if (scheme == 0) return false;
  const std::string_view rest = input.substr(scheme + 1);
  // A plain path may hold a colon: "a:b.stl" and "C:/x" stay paths, since a single slash is enough
  // only after "file".
  return rest.starts_with("//") ||
         (EqualsIgnoringCase(input.substr(0, scheme), "file") && rest.starts_with("/"));
}

// Input that does not look like a URI is passed on unchanged, so a '%' in a plain path is not
// decoded.
bool LocalPathOf(const std::string& AInput, std::string& APath, std::string& AReason) {
  if (!LooksLikeUri(AInput)) {
    APath = AInput;
    return true;
  }
  const std::string_view input = AInput;
  const std::size_t scheme = SchemeLength(input);
  if (!EqualsIgnoringCase(input.substr(0, scheme), "file")) {
    AReason = "not a local file (only paths and file:// URIs are read)";
    return false;
  }
  std::string_view rest = input.substr(scheme + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsIgnoringCase(host, "localhost")) {
      AReason = "not a local file (the URI names the host '" + std::string(host) + "')";
      return false;
    }
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  if (rest.empty()) {
    AReason = "malformed URI: it names no file";
    return false;
  }
  // Both are written %3F and %23 in a file name; bare, they would start a
  // query or a fragment, which name nothing on a disk.
  if (rest.find_first_of("?#") != std::string_view::npos) {
    AReason = "malformed URI: a file URI holds no '?' or '#' (a name's are written %3F, %23)";
    return false;
  }
  // Decoding comes last, so an escaped %3F or %23 is not mistaken for a bare delimiter by the
  // check above.
  return PercentDecode(rest, APath, AReason);
}

}  // namespace world3d
