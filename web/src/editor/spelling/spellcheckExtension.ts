import { Extension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { spellCheck } from '../../foundation/ipc';
import { afterFrame } from '../base/afterPaintWhenIdle';
import { changedRanges } from '../base/changedRanges';
import { blocksInDrawOrder, blocksOnScreen } from './drawOrder';
import { blockRange, blockWordsKnown, mapWord, spellView, wordsOfBlock, type SpellBlock } from './spellWords';
import type { Mappable } from '@tiptap/pm/transform';
import { rangeDecorations } from '../decorations/decorationSets';
import type { SpellWord } from './tokenizeSpellWords';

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
/** The longest stretch of gathering words or drawing marks before the page gets a turn (about half a frame). */
export const spellSliceMs = 8;
/**
 * The longest a transaction drawing marks should take with the layout it causes: one frame. At
 * 1 MB the view's walk and layout take most of that whatever the transaction draws.
 */
const drawFrameMs = 16;

export interface SpellcheckState {
  enabled: boolean;
  decorations: DecorationSet;
  /** Counts the events after which a check is due. */
  revision: number;
  /**
   * Blocks (of the marker-free document) whose marks are drawn with a verdict for each of their
   * words. A block an edit touched is a new node and so is missing here: a check draws it again.
   */
  drawn: WeakSet<PMNode>;
}

/** Marks drawn by a check: the blocks' ranges in the live document lose their marks, and `words` are marked. */
interface CheckedMeta {
  kind: 'checked';
  ranges: { from: number; to: number }[];
  blocks: PMNode[];
  words: SpellWord[];
}

type SpellMeta = { kind: 'enabled'; enabled: boolean } | { kind: 'refresh' } | CheckedMeta;

export const spellcheckKey = new PluginKey<SpellcheckState>('lqSpellcheck');

/** Whether every word of `block` has a verdict. */
const blockChecked = (block: PMNode) => wordsOfBlock(block).every((w) => spellStatusCache.has(w.word));

/** Adds the misspelled words of one block to `words`, as positions of the live document. */
function blockMisspellings({ block, start }: SpellBlock, back: Mappable | null, words: SpellWord[]): void {
  for (const w of wordsOfBlock(block)) {
    if (spellStatusCache.get(w.word) !== true) continue;
    const mapped = mapWord(w, start, back);
    if (mapped.from < mapped.to) words.push(mapped);
  }
}

const mark = (from: number, to: number) => Decoration.inline(from, to, { class: 'lq-misspelled' });

/**
 * The marks of the misspelled words of `doc` known from the cache, with the blocks they fully
 * cover. Blocks not read yet are left for the next check rather than read here, so a redraw
 * stays short in a large document.
 */
function marksFromCache(doc: EditorState['doc']): Pick<SpellcheckState, 'decorations' | 'drawn'> {
  const { blocks, back } = spellView(doc);
  const words: SpellWord[] = [];
  const drawn = new WeakSet<PMNode>();
  for (const b of blocks) {
    if (!blockWordsKnown(b.block)) continue;
    blockMisspellings(b, back, words);
    if (blockChecked(b.block)) drawn.add(b.block);
  }
  return { decorations: rangeDecorations(doc, words, (_w, from, to) => mark(from, to)), drawn };
}

/** The plugin state after a check drew the marks of some blocks. */
function applyChecked(value: SpellcheckState, meta: CheckedMeta, doc: PMNode): SpellcheckState {
  if (!meta.ranges.length) return value;
  const old = meta.ranges.flatMap((r) => value.decorations.find(r.from, r.to));
  for (const block of meta.blocks) value.drawn.add(block);
  return { ...value, decorations: value.decorations.remove(old).add(doc, meta.words.map((w) => mark(w.from, w.to))) };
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
 * How long building one drawing transaction may take: half of `spellSliceMs`, or as long as the
 * view's walk that follows it (`walkMs`) when that is longer, so building adds at most as much again.
 */
const buildMs = (walkMs: number) => (walkMs > slowWalkMs && walkMs !== Infinity ? walkMs : spellSliceMs / 2);

/**
 * A view whose walk over the document takes longer than this (a very long document) gets the marks
 * left to draw at once: frames cannot be kept short by drawing less there. Below it, drawing block
 * by block keeps each frame to about the walk.
 */
const slowWalkMs = 4 * drawFrameMs;

/**
 * Draws the marks of `blocks` (of the marker-free view of `doc`, while the view shows it): those on
 * screen in one transaction at once, then the rest nearest first, one transaction a frame, each
 * sized so that drawing it (the view lays out every block whose marks change) takes at most about
 * a frame, building it at most half of `spellSliceMs` (see `buildMs` for a very long document). Blocks scrolled into view meanwhile go first in the next one; blocks
 * whose marks stay as they are cost nothing to draw and ride along. Answers false when the pass
 * must end.
 */
async function drawBlocks(
  view: EditorView,
  doc: PMNode,
  blocks: SpellBlock[],
  back: Mappable | null,
  isCurrent: () => boolean,
): Promise<boolean> {
  const { ordered, onScreen } = blocksInDrawOrder(view, blocks, back);
  const done = new Set<SpellBlock>();
  let next = 0;
  let size = 1;
  /** The shortest a drawing transaction took: about what the view's walk over the document costs. */
  let walkMs = Infinity;
  for (let first = true; first || done.size < ordered.length; first = false) {
    if (!first) await afterFrame();
    const plugin = spellcheckKey.getState(view.state);
    if (!isCurrent() || view.isDestroyed || view.state.doc !== doc || !plugin?.enabled) return false;
    const t0 = performance.now();
    const meta: CheckedMeta = { kind: 'checked', ranges: [], blocks: [], words: [] };
    let changing = 0;
    const take = (b: SpellBlock) => {
      done.add(b);
      const range = blockRange(b, back);
      const had = meta.words.length;
      blockMisspellings(b, back, meta.words);
      if (meta.words.length > had || plugin.decorations.find(range.from, range.to).length) changing++;
      meta.ranges.push(range);
      meta.blocks.push(b.block);
    };
    const shown = first ? ordered.slice(0, onScreen) : blocksOnScreen(view, blocks, back);
    for (const b of shown) if (!done.has(b)) take(b);
    for (; next < ordered.length && !first; next++) {
      if (done.has(ordered[next])) continue;
      if (meta.blocks.length && (changing >= size || performance.now() - t0 > buildMs(walkMs))) break;
      take(ordered[next]);
    }
    if (changing) {
      view.dispatch(view.state.tr.setMeta(spellcheckKey, meta));
      // The layout of the blocks drawn belongs to this slice, not to the next frame.
      void view.dom.offsetHeight;
    } else {
      // Blocks with no mark before or after (a pause after typing correct words): drawing them
      // would change nothing on screen, and a transaction would cost the view a walk over the
      // whole document. They only count as drawn.
      for (const block of meta.blocks) plugin.drawn.add(block);
    }
    // Each transaction costs the view a walk over the whole document and a layout whatever it
    // draws, so a slice grows while it stays short and halves when it ran long. Where the walk
    // alone takes several frames (a very long document), drawing less cannot keep a frame short
    // and drawing block by block would only repeat the walk: the rest goes in at once.
    if (!changing) continue;
    const took = performance.now() - t0;
    walkMs = Math.min(walkMs, took);
    if (walkMs > slowWalkMs) size = Infinity;
    else if (took <= drawFrameMs / 2) size *= 2;
    else if (took <= drawFrameMs) size += 1;
    else size = Math.max(1, size >> 1);
  }
  return true;
}

/** The words of `block` without a verdict, added to `asked`; answers whether there were any. */
function uncheckedWords(block: PMNode, asked: Set<string>): boolean {
  let unchecked = false;
  for (const w of wordsOfBlock(block)) {
    if (spellStatusCache.has(w.word)) continue;
    asked.add(w.word);
    unchecked = true;
  }
  return unchecked;
}

/** Asks the host about `asked` and records the verdicts; answers false when the call failed. */
async function askHost(asked: Set<string>): Promise<boolean> {
  if (!asked.size) return true;
  const words = [...asked];
  let wrong: string[];
  try {
    wrong = await spellCheck(words);
  } catch {
    return false;
  }
  for (const w of words) spellStatusCache.set(w, false);
  for (const w of wrong) spellStatusCache.set(w, true);
  return true;
}

/**
 * Checks the words of the view's document. When the document runs past the screen, the blocks
 * on screen are checked and drawn first. Then the words are gathered in slices of about half a
 * frame (blocks read before are not read again), the host is asked about the words it has no
 * verdict for, and the marks of the blocks that need it (those an edit touched, or with a word
 * that had no verdict) are drawn, also in slices. A document that changes meanwhile ends the
 * pass; the change brings the next one.
 */
async function checkView(view: EditorView, isCurrent: () => boolean): Promise<void> {
  const doc = view.state.doc;
  const { blocks, back } = spellView(doc);
  const needsDrawing = (b: SpellBlock, asked: Set<string>) =>
    uncheckedWords(b.block, asked) || !spellcheckKey.getState(view.state)?.drawn.has(b.block);
  const shown = blocksOnScreen(view, blocks, back);
  if (shown.length && shown.length < blocks.length) {
    const asked = new Set<string>();
    const first = shown.filter((b) => needsDrawing(b, asked));
    if (first.length) {
      if (!(await askHost(asked))) return;
      if (!(await drawBlocks(view, doc, first, back, isCurrent))) return;
    }
  }
  const asked = new Set<string>();
  const toDraw: SpellBlock[] = [];
  let sliceStart = performance.now();
  for (const b of blocks) {
    if (performance.now() - sliceStart > spellSliceMs) {
      await nextTurn();
      if (!isCurrent() || view.state.doc !== doc) return;
      sliceStart = performance.now();
    }
    if (needsDrawing(b, asked)) toDraw.push(b);
  }
  if (!(await askHost(asked))) return;
  await drawBlocks(view, doc, toDraw, back, isCurrent);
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
          init: () => ({ enabled: false, decorations: DecorationSet.empty, revision: 0, drawn: new WeakSet() }),
          apply(tr, value, _old, state) {
            const meta = tr.getMeta(spellcheckKey) as SpellMeta | undefined;
            if (meta?.kind === 'enabled') {
              if (meta.enabled === value.enabled) return value;
              if (!meta.enabled) return { enabled: false, decorations: DecorationSet.empty, revision: value.revision, drawn: new WeakSet() };
              return { enabled: true, ...marksFromCache(state.doc), revision: value.revision + 1 };
            }
            if (!value.enabled) return value;
            if (meta?.kind === 'refresh') return { ...value, ...marksFromCache(state.doc), revision: value.revision + 1 };
            if (meta?.kind === 'checked') return applyChecked(value, meta, state.doc);
            if (tr.docChanged) {
              // Blocks a change put in place lost their marks, though they may be blocks drawn
              // before (an undo puts back the very blocks it took out): they are drawn again.
              for (const [from, to] of changedRanges(tr)) {
                tr.doc.nodesBetween(from, to, (node) => {
                  if (node.isTextblock) value.drawn.delete(node);
                  return !node.isTextblock;
                });
              }
              return { ...value, decorations: value.decorations.map(tr.mapping, tr.doc), revision: value.revision + 1 };
            }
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
