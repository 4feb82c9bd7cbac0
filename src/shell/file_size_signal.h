#pragma once
// The process's file-size limit (ulimit -f) must not end the program in the
// middle of a save: with the signal it raises caught and dropped, a write past
// the limit fails with EFBIG instead, and the writer reports it and cleans up
// like any other failed write. Programs the host starts (the webview's
// processes, the opener's) get the signal's default back.
namespace lq::shell {

// Called once at start, before any file is written.
void ignore_file_size_signal();

}  // namespace lq::shell
