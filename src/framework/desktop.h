#pragma once
// What the host asks of the user's desktop: open a file or folder with its
// default program, show an item in the file manager, and the file dialogs.
// The App forwards these (app.h); the functions below are the GIO forms that
// need no display of their own.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lq::fw {

// One filter of a file dialog: its display name and extensions without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

enum class FileDialogKind { OpenFile, PickFolder };

// A native open dialog: one existing file (with at most one filter) or one folder.
// Title, starting folder and suggested name are the platform's defaults.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::OpenFile;
  std::optional<FileFilter> filter;
};

// The chosen path, or nullopt when the user cancelled. Called once, on the
// main thread.
using FileDialogDone = std::function<void(std::optional<std::string> path)>;

// Opens path (a file with the program the system associates with its type,
// a folder in the file manager) through GIO, never a shell. Returns once the
// launch is handed over: the empty text, or what went wrong.
std::string open_with_default_program(const std::string& path);

// Asks the file manager over D-Bus (org.freedesktop.FileManager1) to show a
// folder (`select_item` false) or an item selected inside its folder. Returns
// the empty text, or what went wrong (no session bus, no file manager).
std::string show_in_file_manager(const std::string& path, bool select_item);

}  // namespace lq::fw
