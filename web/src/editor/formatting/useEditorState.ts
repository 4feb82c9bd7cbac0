import type { Editor } from '@tiptap/core';
import { useEffect, useReducer, useRef } from 'react';

/**
 * Renders again on every state change of `editor`, so pressed and enabled states stay current.
 * With `shown`, a change renders again only while `shown` holds and once more when it stops
 * holding: a part that is not shown needs no render at each key.
 */
export function useEditorTransactions(editor: Editor | null, shown?: (editor: Editor) => boolean): void {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  const latestShown = useRef(shown);
  latestShown.current = shown;
  useEffect(() => {
    if (!editor) return;
    let wasShown = true;
    const onTransaction = () => {
      const isShown = latestShown.current?.(editor) ?? true;
      if (isShown || wasShown) bump();
      wasShown = isShown;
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
