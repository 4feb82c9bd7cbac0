#pragma once
// A page's call to a host command, as the framework hands it to the host.
#include <memory>
#include <string>

#include "base/json.h"

namespace lq::fw {

// Answers one page call. Thread-safe; the first answer wins and later ones are
// ignored. The answer reaches the page on the main thread; when the calling
// window is gone by then it is dropped.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(Json value) = 0;
  // The page's promise rejects with exactly this value ({"kind": ...} or a string).
  virtual void reject(Json error) = 0;
};

using ResponderPtr = std::shared_ptr<Responder>;

struct InvokeRequest {
  std::string cmd;
  // The argument object exactly as the page sent it (JSON text), so that the
  // host can decode it strictly.
  std::string args_json = "{}";
  std::string window_label;
  ResponderPtr responder;
};

}  // namespace lq::fw
