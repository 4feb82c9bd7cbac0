import type { Attrs, Mark, Node as PMNode, Schema } from '@tiptap/pm/model';
import { decodeHTMLAttribute } from 'entities';
import { unescapeAll } from 'markdown-it/lib/common/utils.mjs';
import type Token from 'markdown-it/lib/token.mjs';
import { imageAltText } from './imageAltText';
import { imageTagAttributes, parsePositiveInteger } from './imageMarkdown';
import { DocumentBuilder, type OpenedNode } from '../libraryInternals/documentBuilder';
import { TASK_BOX, emptyLinkEnd, isTaskBoxLink } from './linkDefinitions';
import { isSafeLinkTarget } from './linkTargets';
import { linkEnd } from './writerRules';


/**
 * Attributes of an image node from its source, alternative text and title
 * (null when absent), kept as the text they are: an alt of "1" or a source
 * of "42" is no number.
 */
function imageAttrs(src: string, alt: string | null, title: string | null, width?: string, height?: string): Attrs {
  const attrs: Record<string, unknown> = { src };
  if (alt !== null) attrs.alt = alt;
  if (title !== null) attrs.title = title;
  const w = parsePositiveInteger(width ?? '');
  const h = parsePositiveInteger(height ?? '');
  if (w !== null) attrs.width = w;
  if (h !== null) attrs.height = h;
  return attrs;
}

/** The image of a lone sized img tag (the raw-HTML reader leaves only those as HTML). */
function imageFromTag(html: string): Attrs | null {
  const tag = imageTagAttributes(html.trim());
  if (!tag || !tag.has('src')) return null;
  const value = (name: string) => (tag.has(name) ? decodeHTMLAttribute(tag.get(name)!) : null);
  return imageAttrs(value('src')!, value('alt'), value('title'), value('width') ?? undefined, value('height') ?? undefined);
}

/**
 * Which bullet and ordered lists are tight: those where no item holds a
 * paragraph of its own (markdown-it hides the paragraphs of tight items).
 */
function looseLists(tokens: Token[]): Set<Token> {
  const loose = new Set<Token>();
  let openAt: Token[] = [];
  for (const t of tokens) {
    // A footnote's blocks, gathered at the end, keep the levels of where they stood: they belong to no list before them.
    if (t.type === 'footnote_open') openAt = [];
    if (t.nesting === 1) openAt[t.level] = t;
    if (t.type === 'paragraph_open' && !t.hidden && t.level >= 2 && openAt[t.level - 1]?.type === 'list_item_open') {
      loose.add(openAt[t.level - 2]);
    }
  }
  return loose;
}

function isTaskItem(t: Token | undefined): boolean {
  return !!t && t.type === 'list_item_open' && (t.attrGet('class') ?? '').includes('task-list-item');
}

/** Marks and leaves without attributes, made once per schema (nodes and marks are immutable). */
interface SharedMarks {
  bold: Mark;
  italic: Mark;
  strike: Mark;
  code: Mark;
  hardBreak: PMNode;
  horizontalRule: PMNode;
}

const sharedBySchema = new WeakMap<Schema, SharedMarks>();

function sharedMarks(schema: Schema): SharedMarks {
  let shared = sharedBySchema.get(schema);
  if (!shared) {
    const { marks, nodes } = schema;
    shared = {
      bold: marks.bold.create(),
      italic: marks.italic.create(),
      strike: marks.strike.create(),
      code: marks.code.create(),
      hardBreak: nodes.hardBreak.create(),
      horizontalRule: nodes.horizontalRule.create(),
    };
    sharedBySchema.set(schema, shared);
  }
  return shared;
}

/**
 * Reads markdown-it's tokens (with the dialect's rules: tables, task
 * lists, footnotes, wikilinks, frontmatter, raw HTML) straight into a
 * document of `schema`.
 */
export function readTokens(tokens: Token[], schema: Schema): PMNode {
  return new TokenReader(schema, tokens).read();
}

class TokenReader {
  private readonly builder: DocumentBuilder;
  private readonly loose: Set<Token>;
  private readonly blocks: OpenedNode[] = [];
  private readonly wrappers: ReturnType<DocumentBuilder['openWrapper']>[] = [];
  /** The bullet and ordered lists open, innermost last. */
  private readonly lists: Token[] = [];
  private readonly nodes;
  private readonly shared: SharedMarks;

  constructor(
    private readonly schema: Schema,
    private readonly tokens: Token[],
  ) {
    this.builder = new DocumentBuilder(schema);
    this.loose = looseLists(tokens);
    this.nodes = schema.nodes;
    this.shared = sharedMarks(schema);
  }

  read(): PMNode {
    for (let i = 0; i < this.tokens.length; i++) this.block(this.tokens[i], i);
    return this.builder.finish();
  }

  private openBlock(name: string, attrs: Attrs | null = null): void {
    this.blocks.push(this.builder.open(this.nodes[name], attrs, []));
  }

  private closeBlock(): void {
    this.builder.close(this.blocks.pop() ?? null);
  }

