#include "widgetset/widgetset.h"

TWidgetSet* WidgetSet = nullptr;

void TWidgetSet::CaptureException(std::exception_ptr error) {
  // The first exception wins; later ones in the same dispatch are consequences of it.
  if (!captured_) captured_ = std::move(error);
}

void TWidgetSet::RethrowCapturedException() {
  if (captured_) {
    std::exception_ptr error = std::move(captured_);
    captured_ = nullptr;
    std::rethrow_exception(error);
  }
}
