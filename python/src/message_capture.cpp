// The routing handler and the per-thread chain of open captures.
#include "message_capture.h"

#include "world3d/message.h"

namespace world3d::python {

namespace {

thread_local MessageCapture* OpenCapture = nullptr;

}  // namespace

void RouteMessagesToCaptures() {
  SetMessageHandler([](const std::string& text) {
    if (OpenCapture != nullptr) OpenCapture->messages_.push_back(text);
  });
}

MessageCapture::MessageCapture() : outer_(OpenCapture) { OpenCapture = this; }

MessageCapture::~MessageCapture() { OpenCapture = outer_; }

}  // namespace world3d::python
