/*
 * Reads one inotify descriptor on one detached thread. The watches are placed before that thread
 * starts, and afterwards only the thread touches the folder map, which therefore needs no lock.
 * The thread polls inotify beside an eventfd, turns kernel events into reports and calls the
 * handler with them. Stopping sets a flag and then writes the eventfd to end the wait.
 */
#include "documents/watch_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "base/app_error.h"
#include "base/path_text.h"

namespace lq::documents {

namespace {

constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                           IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;

}  // namespace

// Owned jointly by the Watch and its thread, so the descriptors stay open until both let go, even
// when a handler destroys its own Watch.
struct Watch::Shared {
  int inotify_fd = -1;
  int wake_fd = -1;
  bool recursive = false;
  std::string root;
  WatchHandler handler;
  std::atomic<bool> stopped{false};
  // Watch descriptor -> the folder it watches (as text built from root).
  std::unordered_map<int, std::string> folders;

  ~Shared() {
    if (inotify_fd >= 0) close(inotify_fd);
    if (wake_fd >= 0) close(wake_fd);
  }

  // Adds a watch on dir; on a recursive watch also on every folder below it
  // (links not followed). Returns the errno of dir's own watch, 0 on success.
  int add_tree(const std::string& dir, bool follow_top) {
    // IN_ONLYDIR makes the call fail for anything but a folder; IN_DONT_FOLLOW also refuses a
    // subfolder swapped for a link after it was listed.
    uint32_t mask = kMask | IN_ONLYDIR | (follow_top ? 0 : IN_DONT_FOLLOW);
    int wd = inotify_add_watch(inotify_fd, dir.c_str(), mask);
    if (wd < 0) return errno;
    // A folder already watched gets the same descriptor again, so its text is overwritten; this is
    // how a folder moved within the tree takes its new path.
    folders[wd] = dir;
    if (!recursive) return 0;
    // Listing after the watch is placed means a subfolder created in between is seen by one or the
    // other.
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::string> subfolders;
    while (struct dirent* e = readdir(d)) {
      std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      bool is_dir = e->d_type == DT_DIR;
      // Some file systems leave the type unset, so the entry itself is asked.
      if (e->d_type == DT_UNKNOWN) {
        struct stat st {};
        is_dir = fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) subfolders.push_back(join_path(dir, name));
    }
    // Closed before descending, so a deep tree does not hold one open folder per level.
    closedir(d);
    for (const std::string& sub : subfolders) add_tree(sub, false);
    return 0;
  }

  void deliver(WatchReport&& report) {
    if (stopped.load(std::memory_order_acquire)) return;
    handler(report);
  }

  void run() {
    alignas(struct inotify_event) char buf[64 * 1024];
    struct pollfd fds[2] = {{inotify_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    while (!stopped.load(std::memory_order_acquire)) {
      int n = poll(fds, 2, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        WatchReport r;
        r.error = describe_errno(errno);
        deliver(std::move(r));
        return;
      }
      if (stopped.load(std::memory_order_acquire)) return;
      if (!(fds[0].revents & POLLIN)) continue;
      ssize_t len = read(inotify_fd, buf, sizeof buf);
      // The descriptor is non-blocking: a read that yields nothing goes back to the poll.
      if (len <= 0) continue;
      for (char* p = buf; p < buf + len;) {
        auto* ev = reinterpret_cast<struct inotify_event*>(p);
        // Records vary in length: the fixed header is followed by ev->len bytes of padded name, 0
        // when there is none.
        p += sizeof(struct inotify_event) + ev->len;
        handle(*ev);
        // The handler may just have stopped this watch, so the rest of the buffer is dropped.
        if (stopped.load(std::memory_order_acquire)) return;
      }
    }
  }

  void handle(const struct inotify_event& ev) {
    if (ev.mask & IN_Q_OVERFLOW) {
      // The lost events may include new folders, so the tree is walked again.
      if (recursive) add_tree(root, true);
      WatchReport r;
      r.event.kind = EventKind::Other;
      r.event.rescan = true;
      deliver(std::move(r));
      return;
    }
    auto it = folders.find(ev.wd);
    // The kernel has already removed this watch, for example because its folder was deleted; the
    // map follows.
    if (ev.mask & IN_IGNORED) {
      if (it != folders.end()) folders.erase(it);
      return;
    }
    if (it == folders.end()) return;
    const std::string folder = it->second;
    // An event about the watched folder itself carries no name, so the folder's own path is
    // reported.
    std::string path = ev.len > 0 && ev.name[0] ? join_path(folder, ev.name) : folder;

    WatchReport r;
    r.event.paths.push_back(path);
    if (ev.mask & IN_CREATE) {
      r.event.kind = EventKind::Create;
    } else if (ev.mask & (IN_DELETE | IN_DELETE_SELF)) {
      r.event.kind = EventKind::Remove;
    } else if (ev.mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF)) {
      r.event.kind = EventKind::Modify;
      r.event.modify = ModifyKind::Name;
    } else if (ev.mask & IN_MODIFY) {
      r.event.kind = EventKind::Modify;
      r.event.modify = ModifyKind::Data;
    } else if (ev.mask & IN_ATTRIB) {
      r.event.kind = EventKind::Modify;
      r.event.modify = ModifyKind::Metadata;
    } else if (ev.mask & IN_CLOSE_WRITE) {
      r.event.kind = EventKind::Access;
    } else {
      r.event.kind = EventKind::Other;
    }
    // A folder that appears below a recursive watch is watched from now on,
    // with everything already inside it.
    if (recursive && (ev.mask & IN_ISDIR) && (ev.mask & (IN_CREATE | IN_MOVED_TO))) add_tree(path, false);
    deliver(std::move(r));
  }
};

std::unique_ptr<Watch> Watch::start(const std::string& path, bool recursive, WatchHandler handler,
                                    std::string& error) {
  auto shared = std::make_shared<Shared>();
  shared->inotify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // On this and the later early returns, ~Shared closes whatever was opened.
  if (shared->inotify_fd < 0) {
    error = describe_errno(errno);
    return nullptr;
  }
  shared->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (shared->wake_fd < 0) {
    error = describe_errno(errno);
    return nullptr;
  }
  shared->recursive = recursive;
  shared->root = path;
  shared->handler = std::move(handler);
  if (int err = shared->add_tree(path, true)) {
    error = describe_errno(err);
    return nullptr;
  }
  std::thread([shared] { shared->run(); }).detach();
  return std::unique_ptr<Watch>(new Watch(shared));
}

Watch::~Watch() {
  // The flag must be set before the wake-up, or the thread could wake, find it unset and wait
  // again.
  shared_->stopped.store(true, std::memory_order_release);
  uint64_t one = 1;
  ssize_t ignored = write(shared_->wake_fd, &one, sizeof one);
  (void)ignored;
}

}  // namespace lq::documents
