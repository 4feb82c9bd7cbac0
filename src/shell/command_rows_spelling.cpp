// Commands of spelling. How to add a row: command_table.cpp.
#include "shell/command_table.h"
#include "spelling/speller.h"
#include "spelling/spell_operations.h"

namespace lq::shell {

using namespace commands;

// Each row is of kind Pool and hands the application to one function in spelling, whose return
// value becomes the result of the lambda. The argument keys equal the lambdas' parameter names.
std::vector<CommandRow> spelling_command_rows() {
  using Words = std::vector<std::string>;
  std::vector<CommandRow> rows;
  // Takes a whole list, so a page can have many words checked with one call; the next three rows
  // take a single word each.
  rows.push_back(command(
      "spell_check", CommandKind::Pool,
      [](const CommandContext& ctx, Words words) { return spelling::check_words(ctx.app(), words); },
      arg<Words>("words")));
  rows.push_back(command(
      "spell_suggestions", CommandKind::Pool,
      [](const CommandContext& ctx, std::string word) { return spelling::suggest_words(ctx.app(), word); },
      arg<std::string>("word")));
  rows.push_back(command(
      "spell_add_word", CommandKind::Pool,
      [](const CommandContext& ctx, std::string word) { return spelling::add_user_word(ctx.app(), word); },
      arg<std::string>("word")));
  // Has the same shape as spell_add_word and differs only in the function called, so the two are
  // easily mixed up when copied.
  rows.push_back(command(
      "spell_ignore_word", CommandKind::Pool,
      [](const CommandContext& ctx, std::string word) { return spelling::ignore_word(ctx.app(), word); },
      arg<std::string>("word")));
  rows.push_back(command("spell_languages", CommandKind::Pool,
                         [](const CommandContext& ctx) { return spelling::available_languages(ctx.app()); }));
  // The tag is passed on as sent, without being compared with what spell_languages lists; an
  // unknown tag is for set_spell_language to handle.
  rows.push_back(command(
      "set_spell_language", CommandKind::Pool,
      [](const CommandContext& ctx, std::string tag) { return spelling::set_spell_language(ctx.app(), tag); },
      arg<std::string>("tag")));
  rows.push_back(command("dictionaries_folder", CommandKind::Pool,
                         [](const CommandContext& ctx) { return spelling::ensure_dictionaries_folder(ctx.app()); }));
  return rows;
}

}  // namespace lq::shell
