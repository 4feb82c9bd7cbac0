const INLINE_SPECIAL = /[`*\\~[\]_]/g;
/** Letters and digits; an underscore between two of them cannot delimit emphasis. */
const ALNUM = /[A-Za-z0-9]/;
/** An ampersand that would be read back as a character reference. */
export const ENTITY_LIKE = /&(?=[A-Za-z][A-Za-z0-9]{0,31};|#[0-9]{1,7};|#[xX][0-9A-Fa-f]{1,6};)/g;

/**
 * A "<" that could be read back as the start of an autolink, a tag, a
 * comment, a declaration or a processing instruction.
 */
const MARKUP_LIKE = /<(?=[A-Za-z!?]|\/[A-Za-z]|[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9][^\s<>]*>)/g;

/** A line that reads as a table's alignment row (from its first character, "|", ":" or "-"). */
const ALIGNMENT_ROW = /^(?=[|:-])(?=[^\n]*-)(?:\|?[ \t]*:?-+:?[ \t]*)(?:\|[ \t]*:?-+:?[ \t]*)*\|?[ \t]*$/;

/**
 * Escape a run of plain text for Markdown.
 *
 * Backticks, asterisks, backslashes, tildes, square brackets and underscores
 * get a backslash (an underscore between two ASCII letters or digits of the
 * run does not; one beside another underscore does, or "__init__" would
 * read back as emphasis). With `startOfLine`, text that would start a list item, a
 * quotation or a heading is escaped too (an item number before "." or ")"),
 * and so is a line of "=", which would underline a heading. "<", ">" and "&" stay as typed,
 * except an "&" that would be read back as a character reference ("&amp;")
 * and a "<" that could start an autolink or markup ("<b", "</b", "<!", "<?"),
 * which get a backslash so the text survives being read again; "a < b" stays.
 */
export function escapeMarkdown(str: string, startOfLine = false): string {
  str = str.replace(INLINE_SPECIAL, (m, i: number) =>
    m === '_' && i > 0 && i + 1 < str.length && ALNUM.test(str[i - 1]) && ALNUM.test(str[i + 1]) ? m : '\\' + m,
  );
  if (str.indexOf('&') >= 0) str = str.replace(ENTITY_LIKE, '\\&');
  if (str.indexOf('<') >= 0) str = str.replace(MARKUP_LIKE, '\\<');
  if (startOfLine) {
    str = str
      .replace(/^(\+(?=[ \t]|$)|[-*>])/, '\\$&')
      .replace(/^(\s*)(#{1,6})(\s|$)/, '$1\\$2$3')
      .replace(/^(\s*\d{1,9})([.)])(\s|$)/, '$1\\$2$3')
      // A line of "=" after a hard break would underline the lines before as a heading.
      .replace(/^=+[ \t]*$/, '\\$&')
      // A line like a table's alignment row after a hard break would make a table of the line before.
      .replace(ALIGNMENT_ROW, '\\$&');
  }
  return str;
}
