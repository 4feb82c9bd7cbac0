import type { Editor } from '@tiptap/core';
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

interface MarkdownStorage {
  serializer: { serialize(content: unknown): string };
  getMarkdown(): string;
}

/**
 * tiptap-markdown's extension (reading, the Markdown-aware content
 * commands) with our linear-time writer in place of its serializer.
 */
export const MarkdownExtension = Markdown.extend({
  onBeforeCreate(event) {
    this.parent?.(event);
    const editor = this.editor as Editor;
    const storage = (editor.storage as unknown as Record<string, MarkdownStorage>).markdown;
    storage.serializer = { serialize: (content) => writeMarkdown(content as never) };
    storage.getMarkdown = () => writeMarkdown(markerFreeDocument(editor.state.doc));
  },
}).configure(markdownSettings);
