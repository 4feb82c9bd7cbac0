import { Extension, type Editor } from '@tiptap/core';
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { clamp } from '../../foundation/preferences';
import { rangeDecorations } from '../decorations/decorationSets';
import { afterFrame } from '../base/afterPaintWhenIdle';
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

/** Highlights drawn by a later slice: the matches [from, to) of the current list. */
interface MoreMeta {
  more: [number, number];
}

/** The highlights of one editor, and the matches (by index) still to draw. */
export interface SearchHighlights {
  set: DecorationSet;
  matches: MatchRange[];
  activeIndex: number;
  /** Index ranges [from, to) of `matches` not drawn yet, the next one first. */
  todo: [number, number][];
}

export const searchKey = new PluginKey<SearchHighlights>('lqSearch');

/**
 * Up to this many highlights are drawn at once. With more (a common word in a long document),
 * those around the active match are drawn at once and the rest a slice a frame: drawing them
 * lays out every block they fall in, seconds at 1 MB.
 */
export const highlightsAtOnce = 150;
/**
 * At most this many highlights are drawn in one top-level block (besides the active match, which
 * is drawn wherever it is): a letter searched in a block of a hundred thousand of them would lay
 * out that many elements in one line, minutes of work. The count still tells every match.
 */
export const mostHighlightsInBlock = 500;
/** The longest a slice of highlights should take with the layout it causes: one frame. */
const highlightFrameMs = 16;

const highlightClass = (i: number, activeIndex: number) => (i === activeIndex ? 'lq-search-match lq-search-match-active' : 'lq-search-match');

function highlights(state: EditorState, matches: MatchRange[], activeIndex: number, from = 0, to = matches.length): DecorationSet {
  return rangeDecorations(state.doc, matches.slice(from, to), (_m, a, b, i) => Decoration.inline(a, b, { class: highlightClass(from + i, activeIndex) }));
}

const noHighlights: SearchHighlights = { set: DecorationSet.empty, matches: [], activeIndex: -1, todo: [] };

/** The highlights after a search: all of them, or with many those around the active match and the rest left to do. */
function searched(state: EditorState, { matches, activeIndex }: SearchMeta): SearchHighlights {
  if (matches.length <= highlightsAtOnce) return { set: highlights(state, matches, activeIndex), matches, activeIndex, todo: [] };
  const from = clamp(Math.max(activeIndex, 0) - highlightsAtOnce / 4, 0, matches.length - highlightsAtOnce);
  const to = from + highlightsAtOnce;
  const todo: [number, number][] = [];
  if (to < matches.length) todo.push([to, matches.length]);
  if (from > 0) todo.push([0, from]);
  return { set: highlights(state, matches, activeIndex, from, to), matches, activeIndex, todo };
}

/** Whether the highlight of match `i` is drawn. */
const isDrawn = (value: SearchHighlights, i: number) => i >= 0 && i < value.matches.length && !value.todo.some(([a, b]) => a <= i && i < b);

/** Another match, already drawn, became active in the same list: only its highlight and the one before change. */
function stepped(state: EditorState, value: SearchHighlights, activeIndex: number): SearchHighlights {
  const changed = [...new Set([value.activeIndex, activeIndex])].filter((i) => isDrawn(value, i));
  const old = changed.flatMap((i) => value.set.find(value.matches[i].from, value.matches[i].to));
  const fresh = changed.map((i) => Decoration.inline(value.matches[i].from, value.matches[i].to, { class: highlightClass(i, activeIndex) }));
  return { ...value, activeIndex, set: value.set.remove(old).add(state.doc, fresh) };
}

