import { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { createEditorExtensions } from '../createEditorExtensions';
import type { MarkdownStorage } from './markdownExtension';

/** The editor's Markdown reader, with its schema and extensions but no view (for tests and tools). */
export function createStandaloneReader(): { read(markdown: string): PMNode; destroy(): void } {
  const editor = new Editor({ element: null, extensions: createEditorExtensions({ highlight: false }) });
  const reader = (editor.storage as unknown as Record<string, MarkdownStorage>).markdown.parser;
  return { read: (markdown) => reader.read(markdown), destroy: () => editor.destroy() };
}
