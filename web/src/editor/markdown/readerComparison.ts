import { createDocument, Editor } from '@tiptap/core';
import { Fragment, type Node as PMNode } from '@tiptap/pm/model';
import { Markdown } from 'tiptap-markdown';
import { createEditorExtensions } from '../createEditorExtensions';
import { MarkdownExtension } from './markdownExtension';
import type { MarkdownStorage } from './markdownExtension';

/** Where two documents first differ, or null when they are equal node for node (marks and attributes included). */
export function firstDifference(a: PMNode, b: PMNode, path = 'doc'): string | null {
  if (a.type !== b.type) return `${path}: ${a.type.name} ≠ ${b.type.name}`;
  if (JSON.stringify(a.attrs) !== JSON.stringify(b.attrs)) return `${path} (${a.type.name}): attrs ${JSON.stringify(a.attrs)} ≠ ${JSON.stringify(b.attrs)}`;
  if (!a.sameMarkup(b)) return `${path} (${a.type.name}): marks ${JSON.stringify(a.marks.map((m) => m.toJSON()))} ≠ ${JSON.stringify(b.marks.map((m) => m.toJSON()))}`;
  if (a.isText) return a.text === b.text ? null : `${path}: text ${JSON.stringify(a.text)} ≠ ${JSON.stringify(b.text)}`;
  const n = Math.max(a.childCount, b.childCount);
  for (let i = 0; i < n; i++) {
    const x = a.maybeChild(i);
    const y = b.maybeChild(i);
    if (!x || !y) return `${path} (${a.type.name}): ${a.childCount} children ≠ ${b.childCount}; first extra ${JSON.stringify((x ?? y)!.toJSON()).slice(0, 200)}`;
    const d = firstDifference(x, y, `${path}/${i}`);
    if (d) return d;
  }
  return null;
}

/**
 * `doc` without the hard breaks that end a textblock. The HTML reader turned
 * the line break markdown-it writes after a tight item's text (before a
 * nested list or quotation) into a hard break at the end of the paragraph,
 * which nothing shows or writes; the token reader adds none.
 */
export function withoutTrailingBreaks(doc: PMNode): PMNode {
  const mapped = (node: PMNode): PMNode => {
    if (node.isTextblock) {
      let end = node.childCount;
      while (end > 0 && node.child(end - 1).type.name === 'hardBreak') end--;
      return end === node.childCount ? node : node.copy(node.content.cut(0, node.content.size - (node.childCount - end)));
    }
    if (node.isLeaf) return node;
    const children: PMNode[] = [];
    node.forEach((child) => children.push(mapped(child)));
    return node.copy(Fragment.from(children));
  };
  return mapped(doc);
}

/**
 * Both readers over one editor's schema and extensions: the reader through
 * markdown-it's HTML and the page's DOM parse, and the token reader.
 */
export function createReaderPair(): { viaHtml(markdown: string): PMNode; viaTokens(markdown: string): PMNode; destroy(): void } {
  // The same extensions, with tiptap-markdown's own reading (markdown-it's HTML and the extensions' DOM fix-ups).
  const original = (Markdown as unknown as { config: { onBeforeCreate(this: unknown): void } }).config.onBeforeCreate;
  const throughHtml = MarkdownExtension.extend({
    onBeforeCreate() {
      original.call(this);
    },
  });
  const extensions = createEditorExtensions({ highlight: false });
  const htmlEditor = new Editor({ element: null, extensions: extensions.map((e) => (e.name === 'markdown' ? throughHtml : e)) });
  const editor = new Editor({ element: null, extensions });
  const htmlParser = (htmlEditor.storage as unknown as Record<string, { parser: { parse(md: string): string } }>).markdown.parser;
  const tokens = (editor.storage as unknown as Record<string, MarkdownStorage>).markdown.parser;
  return {
    viaHtml: (markdown) => editor.schema.nodeFromJSON(createDocument(htmlParser.parse(markdown), htmlEditor.schema, { preserveWhitespace: true }).toJSON()),
    viaTokens: (markdown) => tokens.read(markdown),
    destroy: () => {
      editor.destroy();
      htmlEditor.destroy();
    },
  };
}
