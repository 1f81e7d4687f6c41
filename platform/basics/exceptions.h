// The platform's exception family and their French texts.
#pragma once

#include <stdexcept>
#include <string>

// Base of every error the class library raises. Message() is UTF-8.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  virtual const char* ClassName() const { return "Exception"; }
};

// A file could not be opened (missing, unreadable, a folder, held by a writer).
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& fileName);
  const char* ClassName() const override { return "EFOpenError"; }
};

// A stream ended before the data it had to hold.
class EReadError : public Exception {
 public:
  EReadError();
  const char* ClassName() const override { return "EReadError"; }
};

// The bytes do not make a usable picture.
class EInvalidGraphic : public Exception {
 public:
  EInvalidGraphic();
  const char* ClassName() const override { return "EInvalidGraphic"; }
};

// Not enough memory for what was asked, e.g. a huge picture.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
  const char* ClassName() const override { return "EOutOfMemory"; }
};

// An invalid floating-point operation, such as rounding NaN or an
// out-of-range value; always a programming error.
class EInvalidOp : public Exception {
 public:
  EInvalidOp();
  const char* ClassName() const override { return "EInvalidOp"; }
};

// The text the application object shows for an error: the message, with a
// full stop added when its last character sorts after ".".
std::string ErrorDisplayText(const std::string& message);
