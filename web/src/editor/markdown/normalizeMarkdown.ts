import { Editor } from '@tiptap/core';
import { editorToMarkdown } from '../conversions';
import { createEditorExtensions } from '../createEditorExtensions';

/**
 * The Markdown that opening `markdown` and saving it again would write:
 * read into a throw-away editor (no view, highlighting off) and written back.
 */
export function normalizeMarkdown(markdown: string): string {
  const editor = new Editor({ element: null, extensions: createEditorExtensions({ highlight: false }), content: markdown });
  try {
    return editorToMarkdown(editor);
  } finally {
    editor.destroy();
  }
}
