import type { ChainedCommands, Editor } from '@tiptap/core';
import { useCallback, useEffect, useReducer, useState } from 'react';
import { completeLoading } from '../markdown/markdownExtension';
import { revealSelection } from '../viewport/revealSelection';
import { searchStorage } from './searchExtension';

/**
 * Moves to another match and brings it on screen: the move asks the editor to scroll (which lays
 * a long document out around it), and as find's field holds the keyboard the editor leaves that
 * to the page.
 */
function step(editor: Editor | null | undefined, move: (chain: ChainedCommands) => ChainedCommands): void {
  if (editor && move(editor.chain()).scrollIntoView().run()) revealSelection(editor.view);
}

export interface FindReplace {
  visible: boolean;
  showReplace: boolean;
  query: string;
  replacement: string;
  caseSensitive: boolean;
  matchCount: number;
  activeIndex: number;
  open: (withReplace?: boolean) => void;
  close: () => void;
  setQuery: (text: string) => void;
  setReplacement: (text: string) => void;
  toggleCaseSensitive: () => void;
  setShowReplace: (show: boolean) => void;
  findNext: () => void;
  findPrevious: () => void;
  replaceActive: () => void;
  replaceAll: () => void;
}

const live = (editor: Editor | null): Editor | null => (editor && !editor.isDestroyed ? editor : null);

/** The live editor holding its whole document: find and replace never work on part of one still coming in. */
function whole(editor: Editor | null): Editor | null {
  const ed = live(editor);
  completeLoading(ed);
  return ed;
}

/** The window's find state, bound to the active editor. */
export function useFindReplace(editor: Editor | null): FindReplace {
  const [visible, setVisible] = useState(false);
  const [showReplace, setShowReplace] = useState(false);
  const [query, setQueryState] = useState('');
  const [replacement, setReplacement] = useState('');
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [, rerender] = useReducer((n: number) => n + 1, 0);

  // While the panel shows, the count follows every change of the editor.
  useEffect(() => {
    if (!visible || !editor) return;
    editor.on('transaction', rerender);
    return () => {
      editor.off('transaction', rerender);
    };
  }, [visible, editor]);

  const open = useCallback(
    (withReplace = false) => {
      setVisible(true);
      setShowReplace(withReplace);
      if (query) whole(editor)?.commands.setSearchQuery(query, caseSensitive);
    },
    [editor, query, caseSensitive],
  );
  const close = useCallback(() => {
    setVisible(false);
    live(editor)?.commands.clearSearch();
  }, [editor]);
  const setQuery = useCallback(
    (text: string) => {
      setQueryState(text);
      whole(editor)?.commands.setSearchQuery(text, caseSensitive);
    },
    [editor, caseSensitive],
  );
  const toggleCaseSensitive = useCallback(() => {
    const next = !caseSensitive;
    setCaseSensitive(next);
    whole(editor)?.commands.setSearchQuery(query, next);
  }, [editor, query, caseSensitive]);
  const findNext = useCallback(() => step(whole(editor), (c) => c.findNext()), [editor]);
  const findPrevious = useCallback(() => step(whole(editor), (c) => c.findPrevious()), [editor]);
  const replaceActive = useCallback(() => void whole(editor)?.commands.replaceActiveMatch(replacement), [editor, replacement]);
  const replaceAll = useCallback(() => void whole(editor)?.commands.replaceAllMatches(replacement), [editor, replacement]);

  const storage = searchStorage(live(editor));
  return {
    visible,
    showReplace,
    query,
    replacement,
    caseSensitive,
    matchCount: storage?.matches.length ?? 0,
    activeIndex: storage?.activeIndex ?? -1,
    open,
    close,
    setQuery,
    setReplacement,
    toggleCaseSensitive,
    setShowReplace,
    findNext,
    findPrevious,
    replaceActive,
    replaceAll,
  };
}
