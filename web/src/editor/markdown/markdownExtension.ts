import type { Editor, Extension, GlobalAttributes } from '@tiptap/core';
import type { ParseOptions } from '@tiptap/pm/model';
import { Markdown } from 'tiptap-markdown';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';
import { writeMarkdown } from './markdownWriter';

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
 * The reader's HTML keeps the text's own spaces (markdown-it has already
 * removed those Markdown does not show), so the spaces at the edges of a code
 * span, or beside one, are not folded away.
 */
const readingOptions: ParseOptions = { preserveWhitespace: true };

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

type SetContent = (content: unknown, options?: { parseOptions?: ParseOptions }) => unknown;

interface MarkdownStorage {
  serializer: { serialize(content: unknown): string };
  getMarkdown(): string;
}

/**
 * tiptap-markdown's extension (reading, the Markdown-aware content
 * commands) with our linear-time writer in place of its serializer.
 */
export const MarkdownExtension = Markdown.extend({
  addExtensions() {
    return (this.parent?.() ?? []).map((extension) =>
      extension.name === 'markdownTightLists' ? (extension as Extension).extend({ addGlobalAttributes: tightListAttribute }) : extension,
    );
  },
  addCommands() {
    const commands = this.parent?.() ?? {};
    const setContent = commands.setContent as SetContent;
    return {
      ...commands,
      setContent: (content, options) => setContent(content, { ...options, parseOptions: { ...readingOptions, ...options?.parseOptions } }),
    } as typeof commands;
  },
  onBeforeCreate(event) {
    this.parent?.(event);
    const editor = this.editor as Editor;
    editor.options.parseOptions = { ...readingOptions, ...editor.options.parseOptions };
    const storage = (editor.storage as unknown as Record<string, MarkdownStorage>).markdown;
    storage.serializer = { serialize: (content) => writeMarkdown(content as never) };
    storage.getMarkdown = () => writeMarkdown(markerFreeDocument(editor.state.doc));
  },
}).configure(markdownSettings);
