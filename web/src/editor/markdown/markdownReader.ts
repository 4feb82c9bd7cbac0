import type { AnyExtension } from '@tiptap/core';
import { Fragment, type Node as PMNode, type Schema } from '@tiptap/pm/model';
import MarkdownIt from 'markdown-it';
import { setupEmptyTaskItems } from './emptyTaskItems';
import { SlicedReading } from './slicedReading';
import { readTokens } from './tokenReader';

interface ReaderOptions {
  html: boolean;
  linkify: boolean;
  breaks: boolean;
}

interface MarkdownParseSpec {
  setup?: (this: { options: unknown }, md: MarkdownIt) => void;
}

/** What the reader reads with: the schema of its documents and the extensions that add to the dialect. */
export interface ReaderSource {
  readonly schema: Schema;
  readonly extensions: readonly AnyExtension[];
}

/**
 * The Markdown reader: markdown-it, adjusted by every extension that adds to
 * the dialect, read from its tokens straight into a document of the editor's
 * schema.
 */
export class MarkdownReader {
  readonly md: MarkdownIt;

  constructor(
    private readonly source: ReaderSource,
    { html, linkify, breaks }: ReaderOptions,
  ) {
    this.md = new MarkdownIt({ html, linkify, breaks });
    setupEmptyTaskItems(this.md);
  }

  /** Let each extension adjust markdown-it (each adds its rules once). */
  private adjust(): void {
    for (const extension of this.source.extensions) {
      const storage = (extension as unknown as { storage?: { markdown?: { parse?: MarkdownParseSpec } } }).storage;
      storage?.markdown?.parse?.setup?.call({ options: extension.options }, this.md);
    }
  }

  /** The document read from `markdown`. */
  read(markdown: string): PMNode {
    this.adjust();
    return readTokens(this.md.parse(markdown, {}), this.source.schema);
  }

  /** `markdown` to be read a slice at a time (see `SlicedReading`). */
  readInSlices(markdown: string): SlicedReading {
    this.adjust();
    return new SlicedReading(this.md, this.source.schema, markdown);
  }

  /**
   * The first line (counted from 0) of each top-level block of `markdown`, in order: the blocks
   * alone, without reading their text.
   */
  blockStartLines(markdown: string): number[] {
    this.adjust();
    const tokens: ReturnType<MarkdownIt['parse']> = [];
    this.md.block.parse(markdown, this.md, {}, tokens);
    const lines: number[] = [];
    for (const token of tokens) if (token.level === 0 && token.nesting >= 0 && token.map) lines.push(token.map[0]);
    return lines;
  }

  /**
   * Content read from `content` when it is Markdown, else `content` itself.
   * Inline reading (text inserted into a block) gives a lone paragraph's
   * inline content with the text's own leading and trailing white space.
   */
  parse<T>(content: T, { inline = false }: { inline?: boolean } = {}): T | PMNode | Fragment {
    if (typeof content !== 'string') return content;
    const doc = this.read(content);
    if (!inline) return doc;
    const first = doc.firstChild;
    if (doc.childCount !== 1 || !first || first.type.name !== 'paragraph' || content.startsWith('\n\n')) return doc.content;
    const { schema } = this.source;
    const start = /^\s+/.exec(content)?.[0];
    const end = /\s+$/.exec(content)?.[0];
    const nodes: PMNode[] = [];
    if (start && start !== content) nodes.push(schema.text(start));
    first.content.forEach((node) => nodes.push(node));
    if (end) nodes.push(schema.text(end));
    return Fragment.from(nodes);
  }
}
