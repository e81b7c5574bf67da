// Test fixture helper: records every text shown through the message sink
// while it lives, and puts the previous handler back afterwards.
#pragma once

#include <string>
#include <vector>

#include "world3d/message.h"

namespace world3d::testing {

class MessageRecorder {
 public:
  MessageRecorder()
      : previous_(SetMessageHandler([this](const std::string& text) { texts_.push_back(text); })) {}
  ~MessageRecorder() { SetMessageHandler(previous_); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<std::string>& Texts() const { return texts_; }
  void Clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
  MessageHandler previous_;
};

}  // namespace world3d::testing
