import type { Editor } from '@tiptap/core';
import { completeLoading } from './markdownExtension';

/**
 * Replace the editor's whole content with the document read from `markdown`,
 * as an ordinary edit (reported and undoable). Does nothing while the editor
 * is not editable or an input-method composition is in progress.
 */
export function setEditorMarkdown(editor: Editor, markdown: string): void {
  if (!editor.isEditable || editor.view.composing) return;
  // The rest of a document still coming in goes in first, so no slice lands in the new content.
  completeLoading(editor);
  editor.commands.setContent(markdown, { emitUpdate: true });
}
