// The run-time's I/O error as the tests expect it: raised by a callable,
// with its DOS error code and, where the test says so, its text. The text
// alone of any exception is gmock's ThrowsMessage; the code is what only
// EInOutError carries.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "platform/sysutils/SysUtils.h"

namespace testsupport {

// Matches a callable that raises EInOutError with the DOS error `code`.
inline auto ThrowsInOutError(int code) {
  return ::testing::Throws<EInOutError>(
      ::testing::Field("ErrorCode", &EInOutError::ErrorCode, code));
}

// The same, with exactly the text `text`.
inline auto ThrowsInOutError(int code, const std::string& text) {
  return ::testing::Throws<EInOutError>(
      ::testing::AllOf(::testing::Field("ErrorCode", &EInOutError::ErrorCode, code),
                       ::testing::Property("Message", &Exception::Message, text)));
}

}  // namespace testsupport
