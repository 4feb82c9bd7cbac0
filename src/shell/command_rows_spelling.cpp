// Commands of spelling. How to add a row: command_table.cpp.
#include "shell/command_table.h"

namespace lq::shell {

std::vector<CommandRow> spelling_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(unavailable_command("spell_check", CommandKind::Pool));
  rows.push_back(unavailable_command("spell_suggestions", CommandKind::Pool));
  rows.push_back(unavailable_command("spell_add_word", CommandKind::Pool));
  rows.push_back(unavailable_command("spell_ignore_word", CommandKind::Pool));
  rows.push_back(unavailable_command("spell_languages", CommandKind::Pool));
  rows.push_back(unavailable_command("set_spell_language", CommandKind::Pool));
  rows.push_back(unavailable_command("dictionaries_folder", CommandKind::Pool));
  return rows;
}

}  // namespace lq::shell
