// Code highlighting as decorations over the code text: each token run carries its token classes.
// A block whose language is registered is tokenised with that grammar, any other by automatic
// detection among the registered grammars; an empty registry tokenises nothing.
//
// Built for large documents: the decorations are kept per top-level block and put together
// without the library's builder (which compares every decoration with every top-level block and
// takes seconds once a document holds thousands of code blocks). Nothing is tokenised while the
// view is built: once the first frame was painted and the grammars are loaded, the blocks on
// screen are highlighted first and the rest in slices while the page is idle. An edit tokenises
// again only the top-level blocks it touched.
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import type { createLowlight } from 'lowlight';
import { afterPaint, whenIdle } from '../base/afterPaintWhenIdle';
import { changedRanges, forTopLevelBlocksBetween } from '../base/changedRanges';
import { partsOf, setFromChildren } from '../libraryInternals/decorationSetParts';

type Lowlight = ReturnType<typeof createLowlight>;

interface TokenNode {
  type: string;
  value?: string;
  properties?: { className?: unknown };
  children?: TokenNode[];
}

export const codeHighlightKey = new PluginKey<HighlightState>('lqCodeHighlight');

/** The text runs of a token tree with the classes of the tokens around them. */
function tokenRuns(nodes: TokenNode[], classes: string[], out: { length: number; classes: string[] }[]): void {
  for (const node of nodes) {
    if (node.children) {
      const own = node.properties?.className;
      tokenRuns(node.children, Array.isArray(own) ? [...classes, ...own.map(String)] : classes, out);
    } else if (node.type === 'text' && node.value) {
      out.push({ length: node.value.length, classes });
    }
  }
}

/** The decorations of one code block whose text starts at `start`. */
export function highlightCodeBlock(lowlight: Lowlight, block: ProseMirrorNode, start: number): Decoration[] {
  const text = block.textContent;
  if (!text) return [];
  const language = block.attrs.language as string | null | undefined;
  const tree = language && lowlight.registered(language) ? lowlight.highlight(language, text) : lowlight.highlightAuto(text);
  const runs: { length: number; classes: string[] }[] = [];
  tokenRuns(tree.children as TokenNode[], [], runs);
  const found: Decoration[] = [];
  let from = start;
  for (const run of runs) {
    if (run.classes.length) found.push(Decoration.inline(from, from + run.length, { class: run.classes.join(' ') }));
    from += run.length;
  }
  return found;
}

/** The decorations of the code blocks inside `node`, at positions relative to its content. */
function decorationsInside(node: ProseMirrorNode, typeName: string, lowlight: Lowlight): Decoration[] {
  if (node.type.name === typeName) return highlightCodeBlock(lowlight, node, 0);
  const found: Decoration[] = [];
  node.descendants((child, pos) => {
    if (child.type.name !== typeName) return true;
    found.push(...highlightCodeBlock(lowlight, child, pos + 1));
    return false;
  });
  return found;
}


/** Whether a top-level block can hold code blocks. */
const mayHoldCode = (child: ProseMirrorNode, typeName: string) =>
  !(child.isLeaf || (child.type.name !== typeName && child.isTextblock));

/** Every code block of `doc` tokenised. */
export function buildCodeHighlights(doc: ProseMirrorNode, typeName: string, lowlight: Lowlight): DecorationSet {
  const children: (number | DecorationSet)[] = [];
  doc.forEach((child, offset) => {
    if (!mayHoldCode(child, typeName)) return;
    const found = decorationsInside(child, typeName, lowlight);
    if (found.length) children.push(offset, offset + child.nodeSize, DecorationSet.create(child, found));
  });
  return setFromChildren(children);
}

/** A top-level block at its offset with the decorations of its code blocks. */
type Highlighted = [offset: number, block: ProseMirrorNode, found: Decoration[]];

const highlighted = (offset: number, block: ProseMirrorNode, typeName: string, lowlight: Lowlight): Highlighted => [
  offset,
  block,
  mayHoldCode(block, typeName) ? decorationsInside(block, typeName, lowlight) : [],
];

