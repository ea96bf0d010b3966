#include "widgetset/widgetset.h"

TWidgetSet* WidgetSet = nullptr;

void TWidgetSet::CaptureException(std::exception_ptr error) noexcept {
  if (!captured_) captured_ = std::move(error);
}

void TWidgetSet::RethrowCapturedException() {
  if (captured_) {
    std::exception_ptr error = std::move(captured_);
    captured_ = nullptr;
    std::rethrow_exception(error);
  }
}

void TWidgetSet::SetModalExceptionHandler(TModalExceptionHandler handler) {
  modalExceptionHandler_ = std::move(handler);
}

void TWidgetSet::HandleCapturedExceptionInModalLoop() noexcept {
  if (!captured_ || !modalExceptionHandler_) return;
  std::exception_ptr error = std::move(captured_);
  captured_ = nullptr;
  // A copy runs, as the handler may end the program, and with it the widget set that holds it.
  // What the handler itself raises is kept like a callback's exception; it is not unwound out
  // of the modal loop, whose clean-up must run.
  TModalExceptionHandler handler = modalExceptionHandler_;
  CallCapturing([&] { handler(std::move(error)); });
}
