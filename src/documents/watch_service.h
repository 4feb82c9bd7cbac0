#pragma once
// Our watching service on inotify: watches a folder, alone or with
// everything below it, and reports each change to a handler on the watch's
// own thread.
//
// - A recursive watch also watches folders created (or moved in) later, and
//   never follows links below the watched folder.
// - When the kernel's event queue overflows, the handler gets one event with
//   the rescan flag and no paths, and a recursive watch re-reads its tree.
// - Destroying a Watch stops it without waiting for a handler that is
//   running; a report already on its way may still reach the handler once.
//
// Kinds, as inotify reports them: IN_CREATE -> create; IN_DELETE and the
// watched folder's own deletion -> remove; IN_MODIFY -> modify/data;
// IN_ATTRIB -> modify/metadata; IN_MOVED_FROM and IN_MOVED_TO -> modify/name
// (the old and the new name as separate events); IN_CLOSE_WRITE -> access.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lq::documents {

enum class EventKind { Any, Access, Create, Modify, Remove, Other };
enum class ModifyKind { Any, Data, Metadata, Name, Other };

struct WatchEvent {
  EventKind kind = EventKind::Any;
  ModifyKind modify = ModifyKind::Any;  // for kind Modify
  std::vector<std::string> paths;       // the watched path joined with the entry's name
  bool rescan = false;                  // the queue overflowed: anything may have changed
};

// One report: an error text, or an event.
struct WatchReport {
  std::string error;  // not empty for an error report
  WatchEvent event;
  bool is_error() const { return !error.empty(); }
};

using WatchHandler = std::function<void(const WatchReport&)>;

class Watch {
 public:
  // Starts watching path (a folder). On failure returns null and sets error
  // to the system's text.
  static std::unique_ptr<Watch> start(const std::string& path, bool recursive, WatchHandler handler,
                                      std::string& error);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  struct Shared;

 private:
  explicit Watch(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace lq::documents
