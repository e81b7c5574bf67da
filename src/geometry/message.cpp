// The message sink: one installed handler, standard error when there is none.
// Single-threaded by design, like everything that shows messages; it neither
// queues nor logs.
#include "world3d/message.h"

#include <iostream>
#include <utility>

namespace world3d {

namespace {

MessageHandler& InstalledHandler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(InstalledHandler(), std::move(handler));
}

void ShowMessage(const std::string& text) {
  // A copy, so a handler that installs another one while it runs stays alive.
  const MessageHandler handler = InstalledHandler();
  if (handler) {
    handler(text);
  } else {
    std::cerr << "message: " << text << '\n';
  }
}

}  // namespace world3d