/** Draws `[from, to)` of the matches still to do, up to `mostHighlightsInBlock` in each top-level block. */
function drawnMore(state: EditorState, value: SearchHighlights, [from, to]: [number, number]): SearchHighlights {
  const [head, ...rest] = value.todo;
  if (!head || head[0] !== from || to > head[1]) return value;
  const added: Decoration[] = [];
  let blockEnd = -1;
  let inBlock = 0;
  for (let i = from; i < to; i++) {
    const m = value.matches[i];
    if (m.from >= blockEnd) {
      const $from = state.doc.resolve(m.from);
      const start = $from.depth > 0 ? $from.before(1) : 0;
      blockEnd = $from.depth > 0 ? $from.after(1) : state.doc.content.size;
      inBlock = value.set.find(start, blockEnd).length;
    }
    if (inBlock >= mostHighlightsInBlock) continue;
    inBlock++;
    added.push(Decoration.inline(m.from, m.to, { class: highlightClass(i, value.activeIndex) }));
  }
  const todo: [number, number][] = to < head[1] ? [[to, head[1]], ...rest] : rest;
  return { ...value, set: value.set.add(state.doc, added), todo };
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
          // The count tells what the query finds now: nothing, unless the replacement holds it.
          const matches = findMatches(tr.doc, storage.query, { caseSensitive: storage.caseSensitive });
          const activeIndex = matches.length ? 0 : -1;
          storage.matches = matches;
          storage.activeIndex = activeIndex;
          tr.setMeta(searchKey, { matches, activeIndex } satisfies SearchMeta);
          return true;
        },
      clearSearch:
        () =>
        ({ tr, dispatch }) => {
          if (!dispatch) return true;
          storage.query = '';
          storage.caseSensitive = false;
          // The count tells what the query finds now: nothing, unless the replacement holds it.
          const matches = findMatches(tr.doc, storage.query, { caseSensitive: storage.caseSensitive });
          const activeIndex = matches.length ? 0 : -1;
          storage.matches = matches;
          storage.activeIndex = activeIndex;
          tr.setMeta(searchKey, { matches, activeIndex } satisfies SearchMeta);
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    return [
      new Plugin<SearchHighlights>({
        key: searchKey,
        state: {
          init: () => noHighlights,
          apply(tr, value, _old, state) {
            const meta = tr.getMeta(searchKey) as SearchMeta | MoreMeta | undefined;
            if (meta && 'more' in meta) return drawnMore(state, value, meta.more);
            if (meta) {
              const same = meta.matches === value.matches && !tr.docChanged;
              if (same && isDrawn(value, meta.activeIndex)) return stepped(state, value, meta.activeIndex);
              return searched(state, meta);
            }
            // Matches left to draw hold for the document they were found in; the next search draws them.
            return tr.docChanged ? { ...value, set: value.set.map(tr.mapping, tr.doc), todo: [] } : value;
          },
        },
        props: {
          decorations: (state) => searchKey.getState(state)?.set,
        },
        view: () => {
          let waiting = false;
          let alive = true;
          let size = 4;
          const drawSlice = (view: EditorView) => {
            waiting = false;
            const value = searchKey.getState(view.state);
            if (!alive || view.isDestroyed || !value?.todo.length) return;
            const [from, to] = value.todo[0];
            const t0 = performance.now();
            // A slice holds the matches of `size` top-level blocks: the layout of a block costs
            // the same for one match or many.
            const doc = view.state.doc;
            const blockOf = (i: number) => doc.resolve(value.matches[i].from).index(0);
            const last = blockOf(from) + size;
            let end = from + 1;
            while (end < to && blockOf(end) < last) end++;
            view.dispatch(view.state.tr.setMeta(searchKey, { more: [from, end] } satisfies MoreMeta).setMeta('addToHistory', false));
            // The layout of the highlights drawn belongs to this slice, not to the next frame.
            void view.dom.offsetHeight;
            const took = performance.now() - t0;
            if (took <= highlightFrameMs / 2) size *= 2;
            else if (took > highlightFrameMs) size = Math.max(1, size >> 1);
          };
          return {
            update(view) {
              if (waiting || !searchKey.getState(view.state)?.todo.length) return;
              waiting = true;
              void afterFrame().then(() => drawSlice(view));
            },
            destroy() {
              alive = false;
            },
          };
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
