import type MarkdownIt from 'markdown-it';
import type StateCore from 'markdown-it/lib/rules_core/state_core.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { onceFor } from './markdownItOnce';

/**
 * A table wider than this many columns is kept as its Markdown text: thousands of cells in a row
 * cannot be laid out as a table without holding the page for minutes, nor edited as one.
 */
export const MAX_TABLE_COLUMNS = 200;
/** A table of more cells than this (columns times rows) is kept as its Markdown text. */
export const MAX_TABLE_CELLS = 50000;
/**
 * A paragraph read into more inline pieces than this (each span of code, emphasis, link, break
 * and text between them) is kept as its Markdown text: one line of thousands of elements is laid
 * out again as a whole at every change.
 */
export const MAX_INLINE_PIECES = 4000;

/** The token type of a block kept as its Markdown text. */
export const OVERSIZED_TOKEN = 'oversizedBlock';

/** The start of every line of `src`, found once per reading and only when a block is kept as text. */
function lineStarts(src: string): number[] {
  const starts = [0];
  for (let at = src.indexOf('\n'); at >= 0; at = src.indexOf('\n', at + 1)) starts.push(at + 1);
  return starts;
}

/**
 * Replaces `tokens[from..to]` (a top-level block) by one token holding the block's own lines of
 * the text, without the line break after the last.
 */
function keepAsText(state: StateCore, from: number, to: number, starts: () => number[]): void {
  const [first, end] = state.tokens[from].map!;
  const lines = starts();
  const start = lines[first];
  const stop = end < lines.length ? lines[end] - 1 : state.src.length;
  const token = new state.Token(OVERSIZED_TOKEN, '', 0);
  token.block = true;
  token.map = [first, end];
  token.content = state.src.slice(start, stop).replace(/\n+$/, '');
  state.tokens.splice(from, to - from + 1, token);
}

/** The index of the close token matching the open token at `open` (same type family, same level). */
function closeOf(tokens: Token[], open: number): number {
  const { level } = tokens[open];
  const type = tokens[open].type.replace(/_open$/, '_close');
  for (let i = open + 1; i < tokens.length; i++) if (tokens[i].type === type && tokens[i].level === level) return i;
  return tokens.length - 1;
}

/** The columns of a table (the cells of its first row) and its cells, counted on the block tokens. */
function tableSize(tokens: Token[], open: number, close: number): { columns: number; cells: number } {
  let columns = 0;
  let cells = 0;
  let rows = 0;
  for (let i = open + 1; i < close; i++) {
    const type = tokens[i].type;
    if (type === 'tr_open') rows++;
    else if (type === 'th_open' || type === 'td_open') {
      cells++;
      if (rows === 1) columns++;
    }
  }
  return { columns, cells };
}

/**
 * Blocks at the top of the document too large to lay out as structure are read as their Markdown
 * text, written back as it stands: tables too wide or too large (found before their cells are read
 * inline) and paragraphs of too many inline pieces.
 */
export function setupOversizedBlocks(md: MarkdownIt): void {
  onceFor(md, 'oversizedBlocks', () => {
    md.core.ruler.after('block', 'oversizedTables', (state) => {
      let starts: number[] | null = null;
      const lines = () => (starts ??= lineStarts(state.src));
      const tokens = state.tokens;
      for (let i = 0; i < tokens.length; i++) {
        const t = tokens[i];
        if (t.type !== 'table_open' || t.level !== 0 || !t.map) continue;
        const close = closeOf(tokens, i);
        const { columns, cells } = tableSize(tokens, i, close);
        if (columns > MAX_TABLE_COLUMNS || cells > MAX_TABLE_CELLS) keepAsText(state, i, close, lines);
      }
    });
    md.core.ruler.after('inline', 'oversizedParagraphs', (state) => {
      let starts: number[] | null = null;
      const lines = () => (starts ??= lineStarts(state.src));
      const tokens = state.tokens;
      for (let i = 0; i + 2 < tokens.length; i++) {
        const t = tokens[i];
        if (t.type !== 'paragraph_open' || t.level !== 0 || !t.map) continue;
        const inline = tokens[i + 1];
        if (inline.type === 'inline' && (inline.children?.length ?? 0) > MAX_INLINE_PIECES) keepAsText(state, i, i + 2, lines);
      }
    });
  });
}
