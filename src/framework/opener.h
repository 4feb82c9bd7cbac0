#pragma once
// Opens web, mail and telephone addresses with the user's default program.
#include <string>

namespace lq::fw {

// True for the schemes a page may hand to the opener: http, https, mailto, tel.
bool opener_allows_url(const std::string& url);

// Opens the address through GIO (never a shell). Returns the empty text on
// success, else what went wrong.
std::string open_url_with_default_program(const std::string& url);

}  // namespace lq::fw
