import MarkdownIt from 'markdown-it';

const md = new MarkdownIt();
const InlineState = md.inline.State;

/** Whether the character at `at` is escaped by a backslash (an odd run of them before it). */
function escapedAt(text: string, at: number): boolean {
  let backslashes = 0;
  while (at - backslashes > 0 && text[at - backslashes - 1] === '\\') backslashes++;
  return backslashes % 2 === 1;
}

/**
 * Whether the delimiter at `pos` of `text` can open or close emphasis, by
 * markdown-it's own flanking rules applied to the whole run of its
 * character that it belongs to (a delimiter right after another of the same
 * character is read as one run with it): only the character before the run,
 * the run itself and the character after it are looked at.
 */
function scanDelims(text: string, pos: number): { can_open: boolean; can_close: boolean } {
  let first = pos;
  while (first > 0 && text[first - 1] === text[pos] && !escapedAt(text, first - 1)) first--;
  const state = new InlineState(text, md, {}, []);
  return state.scanDelims(first, true);
}

/** The width of the written character right after `at`: an escaped one moves with its backslash. */
function widthAfter(text: string, at: number): number {
  return text[at] === '\\' && at + 1 < text.length ? 2 : 1;
}

/** The width of the written character right before `at`. */
function widthBefore(text: string, at: number): number {
  return at >= 2 && escapedAt(text, at - 1) ? 2 : 1;
}

/** Move `delim` found at `start` by `offset` characters. */
function shiftDelim(text: string, delim: string, start: number, offset: number): string {
  let res = text.substring(0, start) + text.substring(start + delim.length);
  res = res.substring(0, start + offset) + delim + res.substring(start + offset);
  return res;
}

/** The same emphasis written with underscores ("*" and "**" only). */
function underscoreForm(delim: string): string | null {
  return delim === '*' || delim === '**' ? delim.replace(/\*/g, '_') : null;
}

/** `text` with the delimiters at `from` and `to` (of `delim`'s width) replaced by `other`. */
function replaceDelims(text: string, width: number, other: string, from: number, to: number): string {
  return text.substring(0, from) + other + text.substring(from + width, to) + other + text.substring(to + width);
}

/** The text with the emphasis at `from` and `to` written with underscores, when they are valid there; else null. */
export function inUnderscores(text: string, delim: string, from: number, to: number): string | null {
  const underscores = underscoreForm(delim);
  if (!underscores || to - from <= delim.length) return null;
  const swapped = replaceDelims(text, delim.length, underscores, from, to);
  return delimitersValid(swapped, underscores, from, to) ? swapped : null;
}

/** Whether an HTML tag or an autolink, written as it stands, starts at `at` (a "<" without a backslash before a name, "/", "!" or "?"). */
function markupStartsAt(text: string, at: number): boolean {
  return text[at] === '<' && /[A-Za-z/!?]/.test(text[at + 1] ?? '') && !escapedAt(text, at);
}

/** Whether such a tag or autolink ends right before `at`. */
function markupEndsBefore(text: string, at: number): boolean {
  if (text[at - 1] !== '>') return false;
  const open = text.lastIndexOf('<', at - 2);
  return open >= 0 && text.indexOf('>', open) === at - 1 && markupStartsAt(text, open);
}

/** Whether a link (or image) written as syntax starts at `at`: an opening bracket without a backslash. */
function linkStartsAt(text: string, at: number): boolean {
  const bracket = text[at] === '!' ? at + 1 : at;
  return text[bracket] === '[' && !escapedAt(text, at);
}

/** Whether the syntax of a link ends right before `at`: its closing bracket, or the parenthesis after its destination. */
function linkEndsBefore(text: string, at: number): boolean {
  if (text[at - 1] === ']') return !escapedAt(text, at - 1);
  if (text[at - 1] !== ')') return false;
  const end = /\]\((?:[^()\\]|\\.)*\)$/.exec(text.slice(Math.max(0, at - 2048), at));
  return !!end && !escapedAt(text, at - end[0].length);
}

