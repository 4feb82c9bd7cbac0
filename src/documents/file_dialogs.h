#pragma once
// The three open dialogs a page can ask for: a Markdown file, an image, a
// folder. Each is owned by the calling window and answers the chosen path,
// or nothing when the user cancels; the choice is neither opened nor checked.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"

namespace lq::documents {

using PathChosen = std::function<void(std::optional<std::string>)>;

// One existing file, with exactly one filter.
void pick_single_file(fw::App& app, const std::string& window_label, std::string filter_name,
                      std::vector<std::string> extensions, PathChosen done);

// "Markdown": md, markdown.
void open_markdown_file_dialog(fw::App& app, const std::string& window_label, PathChosen done);
// "Images": png, jpg, jpeg, gif, webp, svg, bmp.
void open_image_file_dialog(fw::App& app, const std::string& window_label, PathChosen done);
// One folder, no filter.
void open_folder_dialog(fw::App& app, const std::string& window_label, PathChosen done);

}  // namespace lq::documents
