// The exception hierarchy of the platform. Every failure the platform reports is one of these,
// thrown by value and caught by reference; each carries its exact message and answers its own
// class name, which the error reports print.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Declares an exception class with its base; the class name is the type's own name.
#define PW_DECLARE_EXCEPTION(Name, Base)                              \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  }

PW_DECLARE_EXCEPTION(EAbort, Exception);
PW_DECLARE_EXCEPTION(EOutOfMemory, Exception);
PW_DECLARE_EXCEPTION(EInOutError, Exception);
PW_DECLARE_EXCEPTION(EStreamError, Exception);
PW_DECLARE_EXCEPTION(EFilerError, EStreamError);
PW_DECLARE_EXCEPTION(EReadError, EFilerError);
PW_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
PW_DECLARE_EXCEPTION(EComponentError, Exception);
PW_DECLARE_EXCEPTION(EListError, Exception);
PW_DECLARE_EXCEPTION(EInvalidOperation, Exception);
PW_DECLARE_EXCEPTION(EConvertError, Exception);

// Raised by the silent-abort helper; shows nothing when it reaches the application.
[[noreturn]] void Abort();

// Formats a message with %s / %d placeholders filled in order, as the platform's fixed
// messages are written ("Class \"%s\" not found"). Unused arguments are ignored; a
// placeholder without an argument stays as it is.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);
