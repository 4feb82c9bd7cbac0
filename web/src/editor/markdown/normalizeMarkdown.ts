import { Editor } from '@tiptap/core';
import { editorToMarkdown } from '../conversions';
import { createEditorExtensions } from '../createEditorExtensions';

/**
 * The Markdown that opening `markdown` and saving it again would write:
 * read into a throw-away editor (highlighting off, never shown) and written back.
 */
export function normalizeMarkdown(markdown: string): string {
  const editor = new Editor({ extensions: createEditorExtensions({ highlight: false }), content: markdown });
  try {
    return editorToMarkdown(editor);
  } finally {
    editor.destroy();
  }
}
