import { Extension, type Editor } from '@tiptap/core';
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { clamp } from '../../foundation/preferences';
import { rangeDecorations } from '../decorationSets';
import { findMatches, type MatchRange } from './findMatches';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    search: {
      /** Searches for `query`; the first match becomes active and is selected. */
      setSearchQuery: (query: string, caseSensitive?: boolean) => ReturnType;
      /** Moves to the next match, round to the first. */
      findNext: () => ReturnType;
      /** Moves to the previous match, round to the last. */
      findPrevious: () => ReturnType;
      /** Replaces the active match with `text` and searches again. */
      replaceActiveMatch: (text: string) => ReturnType;
      /** Replaces every match with `text` in one change. */
      replaceAllMatches: (text: string) => ReturnType;
      /** Forgets the query and its matches. */
      clearSearch: () => ReturnType;
    };
  }
}

/** The find state of one editor. */
export interface SearchStorage {
  query: string;
  caseSensitive: boolean;
  matches: MatchRange[];
  /** Index of the active match; -1 exactly when there are no matches. */
  activeIndex: number;
}

interface SearchMeta {
  matches: MatchRange[];
  activeIndex: number;
}

export const searchKey = new PluginKey<DecorationSet>('lqSearch');

function highlights(state: EditorState, meta: SearchMeta): DecorationSet {
  return rangeDecorations(state.doc, meta.matches, (_m, from, to, i) =>
    Decoration.inline(from, to, { class: i === meta.activeIndex ? 'lq-search-match lq-search-match-active' : 'lq-search-match' }),
  );
}

/** The search storage of `editor`, or null when it has none. */
export function searchStorage(editor: Editor | null): SearchStorage | null {
  const storage = (editor?.storage as unknown as Record<string, unknown> | undefined)?.search;
  return (storage as SearchStorage | undefined) ?? null;
}

/** Find and replace: the matches of one editor, their highlights, moving through and replacing them. */
export const Search = Extension.create<Record<string, never>, SearchStorage>({
  name: 'search',

  addStorage() {
    return { query: '', caseSensitive: false, matches: [], activeIndex: -1 };
  },

  addCommands() {
    const storage = this.storage;
    /** Stores the matches and index, sets the highlights and selects the active match. */
    const show = (tr: Transaction, matches: MatchRange[], activeIndex: number) => {
      storage.matches = matches;
      storage.activeIndex = activeIndex;
      tr.setMeta(searchKey, { matches, activeIndex } satisfies SearchMeta);
      const active = matches[activeIndex];
      if (active) tr.setSelection(TextSelection.create(tr.doc, active.from, active.to));
    };
    const step =
      (delta: number) =>
      () =>
      ({ tr, dispatch }: { tr: Transaction; dispatch?: (tr: Transaction) => void }) => {
        const n = storage.matches.length;
        if (n === 0) return false;
        if (dispatch) show(tr, storage.matches, (storage.activeIndex + delta + n) % n);
        return true;
      };
    return {
      setSearchQuery:
        (query: string, caseSensitive = false) =>
        ({ tr, dispatch }) => {
          if (!dispatch) return true;
          storage.query = query;
          storage.caseSensitive = caseSensitive;
          const matches = findMatches(tr.doc, query, { caseSensitive });
          show(tr, matches, matches.length ? 0 : -1);
          return true;
        },
      findNext: step(1),
      findPrevious: step(-1),
      replaceActiveMatch:
        (text: string) =>
        ({ tr, dispatch }) => {
          const active = storage.matches[storage.activeIndex];
          if (!active) return false;
          if (!dispatch) return true;
          if (text) tr.insertText(text, active.from, active.to);
          else tr.delete(active.from, active.to);
          const matches = findMatches(tr.doc, storage.query, { caseSensitive: storage.caseSensitive });
          show(tr, matches, matches.length ? clamp(storage.activeIndex, 0, matches.length - 1) : -1);
          return true;
        },
      replaceAllMatches:
        (text: string) =>
        ({ tr, dispatch }) => {
          if (!storage.matches.length) return false;
          if (!dispatch) return true;
          for (let i = storage.matches.length - 1; i >= 0; i--) {
            const m = storage.matches[i];
            if (text) tr.insertText(text, m.from, m.to);
            else tr.delete(m.from, m.to);
          }
          storage.matches = [];
          storage.activeIndex = -1;
          tr.setMeta(searchKey, { matches: [], activeIndex: -1 } satisfies SearchMeta);
          return true;
        },
      clearSearch:
        () =>
        ({ tr, dispatch }) => {
          if (!dispatch) return true;
          storage.query = '';
          storage.caseSensitive = false;
          storage.matches = [];
          storage.activeIndex = -1;
          tr.setMeta(searchKey, { matches: [], activeIndex: -1 } satisfies SearchMeta);
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    return [
      new Plugin<DecorationSet>({
        key: searchKey,
        state: {
          init: () => DecorationSet.empty,
          apply(tr, set, _old, state) {
            const meta = tr.getMeta(searchKey) as SearchMeta | undefined;
            if (meta) return highlights(state, meta);
            return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
          },
        },
        props: {
          decorations: (state) => searchKey.getState(state),
        },
        // Matches follow edits made while a query is set (typing, undo, other tabs' changes).
        appendTransaction(transactions, _old, state) {
          if (!storage.query) return null;
          // Matches stored with the last search transaction hold for its document; a change
          // after it (an edit, or markers shown around a selected match) needs them anew.
          let last = -1;
          transactions.forEach((tr, i) => {
            if (tr.getMeta(searchKey)) last = i;
          });
          if (!transactions.slice(last + 1).some((tr) => tr.docChanged)) return null;
          const matches = findMatches(state.doc, storage.query, { caseSensitive: storage.caseSensitive });
          const activeIndex = matches.length ? clamp(storage.activeIndex, 0, matches.length - 1) : -1;
          storage.matches = matches;
          storage.activeIndex = activeIndex;
          return state.tr.setMeta(searchKey, { matches, activeIndex } satisfies SearchMeta).setMeta('addToHistory', false);
        },
      }),
    ];
  },
});
