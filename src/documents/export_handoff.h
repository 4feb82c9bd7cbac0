#pragma once
// The PDF export hand-off: the page's self-printing HTML page is written into
// a folder private to the user and opened with the default program (the
// browser), where the user prints it to PDF.
#include <string>
#include <string_view>

#include "base/app_error.h"
#include "framework/app.h"

namespace lq::documents {

// The name an export is written under: the text after the last "/" or "\",
// each of < > : | ? * " and every C0/C1 control replaced by "_", Unicode
// white space trimmed at both ends; "Untitled.html" when nothing but dots (or
// nothing) is left. No extension is added.
std::string clean_export_file_name(std::string_view file_name);

// The export folder, created when missing and checked to be ours:
// $XDG_RUNTIME_DIR/lumenquill, or, without a usable runtime folder,
// lumenquill-<uid> in the temporary folder. Either is a real folder (not a
// link) owned by this user with no access for anyone else (mode 0700 is set
// when it is looser). A folder that fails the check is never used:
// PermissionDenied after an io error line.
Result<std::string> export_folder();

// Writes html (UTF-8, no byte-order mark) into the export folder under the
// cleaned name through the atomic writer, replacing an earlier export of that
// name. Gives the written path.
Result<std::string> write_pdf_export_file(std::string_view html, std::string_view file_name);

// The whole command: write, then open the file with the default program.
// A file that cannot be opened stays written and answers Unknown.
Result<std::string> write_pdf_export_task(fw::App& app, std::string_view html, std::string_view file_name);

}  // namespace lq::documents
