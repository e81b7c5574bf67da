// A batch's list and the names of its pictures: one input a line, the
// picture named after the input's file name, a name met twice refused.
#include "thumbnail/batch_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace world3d {
namespace {

TEST(BatchList, ReadsOneInputALine) {
  std::istringstream list("a.stl\r\n\nparts/my part.obj\n  spaced.ply  \nfile:///x/y.glb");
  EXPECT_EQ((std::vector<std::string>{"a.stl", "parts/my part.obj", "  spaced.ply  ",
                                      "file:///x/y.glb"}),
            ReadListLines(list));
}

TEST(BatchList, NamesEachPictureAfterItsInputAndRefusesANameMetTwice) {
  const std::vector<BatchItem> items =
      PlanBatch({"a/gear.stl", "b/gear.obj", "file:///c/my%20bolt.3mf", "d/gear.stl", "e/",
                 "file://host/f.stl"},
                "out");
  ASSERT_EQ(6u, items.size());
  const struct {
    const char* output;
    const char* refusal;
  } expected[] = {
      {"out/gear.stl.png", ""},
      {"out/gear.obj.png", ""},
      {"out/my bolt.3mf.png", ""},
      {"out/gear.stl.png",
       "cannot write out/gear.stl.png for 'd/gear.stl': it is the picture of 'a/gear.stl', "
       "listed before"},
      {"", "cannot load 'e/': it names a folder, not a file"},
      // Its job fails with the URI's reason when it runs.
      {"out/f.stl.png", ""},
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(expected[i].output, items[i].Job.Output) << i;
    EXPECT_EQ(expected[i].refusal, items[i].Refusal) << i;
  }
  EXPECT_EQ("file:///c/my%20bolt.3mf", items[2].Job.Input);
}

}  // namespace
}  // namespace world3d
