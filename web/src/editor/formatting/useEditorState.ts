import type { Editor } from '@tiptap/core';
import { useEffect, useEffectEvent, useReducer } from 'react';

/**
 * Renders again on every state change of `editor`, so pressed and enabled states stay current.
 * With `shown`, a change renders again only while `shown` holds and once more when it stops
 * holding: a part that is not shown needs no render at each key.
 */
export function useEditorTransactions(editor: Editor | null, shown?: (editor: Editor) => boolean): void {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  const isShown = useEffectEvent((ed: Editor) => shown?.(ed) ?? true);
  useEffect(() => {
    if (!editor) return;
    let wasShown = true;
    const onTransaction = () => {
      const now = isShown(editor);
      if (now || wasShown) bump();
      wasShown = now;
    };
    editor.on('transaction', onTransaction);
    editor.on('focus', bump);
    editor.on('blur', bump);
    return () => {
      editor.off('transaction', onTransaction);
      editor.off('focus', bump);
      editor.off('blur', bump);
    };
  }, [editor]);
}
