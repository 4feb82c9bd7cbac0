import { getSchemaByResolvedExtensions, resolveExtensions } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { createEditorExtensions } from './createEditorExtensions';
import { MarkdownReader } from './markdown/markdownReader';
import { markdownSettings } from './markdown/markdownExtension';

/** The editor's Markdown reader, with its schema and extensions but no editor (for tests and tools). */
export function createStandaloneReader(): { read(markdown: string): PMNode } {
  const extensions = resolveExtensions(createEditorExtensions({ highlight: false }));
  const reader = new MarkdownReader({ schema: getSchemaByResolvedExtensions(extensions), extensions }, markdownSettings);
  return { read: (markdown) => reader.read(markdown) };
}
