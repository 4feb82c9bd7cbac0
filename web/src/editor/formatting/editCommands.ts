// The browser's editing commands and undo/redo, for the context menu and the Edit actions.

import type { Editor } from '@tiptap/core';

export type NativeEditCommand = 'cut' | 'copy' | 'paste';
export type HistoryCommand = 'undo' | 'redo';

/** Focuses the editor, then runs the browser's editing command of that name on the page. */
export function runNativeEditCommand(editor: Editor, command: NativeEditCommand): void {
  editor.commands.focus();
  document.execCommand(command);
}

/** The editor's own undo or redo; without an editor, the browser's for the focused field. */
export function runHistoryCommand(editor: Editor | null, command: HistoryCommand): void {
  if (editor) {
    if (command === 'undo') editor.chain().focus().undo().run();
    else editor.chain().focus().redo().run();
    return;
  }
  document.execCommand(command);
}
