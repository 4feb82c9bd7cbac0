import { Editor, type JSONContent } from '@tiptap/core';
import { editorToMarkdown } from '../conversions';
import { createEditorExtensions } from '../createEditorExtensions';

/** The last normalisation: its Markdown and the document it was written from. */
let lastParsed: { markdown: string; document: JSONContent } | null = null;

/**
 * The Markdown that opening `markdown` and saving it again would write:
 * read into a throw-away editor (no view, highlighting off) and written back.
 */
export function normalizeMarkdown(markdown: string): string {
  const editor = new Editor({ element: null, extensions: createEditorExtensions({ highlight: false }), content: markdown });
  try {
    const normalized = editorToMarkdown(editor);
    lastParsed = { markdown: normalized, document: editor.getJSON() };
    return normalized;
  } finally {
    editor.destroy();
  }
}

/**
 * The document behind `markdown` when it is the text the last normalisation gave, so an editor
 * about to show it need not read it again; null otherwise. Handed out once (a large document's
 * tree is not kept around after).
 */
export function takeParsedDocument(markdown: string): JSONContent | null {
  if (lastParsed === null || lastParsed.markdown !== markdown) return null;
  const { document } = lastParsed;
  lastParsed = null;
  return document;
}
