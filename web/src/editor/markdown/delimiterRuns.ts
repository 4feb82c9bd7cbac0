import MarkdownIt from 'markdown-it';

const md = new MarkdownIt();
const InlineState = md.inline.State;

/**
 * Whether the delimiter run that starts at `pos` of `text` can open or close
 * emphasis, by markdown-it's own flanking rules. Only the character before
 * `pos`, the run itself and the character after it are looked at.
 */
function scanDelims(text: string, pos: number): { can_open: boolean; can_close: boolean } {
  const state = new InlineState(text, md, {}, []);
  return state.scanDelims(pos, true);
}

/** Move `delim` found at `start` by `offset` characters. */
function shiftDelim(text: string, delim: string, start: number, offset: number): string {
  let res = text.substring(0, start) + text.substring(start + delim.length);
  res = res.substring(0, start + offset) + delim + res.substring(start + offset);
  return res;
}

/**
 * Make the delimiters around `text.slice(from + delim.length, to)` valid:
 * the opening delimiter moves right until it can open, the closing one left
 * until it can close, and both are dropped when they would enclose nothing
 * or when moving one would take it into a code span.
 * `from` is where the opening delimiter starts, `to` where the closing one starts.
 */
export function fixDelimiters(text: string, delim: string, from: number, to: number): string {
  let res = text;
  let start = from;
  const width = delim.length;
  // A delimiter never moves into a code span: the pair is dropped instead.
  let crossesCode = false;
  // Neither delimiter moves past the other: they stop side by side, enclosing nothing.
  while (start + width < to) {
    if (scanDelims(res, start).can_open) break;
    if (res[start + width] === '`') {
      crossesCode = true;
      break;
    }
    res = shiftDelim(res, delim, start, 1);
    start++;
  }
  let end = to;
  while (!crossesCode && end > start + width) {
    if (scanDelims(res, end).can_close) break;
    if (res[end - 1] === '`') {
      crossesCode = true;
      break;
    }
    res = shiftDelim(res, delim, end, -1);
    end--;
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
