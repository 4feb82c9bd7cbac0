/*
 * Each dialog is a request filled in here and passed to the app's single dialog call; no result is
 * returned, the answer goes to the done callback. The two file pickers share pick_single_file and
 * differ only in filter.
 */
#include "documents/file_dialogs.h"

namespace lq::documents {

// The arguments taken by value are moved on into the request, so a caller can give up its own
// copies.
void pick_single_file(fw::App& app, const std::string& window_label, std::string filter_name,
                      std::vector<std::string> extensions, PathChosen done) {
  fw::FileDialogRequest request;
  request.kind = fw::FileDialogKind::OpenFile;
  request.filter = fw::FileFilter{std::move(filter_name), std::move(extensions)};
  app.show_file_dialog(window_label, std::move(request), std::move(done));
}

void open_markdown_file_dialog(fw::App& app, const std::string& window_label, PathChosen done) {
  pick_single_file(app, window_label, "Markdown", {"md", "markdown"}, std::move(done));
}

void open_image_file_dialog(fw::App& app, const std::string& window_label, PathChosen done) {
  pick_single_file(app, window_label, "Images", {"png", "jpg", "jpeg", "gif", "webp", "svg", "bmp"}, std::move(done));
}

void open_folder_dialog(fw::App& app, const std::string& window_label, PathChosen done) {
  fw::FileDialogRequest request;
  request.kind = fw::FileDialogKind::PickFolder;
  app.show_file_dialog(window_label, std::move(request), std::move(done));
}

}  // namespace lq::documents
