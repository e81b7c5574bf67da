// The message sink: one installed handler, standard error when there is none.
// The handler is called from the thread that renders; work running on other
// threads captures its texts (message_capture.h) and leaves the showing to
// that thread. The sink itself neither queues nor logs.
#include "world3d/message.h"

#include <iostream>
#include <utility>

#include "exact/geometry/message_capture.h"

namespace world3d {

namespace {

MessageHandler& InstalledHandler() {
  static MessageHandler handler;
  return handler;
}

// The list this thread's messages go to while a MessageCapture lives on it.
thread_local std::vector<std::string>* capturedTexts = nullptr;

}  // namespace

MessageCapture::MessageCapture(std::vector<std::string>& texts)
    : previous_(std::exchange(capturedTexts, &texts)) {}

MessageCapture::~MessageCapture() { capturedTexts = previous_; }

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(InstalledHandler(), std::move(handler));
}

void ShowMessage(const std::string& text) {
  if (capturedTexts) {
    capturedTexts->push_back(text);
    return;
  }
  // A copy, so a handler that installs another one while it runs stays alive.
  const MessageHandler handler = InstalledHandler();
  if (handler) {
    handler(text);
  } else {
    std::cerr << "message: " << text << '\n';
  }
}

}  // namespace world3d
