// Guard messages of the library collected per call instead of shown.
//
// The library has one message sink for the whole process (SetMessageHandler)
// and shows every message on the thread that called the operation: Render
// replays the failures of its worker threads on the calling thread. The
// module installs one handler, once, that hands each text to the capture
// open on the current thread, so renderers on several threads keep their
// messages apart. A text shown with no capture open (none should be) is
// dropped rather than printed into the host program's standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace world3d::python {

// Installs the routing handler; call once, before any capture.
void RouteMessagesToCaptures();

// Collects the messages shown on this thread while it lives. Captures nest:
// an inner one collects alone and the outer one resumes after it.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }
  std::vector<std::string> TakeMessages() { return std::move(messages_); }

 private:
  friend void RouteMessagesToCaptures();
  std::vector<std::string> messages_;
  MessageCapture* outer_;
};

}  // namespace world3d::python
