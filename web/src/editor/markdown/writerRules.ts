import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import { serializeImage } from './imageMarkdown';
import { ENTITY_LIKE } from './escapeMarkdown';
import { destinationBeforeTitle } from './inlineWriting';
import { listMarkerKind, listStart } from './listMarkers';
import type { MarkWriter, MarkdownWriterState, NodeWriter } from './MarkdownWriterState';
import { WriterOutput } from './writerOutput';

/** The longest run of `char` in `text`. */
function longestRun(text: string, char: '`' | '~'): number {
  let longest = 0;
  let run = 0;
  for (const c of text) {
    run = c === char ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

const longestBacktickRun = (text: string) => longestRun(text, '`');

/**
 * Fenced code block: a backtick fence longer than any backtick run inside
 * (at least three), the language, the text unescaped, the closing fence on
 * a line of its own (a final line break of the text is kept). A language
 * holding a backtick, which a backtick fence cannot carry, gets a tilde fence.
 */
export function serializeCodeFence(state: MarkdownWriterState, node: PMNode): void {
  const text = node.textContent;
  const language = typeof node.attrs.language === 'string' ? node.attrs.language : '';
  const fence = language.includes('`')
    ? '~'.repeat(Math.max(3, longestRun(text, '~') + 1))
    : '`'.repeat(Math.max(3, longestBacktickRun(text) + 1));
  // The reader takes character references in the info string: one standing as text keeps its "&" as text.
  state.write(fence + language.replace(ENTITY_LIKE, '\\&') + '\n');
  // An empty block has no line of its own between the fences.
  if (text) state.text(text, false);
  // The reader drops one final line break, so text that ends with one needs another.
  if (text.endsWith('\n') || !state.atBlank()) state.output.append('\n');
  state.write(fence);
  state.closeBlock(node);
}

function alignmentEntry(align: unknown): string {
  switch (align) {
    case 'left':
      return ':---';
    case 'center':
      return ':---:';
    case 'right':
      return '---:';
    default:
      return '---';
  }
}

/** Write one cell's paragraph on the row's line, with its bars escaped. */
function writeCell(state: MarkdownWriterState, cell: PMNode): void {
  const paragraph = cell.firstChild;
  if (!paragraph || paragraph.content.size === 0) return;
  const saved = state.output;
  const savedClosed = state.closed;
  // A placeholder keeps the writer from adding line prefixes or blank lines inside the cell.
  state.output = new WriterOutput();
  state.output.append(' ');
  state.closed = null;
  if (paragraph.type.name === 'paragraph') state.nodes.paragraph(state, paragraph, cell, 0);
  else state.renderContent(cell);
  const text = state.output.toString().slice(1).replace(/\n/g, ' ').replace(/\|/g, '\\|');
  state.output = saved;
  state.closed = savedClosed;
  state.output.append(text);
}

/** Pipe table: every row on one line, the alignment row after the first. */
export function serializeTable(state: MarkdownWriterState, node: PMNode): void {
  state.inTable = true;
  state.breaksAsHtml = true;
  node.forEach((row, _, i) => {
    if (i) state.ensureNewLine();
    state.write('| ');
    row.forEach((cell, __, j) => {
      if (j) state.write(' | ');
      writeCell(state, cell);
    });
    state.write(' |');
    if (i === 0) {
      state.ensureNewLine();
      const entries: string[] = [];
      row.forEach((cell) => entries.push(alignmentEntry(cell.attrs.align)));
      state.write('| ' + entries.join(' | ') + ' |');
    }
  });
  state.closeBlock(node);
  state.inTable = false;
  state.breaksAsHtml = false;
}

/** A hard break is written only when something visible follows it in its block. */
function hardBreak(state: MarkdownWriterState, _node: PMNode, parent: PMNode, index: number): void {
  if (state.showsNothingAfter(parent, index)) return;
  // A table row or an ATX heading is one line: the break becomes an HTML line break there.
  state.write(state.breaksAsHtml ? '<br>' : '\\\n');
}

/** Whether the heading holds a hard break that is written (it cannot be written on one line). */
function headingHasLineBreak(state: MarkdownWriterState, node: PMNode): boolean {
  for (let i = 0; i < node.childCount; i++) {
    const child = node.child(i);
    if (child.type.name === 'hardBreak' && !state.showsNothingAfter(node, i)) return true;
    // The kept source of a link around a line break.
    if (child.type.name === 'rawHtmlInline' && String(child.attrs.html ?? '').includes('\n')) return true;
  }
  return false;
}

/**
 * A heading is written "#" repeated level times, a space and its text. One of
 * several lines (with a hard break) is written as a setext heading, its text
 * underlined with "=" or "-", as an ATX heading ends at the line's end; levels
 * three to six have no such form and get HTML line breaks instead.
 */
function headingWriter(state: MarkdownWriterState, node: PMNode): void {
  const level: number = node.attrs.level;
  if (level <= 2 && headingHasLineBreak(state, node)) {
    state.renderInline(node);
    state.ensureNewLine();
    state.write(level === 1 ? '===' : '---');
    state.closeBlock(node);
    return;
  }
  state.write(state.repeat('#', level) + ' ');
  const outer = state.breaksAsHtml;
  state.breaksAsHtml = true;
  state.renderInline(node, false);
  state.breaksAsHtml = outer;
  // Hashes at the end of the text would be read as a closing sequence.
  const tail = state.output.tail;
  const closing = /(^|[ \t])(#+)$/.exec(tail);
  if (closing) state.output.setTail(tail.slice(0, tail.length - closing[2].length) + '\\' + closing[2]);
  state.closeBlock(node);
}

/** Whether the link is written as an autolink: a scheme, no title, its text exactly the href. */
function isPlainUrl(link: Mark, parent: PMNode, index: number): boolean {
  const href: unknown = link.attrs.href;
  if (link.attrs.title || typeof href !== 'string' || !/^\w+:/.test(href) || /[\s<>]/.test(href)) return false;
  const content = parent.child(index);
  if (!content.isText || content.text !== href || content.marks[content.marks.length - 1] !== link) return false;
  return index === parent.childCount - 1 || !link.isInSet(parent.child(index + 1).marks);
}

/** A link destination that reads back as the same address. */
export function linkDestination(href: string): string {
  if (/[\s<>]/.test(href) || /[\u0000-\u001f]/.test(href)) {
    return '<' + href.replace(/[\\<>]/g, '\\$&').replace(/[\r\n]/g, ' ') + '>';
  }
  return href.replace(/[()"]/g, '\\$&');
}

/** What closes a link written inline: `](destination "title")`. */
export function linkEnd(href: string, title: string | null): string {
  return '](' + destinationBeforeTitle(linkDestination(href), title) + (title ? ` "${title.replace(/"/g, '\\"')}"` : '') + ')';
}

function codeDelimiter(node: PMNode, side: number): string {
  const text = node.isText ? node.text! : '';
  const len = longestBacktickRun(text);
  // A space pads the inside when the code holds backticks, or when it starts
  // and ends with a space around at least one more character (the reader
  // strips one space from each end then, also from spaces alone).
  const pad = len > 0 || (text.length > 2 && text[0] === ' ' && text[text.length - 1] === ' ');
  let result = pad && side > 0 ? ' `' : '`';
  for (let i = 0; i < len; i++) result += '`';
  if (pad && side < 0) result += ' ';
  return result;
}

const LIST_ITEMS = new Set(['listItem', 'taskItem']);

/**
 * Whether `next` is written on as one Markdown list with the list `prev`
 * before it: one of task items and one of other items, marked alike, as they
 * were read (`joined`); lists made in the editor when they are tight bullet
 * lists, which the reader parts again by their items, as the document holds them.
 */
function continuesList(prev: PMNode, next: PMNode): boolean {
  const kind = listMarkerKind(prev);
  if (!kind || kind !== listMarkerKind(next) || prev.type === next.type) return false;
  if (typeof next.attrs.joined === 'boolean') return next.attrs.joined;
  return kind === 'bullet' && prev.attrs.tight !== false && next.attrs.tight !== false;
}

/**
 * How the list at `index` of `parent` is marked: with the other marker
 * (asterisk for bullets, ")" for numbers) when an odd number of lists marked
 * like it that it does not continue come right before it, or the reader would
 * join them; and whether it continues the list before it.
 */
function listMarking(parent: PMNode, index: number): { other: boolean; continues: boolean } {
  const kind = listMarkerKind(parent.child(index));
  let first = index;
  while (first > 0 && listMarkerKind(parent.child(first - 1)) === kind) first--;
  let other = false;
  for (let i = first + 1; i <= index; i++) if (!continuesList(parent.child(i - 1), parent.child(i))) other = !other;
  return { other, continues: index > first && continuesList(parent.child(index - 1), parent.child(index)) };
}

/** Whether a blank line comes before the list at `index`, which continues the list before it: when either is loose. */
function looseJoin(parent: PMNode, index: number): boolean {
  return parent.child(index - 1).attrs.tight === false || parent.child(index).attrs.tight === false;
}

/**
 * Bullet items start with a hyphen. A bullet list directly after another
 * that it does not continue changes to the other marker (asterisk or
 * hyphen), or the reader would join them.
 */
function bulletListWriter(state: MarkdownWriterState, node: PMNode, parent: PMNode, index: number): void {
  const { other, continues } = listMarking(parent, index);
  state.renderList(node, () => (other ? '* ' : '- '), continues ? (looseJoin(parent, index) ? 'loose' : 'tight') : null);
}

/** The flag of `writtenContext` for a list that continues the Markdown list before it. */
export const CONTINUES_LIST = 2;

/**
 * What a block's Markdown depends on besides the block itself, where it sits in `parent`, as a
 * number: for a list its marker and whether (and how) it continues the list before it; 0 for any other block.
 */
export function writtenContext(node: PMNode, parent: PMNode, index: number): number {
  if (!listMarkerKind(node)) return 0;
  const { other, continues } = listMarking(parent, index);
  return (other ? 1 : 0) + (continues ? CONTINUES_LIST : 0) + (continues && looseJoin(parent, index) ? 4 : 0);
}

/** The largest item number Markdown reads (nine digits). */
const MAX_ITEM_NUMBER = 999_999_999;

/**
 * Items numbered from the list's start and right-aligned to the widest
 * number, each item's further lines indented to where its own text begins.
 * The padding stays below four spaces (code); the first item written on the
 * line of the item holding the list gets none, which would move where that
 * item's own text begins. Only the first number is read, so items past the
 * largest readable number repeat it. A list directly after an odd number of
 * ordered lists it does not continue uses ")", or the reader would join them.
 */
function orderedListWriter(state: MarkdownWriterState, node: PMNode, parent: PMNode, index: number): void {
  const start = listStart(node);
  const numberAt = (i: number) => String(Math.min(start + i, MAX_ITEM_NUMBER));
  const width = numberAt(node.childCount - 1).length;
  const onMarkerLine = index === 0 && LIST_ITEMS.has(parent.type.name);
  const { other, continues } = listMarking(parent, index);
  const separator = other ? ') ' : '. ';
  state.renderList(
    node,
    (i) => {
      const number = numberAt(i);
      const padding = i === 0 && onMarkerLine ? 0 : Math.min(width - number.length, 3);
      return state.repeat(' ', padding) + number + separator;
    },
    continues ? (looseJoin(parent, index) ? 'loose' : 'tight') : null,
  );
}

const TAKES_IN_WHAT_IS_INDENTED = new Set(['bulletList', 'orderedList', 'taskList', 'footnoteDefinition']);

/** Whether a block at `index` of `parent` may start with the spaces it was read with. */
function keepsIndentation(parent: PMNode, index: number): boolean {
  if (index === 0) return !LIST_ITEMS.has(parent.type.name) && parent.type.name !== 'footnoteDefinition';
  return !TAKES_IN_WHAT_IS_INDENTED.has(parent.child(index - 1).type.name);
}

/** Writers of the document's nodes. */
export const nodeWriters: Record<string, NodeWriter> = {
  doc(state, node) {
    state.renderContent(node);
  },
  paragraph(state, node) {
    state.renderInline(node);
    state.closeBlock(node);
  },
  text(state, node) {
    state.text(node.text!, !state.inAutolink);
  },
  heading: headingWriter,
  blockquote(state, node) {
    state.wrapBlock('> ', null, node, () => {
      state.renderFirstBlock(node);
      for (let i = 1; i < node.childCount; i++) state.render(node.child(i), node, i);
    });
  },
  horizontalRule(state, node, parent, index) {
    // At the top of the file "---" could open frontmatter; the whole-document writer
    // makes it "***" when a later "---" line would close it.
    // Right after a list marker, a rule of hyphens or asterisks would make the whole line one rule;
    // right under a line of text in a tight item, hyphens would make that text a heading.
    state.write(LIST_ITEMS.has(parent.type.name) && (index === 0 || state.inTightList) ? '___' : '---');
    state.closeBlock(node);
  },
  bulletList: bulletListWriter,
  taskList(state, node, parent, index) {
    if (listMarkerKind(node) === 'ordered') orderedListWriter(state, node, parent, index);
    else bulletListWriter(state, node, parent, index);
  },
  orderedList: orderedListWriter,
  listItem(state, node) {
    state.renderItemContent(node);
  },
  taskItem(state, node) {
    state.write(node.attrs.checked ? '[x] ' : '[ ] ');
    state.renderItemContent(node);
  },
  codeBlock: serializeCodeFence,
  table: serializeTable,
  hardBreak,
  image: serializeImage,
  footnoteReference(state, node) {
    state.write('[^' + (node.attrs.label ?? '') + ']');
  },
  footnoteDefinition(state, node) {
    // The first block starts on the label's line, as at the start of any block (a leading "#" or "-"
    // is escaped, or it would start a heading or a list there); further blocks are indented four spaces.
    // The reader puts the first line's text one column further in (the space after the colon), so
    // further lines of a list or code starting the definition are indented five, to line up with it
    // (an HTML block keeps the columns past four as its text).
    const first = node.firstChild;
    const lineUp = !!first && (listMarkerKind(first) !== null || first.type.name === 'codeBlock');
    state.wrapBlock(lineUp ? '     ' : '    ', '[^' + (node.attrs.label ?? '') + ']: ', node, () => {
      state.renderFirstBlock(node);
      const outer = state.delim;
      if (lineUp) state.delim = outer.slice(0, -1);
      for (let i = 1; i < node.childCount; i++) state.render(node.child(i), node, i);
      state.delim = outer;
    });
  },
  wikilink(state, node) {
    const target = node.attrs.target ?? '';
    state.write(node.attrs.alias == null ? `[[${target}]]` : `[[${target}|${node.attrs.alias}]]`);
  },
  frontmatter(state, node) {
    const text = node.textContent;
    state.write('---\n');
    if (text) {
      state.text(text, false);
      // A blank last line of the block is kept: the closing line comes after it.
      state.output.append('\n');
    }
    state.write('---');
    state.closeBlock(node);
  },
  rawHtmlBlock(state, node, parent, index) {
    // Up to three spaces before the first tag are kept (they are part of what the block shows),
    // but not after a list or a footnote, which would take the block in, nor on the line of a
    // list item's marker, where they would move the item's text.
    const kept = keepsIndentation(parent, index) ? (/^ {1,3}(?=\S)/.exec(node.textContent)?.[0] ?? '') : '';
    const text = kept + node.textContent.replace(/^[ \t]+/, '');
    if (!text) return;
    state.text(text, false);
    state.closeBlock(node);
  },
  oversizedBlock(state, node) {
    // Its own Markdown, read again as it was.
    const text = node.textContent;
    if (!text) return;
    state.text(text, false);
    state.closeBlock(node);
  },
  linkDefinition(state, node) {
    // Indentation before the label shows nothing; after a list it would take the definition into the list.
    const text = node.textContent.replace(/^[ \t]+/, '');
    if (!text) return;
    state.text(text, false);
    state.closeBlock(node);
  },
  rawHtmlInline(state, node) {
    // A tag (or a kept link source) over several lines continues on the block's own line prefix.
    state.text(node.attrs.html ?? '', false);
  },
};

/** Writers of the document's marks. */
export const markWriters: Record<string, MarkWriter> = {
  italic: { open: '*', close: '*', mixable: true, expelEnclosingWhitespace: true },
  bold: { open: '**', close: '**', mixable: true, expelEnclosingWhitespace: true },
  strike: { open: '~~', close: '~~', mixable: true, expelEnclosingWhitespace: true },
  link: {
    open(state, mark, parent, index) {
      state.inAutolink = isPlainUrl(mark, parent, index);
      return state.inAutolink ? '<' : '[';
    },
    close(state, mark) {
      const inAutolink = state.inAutolink;
      state.inAutolink = undefined;
      if (inAutolink) return '>';
      return linkEnd(typeof mark.attrs.href === 'string' ? mark.attrs.href : '', mark.attrs.title ? String(mark.attrs.title) : null);
    },
    mixable: true,
  },
  code: {
    open: (_state, _mark, parent, index) => codeDelimiter(parent.child(index), -1),
    close: (_state, _mark, parent, index) => codeDelimiter(parent.child(index - 1), 1),
    escape: false,
  },
  // Marker text is removed before writing; should any remain, it carries no syntax of its own.
  syntaxMarker: { open: '', close: '', mixable: true },
};
