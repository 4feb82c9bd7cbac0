import type { Editor, Extension, GlobalAttributes } from '@tiptap/core';
import { Markdown } from 'tiptap-markdown';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';
import { Fragment } from '@tiptap/pm/model';
import { MarkdownReader } from './markdownReader';
import { writeMarkdown } from './markdownWriter';
import { writeMarkdownByBlocks } from './blockMarkdown';
import { SlicedLoad, SlicedMarkdown } from './slicedLoad';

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
  /** The rest of a document opened from `SlicedMarkdown`, while it comes in; null otherwise. */
  load: SlicedLoad | null;
}

/** The editor's Markdown storage. */
export function markdownStorage(editor: Editor): MarkdownStorage {
  return (editor.storage as unknown as Record<string, MarkdownStorage>).markdown;
}

/** Reads the rest of a document still coming in (see `SlicedLoad`), so the editor holds all of it. */
export function completeLoading(editor: Editor | null): void {
  if (editor && !editor.isDestroyed) markdownStorage(editor)?.load?.complete();
}

/** Whether some of the editor's document is still to come. */
export function isLoading(editor: Editor | null): boolean {
  return !!editor && !editor.isDestroyed && !!markdownStorage(editor)?.load?.loading;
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
      parser: new MarkdownReader(
        {
          get schema() {
            return editor.schema;
          },
          get extensions() {
            return editor.extensionManager.extensions;
          },
        },
        markdownSettings,
      ),
      serializer: { serialize: (content) => writeMarkdown(content as never) },
      getMarkdown: () => {
        completeLoading(editor);
        return writeMarkdownByBlocks(markerFreeDocument(editor.state.doc));
      },
      load: null,
    };
    (editor.storage as unknown as Record<string, MarkdownStorage>).markdown = storage;
    // The document to open is read here; the extension's onCreate puts the text back in the options.
    const options = editor.options as typeof editor.options & { initialContent?: unknown };
    options.initialContent = options.content;
    if (options.content instanceof SlicedMarkdown) {
      // A long text: its first slice now, the rest while the page is idle.
      const reading = storage.parser.readInSlices(options.content.take());
      const first = editor.schema.topNodeType.createAndFill(null, Fragment.from(reading.next(options.content.firstChars)))!;
      storage.load = new SlicedLoad(editor, reading, first);
      options.content = first as unknown as typeof options.content;
    } else {
      options.content = storage.parser.parse(options.content) as typeof options.content;
    }
  },
}).configure(markdownSettings);
