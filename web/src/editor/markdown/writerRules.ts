import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import { serializeImage } from '../image/imageMarkdown';
import type { MarkWriter, MarkdownWriterState, NodeWriter } from './MarkdownWriterState';
import { WriterOutput } from './writerOutput';

/** The longest run of backticks in `text`. */
function longestBacktickRun(text: string): number {
  let longest = 0;
  const ticks = /`+/g;
  let m: RegExpExecArray | null;
  while ((m = ticks.exec(text))) longest = Math.max(longest, m[0].length);
  return longest;
}

/**
 * Fenced code block: a backtick fence longer than any backtick run inside
 * (at least three), the language, the text unescaped, the closing fence on
 * a line of its own (a final line break of the text is kept).
 */
export function serializeCodeFence(state: MarkdownWriterState, node: PMNode): void {
  const text = node.textContent;
  const fence = '`'.repeat(Math.max(3, longestBacktickRun(text) + 1));
  const language = typeof node.attrs.language === 'string' ? node.attrs.language : '';
  state.write(fence + language + '\n');
  state.text(text, false);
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
}

function hardBreak(state: MarkdownWriterState, node: PMNode, parent: PMNode, index: number): void {
  for (let i = index + 1; i < parent.childCount; i++) {
    if (parent.child(i).type !== node.type) {
      // A table row is one line: the break becomes an HTML line break there.
      state.write(state.inTable ? '<br>' : '\\\n');
      return;
    }
  }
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
  return '](' + linkDestination(href) + (title ? ` "${title.replace(/"/g, '\\"')}"` : '') + ')';
}

function codeDelimiter(node: PMNode, side: number): string {
  const text = node.isText ? node.text! : '';
  const len = longestBacktickRun(text);
  // A space pads the inside when the code holds backticks, or when it starts
  // and ends with a space (which the reader would otherwise strip).
  const pad = len > 0 || (text.length > 1 && text[0] === ' ' && text[text.length - 1] === ' ' && /[^ ]/.test(text));
  let result = pad && side > 0 ? ' `' : '`';
  for (let i = 0; i < len; i++) result += '`';
  if (pad && side < 0) result += ' ';
  return result;
}

const BULLET_LISTS = new Set(['bulletList', 'taskList']);
const LIST_ITEMS = new Set(['listItem', 'taskItem']);

/** The kind of list a node is for adjacency: bullet and task lists are one kind; other nodes their own. */
const listKind = (name: string): string => (BULLET_LISTS.has(name) ? 'bulletList' : name);

/** How many lists of `node`'s kind come directly before it in `parent`. */
function adjacentListsBefore(node: PMNode, parent: PMNode, index: number): number {
  const kind = listKind(node.type.name);
  let adjacent = 0;
  while (index - adjacent > 0 && listKind(parent.child(index - adjacent - 1).type.name) === kind) adjacent++;
  return adjacent;
}

/**
 * What a block's Markdown depends on besides the block itself, where it sits in `parent`: a list
 * written after an odd number of lists of its kind takes the other marker (1), else 0.
 */
export function writtenContext(node: PMNode, parent: PMNode, index: number): number {
  const name = node.type.name;
  return BULLET_LISTS.has(name) || name === 'orderedList' ? adjacentListsBefore(node, parent, index) % 2 : 0;
}

/**
 * Bullet items start with a hyphen; a bullet list that directly follows an
 * odd number of bullet lists uses an asterisk, or the reader would join them.
 */
function bulletListWriter(state: MarkdownWriterState, node: PMNode, parent: PMNode, index: number): void {
  const bullet = adjacentListsBefore(node, parent, index) % 2 ? '* ' : '- ';
  state.renderList(node, '  ', () => bullet);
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
  heading(state, node) {
    state.write(state.repeat('#', node.attrs.level) + ' ');
    state.renderInline(node, false);
    // Hashes at the end of the text would be read as a closing sequence.
    const tail = state.output.tail;
    const closing = /(^|[ \t])(#+)$/.exec(tail);
    if (closing) state.output.setTail(tail.slice(0, tail.length - closing[2].length) + '\\' + closing[2]);
    state.closeBlock(node);
  },
  blockquote(state, node) {
    state.wrapBlock('> ', null, node, () => state.renderContent(node));
  },
  horizontalRule(state, node, parent, index) {
    // At the top of the file "---" could open frontmatter; the whole-document writer
    // makes it "***" when a later "---" line would close it.
    // Right after a list marker, a rule of hyphens or asterisks would make the whole line one rule.
    state.write(index === 0 && LIST_ITEMS.has(parent.type.name) ? '___' : '---');
    state.closeBlock(node);
  },
  bulletList: bulletListWriter,
  taskList: bulletListWriter,
  orderedList(state, node, parent, index) {
    const start: number = typeof node.attrs.start === 'number' ? node.attrs.start : 1;
    const maxW = String(start + node.childCount - 1).length;
    const space = state.repeat(' ', maxW + 2);
    const separator = adjacentListsBefore(node, parent, index) % 2 ? ') ' : '. ';
    state.renderList(node, space, (i) => {
      const nStr = String(start + i);
      return state.repeat(' ', maxW - nStr.length) + nStr + separator;
    });
  },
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
    // Blocks after the first paragraph continue the definition, indented four spaces.
    state.wrapBlock('    ', '[^' + (node.attrs.label ?? '') + ']: ', node, () => {
      node.forEach((child, _, i) => {
        if (i === 0 && child.type.name === 'paragraph') {
          state.renderInline(child, false);
          state.closeBlock(child);
        } else state.render(child, node, i);
      });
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
  rawHtmlBlock(state, node) {
    const text = node.textContent;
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