  private block(t: Token, at: number): void {
    switch (t.type) {
      case 'paragraph_open':
        // A tight item's paragraph has no element of its own; its text is wrapped like any inline content.
        this.blocks.push(t.hidden ? null : this.builder.open(this.nodes.paragraph, null, []));
        return;
      case 'heading_open':
        return this.openBlock('heading', { level: Number(t.tag.slice(1)) });
      case 'blockquote_open':
        return this.openBlock('blockquote');
      case 'bullet_list_open':
      case 'ordered_list_open': {
        this.lists.push(t);
        const start = t.attrGet('start');
        // A list right after another list is a list of its own, not the continuation of the one before.
        const previous = this.tokens[at - 1];
        const afterList = !!previous && /_list_close$/.test(previous.type) && previous.level === t.level;
        return this.openList(t, isTaskItem(this.tokens[at + 1]), start === null ? 1 : parseInt(String(start), 10), afterList ? false : null);
      }
      case 'list_item_open':
        this.matchList(t, at);
        if (isTaskItem(t)) return this.openBlock('taskItem', { checked: this.taskChecked(at) });
        return this.openBlock('listItem');
      case 'table_open':
        return this.openBlock('table');
      case 'tr_open':
        return this.openBlock('tableRow');
      case 'th_open':
      case 'td_open': {
        const style = t.attrGet('style') ?? '';
        const align = /text-align:(left|center|right)/.exec(style)?.[1] ?? null;
        return this.openBlock(t.type === 'th_open' ? 'tableHeader' : 'tableCell', { align });
      }
      case 'footnote_open':
        return this.openBlock('footnoteDefinition', { label: t.meta?.label ?? '' });
      case 'bullet_list_close':
      case 'ordered_list_close':
        this.lists.pop();
        return this.closeBlock();
      case 'paragraph_close':
      case 'heading_close':
      case 'blockquote_close':
      case 'list_item_close':
      case 'table_close':
      case 'tr_close':
      case 'th_close':
      case 'td_close':
      case 'footnote_close':
        return this.closeBlock();
      case 'footnote_block_open':
        this.wrappers.push(this.builder.openWrapper());
        return;
      case 'footnote_block_close':
        this.builder.closeWrapper(this.wrappers.pop()!);
        return;
      case 'inline':
        return new InlineReader(this.schema, this.builder, this.shared).read(t.children ?? []);
      case 'fence':
      case 'code_block': {
        const info = t.type === 'fence' ? unescapeAll(t.info).trim() : '';
        const language = info ? info.split(/(\s+)/g)[0] || null : null;
        return this.sourceBlock('codeBlock', t.content.replace(/\n$/, ''), { language });
      }
      case 'frontmatter':
        return this.sourceBlock('frontmatter', t.content);
      case 'rawHtmlBlock':
        return this.sourceBlock('rawHtmlBlock', t.content.replace(/\n+$/, ''));
      case 'oversizedBlock':
        return this.sourceBlock('oversizedBlock', t.content);
      case 'linkDefinition':
        return this.sourceBlock('linkDefinition', t.content);
      case 'hr':
        this.builder.leaf(this.shared.horizontalRule, []);
        return;
      case 'html_block':
        return this.htmlBlock(t.content);
      default:
        // thead/tbody and the footnote anchor have no node; their content (if any) is read in place.
        return;
    }
  }

  /**
   * A list of task items or of other items. Task items of an ordered list
   * make a task list that keeps the number of its first item.
   */
  private openList(t: Token, tasks: boolean, start: number, joined: boolean | null): void {
    const ordered = t.type === 'ordered_list_open';
    if (tasks) this.openBlock('taskList', { tight: true, start: ordered ? start : null, joined });
    else if (ordered) this.openBlock('orderedList', { start, tight: !this.loose.has(t), joined });
    else this.openBlock('bulletList', { tight: !this.loose.has(t), joined });
  }

  /**
   * A list holding task items and other items is read as lists of one kind
   * each: an item of the other kind than the list open ends it and starts a
   * list of its kind (an ordered one from that item's number), marked as
   * joined to the one before.
   */
  private matchList(item: Token, at: number): void {
    const list = this.lists[this.lists.length - 1];
    if (!list || this.tokens[at - 1] === list || item.level !== list.level + 1) return;
    const open = this.blocks[this.blocks.length - 1];
    const tasks = isTaskItem(item);
    if (!open || (open.type.name === 'taskList') === tasks) return;
    this.closeBlock();
    const number = parseInt(item.info, 10);
    this.openList(list, tasks, Number.isNaN(number) ? 1 : number, true);
  }

  private sourceBlock(name: string, text: string, attrs: Attrs | null = null): void {
    const opened = this.builder.open(this.nodes[name], attrs, []);
    if (text) this.builder.text(text, []);
    this.builder.close(opened);
  }

  /**
   * A lone sized img tag standing as a block (the raw-HTML reader leaves
   * only those as HTML blocks): an image in a paragraph of its own, so that
   * images on lines of their own stay apart.
   */
  private htmlBlock(html: string): void {
    const attrs = imageFromTag(html);
    if (!attrs) return;
    const opened = this.builder.open(this.nodes.paragraph, null, []);
    this.builder.leaf(this.nodes.image.create(attrs), []);
    this.builder.close(opened);
  }