/** `set` with the subsets of the top-level blocks in `blocks` (in document order) replaced; the others kept. */
function withBlocks(set: DecorationSet, blocks: Highlighted[]): DecorationSet {
  if (!blocks.length) return set;
  const { local, children } = partsOf(set);
  const next: (number | DecorationSet)[] = [];
  let i = 0;
  for (const [offset, node, found] of blocks) {
    const end = offset + node.nodeSize;
    for (; i < children.length && (children[i + 1] as number) <= offset; i += 3) next.push(children[i], children[i + 1], children[i + 2]);
    while (i < children.length && (children[i] as number) < end) i += 3;
    if (found.length) next.push(offset, end, DecorationSet.create(node, found));
  }
  for (; i < children.length; i++) next.push(children[i]);
  return setFromChildren(next, local);
}

interface HighlightState {
  set: DecorationSet;
  /** The top-level blocks whose highlighting is in the set. */
  done: WeakSet<ProseMirrorNode>;
  /** Counts the changes that left blocks to the idle slices; 0: none left since the last pass. */
  behind: number;
}

/** An edit that touches more top-level blocks than this (a document set anew) leaves them to the idle slices. */
const mostBlocksAtOnce = 64;

/** The top-level blocks that the ranges touch, in document order, each once. */
function touchedBlocks(doc: ProseMirrorNode, ranges: [number, number][]): [number, ProseMirrorNode][] {
  const found = new Map<number, ProseMirrorNode>();
  for (const [from, to] of ranges) {
    forTopLevelBlocksBetween(doc, Math.max(0, from - 1), Math.min(doc.content.size, to + 1), (node, pos) => found.set(pos, node));
  }
  return [...found].sort((a, b) => a[0] - b[0]);
}

const sliceMeta = 'lqCodeHighlightSlice';
/** Set by the slices when a pass found nothing left: the `behind` count the pass was started for. */
const caughtUpMeta = 'lqCodeHighlightCaughtUp';

let changesLeft = 0;

function apply(tr: Transaction, state: HighlightState, typeName: string, lowlight: Lowlight, ready: boolean): HighlightState {
  const slice = tr.getMeta(sliceMeta) as Highlighted[] | undefined;
  const caughtUp = tr.getMeta(caughtUpMeta) as number | undefined;
  let { set, behind } = state;
  const { done } = state;
  if (caughtUp !== undefined && caughtUp === behind) behind = 0;
  if (slice) {
    for (const [, node] of slice) done.add(node);
    set = withBlocks(set, slice);
  }
  if (!tr.docChanged) return set === state.set && behind === state.behind ? state : { set, done, behind };
  set = set.map(tr.mapping, tr.doc);
  const touched = ready ? touchedBlocks(tr.doc, changedRanges(tr)) : [];
  if (!ready || touched.length > mostBlocksAtOnce) return { set, done, behind: ++changesLeft };
  const found = touched.map(([offset, node]) => highlighted(offset, node, typeName, lowlight));
  for (const [, node] of found) done.add(node);
  return { set: withBlocks(set, found), done, behind };
}

/** The index of the first top-level block on screen, or 0 when that cannot be told. */
function firstBlockOnScreen(view: EditorView): number {
  try {
    const box = view.dom.getBoundingClientRect();
    const found = view.posAtCoords({ left: box.left + box.width / 2, top: Math.max(box.top, 0) + 1 });
    return found ? Math.max(0, view.state.doc.resolve(found.pos).index(0) - 1) : 0;
  } catch {
    return 0;
  }
}

/** Milliseconds of tokenising per slice while the page is idle. */
const sliceBudgetMs = 12;
/**
 * The most transactions a pass draws its highlighting in after the first (the blocks on screen):
 * each costs the view a walk over the whole document, a tenth of a second and more at 1 MB.
 */
const maxDrawSlices = 8;

/**
 * Highlights the blocks not yet done, from the first one on screen to the end and then from the
 * start, a slice at a time. The first slice is drawn at once; later ones gather their blocks until
 * they cover a `maxDrawSlices`th of the document, so a pass takes few transactions.
 */
