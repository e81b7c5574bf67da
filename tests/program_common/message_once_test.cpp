/*
 * Checks that one MessageOnce object answers true the first time it is given a text and false for
 * repeats.
 */
#include "program_common/message_once.h"

#include <gtest/gtest.h>

namespace world3d {
namespace {

TEST(MessageOnce, EachTextIsShownOnceThenOnlyItsRepeatsAreHeldBack) {
  MessageOnce once;
  EXPECT_TRUE(once.FirstTime("Exception in World PerspectiveProject method"));
  EXPECT_FALSE(once.FirstTime("Exception in World PerspectiveProject method"));
  EXPECT_TRUE(once.FirstTime("Exception in World Render Method"));
  // Remembering only the latest text would give true here.
  EXPECT_FALSE(once.FirstTime("Exception in World PerspectiveProject method"));
}

}  // namespace
}  // namespace world3d
