import type Token from 'markdown-it/lib/token.mjs';

/**
 * The alternative text of an image from its inline tokens, as a reader of the
 * file sees it: text, escaped characters and code as written, and HTML and
 * double-bracket links and footnote references in their source form (the
 * writer keeps a reference in the description, so its note stays shown).
 * markdown-it's own version drops backslash-escaped characters ("a\\_b"
 * would lose its "_").
 */
export function imageAltText(tokens: Token[]): string {
  let result = '';
  for (const t of tokens) {
    if (t.type === 'text' || t.type === 'text_special' || t.type === 'code_inline') result += t.content;
    else if (t.type === 'html_inline' || t.type === 'rawHtmlInline') result += t.content;
    else if (t.type === 'wikilink') result += `[[${t.meta.target}${t.meta.alias == null ? '' : `|${t.meta.alias}`}]]`;
    else if (t.type === 'footnote_ref') result += `[^${t.meta?.label ?? ''}]`;
    else if (t.type === 'image' && t.children) result += imageAltText(t.children);
    else if (t.type === 'softbreak' || t.type === 'hardbreak') result += '\n';
  }
  return result;
}