function highlightInSlices(
  view: EditorView,
  done: () => WeakSet<ProseMirrorNode>,
  typeName: string,
  lowlight: Lowlight,
  behind: number,
): () => void {
  let index = firstBlockOnScreen(view);
  let sinceWork = 0;
  let cancel = () => {};
  let drawn = 0;
  // Tokenised but not drawn yet: valid for `pendingDoc` only.
  let pending: Highlighted[] = [];
  let pendingDoc: ProseMirrorNode | null = null;
  let queued = new WeakSet<ProseMirrorNode>();
  let scanned = 0;
  const step = () => {
    const doc = view.state.doc;
    if (pendingDoc !== doc) {
      pending = [];
      queued = new WeakSet();
      scanned = 0;
      pendingDoc = doc;
    }
    const count = doc.childCount;
    const seen = done();
    const started = performance.now();
    const slice = pending;
    const sliceStart = slice.length;
    if (index >= count) index = 0;
    let offset = 0;
    for (let i = 0; i < index; i++) offset += doc.child(i).nodeSize;
    while (sinceWork < count && performance.now() - started < sliceBudgetMs) {
      const node = doc.child(index);
      scanned++;
      if (seen.has(node) || queued.has(node)) sinceWork++;
      else {
        sinceWork = 0;
        const block = highlighted(offset, node, typeName, lowlight);
        // A block without code needs no transaction: nothing of it is in the set.
        if (block[2].length) {
          slice.push(block);
          queued.add(node);
        } else seen.add(node);
      }
      offset += node.nodeSize;
      if (++index >= count) {
        index = 0;
        offset = 0;
        // The pieces of one slice stay in document order.
        if (slice.length > sliceStart) break;
      }
    }
    const finished = sinceWork >= count;
    const due = drawn === 0 || finished || scanned >= Math.ceil(count / maxDrawSlices);
    if ((slice.length && due) || finished) {
      const tr = view.state.tr.setMeta('addToHistory', false);
      if (slice.length) tr.setMeta(sliceMeta, [...slice].sort((a, b) => a[0] - b[0]));
      if (finished) tr.setMeta(caughtUpMeta, behind);
      pending = [];
      scanned = 0;
      drawn++;
      view.dispatch(tr);
    }
    if (!finished) cancel = whenIdle(step, 500);
  };
  step();
  return () => cancel();
}

/**
 * Highlighting of the blocks of type `typeName` with the grammars of `lowlight`; `load` fetches
 * the grammars into it (none: the registry is used as it is).
 */
export function codeHighlightPlugin(
  typeName: string,
  lowlight: Lowlight,
  load: (() => Promise<unknown>) | null = null,
): Plugin<HighlightState> {
  // The normalising editor's registry is empty and loads nothing: no work at all.
  const ready = () => lowlight.listLanguages().length > 0;
  return new Plugin<HighlightState>({
    key: codeHighlightKey,
    state: {
      init: () => ({ set: DecorationSet.empty, done: new WeakSet(), behind: ++changesLeft }),
      apply: (tr, state) => apply(tr, state, typeName, lowlight, ready()),
    },
    props: {
      decorations: (state) => codeHighlightKey.getState(state)?.set,
    },
    view(view) {
      if (!load && !ready()) return {};
      let stopped = false;
      let loaded = false;
      // The `behind` count the running pass was started for; null: none runs.
      let passFor: number | null = null;
      let stopSlices = () => {};
      const startPass = () => {
        const { behind } = codeHighlightKey.getState(view.state)!;
        if (stopped || !loaded || !behind || behind === passFor) return;
        stopSlices();
        passFor = behind;
        stopSlices = highlightInSlices(view, () => codeHighlightKey.getState(view.state)!.done, typeName, lowlight, behind);
      };
      const stopPaint = afterPaint(() => {
        void (load?.() ?? Promise.resolve()).then(() => {
          loaded = ready();
          startPass();
        });
      });
      let queued = false;
      return {
        // A change that left blocks to the slices starts a new pass from the screen once painted.
        update: () => {
          if (queued || !loaded) return;
          queued = true;
          afterPaint(() => {
            queued = false;
            startPass();
          });
        },
        destroy() {
          stopped = true;
          stopPaint();
          stopSlices();
        },
      };
    },
  });
}
