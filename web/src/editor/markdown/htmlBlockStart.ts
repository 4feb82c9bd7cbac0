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

/** The end marker of each HTML block kind that ends at a marker of its own. */
const END_MARKERS: [RegExp, RegExp][] = [
  [/^<(?:script|pre|style|textarea)(?=(\s|>|$))/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^<!--/, /-->/],
  [/^<\?/, /\?>/],
  [/^<![A-Z]/i, />/],
  [/^<!\[CDATA\[/, /\]\]>/],
];

/**
 * Whether raw HTML written as a block ends at a marker on its last line
 * (a script, comment, processing instruction, declaration or CDATA section
 * closed there), so that the next line starts a block of its own.
 */
export function endsAtItsMarker(html: string): boolean {
  const start = html.replace(/^ {0,3}/, '');
  const lastLine = start.slice(start.lastIndexOf('\n') + 1);
  const kind = END_MARKERS.find(([opening]) => opening.test(start));
  if (!kind) return false;
  // On the first line the end marker must come after the opening itself ("<!-->" ends a comment).
  const searched = lastLine === start ? start.slice(1) : lastLine;
  return kind[1].test(searched);
}
