import { Mark, type Node as PMNode } from '@tiptap/pm/model';
import { parsePositiveInteger } from './imageMarkdown';
import { delimitersValid, fixDelimiters, inUnderscores, splitAround } from './delimiterRuns';
import { escapeMarkdown } from './escapeMarkdown';
import { endsAtItsLastLine, interruptsParagraph, startsHtmlBlock } from './htmlBlockStart';
import { listMarkerKind, listStart } from './listMarkers';
import { WriterOutput } from './writerOutput';

/** Writes one node into the state. */
export type NodeWriter = (state: MarkdownWriterState, node: PMNode, parent: PMNode, index: number) => void;

type MarkText = string | ((state: MarkdownWriterState, mark: Mark, parent: PMNode, index: number) => string);

/** How a mark is written: its opening and closing text and how it nests. */
export interface MarkWriter {
  open: MarkText;
  close: MarkText;
  /** Its order relative to other mixable marks may change (`**a *b***`). */
  mixable?: boolean;
  /** Whitespace at the edges of the marked text goes outside the delimiters, which must stay valid. */
  expelEnclosingWhitespace?: boolean;
  /** False for marks whose text is written unescaped (code); such a mark is always innermost. */
  escape?: boolean;
}

export interface WriterOptions {
  /** Lists without a `tight` attribute are tight. */
  tightLists: boolean;
  /** Name of the hard-break node. */
  hardBreakNodeName: string;
}

/** Output is committed once the editable tail is at least this long and no inline delimiters are open. */
const COMMIT_THRESHOLD = 4096;

/** List item types. */
const LIST_ITEMS = new Set(['listItem', 'taskItem']);

/** The marks open in the inline content being written and the whitespace waiting to follow their closing. */
interface InlineRun {
  active: Mark[];
  trailing: string;
}

interface DelimiterSpan {
  delim: string;
  start: number;
  end: number;
}

/** Blocks that end on their own line, so whatever follows starts a new block. */
const SELF_CLOSING_BLOCKS = new Set(['heading', 'codeBlock', 'horizontalRule']);
/** Blocks whose last line may be continued by the text of the next line. */
const CONTINUABLE_BLOCKS = new Set(['paragraph', 'blockquote', 'bulletList', 'orderedList', 'taskList']);
/**
 * Blocks that may start right after such a line and end it (an ordered list
 * only from 1; a list after a list of its kind starts anew because adjacent
 * lists alternate their markers; a rule in a list item is written "___",
 * which no text above turns into a heading).
 */
const PARAGRAPH_INTERRUPTERS = new Set(['heading', 'codeBlock', 'blockquote', 'bulletList', 'orderedList', 'taskList', 'horizontalRule']);

/**
 * `line` with the white space other than spaces and tabs at its start (a
 * non-breaking space, say), which the reader trims from a block's text,
 * written as character references.
 */
function referencesForLeadingWhitespace(line: string): string {
  return line.replace(/^[^\S \t\r\n]+/, whitespaceReferences);
}

/** White space other than spaces, tabs and line breaks (a non-breaking space, say). */
const NON_ASCII_SPACE = /[^\S \t\r\n]/;

/** White space written as character references ("&nbsp;" for a non-breaking space). */
function whitespaceReferences(run: string): string {
  return [...run].map((c) => (c === '\u00a0' ? '&nbsp;' : `&#x${c.codePointAt(0)!.toString(16).toUpperCase()};`)).join('');
}

/** Whether the list's first item writes nothing after its marker (its first block is an empty paragraph). */
function startsWithEmptyItem(list: PMNode): boolean {
  const item = list.firstChild;
  if (!item || item.type.name === 'taskItem') return false;
  const first = item.firstChild;
  return !first || (first.type.name === 'paragraph' && first.content.size === 0);
}

/**
 * Whether the last line written for a quotation or list may be continued by
 * the next line: only a paragraph with text takes a lazy continuation line (an
 * empty quotation or an empty last item ends at the next line that does not
 * belong to it), or the line of a task item's box.
 */
function endsInOpenParagraph(container: PMNode): boolean {
  let last: PMNode | null = container;
  while (last && last.type.name !== 'paragraph' && CONTINUABLE_BLOCKS.has(last.type.name)) {
    let child: PMNode | null = last.lastChild;
    while (child && LIST_ITEMS.has(child.type.name)) {
      if (child.type.name === 'taskItem' && child.childCount === 1) return true;
      child = child.lastChild;
    }
    last = child;
  }
  return !!last && last.type.name === 'paragraph' && last.content.size > 0;
}

