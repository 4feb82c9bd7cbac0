#pragma once
// The font families installed on the machine, for the font picker.
#include <string>
#include <vector>

namespace lq::documents {

// The names as the picker lists them: each trimmed of Unicode white space,
// empty names and names beginning with "." left out, sorted by their Unicode
// lower-case form (ties keep their order), and of names equal apart from
// letter case only the first kept, with its own capitals.
std::vector<std::string> sorted_font_families(const std::vector<std::string>& names);

// The first family name of every installed face, as fontconfig lists them,
// read afresh at each call and put in order by sorted_font_families. Fonts
// that cannot be read are simply missing; never fails.
std::vector<std::string> list_font_families();

}  // namespace lq::documents
