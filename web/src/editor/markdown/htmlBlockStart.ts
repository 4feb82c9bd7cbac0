import blockNames from 'markdown-it/lib/common/html_blocks.mjs';

const BLOCK_TAG = new RegExp('^</?(' + blockNames.join('|') + ')(?=(\\s|/?>|$))', 'i');

/**
 * The HTML blocks that end at a marker of their own, each by how it starts
 * and the marker whose first line ends it: script, comment, processing
 * instruction, declaration, CDATA.
 */
const MARKED_BLOCKS: [start: RegExp, end: RegExp][] = [
  [/^<(?:script|pre|style|textarea)(?=(\s|>|$))/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^<!--/, /-->/],
  [/^<\?/, /\?>/],
  [/^<![A-Z]/, />/],
  [/^<!\[CDATA\[/, /\]\]>/],
];

function markedBlock(html: string): RegExp | null {
  const start = html.replace(/^ {0,3}/, '');
  return MARKED_BLOCKS.find(([opening]) => opening.test(start))?.[1] ?? null;
}

/**
 * Whether raw HTML starting with `html` may begin on the line right after a
 * paragraph's text and end it (CommonMark's HTML blocks of kinds 1 to 6); any
 * other tag needs a blank line before it, or it is read as part of the text.
 */
export function interruptsParagraph(html: string): boolean {
  return markedBlock(html) !== null || BLOCK_TAG.test(html.replace(/^ {0,3}/, ''));
}

/**
 * Whether the HTML block `html` ends with its own last line, so that a block
 * may start on the next line; the others run on to a blank line.
 */
export function endsAtItsLastLine(html: string): boolean {
  const end = markedBlock(html);
  if (!end) return false;
  const lines = html.split('\n');
  return lines.findIndex((line) => end.test(line)) === lines.length - 1;
}

/**
 * Whether the HTML block `html` is one that ends at a marker of its own (a comment, say) and
 * holds no such marker: it runs on to the end of the document, taking in whatever comes after it.
 */
export function staysOpen(html: string): boolean {
  const end = markedBlock(html);
  return !!end && !html.split('\n').some((line) => end.test(line));
}

/** A whole open or closing tag (an HTML block of kind 7 when it stands alone at the start of a block). */
const WHOLE_TAG = /^(?:<[A-Za-z][A-Za-z0-9-]*(?:\s+[A-Za-z_:][\w.:-]*(?:\s*=\s*(?:[^"'=<>`\s]+|'[^']*'|"[^"]*"))?)*\s*\/?>|<\/[A-Za-z][A-Za-z0-9-]*\s*>)$/;

/**
 * Whether a block whose first line starts with the inline HTML `html` (and
 * holds nothing more when `alone`) would be read as an HTML block instead.
 */
export function startsHtmlBlock(html: string, alone: boolean): boolean {
  return interruptsParagraph(html) || (alone && WHOLE_TAG.test(html));
}