/** Whether `block` is a paragraph of nothing but an image with a size. */
function isLoneSizedImage(block: PMNode): boolean {
  const image = block.type.name === 'paragraph' && block.childCount === 1 ? block.firstChild! : null;
  return !!image && image.type.name === 'image' && (parsePositiveInteger(image.attrs.width) !== null || parsePositiveInteger(image.attrs.height) !== null);
}

/** Whether `block` holds a hard break before more of its text (a heading of several lines is written underlined). */
function breaksInside(block: PMNode): boolean {
  let seen = false;
  let inner = false;
  block.forEach((child) => {
    if (child.type.name === 'hardBreak') seen = true;
    else if (seen && !(child.isText && /^[ \t]*$/.test(child.text!))) inner = true;
  });
  return inner;
}

/**
 * Whether `next` may start on the line right after a line of text and end it: not an ordered
 * list from another number than 1, a list whose first item is empty ("-" under text underlines
 * it as a heading), nor a heading of several lines (written underlined, its first line would
 * join the text).
 */
function interruptsText(next: PMNode): boolean {
  if (listMarkerKind(next) === 'ordered' && listStart(next) !== 1) return false;
  if (listMarkerKind(next) && startsWithEmptyItem(next)) return false;
  if (next.type.name === 'heading' && next.attrs.level <= 2 && breaksInside(next)) return false;
  return true;
}

/** Whether `next`, on the line right after a table, ends the table; any other line is read as one more row. */
function endsTable(next: PMNode): boolean {
  if (next.type.name === 'rawHtmlBlock') return interruptsParagraph(next.textContent);
  return (next.type.name === 'blockquote' || next.type.name === 'horizontalRule' || next.type.name === 'codeBlock' || next.type.name === 'heading' || !!listMarkerKind(next)) && interruptsText(next);
}

/**
 * Whether `prev` is a quotation whose last line is text that `next` on the next line would
 * continue (a paragraph, an empty item, a list from another number than 1): an empty line of the
 * quotation between them ends that text without a blank line in the item.
 */
function quoteBeforeText(prev: PMNode, next: PMNode): boolean {
  return prev.type.name === 'blockquote' && next.type.name !== 'blockquote' && endsInOpenParagraph(prev) && !followsWithoutBlankLine(prev, next);
}

/**
 * Whether a list shows as loose: only the items' own paragraphs with something to show differ
 * between a loose list and a tight one (an item of nothing but white space is written empty,
 * and a list whose items hold no such paragraph reads back as tight).
 */
export function showsLoose(list: PMNode): boolean {
  let shows = false;
  list.forEach((item) =>
    item.forEach((block) => {
      if (block.type.name !== 'paragraph' || shows) return;
      // White space alone first in an item with more blocks is written as a reference, and shows.
      if (item.childCount > 1 && block.content.size > 0) shows = true;
      block.forEach((child) => {
        if (!(child.isText && /^\s*$/.test(child.text!)) && child.type.name !== 'hardBreak') shows = true;
      });
    }),
  );
  return shows;
}

