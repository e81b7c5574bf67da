// Inputs as file managers pass them: paths as they are, file:// URIs
// decoded, and everything that names no local file refused with its reason.
#include "thumbnail/file_uri.h"

#include <gtest/gtest.h>

#include <string>

namespace world3d {
namespace {

// Runs each input through LocalPathOf and compares the whole path it gives. Decoding depends on
// the file: scheme: 'my file: 100%.stl' holds a colon and a bare '%' yet comes back unchanged,
// while %20 in a URI becomes a space and %C3%A9 the two bytes C3 A9. The scheme and the host
// localhost match in either case, and file:/srv/x.glb with one slash is accepted too.
TEST(FileUri, GivesTheLocalPath) {
  const struct {
    const char* input;
    const char* path;
  } cases[] = {
      {"/home/ann/part.stl", "/home/ann/part.stl"},
      {"parts/gear.obj", "parts/gear.obj"},
      {"my file: 100%.stl", "my file: 100%.stl"},  // a path: no decoding
      {"file:///home/ann/part.stl", "/home/ann/part.stl"},
      {"file:///home/ann/my%20part%2B1.STL", "/home/ann/my part+1.STL"},
      {"file:///tmp/%C3%A9t%C3%A9.3mf", "/tmp/\xC3\xA9t\xC3\xA9.3mf"},
      {"file:///tmp/a%3Fb%23c.ply", "/tmp/a?b#c.ply"},
      {"file://localhost/srv/x.glb", "/srv/x.glb"},
      {"FILE://LocalHost/srv/x.glb", "/srv/x.glb"},
      {"file:/srv/x.glb", "/srv/x.glb"},
  };
  // The strings are made anew for each case, so no path or reason carries over from the one
  // before.
  for (const auto& c : cases) {
    std::string path;
    std::string reason;
    EXPECT_TRUE(LocalPathOf(c.input, path, reason)) << c.input << ": " << reason;
    EXPECT_EQ(c.path, path) << c.input;
  }
}

// Inputs that must give false and a reason: another scheme, a foreign host, no path, a broken or
// zero escape, and a bare '?' or '#'. The last two are accepted when escaped, as %3F and %23 in
// the test above.
TEST(FileUri, RefusesWhatIsNotALocalFile) {
  const struct {
    const char* input;
    const char* reason;
  } cases[] = {
      {"http://example.org/part.stl", "not a local file (only paths and file:// URIs are read)"},
      {"sftp://host/part.stl", "not a local file (only paths and file:// URIs are read)"},
      {"file://server/share/part.stl", "not a local file (the URI names the host 'server')"},
      {"file://", "malformed URI: it names no file"},
      {"file:///a%2", "malformed URI: '%' is not followed by two hexadecimal digits"},
      {"file:///a%zz.stl", "malformed URI: '%' is not followed by two hexadecimal digits"},
      {"file:///a%00.stl", "malformed URI: a path cannot hold %00"},
      {"file:///a.stl?x=1", "malformed URI: a file URI holds no '?' or '#'"},
      {"file:///a.stl#top", "malformed URI: a file URI holds no '?' or '#'"},
  };
  for (const auto& c : cases) {
    std::string path;
    std::string reason;
    EXPECT_FALSE(LocalPathOf(c.input, path, reason)) << c.input;
    // Position 0 makes this a prefix check: the reason may go on after the expected text but must
    // begin with it.
    EXPECT_EQ(0u, reason.find(c.reason)) << c.input << ": " << reason;
  }
}

}  // namespace
}  // namespace world3d
