// The one shape of a value or what kept it from being made.
#pragma once

#include <optional>
#include <utility>

namespace tiercopy::platform {

enum class Cause;

// A value or what kept it from being made: at the seam the cause of a
// refusal; the core carries its failures in the same type, and the bridge's
// host its problems in its own words. It holds no variant, so it needs
// nothing of the language's runtime.
template <class T, class Error = Cause>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return value_.has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const Error& error() const { return error_; }
  Error cause() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_{};
};

// Nothing, or what kept an operation from being done.
template <class Error>
class [[nodiscard]] Result<void, Error> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return ok_; }
  const Error& error() const { return error_; }
  Error cause() const { return error_; }

 private:
  Error error_{};
  bool ok_ = true;
};

}  // namespace tiercopy::platform
