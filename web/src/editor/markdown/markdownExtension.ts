import type { Editor, Extension, GlobalAttributes } from '@tiptap/core';
import { Markdown } from 'tiptap-markdown';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';
import { MarkdownReader } from './markdownReader';
import { writeMarkdown } from './markdownWriter';
import { writeMarkdownByBlocks } from './blockMarkdown';

/** The settings of the Markdown reader and writer. */
export const markdownSettings = {
  html: false,
  tightLists: true,
  bulletListMarker: '-',
  linkify: false,
  breaks: false,
  transformPastedText: false,
  transformCopiedText: false,
} as const;

/**
 * A list is tight when it says so or when no item holds a paragraph of its
 * own (markdown-it shows the paragraphs of tight items bare); a paragraph
 * deeper down, in a quotation inside an item, does not make it loose.
 */
function tightListAttribute(this: { parent?: () => GlobalAttributes }): GlobalAttributes {
  return (this.parent?.() ?? []).map((entry) => ({
    ...entry,
    attributes: Object.fromEntries(
      Object.entries(entry.attributes).map(([name, attribute]) => [
        name,
        name === 'tight'
          ? {
              ...attribute,
              parseHTML: (element: HTMLElement) =>
                element.getAttribute('data-tight') === 'true' || !element.querySelector(':scope > li > p'),
            }
          : attribute,
      ]),
    ),
  }));
}

/** What the editor keeps under `editor.storage.markdown`. */
export interface MarkdownStorage {
  options: typeof markdownSettings;
  /** Reads Markdown into the editor's documents (`parse` is what the content commands call). */
  parser: MarkdownReader;
  serializer: { serialize(content: unknown): string };
  getMarkdown(): string;
}

/**
 * tiptap-markdown's extension (the Markdown-aware content commands, tight
 * lists) with our token reader and linear-time writer in place of its
 * parser and serializer: `setContent` and `insertContent` with a string
 * read it as Markdown, straight into the document.
 */
export const MarkdownExtension = Markdown.extend({
  addExtensions() {
    return (this.parent?.() ?? []).map((extension) =>
      extension.name === 'markdownTightLists' ? (extension as Extension).extend({ addGlobalAttributes: tightListAttribute }) : extension,
    );
  },
  onBeforeCreate() {
    const editor = this.editor as Editor;
    const storage: MarkdownStorage = {
      options: markdownSettings,
      parser: new MarkdownReader(editor, markdownSettings),
      serializer: { serialize: (content) => writeMarkdown(content as never) },
      getMarkdown: () => writeMarkdownByBlocks(markerFreeDocument(editor.state.doc)),
    };
    (editor.storage as unknown as Record<string, MarkdownStorage>).markdown = storage;
    // The document to open is read here; the extension's onCreate puts the text back in the options.
    const options = editor.options as typeof editor.options & { initialContent?: unknown };
    options.initialContent = options.content;
    options.content = storage.parser.parse(options.content) as typeof options.content;
  },
}).configure(markdownSettings);
