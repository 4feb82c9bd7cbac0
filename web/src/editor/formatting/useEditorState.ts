import type { Editor } from '@tiptap/core';
import { useEffect, useReducer } from 'react';

/** Renders again on every state change of `editor`, so pressed and enabled states stay current. */
export function useEditorTransactions(editor: Editor | null): void {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    if (!editor) return;
    editor.on('transaction', bump);
    editor.on('focus', bump);
    editor.on('blur', bump);
    return () => {
      editor.off('transaction', bump);
      editor.off('focus', bump);
      editor.off('blur', bump);
    };
  }, [editor]);
}
