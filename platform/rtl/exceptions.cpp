/*
 * Raises the silent abort and fills placeholders of message formats.
 */
#include "rtl/exceptions.h"

void Abort() { throw EAbort("Operation aborted"); }

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Arguments go in order whatever the letter: "%s-%d" with {"a"} gives "a-%d".
    if (c == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        next != args.end()) {
      out.append(*next++);
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}
