// A port of the content fitting of prosemirror-model's DOM parser (its private `ParseContext`),
// driven by markdown-it's tokens instead of a page's elements. documentBuilder.test.ts fails
// when a new version of prosemirror-model fits content otherwise, so the port can follow it.

import { Fragment, Mark, type Attrs, type ContentMatch, type Node as PMNode, type NodeType, type Schema } from '@tiptap/pm/model';

/** A node being built: its type, attributes, marks and the children so far. */
class OpenNode {
  content: PMNode[] = [];
  match: ContentMatch | null;

  constructor(
    readonly type: NodeType,
    readonly attrs: Attrs | null,
    readonly marks: readonly Mark[],
    /** Opened for an element of the source (not a wrapper added to fit content). */
    readonly solid: boolean,
    /** Text is kept exactly, line breaks included (code). */
    readonly keepAllWhitespace: boolean,
  ) {
    this.match = type.contentMatch;
  }

  finish(): PMNode {
    let content = Fragment.from(this.content);
    if (this.match) content = content.append(this.match.fillBefore(Fragment.empty, true)!);
    return this.type.create(this.attrs, content, this.marks);
  }
}

/** What `open` returns; give it back to `close`. */
export type OpenedNode = OpenNode | null;

/**
 * Builds a document from a stream of opened and closed nodes, text and
 * leaves, fitting content the way ProseMirror's DOM parser fits the
 * elements of a page (with `preserveWhitespace: true`): inline content
 * where blocks belong is wrapped in the schema's wrappers (a tight list
 * item's text in a paragraph), a node that does not fit closes wrappers
 * and nodes around it until it does, and required content is filled in.
 */
export class DocumentBuilder {
  private readonly nodes: OpenNode[];
  /** Index of the innermost node still open; nodes above it are finished lazily. */
  private depth = 0;

  constructor(private readonly schema: Schema) {
    this.nodes = [new OpenNode(schema.topNodeType, null, Mark.none, true, false)];
  }

  private get top(): OpenNode {
    return this.nodes[this.depth];
  }

  /** Open a node of `type` (a source element); null when it fits nowhere and its content joins the parent. */
  open(type: NodeType, attrs: Attrs | null, marks: readonly Mark[]): OpenedNode {
    if (!this.findPlace(type, marks, false)) return null;
    this.enter(type, attrs, marks, true);
    return this.top;
  }

  /** Close a node opened by `open`. */
  close(opened: OpenedNode): void {
    if (opened && this.sync(opened)) this.depth--;
  }

  /**
   * A block element that has no node of its own (a wrapper): what is open
   * inline before it ends, and what it held is closed after it.
   */
  openWrapper(): OpenNode {
    let top = this.top;
    if (top.content.length && top.content[0].isInline && this.depth) {
      this.depth--;
      top = this.top;
    }
    return top;
  }

  closeWrapper(top: OpenNode): void {
    this.sync(top);
  }

  /**
   * Add text; whitespace alone where no inline content is open is dropped,
   * and outside code a line break becomes a hard break where one fits.
   */
  text(value: string, marks: readonly Mark[]): void {
    const top = this.top;
    if (!top.keepAllWhitespace && !top.type.inlineContent && !/[^ \t\r\n\u000c]/.test(value)) return;
    const lineBreak = this.schema.linebreakReplacement;
    if (!top.keepAllWhitespace && /[\r\n]/.test(value)) {
      if (lineBreak && top.match?.findWrapping(lineBreak)) {
        const lines = value.split(/\r?\n|\r/);
        for (let i = 0; i < lines.length; i++) {
          if (i) this.insert(lineBreak.create(), marks, true);
          if (lines[i]) this.insert(this.schema.text(lines[i]), marks, !/\S/.test(lines[i]));
        }
        return;
      }
      value = value.replace(/\r?\n|\r/g, ' ');
    }
    if (value) this.insert(this.schema.text(value), marks, !/\S/.test(value));
  }

  /** Open the textblock that inline content would go into, so that it is there even when the content is empty. */
  openInline(): void {
    this.findPlace(this.schema.nodes.text, Mark.none, true);
  }

  /** Add a leaf node (an atom, an image, a break, a rule). */
  leaf(node: PMNode, marks: readonly Mark[], cautious = false): void {
    this.insert(node, marks, cautious);
  }

  finish(): PMNode {
    this.depth = 0;
    this.closeExtra();
    return this.nodes[0].finish();
  }

  private insert(node: PMNode, marks: readonly Mark[], cautious: boolean): boolean {
    const inner = this.findPlace(node.type, marks, cautious);
    if (!inner) return false;
    this.closeExtra();
    const top = this.top;
    if (top.match) top.match = top.match.matchType(node.type);
    let nodeMarks = Mark.none;
    for (const m of inner) if (top.type.allowsMarkType(m.type)) nodeMarks = m.addToSet(nodeMarks);
    for (const m of node.marks) if (top.type.allowsMarkType(m.type)) nodeMarks = m.addToSet(nodeMarks);
    top.content.push(nodeMarks.length || node.marks.length ? node.mark(nodeMarks) : node);
    return true;
  }

  private findPlace(type: NodeType, marks: readonly Mark[], cautious: boolean): readonly Mark[] | null {
    let route: readonly NodeType[] | null = null;
    let target: OpenNode | undefined;
    for (let depth = this.depth, penalty = 0; depth >= 0; depth--) {
      const cx = this.nodes[depth];
      const found = cx.match ? cx.match.findWrapping(type) : null;
      if (found && (!route || route.length > found.length + penalty)) {
        route = found;
        target = cx;
        if (!found.length) break;
      }
      if (cx.solid) {
        if (cautious) break;
        penalty += 2;
      }
    }
    if (!route) return null;
    this.sync(target!);
    for (const wrapper of route) marks = this.enter(wrapper, null, marks, false);
    return marks;
  }

  private enter(type: NodeType, attrs: Attrs | null, marks: readonly Mark[], solid: boolean): readonly Mark[] {
    this.closeExtra();
    const top = this.top;
    top.match = top.match && top.match.matchType(type);
    let applied = Mark.none;
    const rest = marks.filter((m) => {
      if (top.type.allowsMarkType(m.type)) {
        applied = m.addToSet(applied);
        return false;
      }
      return true;
    });
    const keepAll = type.whitespace === 'pre' || top.keepAllWhitespace;
    this.nodes.push(new OpenNode(type, attrs, applied, solid, keepAll));
    this.depth++;
    return rest;
  }

  private closeExtra(): void {
    let i = this.nodes.length - 1;
    if (i > this.depth) {
      for (; i > this.depth; i--) this.nodes[i - 1].content.push(this.nodes[i].finish());
      this.nodes.length = this.depth + 1;
    }
  }

  private sync(to: OpenNode): boolean {
    for (let i = this.depth; i >= 0; i--) {
      if (this.nodes[i] === to) {
        this.depth = i;
        return true;
      }
    }
    return false;
  }
}