  /** Whether a task item's box is ticked (the box is the first child of its first paragraph). */
  private taskChecked(at: number): boolean {
    const box = this.tokens[at + 2]?.children?.[0];
    return !!box && box.type === 'html_inline' && box.content.includes(' checked=""');
  }
}


/** The Markdown source of white space and line breaks in a link's text. */
function blankLinkText(tokens: Token[]): string {
  // A line break given as a character reference shows as a space, and is kept as one.
  return tokens.map((t) => (t.type === 'softbreak' ? ' ' : t.type === 'hardbreak' ? '\\\n' : t.content.replace(/\n/g, ' '))).join('');
}

/** Reads the inline tokens of one block. */
class InlineReader {
  private readonly active: (Mark | null)[] = [];
  /** The marks in `active`, in order. */
  private marks: readonly Mark[] = [];
  private pending = '';
  private afterTaskBox = false;

  constructor(
    private readonly schema: Schema,
    private readonly builder: DocumentBuilder,
    private readonly shared: SharedMarks,
  ) {}

  private push(mark: Mark | null): void {
    this.active.push(mark);
    if (mark) this.marks = [...this.marks, mark];
  }

  private pop(): void {
    if (this.active.pop()) this.marks = this.marks.slice(0, -1);
  }

  /** Text and soft breaks next to each other are one run of text, as in the page markdown-it would render. */
  private addText(text: string): void {
    // A line break given as a character reference shows as white space, as the text around it.
    if (text.includes('\n')) text = text.replace(/\n/g, ' ');
    if (this.afterTaskBox) {
      // The space after a task box belongs to the marker, not to the item's text.
      text = text.replace(/^[ \t]+/, '');
      this.afterTaskBox = false;
    }
    this.pending += text;
  }

  private flush(): void {
    this.afterTaskBox = false;
    if (!this.pending) return;
    this.builder.text(this.pending, this.marks);
    this.pending = '';
  }

  private leaf(node: PMNode, cautious = false): void {
    this.flush();
    this.builder.leaf(node, this.marks, cautious);
  }

  read(children: Token[]): void {
    const { nodes, marks } = this.schema;
    for (let i = 0; i < children.length; i++) {
      const c = children[i];
      switch (c.type) {
        case 'text':
        case 'text_special':
          this.addText(c.content);
          break;
        case 'softbreak':
          this.addText(' ');
          break;
        case 'hardbreak':
          this.leaf(this.shared.hardBreak, true);
          break;
        case 'code_inline':
          this.flush();
          if (!c.content) break;
          // Code of spaces alone is content too: its block is opened for it (a tight item's text).
          if (!/\S/.test(c.content)) this.builder.openInline();
          this.builder.text(c.content, [...this.marks, this.shared.code]);
          break;
        case 'em_open':
        case 'strong_open':
        case 's_open':
          this.flush();
          this.push(c.type === 'em_open' ? this.shared.italic : c.type === 'strong_open' ? this.shared.bold : this.shared.strike);
          break;
        case 'link_open': {
          if (isTaskBoxLink(children, i)) {
            // The task box, which a definition of "x" also made a link: it is the box alone.
            i += 2;
            break;
          }
          this.flush();
          const href = c.attrGet('href') ?? '';
          const title = c.attrGet('title');
          const end = emptyLinkEnd(children, i);
          if (end !== null) {
            // A link without visible text has nothing to carry the link: it is kept as its source.
            const text = blankLinkText(children.slice(i + 1, end));
            this.leaf(nodes.rawHtmlInline.create({ html: `[${text}${linkEnd(href, title)}` }));
            i = end;
            break;
          }
          const attrs: Record<string, unknown> = { href };
          if (title !== null) attrs.title = title;
          this.push(isSafeLinkTarget(href) ? marks.link.create(attrs) : null);
          break;
        }
        case 'em_close':
        case 'strong_close':
        case 's_close':
        case 'link_close':
          this.flush();
          this.pop();
          break;
        case 'image':
          this.leaf(nodes.image.create(imageAttrs(c.attrGet('src') ?? '', imageAltText(c.children ?? []), c.attrGet('title'))));
          break;
        case 'html_inline': {
          if (TASK_BOX.test(c.content)) {
            this.flush();
            // An empty task item still has its (empty) text, before any nested list.
            this.builder.openInline();
            this.afterTaskBox = true;
            break;
          }
          const attrs = imageFromTag(c.content);
          if (attrs) this.leaf(nodes.image.create(attrs));
          break;
        }
        case 'rawHtmlInline':
          this.leaf(nodes.rawHtmlInline.create({ html: c.content }));
          break;
        case 'footnote_ref':
          this.leaf(nodes.footnoteReference.create({ label: c.meta?.label ?? '' }));
          break;
        case 'wikilink':
          this.leaf(nodes.wikilink.create({ target: c.meta.target, alias: c.meta.alias }));
          break;
        default:
          break;
      }
    }
    this.flush();
  }
}
