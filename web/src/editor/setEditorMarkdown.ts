import type { Editor } from '@tiptap/core';

/**
 * Replace the editor's whole content with the document read from `markdown`,
 * as an ordinary edit (reported and undoable). Does nothing while the editor
 * is not editable or an input-method composition is in progress.
 */
export function setEditorMarkdown(editor: Editor, markdown: string): void {
  if (!editor.isEditable || editor.view.composing) return;
  editor.commands.setContent(markdown, { emitUpdate: true });
}
