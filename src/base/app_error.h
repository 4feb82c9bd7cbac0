#pragma once
// The one error type of every host command: a kind name and nothing else.
#include <cerrno>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "base/json.h"

namespace lq {

enum class AppError : uint8_t {
  NotFound = 0,
  PermissionDenied,
  UnsupportedEncoding,
  TooLarge,
  WriteFailed,
  ReadFailed,
  InvalidPath,
  InvalidName,
  AlreadyExists,
  DeleteFailed,
  ExternalChangeConflict,
  DocumentNotSaved,
  Unknown,
};

// The kind's name, as pages see it ("NotFound").
std::string_view app_error_name(AppError e);
// The kind's display text.
std::string_view app_error_message(AppError e);
// {"kind": name}
Json app_error_json(AppError e);

// How a failed system call is described in the log: the system's text and
// its code ("No such file or directory (os error 2)").
std::string describe_io_error(const std::error_code& ec);
// The same for an errno value.
std::string describe_errno(int err);

// The read map: logs "[lumenquill] io error: <description>", then gives
// NotFound (ENOENT), PermissionDenied (EACCES, EPERM) or ReadFailed.
AppError map_read_error(const std::error_code& ec);
// The write map: logs "[lumenquill] write error: <description>", then gives
// NotFound (ENOENT), PermissionDenied (EACCES, EPERM), AlreadyExists (EEXIST)
// or WriteFailed.
AppError map_write_error(const std::error_code& ec);

// Failures the host detects itself; both fall in the "other" category of
// the maps.
enum class HostIoError { NotARegularFile = 1, WriteZero = 2 };
std::error_code make_error_code(HostIoError e);

// The error code of the last failed system call on this thread.
inline std::error_code last_errno() { return {errno, std::system_category()}; }

// An outcome: a value or an error. Command bodies and everything they call
// fail with an AppError kind; the updater fails with its own UpdateError text.
template <class T, class E = AppError>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E e) : v_(std::in_place_index<1>, std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// For bodies without a reply value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace lq