/**
 * Make the delimiters around `text.slice(from + delim.length, to)` valid.
 * Emphasis that asterisks cannot delimit in place but underscores can (beside
 * another delimiter or a tag, say) is written with underscores. Otherwise the
 * opening delimiter moves right until it can open, the closing one left
 * until it can close (over an escaped character and its backslash at once), and both are dropped when they would enclose nothing
 * or when moving one would take it into a code span, an HTML tag, an autolink or a link.
 * `from` is where the opening delimiter starts, `to` where the closing one starts.
 */
export function fixDelimiters(text: string, delim: string, from: number, to: number): string {
  const width = delim.length;
  const swapped = inUnderscores(text, delim, from, to);
  if (swapped) return swapped;
  let res = text;
  let start = from;
  // A delimiter never moves into a code span or markup written as it stands: the pair is dropped instead.
  let crossesCode = false;
  // Neither delimiter moves past the other: they stop side by side, enclosing nothing.
  while (start + width < to) {
    if (scanDelims(res, start).can_open) break;
    if (res[start + width] === '`' || markupStartsAt(res, start + width) || linkStartsAt(res, start + width)) {
      crossesCode = true;
      break;
    }
    const step = widthAfter(res, start + width);
    res = shiftDelim(res, delim, start, step);
    start += step;
  }
  let end = to;
  while (!crossesCode && end > start + width) {
    if (scanDelims(res, end).can_close) break;
    if (res[end - 1] === '`' || markupEndsBefore(res, end) || linkEndsBefore(res, end)) {
      crossesCode = true;
      break;
    }
    const step = widthBefore(res, end);
    res = shiftDelim(res, delim, end, -step);
    end -= step;
  }
  if (crossesCode) {
    return res.substring(0, start) + res.substring(start + width, end) + res.substring(end + width);
  }
  // Both delimiters go when nothing is left between them.
  if (end === start + width) res = res.substring(0, start) + res.substring(end + width);
  return res;
}

/** Quick check that both delimiters are already valid in place (the usual case). */
export function delimitersValid(text: string, delim: string, from: number, to: number): boolean {
  if (to - from < delim.length + 1) return false;
  return scanDelims(text, from).can_open && scanDelims(text, to).can_close;
}

/** Whether every square bracket (not escaped) of `text.slice(from, to)` is closed in it and none closes what opened before. */
function bracketsBalanced(text: string, from: number, to: number): boolean {
  let depth = 0;
  for (let i = from; i < to; i++) {
    if ((text[i] !== '[' && text[i] !== ']') || escapedAt(text, i)) continue;
    depth += text[i] === '[' ? 1 : -1;
    if (depth < 0) return false;
  }
  return depth === 0;
}

/** Emphasis delimiters at `from` (opening) and `to` (closing) of a text. */
export interface DelimiterPair {
  delim: string;
  from: number;
  to: number;
}

/**
 * Emphasis whose delimiter cannot stand between a letter and punctuation
 * often can when the emphasis right around it, of asterisks, ends just outside
 * that delimiter and goes on with underscores: `*h**|m***` (italic "h", bold
 * italic "|m") is written `*h*_**|m**_`. `outer` must be the pair directly
 * around `inner`. Gives the text and where the outer emphasis's first part
 * now closes, or null when that does not make all three pairs valid.
 */
export function splitAround(text: string, inner: DelimiterPair, outer: DelimiterPair): { text: string; at: number } | null {
  const under = underscoreForm(outer.delim);
  if (!under || text.substring(outer.to, outer.to + outer.delim.length) !== outer.delim) return null;
  const width = outer.delim.length;
  const shift = width + under.length;
  const closedOuter = text.substring(0, outer.to) + under + text.substring(outer.to + width);
  for (const at of [inner.from, inner.to + inner.delim.length]) {
    const res = closedOuter.substring(0, at) + outer.delim + under + closedOuter.substring(at);
    const innerFrom = inner.from + (at <= inner.from ? shift : 0);
    const innerTo = inner.to + (at <= inner.to ? shift : 0);
    if (
      // Each part must hold whole links: a part may not close inside a link's brackets that it did not open.
      bracketsBalanced(res, outer.from + width, at) &&
      bracketsBalanced(res, at + shift, outer.to + shift) &&
      delimitersValid(res, outer.delim, outer.from, at) &&
      delimitersValid(res, under, at + width, outer.to + shift) &&
      delimitersValid(res, inner.delim, innerFrom, innerTo)
    ) {
      return { text: res, at };
    }
  }
  return null;
}
