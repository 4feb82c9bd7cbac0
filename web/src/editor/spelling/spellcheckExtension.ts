import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { spellCheck } from '../../foundation/ipc';
import { blockWordsKnown, mapWord, spellView, wordsOfBlock } from './spellWords';

declare module '@tiptap/core' {
  interface Commands<ReturnType> {
    spellcheck: {
      /** Turns spell-check marks on or off. */
      setSpellCheckEnabled: (enabled: boolean) => ReturnType;
    };
  }
}

/** Verdicts of the page: true = misspelled, false = correct. Shared by every editor of the window. */
export const spellStatusCache = new Map<string, boolean>();

/** The editor views of this page that draw spelling marks. */
const liveViews = new Set<EditorView>();

/** Quiet time after the last change before the words are checked. */
export const spellCheckDelayMs = 300;
/** The longest stretch of word gathering before the page gets a turn (one frame's worth). */
export const spellSliceMs = 8;

export interface SpellcheckState {
  enabled: boolean;
  decorations: DecorationSet;
  /** Counts the events after which a check is due. */
  revision: number;
}

type SpellMeta = { kind: 'enabled'; enabled: boolean } | { kind: 'refresh' } | { kind: 'checked' };

export const spellcheckKey = new PluginKey<SpellcheckState>('lqSpellcheck');

/**
 * The marks of the misspelled words of `doc` known from the cache. Blocks not read yet are left
 * for the next check rather than read here, so a redraw stays short in a large document.
 */
function marksFromCache(doc: EditorState['doc']): DecorationSet {
  const { blocks, back } = spellView(doc);
  const marks: Decoration[] = [];
  for (const { block, start } of blocks) {
    if (!blockWordsKnown(block)) continue;
    for (const w of wordsOfBlock(block)) {
      if (spellStatusCache.get(w.word) !== true) continue;
      const { from, to } = mapWord(w, start, back);
      if (from < to) marks.push(Decoration.inline(from, to, { class: 'lq-misspelled' }));
    }
  }
  return DecorationSet.create(doc, marks);
}

function redrawEveryEditor(): void {
  for (const view of liveViews) view.dispatch(view.state.tr.setMeta(spellcheckKey, { kind: 'refresh' } satisfies SpellMeta));
}

/** Records `word` as correct and redraws every editor of the page (after "Add to Dictionary" or "Ignore"). */
export function markWordCorrect(word: string): void {
  spellStatusCache.set(word, false);
  redrawEveryEditor();
}

/** Forgets every verdict (the spelling language changed) and redraws every editor of the page. */
export function clearSpellCache(): void {
  spellStatusCache.clear();
  redrawEveryEditor();
}

/** The misspelled word whose mark holds `pos`, or null. */
export function misspelledWordAt(state: EditorState, pos: number): { word: string; from: number; to: number } | null {
  const plugin = spellcheckKey.getState(state);
  if (!plugin) return null;
  const hit = plugin.decorations.find(Math.max(0, pos - 1), pos + 1).find((d) => d.from <= pos && pos <= d.to);
  if (!hit) return null;
  return { word: state.doc.textBetween(hit.from, hit.to), from: hit.from, to: hit.to };
}

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Checks the words of the view's document: gathers them in slices of at most about one frame
 * (blocks read before are not read again), asks the host about the words it has no verdict for,
 * then redraws. A document that changes meanwhile ends the pass; the change brings the next one.
 */
async function checkView(view: EditorView, isCurrent: () => boolean): Promise<void> {
  const doc = view.state.doc;
  const { blocks } = spellView(doc);
  const asked = new Set<string>();
  let sliceStart = performance.now();
  for (const { block } of blocks) {
    if (performance.now() - sliceStart > spellSliceMs) {
      await nextTurn();
      if (!isCurrent() || view.state.doc !== doc) return;
      sliceStart = performance.now();
    }
    for (const w of wordsOfBlock(block)) if (!spellStatusCache.has(w.word)) asked.add(w.word);
  }
  if (asked.size) {
    const words = [...asked];
    let wrong: string[];
    try {
      wrong = await spellCheck(words);
    } catch {
      return;
    }
    for (const w of words) spellStatusCache.set(w, false);
    for (const w of wrong) spellStatusCache.set(w, true);
  }
  if (!isCurrent() || view.isDestroyed || !spellcheckKey.getState(view.state)?.enabled) return;
  view.dispatch(view.state.tr.setMeta(spellcheckKey, { kind: 'checked' } satisfies SpellMeta));
}

/** Spell-check marks: misspelled words underlined, checked after a pause in typing. */
export const Spellcheck = Extension.create({
  name: 'spellcheck',

  addCommands() {
    return {
      setSpellCheckEnabled:
        (enabled: boolean) =>
        ({ tr, dispatch }) => {
          if (dispatch) tr.setMeta(spellcheckKey, { kind: 'enabled', enabled } satisfies SpellMeta);
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<SpellcheckState>({
        key: spellcheckKey,
        state: {
          init: () => ({ enabled: false, decorations: DecorationSet.empty, revision: 0 }),
          apply(tr, value, _old, state) {
            const meta = tr.getMeta(spellcheckKey) as SpellMeta | undefined;
            if (meta?.kind === 'enabled') {
              if (meta.enabled === value.enabled) return value;
              if (!meta.enabled) return { enabled: false, decorations: DecorationSet.empty, revision: value.revision };
              return { enabled: true, decorations: marksFromCache(state.doc), revision: value.revision + 1 };
            }
            if (!value.enabled) return value;
            if (meta?.kind === 'refresh') return { ...value, decorations: marksFromCache(state.doc), revision: value.revision + 1 };
            if (meta?.kind === 'checked') return { ...value, decorations: marksFromCache(state.doc) };
            if (tr.docChanged) return { ...value, decorations: value.decorations.map(tr.mapping, tr.doc), revision: value.revision + 1 };
            return value;
          },
        },
        props: {
          decorations: (state) => spellcheckKey.getState(state)?.decorations,
        },
        view(editorView) {
          let timer: ReturnType<typeof setTimeout> | null = null;
          let generation = 0;
          let alive = true;
          const schedule = () => {
            if (!spellcheckKey.getState(editorView.state)?.enabled) return;
            if (timer) clearTimeout(timer);
            timer = setTimeout(() => {
              timer = null;
              const mine = ++generation;
              void checkView(editorView, () => alive && mine === generation);
            }, spellCheckDelayMs);
          };
          liveViews.add(editorView);
          schedule();
          return {
            update(view, prevState) {
              if (spellcheckKey.getState(view.state)?.revision !== spellcheckKey.getState(prevState)?.revision) schedule();
            },
            destroy() {
              alive = false;
              liveViews.delete(editorView);
              if (timer) clearTimeout(timer);
            },
          };
        },
      }),
    ];
  },
});
