import blockNames from 'markdown-it/lib/common/html_blocks.mjs';

const BLOCK_TAG = new RegExp('^</?(' + blockNames.join('|') + ')(?=(\\s|/?>|$))', 'i');
/** The HTML blocks that end at a marker of their own (script, comment, processing instruction, declaration, CDATA). */
const MARKED_BLOCK = /^(?:<(?:script|pre|style|textarea)(?=(\s|>|$))|<!--|<\?|<![A-Z]|<!\[CDATA\[)/i;

/**
 * Whether raw HTML starting with `html` may begin on the line right after a
 * paragraph's text and end it (CommonMark's HTML blocks of kinds 1 to 6); any
 * other tag needs a blank line before it, or it is read as part of the text.
 */
export function interruptsParagraph(html: string): boolean {
  const start = html.replace(/^ {0,3}/, '');
  return MARKED_BLOCK.test(start) || BLOCK_TAG.test(start);
}
