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