/** Whether `next` can follow `prev` inside a list item on the next line, with no blank line between. */
function followsWithoutBlankLine(prev: PMNode, next: PMNode): boolean {
  if (SELF_CLOSING_BLOCKS.has(prev.type.name)) return true;
  // A lone sized image is written as an img tag on its line, read as an HTML block that runs on to a blank line.
  if (isLoneSizedImage(prev)) return false;
  if (prev.type.name === 'rawHtmlBlock') return endsAtItsLastLine(prev.textContent);
  // A definition ends at its line, unless the next line could be read as its title.
  if (prev.type.name === 'linkDefinition') return next.type.name !== 'paragraph' || !/^\s*["'(]/.test(next.textContent);
  if (prev.type.name === 'table') return endsTable(next);
  if (!CONTINUABLE_BLOCKS.has(prev.type.name)) return false;
  // After a quotation or list whose last line no text can continue, a block other than a quotation starts on the next line.
  if (prev.type.name !== 'paragraph' && next.type.name !== 'blockquote' && !endsInOpenParagraph(prev)) return true;
  // A list right after a list starts less indented than the text of the list before, which it ends whatever its items.
  if (listMarkerKind(prev) && listMarkerKind(next)) return true;
  if (!interruptsText(next)) return false;
  switch (next.type.name) {
    case 'blockquote':
      // A quotation right under another would continue it.
      return prev.type.name !== 'blockquote';
    case 'rawHtmlBlock':
      return interruptsParagraph(next.textContent);
    case 'table':
      // Its rows would be read as more text of the last line of a quotation or a list.
      return prev.type.name === 'paragraph';
    default:
      return PARAGRAPH_INTERRUPTERS.has(next.type.name);
  }
}

/**
 * The state of one Markdown write: the output, the block waiting to be
 * closed, the line prefix of the enclosing blocks and the inline delimiter
 * bookkeeping. Behaves like prosemirror-markdown's serializer state with
 * tiptap-markdown's delimiter fixing, but every step costs time in
 * proportion to what it writes, so a whole document is written in linear time.
 */
export class MarkdownWriterState {
  /** Line prefix of the enclosing blocks ("> ", list indentation). */
  delim = '';
  /** The block written last, whose closing separator is still pending. */
  closed: PMNode | null = null;
  /** True while the text of a plain URL link is written. */
  inAutolink: boolean | undefined = undefined;
  /**
   * True while the first text of a block, or of a line after a hard break,
   * is written (block-start escaping: a line that starts like a heading, a
   * list item or a quotation would end the paragraph there).
   */
  atBlockStart = false;
  inTightList = false;
  /** True while a table is written. */
  inTable = false;
  /** True until the first text of a textblock is written (where the reader trims white space). */
  private atTextStart = false;
  /** Whether anything of the textblock being written has been written yet. */
  private wroteInBlock = false;
  /** True while a block that must stay on one line is written (a table row, an ATX heading): hard breaks become HTML breaks. */
  breaksAsHtml = false;

  output = new WriterOutput();
  /** Delimiter spans of the textblock being written, fixed when it ends. */
  private spans: DelimiterSpan[] = [];
  private openSpans: DelimiterSpan[] = [];
  private inlineDepth = 0;
  /** The inline content last asked about and where its run of what shows nothing at its end begins. */
  private blankTail: { parent: PMNode | null; from: number } = { parent: null, from: 0 };

  constructor(
    readonly nodes: Record<string, NodeWriter>,
    readonly marks: Record<string, MarkWriter>,
    readonly options: WriterOptions,
  ) {}

  /** The whole output written so far. */
  get out(): string {
    return this.output.toString();
  }

  flushClose(size = 2): void {
    if (this.closed) {
      // Nothing written yet (only empty blocks so far): no separator either.
      if (this.output.isEmpty) {
        this.closed = null;
        return;
      }
      if (!this.atBlank()) this.output.append('\n');
      if (size > 1) {
        let delimMin = this.delim;
        const trim = /\s+$/.exec(delimMin);
        if (trim) delimMin = delimMin.slice(0, delimMin.length - trim[0].length);
        for (let i = 1; i < size; i++) this.output.append(delimMin + '\n');
      }
      this.closed = null;
    }
  }

  getMark(name: string): MarkWriter {
    const info = this.marks[name];
    if (!info) throw new Error(`No Markdown writer for the mark "${name}"`);
    return info;
  }

  /** Render a block with every line prefixed by `delim`, the first by `firstDelim`. */
  wrapBlock(delim: string, firstDelim: string | null, node: PMNode, f: () => void): void {
    const old = this.delim;
    this.write(firstDelim != null ? firstDelim : delim);
    this.delim += delim;
    f();
    this.delim = old;
    this.closeBlock(node);
  }

  atBlank(): boolean {
    return this.output.isEmpty || this.output.lastChar === '\n';
  }

  ensureNewLine(): void {
    if (!this.atBlank()) this.output.append('\n');
  }

  /** Close the pending block, write the line prefix when at a line start, then `content` unescaped. */
  write(content?: string): void {
    this.flushClose();
    if (this.delim && this.atBlank()) this.output.append(this.delim);
    if (content) {
      this.escapeBangBefore(content);
      this.output.append(content);
      this.wroteInBlock = true;
    }
  }

  /**
   * An exclamation mark of the text right before a bracket written as
   * syntax (a link, a wikilink, a footnote reference) would make an image of
   * it: it gets a backslash.
   */
  private escapeBangBefore(syntax: string): void {
    if (syntax[0] !== '[' || this.output.lastChar !== '!') return;
    const backslashes = /(\\*)!$/.exec(this.output.tail)?.[1].length ?? 0;
    if (backslashes % 2) return;
    this.output.dropLast();
    this.output.append('\\!');
  }

  closeBlock(node: PMNode): void {
    this.closed = node;
  }

  /** Write text line by line, escaped unless `escape` is false. */
  text(text: string, escape = true): void {
    const lines = text.split('\n');
    for (let i = 0; i < lines.length; i++) {
      this.write();
      if (!escape) this.escapeBangBefore(lines[i]);
      let line = escape ? this.esc(lines[i], this.atBlockStart) : lines[i];
      if (escape && this.atTextStart) line = referencesForLeadingWhitespace(line);
      // White space alone written at the start leaves the start where it is (the reader trims none of it then).
      if (/\S/.test(lines[i])) this.atTextStart = false;
      if (line) this.wroteInBlock = true;
      this.output.append(line);
      if (i !== lines.length - 1) this.output.append('\n');
    }
  }

  render(node: PMNode, parent: PMNode, index: number): void {
    if (node.isBlock && this.inlineDepth === 0 && !this.inTable && this.output.tail.length >= COMMIT_THRESHOLD) {
      this.output.commit();
    }
    const writer = this.nodes[node.type.name];
    if (!writer) throw new Error(`No Markdown writer for the node "${node.type.name}"`);
    writer(this, node, parent, index);
  }

  renderContent(parent: PMNode): void {
    parent.forEach((node, _, i) => this.render(node, parent, i));
  }

  /** Render the inline content of `parent`, opening and closing marks as they change. */
  renderInline(parent: PMNode, fromBlockStart = true): void {
    this.inlineDepth++;
    const outerSpans = this.spans;
    const outerOpen = this.openSpans;
    this.spans = [];
    this.openSpans = [];
    this.atBlockStart = fromBlockStart;
    this.atTextStart = true;
    this.wroteInBlock = false;
    const run: InlineRun = { active: [], trailing: '' };
    parent.forEach((node, _, index) => this.renderInlineChild(run, parent, node, index));
    // Spaces still pending at the end of the block are not shown by Markdown: they are dropped.
    this.closeMarks(run, 0, parent, parent.childCount);
    this.atBlockStart = false;
    this.fixSpans();
    this.keepTrailingWhitespace(run.trailing);
    this.spans = outerSpans;
    this.openSpans = outerOpen;
    this.inlineDepth--;
  }

  /**
   * White space other than spaces and tabs at the end of the textblock just
   * written (a non-breaking space, say), which the reader would trim, is
   * written as character references; `pending` is such space left over from
   * closing marks.
   */
  private keepTrailingWhitespace(pending: string): void {
    const kept = pending.replace(/[ \t\r\n]/g, '');
    if (kept) this.output.append(kept);
    const tail = this.output.tail;
    const end = /[^\S \t\r\n]+$/.exec(tail);
    if (end) this.output.setTail(tail.slice(0, end.index) + whitespaceReferences(end[0]));
  }

  /** Write one inline child: its marks brought in line with the open ones, then the child itself. */
  private renderInlineChild(run: InlineRun, parent: PMNode, child: PMNode, index: number): void {
    let marks = this.marksToWrite(child, parent, index);
    const code = this.isCodeMark(marks[marks.length - 1]) ? marks[marks.length - 1] : null;
    const delimited = code ? marks.length - 1 : marks.length;
    // A mark closing here writes its delimiter first on the line after a hard break.
    const closes = run.active.some((m) => !m.isInSet(marks));
    let node: PMNode | null = code ? child : this.trimBlockEdges(child, parent, index, closes);
    if (!node) return;
    marks = this.reorderMixable(marks, delimited, run.active);
    marks = this.orderOpeningMixable(marks, delimited, run.active, parent, index);
    let keep = 0;
    while (keep < Math.min(run.active.length, delimited) && marks[keep].eq(run.active[keep])) ++keep;
    let leading = run.trailing;
    run.trailing = '';
    if (!code) {
      const expelled = this.expelWhitespace(run, node, marks, keep, parent, index);
      node = expelled.node;
      leading += expelled.leading;
    }
    // Marks this child does not carry end before anything of it is written, even when all it writes is white space.
    this.closeMarks(run, keep, parent, index);
    if (!node) {
      if (leading) this.text(leading);
      return;
    }
    if (leading) this.text(leading);
    this.openMarks(run, marks, delimited, parent, index);
    if (this.startsHtmlBlockHere(node, parent, index)) this.write('&#32;');
    if (code && node.isText) {
      this.text(this.markString(code, true, parent, index) + node.text + this.markString(code, false, parent, index + 1), false);
    } else {
      this.render(node, parent, index);
    }
    this.atBlockStart = node.type.name === this.options.hardBreakNodeName && !this.breaksAsHtml;
    if (!node.isText) this.atTextStart = false;
  }

  /**
   * Whether `node`, inline HTML at the start of a line of a block (a comment,
   * say), would be read as an HTML block there: then the space that stood
   * before it is written, as a reference (the reader drops a plain one).
   */
  private startsHtmlBlockHere(node: PMNode, parent: PMNode, index: number): boolean {
    if (!this.atBlockStart || this.inTable || node.type.name !== 'rawHtmlInline') return false;
    const next = index + 1 < parent.childCount ? parent.child(index + 1) : null;
    // White space after it in its block is not written: it stands alone then.
    return startsHtmlBlock(node.attrs.html ?? '', !next || next.type.name === this.options.hardBreakNodeName || this.showsNothingAfter(parent, index));
  }

  private isCodeMark(mark: Mark | undefined): boolean {
    return mark !== undefined && this.getMark(mark.type.name).escape === false;
  }

  /**
   * The marks of `node` in the order they are written: code (written whole
   * with its own delimiters) innermost, and none on a hard break that ends
   * the marked run, so that no delimiter follows a line break.
   */
  private marksToWrite(node: PMNode, parent: PMNode, index: number): readonly Mark[] {
    let marks: readonly Mark[] = node.marks;
    if (node.type.name === this.options.hardBreakNodeName) {
      // Spaces starting the next line are not written: the first thing after them counts.
      let after = index + 1;
      while (after < parent.childCount && parent.child(after).isText && /^[ \t]*$/.test(parent.child(after).text!)) after++;
      const continues = (m: Mark) => {
        if (after === parent.childCount) return false;
        const next = parent.child(after);
        return m.isInSet(next.marks) && (!next.isText || /\S/.test(next.text!));
      };
      // A link's closing bracket may stand first on the next line, so a break ending a link stays
      // in it, unless another mark closes there (its delimiter would come between).
      const linkKeepsBreak = after < parent.childCount && marks.every((m) => m.type.name === 'link' || continues(m));
      marks = marks.filter((m) => (m.type.name === 'link' && linkKeepsBreak) || continues(m));
    }
    const codeAt = marks.findIndex((m) => this.isCodeMark(m));
    if (codeAt >= 0 && codeAt < marks.length - 1) marks = marks.slice(0, codeAt).concat(marks.slice(codeAt + 1), marks[codeAt]);
    return marks;
  }

  /**
   * Text without the spaces and tabs at the edges of its block or at the
   * start of a line after a hard break, which Markdown does not show (the
   * reader drops them) and which could make the line read as code; null
   * when nothing is left.
   */
  private trimBlockEdges(node: PMNode, parent: PMNode, index: number, afterDelimiter = false): PMNode | null {
    if (!node.isText) return node;
    let text = node.text!;
    const afterBreak = !afterDelimiter && index > 0 && parent.child(index - 1).type.name === this.options.hardBreakNodeName && !this.breaksAsHtml;
    if (index === 0 || afterBreak || !this.wroteInBlock) text = text.replace(/^[ \t]+/, '');
    if (this.showsNothingAfter(parent, index)) text = text.replace(/[ \t]+$/, '');
    if (text === node.text) return node;
    return text ? node.type.schema.text(text, node.marks) : null;
  }

  /** Whether `node` shows nothing at the end of a block: a hard break, or spaces and tabs outside code. */
  private blankAtBlockEnd(node: PMNode): boolean {
    if (node.type.name === this.options.hardBreakNodeName) return true;
    return node.isText && /^[ \t]*$/.test(node.text!) && !node.marks.some((m) => this.isCodeMark(m));
  }

  /**
   * Whether nothing visible follows the child at `index` of `parent`'s
   * inline content: only hard breaks and spaces, which a block does not show
   * at its end (a hard break there is not written, or its backslash would
   * be read as text before a blank line).
   */
  showsNothingAfter(parent: PMNode, index: number): boolean {
    if (this.blankTail.parent !== parent) {
      let from = parent.childCount;
      while (from > 0 && this.blankAtBlockEnd(parent.child(from - 1))) from--;
      this.blankTail = { parent, from };
    }
    return index + 1 >= this.blankTail.from;
  }

  /** The first `count` marks reordered so that mixable marks already open keep their places. */
  private reorderMixable(marks: readonly Mark[], count: number, active: readonly Mark[]): readonly Mark[] {
    outer: for (let i = 0; i < count; i++) {
      const mark = marks[i];
      if (!this.getMark(mark.type.name).mixable) break;
      for (let j = 0; j < active.length; j++) {
        const other = active[j];
        if (!this.getMark(other.type.name).mixable) break;
        if (mark.eq(other)) {
          if (i > j) marks = marks.slice(0, j).concat(mark).concat(marks.slice(j, i)).concat(marks.slice(i + 1, count));
          else if (j > i) marks = marks.slice(0, i).concat(marks.slice(i + 1, j)).concat(mark).concat(marks.slice(j, count));
          continue outer;
        }
      }
    }
    return marks;
  }

  /**
   * Mixable marks that open together here, ordered so that the one that runs
   * on longest is outermost: bold and italic around "N" and italic going on
   * are written `***N**: a*`, not `***N****: a*`, which reads otherwise.
   * After a letter or digit a link goes first.
   */
  private orderOpeningMixable(marks: readonly Mark[], count: number, active: readonly Mark[], parent: PMNode, index: number): readonly Mark[] {
    let start = 0;
    while (start < Math.min(active.length, count) && marks[start].eq(active[start])) start++;
    if (count - start < 2) return marks;
    const opening = marks.slice(start, count);
    if (opening.some((m) => !this.getMark(m.type.name).mixable)) return marks;
    const reach = (mark: Mark): number => {
      let end = index + 1;
      while (end < parent.childCount && mark.isInSet(parent.child(end).marks)) end++;
      // White space at the end of a mark is written after it.
      while (end > index + 1 && parent.child(end - 1).isText && /^\s*$/.test(parent.child(end - 1).text!)) end--;
      return end;
    };
    const ends = new Map(opening.map((m) => [m, reach(m)]));
    let ordered = [...opening].sort((a, b) => ends.get(b)! - ends.get(a)!);
    // Right after a letter or digit no delimiter can open before a link's bracket: the link opens first.
    if (/[\p{L}\p{N}]/u.test(this.output.lastChar ?? '')) {
      ordered = ordered.filter((m) => m.type.name === 'link').concat(ordered.filter((m) => m.type.name !== 'link'));
    }
    return marks.slice(0, start).concat(ordered, marks.slice(count));
  }

  /**
   * Whitespace at the edges of text whose marks open or close here is moved
   * outside their delimiters: the leading part is returned, the trailing part
   * is kept pending in `run` for after the closing delimiters.
   */
  private expelWhitespace(
    run: InlineRun,
    node: PMNode,
    marks: readonly Mark[],
    keep: number,
    parent: PMNode,
    index: number,
  ): { node: PMNode | null; leading: string } {
    let result: PMNode | null = node;
    let leading = '';
    const opensHere = marks.some((mark) => this.getMark(mark.type.name).expelEnclosingWhitespace && !run.active.some((m, i) => i < keep && m.eq(mark)));
    if (result.isText && opensHere) {
      // Only spaces, tabs and line breaks: other white space (a non-breaking space) stays inside,
      // written as a reference next to the delimiter (see `fixSpans`).
      const [, lead, rest] = /^([ \t\r\n]*)(.*)$/m.exec(result.text!)!;
      if (lead) {
        leading = lead;
        result = rest ? result.type.schema.text(rest, result.marks) : null;
      }
    }
    const closesHere = marks.some(
      (mark, i) => this.getMark(mark.type.name).expelEnclosingWhitespace && !this.isMarkAhead(parent, index + 1, marks.slice(0, i + 1)),
    );
    if (result && result.isText && closesHere) {
      const [, rest, trail] = /^(.*?)([ \t\r\n]*)$/m.exec(result.text!)!;
      if (trail) {
        run.trailing = trail;
        result = rest ? result.type.schema.text(rest, result.marks) : null;
      }
    }
    return { node: result, leading };
  }

  /** Close the open marks beyond the first `keep`. */
  private closeMarks(run: InlineRun, keep: number, parent: PMNode, index: number): void {
    while (keep < run.active.length) this.closeMark(run.active.pop()!, parent, index);
  }

  /** Open the first `count` of `marks` that are not open yet. */
  private openMarks(run: InlineRun, marks: readonly Mark[], count: number, parent: PMNode, index: number): void {
    while (run.active.length < count) {
      const add = marks[run.active.length];
      run.active.push(add);
      this.openMark(add, parent, index);
      this.atBlockStart = false;
    }
  }

  private openMark(mark: Mark, parent: PMNode, index: number): void {
    const info = this.getMark(mark.type.name);
    const text = this.markString(mark, true, parent, index);
    if (info.expelEnclosingWhitespace && typeof info.open === 'string') {
      this.write();
      const span = { delim: info.open, start: this.output.length, end: -1 };
      this.openSpans.push(span);
      this.spans.push(span);
    }
    this.text(text, false);
  }

  private closeMark(mark: Mark, parent: PMNode, index: number): void {
    const info = this.getMark(mark.type.name);
    const text = this.markString(mark, false, parent, index);
    // A link closing first on the line after a hard break: what follows no longer starts the line.
    if (text) this.atBlockStart = false;
    if (info.expelEnclosingWhitespace && typeof info.open === 'string') {
      this.write();
      const span = this.openSpans.pop();
      if (span) span.end = this.output.length;
    }
    this.text(text, false);
  }

  /**
   * Make every emphasis-like delimiter pair of the textblock just written
   * valid, now that the text on both sides of each delimiter is known.
   * Spans are fixed from the last-starting one back, so fixing one never
   * moves a span still to be fixed except by shortening an enclosing one.
   */
  private fixSpans(): void {
    const spans = this.spans.filter((s) => s.end >= 0);
    if (!spans.length) return;
    const base = this.output.tailStart;
    let tail = this.output.tail;
    let changed = false;
    spans.sort((a, b) => b.start - a.start);
    for (let k = 0; k < spans.length; k++) {
      const s = spans[k];
      const from = s.start - base;
      if (from < 0) continue;
      // White space other than spaces and tabs just inside a delimiter, which would keep it from
      // delimiting, is written as a reference.
      for (const at of [s.end - base - 1, from + s.delim.length]) {
        if (at < from + s.delim.length || at >= s.end - base || !NON_ASCII_SPACE.test(tail[at])) continue;
        const reference = whitespaceReferences(tail[at]);
        tail = tail.slice(0, at) + reference + tail.slice(at + 1);
        changed = true;
        const delta = reference.length - 1;
        s.end += delta;
        for (let m = k + 1; m < spans.length; m++) if (spans[m].end - base > at) spans[m].end += delta;
      }
      const to = s.end - base;
      if (delimitersValid(tail, s.delim, from, to)) continue;
      const split = this.splitOuterSpan(tail, spans, k, base);
      if (split) {
        tail = split;
        changed = true;
        continue;
      }
      const fixed = fixDelimiters(tail, s.delim, from, to);
      const delta = fixed.length - tail.length;
      tail = fixed;
      changed = true;
      if (delta) {
        for (let m = k + 1; m < spans.length; m++) if (spans[m].end > s.start) spans[m].end += delta;
      }
    }
    if (changed) this.output.setTail(tail);
  }

  /**
   * The text with the span directly around `spans[k]` parted around it
   * (`splitAround`) when that makes `spans[k]` valid and writing it with
   * underscores alone would not; null otherwise. The spans still to be fixed
   * are moved along; the outer one keeps only its first part to fix.
   */
  private splitOuterSpan(tail: string, spans: DelimiterSpan[], k: number, base: number): string | null {
    const s = spans[k];
    const from = s.start - base;
    const to = s.end - base;
    if (inUnderscores(tail, s.delim, from, to)) return null;
    let outer = -1;
    for (let m = k + 1; m < spans.length; m++) {
      if (spans[m].start < s.start && spans[m].end > s.end && (outer < 0 || spans[m].start > spans[outer].start)) outer = m;
    }
    if (outer < 0 || spans[outer].start - base < 0) return null;
    const o = spans[outer];
    const split = splitAround(tail, { delim: s.delim, from, to }, { delim: o.delim, from: o.start - base, to: o.end - base });
    if (!split) return null;
    const inserted = split.text.length - tail.length;
    const at = split.at + base;
    for (let m = k + 1; m < spans.length; m++) if (m !== outer && spans[m].end >= at) spans[m].end += inserted;
    o.end = at;
    return split.text;
  }

  /**
   * Render a list: `marker(i)` starts item i, and the item's further lines
   * are indented by the marker's width, where its content begins. A list
   * that continues the previous one (`continuing`) follows it on the next
   * line, or after a blank line when the Markdown list is loose.
   */
  renderList(node: PMNode, marker: (index: number) => string, continuing: 'tight' | 'loose' | null = null): void {
    // Inside a list item, whether a blank line comes before is the item's choice (renderItemContent).
    if (continuing) this.flushClose(continuing === 'loose' ? 2 : 1);
    else if (this.closed && listMarkerKind(this.closed) === listMarkerKind(node)) this.flushClose(3);

    const isTight = (typeof node.attrs.tight !== 'undefined' ? node.attrs.tight : this.options.tightLists) || !showsLoose(node);
    const prevTight = this.inTightList;
    this.inTightList = isTight;
    node.forEach((child, _, i) => {
      if (i && isTight) this.flushClose(1);
      const first = marker(i);
      this.wrapBlock(this.repeat(' ', first.length), first, node, () => this.render(child, node, i));
    });
    this.inTightList = prevTight;
  }

  /**
   * Render the blocks of a list item. In a tight list they follow each other
   * without a blank line, which would make the list loose, wherever the next
   * block cannot be read as part of the one before.
   */
  renderItemContent(item: PMNode): void {
    item.forEach((child, _, i) => {
      if (i && this.inTightList && quoteBeforeText(item.child(i - 1), child)) {
        // An empty line of the quotation ends its text, which the next line would otherwise continue.
        this.flushClose(1);
        this.write('>');
        this.ensureNewLine();
      } else if (i && this.inTightList && followsWithoutBlankLine(item.child(i - 1), child)) this.flushClose(1);
      if (i === 0) this.renderFirstBlock(item);
      else this.render(child, item, i);
    });
  }

  /**
   * Render the first block of a container whose first line starts with its
   * marker (a list item, a quotation, a footnote definition). A first paragraph that
   * writes nothing (white space alone) before further blocks is written as a
   * space reference, or the next block would take its place, or fall out of
   * the container after the blank line.
   */
  renderFirstBlock(container: PMNode): void {
    const first = container.firstChild;
    if (!first) return;
    const before = this.output.length;
    this.render(first, container, 0);
    // A task item's box stands on that line already.
    if (container.type.name === 'taskItem' || container.childCount < 2 || first.type.name !== 'paragraph') return;
    if (this.output.length === before) this.output.append('&#32;');
  }

  /** Escape text for Markdown; `startOfLine` adds the block-start escapes. */
  esc(str: string, startOfLine = false): string {
    return escapeMarkdown(str, startOfLine);
  }

  repeat(str: string, n: number): string {
    let out = '';
    for (let i = 0; i < n; i++) out += str;
    return out;
  }

  markString(mark: Mark, open: boolean, parent: PMNode, index: number): string {
    const info = this.getMark(mark.type.name);
    const value = open ? info.open : info.close;
    return typeof value === 'string' ? value : value(this, mark, parent, index);
  }

  /** Whether the marks `marks` continue at `index` (hard breaks skipped). */
  isMarkAhead(parent: PMNode, index: number, marks: readonly Mark[]): boolean {
    for (; ; index++) {
      if (index >= parent.childCount) return false;
      const next = parent.child(index);
      if (next.type.name !== this.options.hardBreakNodeName) {
        return next.marks.length >= marks.length && Mark.sameSet(next.marks.slice(0, marks.length), marks);
      }
      index++;
    }
  }
}
