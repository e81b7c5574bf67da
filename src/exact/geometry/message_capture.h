// Messages held back on one thread, for work done off the calling thread
// (or ahead of its turn) whose messages must reach the sink later, in the
// order one thread would have shown them. While a MessageCapture lives,
// ShowMessage on its thread appends the text to the capture's list instead
// of handing it to the handler; the owner shows the texts itself when their
// turn comes. Other threads are not affected. Internal to the library.
#pragma once

#include <string>
#include <vector>

namespace world3d {

class MessageCapture {
 public:
  // Captures into `texts` (appended to) until destroyed; a capture made
  // while another lives on the thread takes over and hands back on exit.
  explicit MessageCapture(std::vector<std::string>& texts);
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

 private:
  std::vector<std::string>* previous_;
};

}  // namespace world3d
