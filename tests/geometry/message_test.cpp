// The message sink and the guard that feeds it.
#include "world3d/message.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "exact/geometry/message_capture.h"
#include "support/message_recorder.h"

namespace world3d {
namespace {

TEST(MessageSink, WithoutAHandlerTheTextGoesToStandardError) {
  const MessageHandler previous = SetMessageHandler(nullptr);
  ::testing::internal::CaptureStderr();
  ShowMessage("Exception in Model Assign Method");
  const std::string written = ::testing::internal::GetCapturedStderr();
  SetMessageHandler(previous);
  EXPECT_EQ("message: Exception in Model Assign Method\n", written);
}

TEST(MessageSink, SetMessageHandlerReturnsTheOneItReplaces) {
  std::vector<std::string> first;
  const MessageHandler original =
      SetMessageHandler([&](const std::string& text) { first.push_back(text); });
  ShowMessage("a");
  const MessageHandler replaced = SetMessageHandler(original);
  replaced("b");  // the returned handler is the one installed above
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), first);
}

TEST(MessageSink, AHandlerMayReplaceItselfWhileItRuns) {
  const MessageHandler original = SetMessageHandler(nullptr);
  std::vector<std::string> seen;
  const std::string prefix(64, '>');  // large enough that the handler's state lives on the heap
  SetMessageHandler([&seen, &original, prefix](const std::string& text) {
    SetMessageHandler(original);  // destroys the installed copy of this handler
    seen.push_back(prefix + text);
  });
  ShowMessage("x");
  EXPECT_EQ(std::vector<std::string>{prefix + "x"}, seen);
}

// A capture holds its own thread's texts, nested ones hand back on exit,
// and another thread's messages still reach the handler.
TEST(MessageCapture, HoldsItsThreadsTextsOnlyWhileItLives) {
  testing::MessageRecorder messages;
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  {
    MessageCapture capture(outer);
    ShowMessage("a");
    {
      MessageCapture nested(inner);
      ShowMessage("b");
      std::thread([] { ShowMessage("elsewhere"); }).join();
    }
    Guarded("c", [] { throw GuardFault("x"); });
  }
  ShowMessage("d");
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), outer);
  EXPECT_EQ(std::vector<std::string>{"b"}, inner);
  EXPECT_EQ((std::vector<std::string>{"elsewhere", "d"}), messages.Texts());
}

TEST(Guarded, ShowsItsTextOnceOnAnyExceptionAndReturns) {
  testing::MessageRecorder messages;
  int steps = 0;
  EXPECT_TRUE(Guarded("never shown", [&] { ++steps; }));
  EXPECT_FALSE(Guarded("Exception in Test Method", [&] {
    ++steps;
    throw GuardFault("index outside an array");
  }));
  EXPECT_FALSE(Guarded("Exception in Other Method", [] { throw std::out_of_range("x"); }));
  EXPECT_EQ(2, steps);
  EXPECT_EQ((std::vector<std::string>{"Exception in Test Method", "Exception in Other Method"}),
            messages.Texts());
}

}  // namespace
}  // namespace world3d
