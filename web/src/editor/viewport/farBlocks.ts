// A long document laid out only near the screen.
//
// Every top-level block of a long document is in the editor's DOM, but only those near the
// screen take part in layout: the others are not displayed (no boxes, so appending the rest of
// the document, typing, drawing a frame and closing cost what is near the screen, not the whole
// document). Padding above and below the blocks shown stands for the heights of the blocks left
// out: measured once a block has been shown, estimated from its text before.
//
// What is shown:
// - the screen range: the blocks from a margin above the screen to a margin below it, following
//   scrolling (a frame after each scroll), and following the caret when the editor scrolls it into
//   view (arrow keys, typing, find, undo, Ctrl+End); the range is marked straight on the blocks'
//   elements, outside the editor's change tracking;
// - the blocks holding the selection's two ends (node decorations), so the page's own selection
//   always has both ends in laid-out text, whatever lies between them. Outside the screen range
//   such a block is placed out of the flow where its heights put it (`--lq-far-top`), so scrolling
//   to the caret, or dragging the scroll bar past it, finds it at its own place in the document,
//   not next to the screen range.
//
// Behaviour over blocks not shown, which are still wholly in the editor's document:
// - a selection may span them (Select All, Shift+click, Shift+Ctrl+End): the editor's own state
//   holds the whole range, so copying, cutting, deleting and typing over it act on all of it; the
//   page highlights only what is laid out.
// - find and replace, spelling, counts, code colours and the Markdown work on the document, not
//   on the page; a match or a misspelled word far away gets its decoration all the same, drawn
//   once its block is laid out; going to a match selects it, which lays its block out where it
//   belongs, and find scrolls there (revealSelection.ts), which brings the blocks around it in.
// - arrow keys move the caret through laid-out text; the screen range keeps a margin of blocks
//   around the caret, so the next line is always laid out.
// - the document's first and last blocks are always laid out (out of the flow, unseen when far):
//   the page looks for the ends of the editable text at every key and selection change, stepping
//   through every character of blocks not laid out until it meets laid-out text (seconds a key).
// - Ctrl+Home and Ctrl+End (with Shift too) go to the document's start and end, not to the first
//   or last block laid out.
// - the scroll bar spans the whole document by the heights known; dragging it far shows the
//   blocks there a frame later, and when their measured heights differ from the estimates the
//   text on screen is kept in place.
import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, Selection, TextSelection, type EditorState } from '@tiptap/pm/state';
import { redrawChangedBlocksOnly } from '../libraryInternals/insertedBlocks';
import { outsideDomObserver, scrollRequests, topLevelBlockViews } from '../libraryInternals/viewInternals';
import { completeLoading } from '../markdown/markdownExtension';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { scrollerOf } from './revealSelection';

/** The class of the editor element whose far blocks are not laid out. */
export const FAR_BLOCKS_CLASS = 'lq-far-blocks';
/** The class of a block of the screen range. */
export const NEAR_CLASS = 'lq-near';
/**
 * The class of the document's first and last blocks while far: laid out, out of the flow and
 * unseen. The page looks for the ends of the editable text at every edit and selection change,
 * stepping through every character until it meets laid-out text: from the laid-out ends it is
 * there at once.
 */
export const EDGE_CLASS = 'lq-far-edge';
/** The class of a block holding an end of the selection. */
export const SELECTION_END_CLASS = 'lq-selection-end';
/** The property giving a selection end outside the screen range its place from the top of the editor. */
export const FAR_TOP_PROPERTY = '--lq-far-top';

/** Pixels above and below the screen that are laid out too. */
const marginPx = 1200;
/** How long the range stays around a caret that jumped far (ms), while the screen scrolls to it. */
const pinMs = 600;
/** Blocks kept laid out on either side of the caret. */
const caretMarginBlocks = 12;

/** Heights of blocks seen laid out; the others are estimated (and the estimates kept). */
const measured = new WeakMap<ProseMirrorNode, number>();
const estimated = new WeakMap<ProseMirrorNode, number>();

const lineHeightPx = 27;
const charsPerLine = 90;

/** A block's height: measured, or estimated from its text. */
export function blockHeight(node: ProseMirrorNode): number {
  const seen = measured.get(node) ?? estimated.get(node);
  if (seen !== undefined) return seen;
  const guess = estimate(node);
  estimated.set(node, guess);
  return guess;
}

function estimate(node: ProseMirrorNode): number {
  const name = node.type.name;
  if (name === 'codeBlock' || name === 'frontmatter' || name === 'rawHtmlBlock' || name === 'linkDefinition') return (node.textContent.split('\n').length + 1) * 22 + 30;
  if (node.isTextblock) {
    const lines = Math.max(1, Math.ceil(node.content.size / charsPerLine));
    return name === 'heading' ? lines * 40 + 40 : lines * lineHeightPx + 14;
  }
  if (node.isLeaf) return 40;
  let h = 14;
  node.forEach((child) => (h += estimate(child) * (child.isTextblock ? 0.9 : 1)));
  return h;
}

const endsKey = new PluginKey<{ ends: number[]; set: DecorationSet }>('lqSelectionEnds');

/** The starts of the top-level blocks at the selection's ends (both sides of an end between blocks). */
function endBlocks(state: EditorState): number[] {
  const { doc } = state;
  const starts = new Set<number>();
  for (const $pos of [state.selection.$anchor, state.selection.$head]) {
    if ($pos.depth > 0) {
      starts.add($pos.before(1));
      continue;
    }
    const index = $pos.index(0);
    if (index < doc.childCount) starts.add($pos.pos);
    if (index > 0) starts.add($pos.pos - doc.child(index - 1).nodeSize);
  }
  return [...starts].sort((a, b) => a - b);
}

/** Node decorations marking the top-level blocks of the selection's two ends. */
function selectionEnds(state: EditorState): { ends: number[]; set: DecorationSet } {
  const ends = endBlocks(state);
  const decos: Decoration[] = [];
  for (const start of ends) {
    const node = state.doc.nodeAt(start);
    if (node) decos.push(Decoration.node(start, start + node.nodeSize, { class: SELECTION_END_CLASS }));
  }
  return { ends, set: decos.length ? DecorationSet.create(state.doc, decos) : DecorationSet.empty };
}

const sameEnds = (a: number[], b: number[]) => a.length === b.length && a.every((x, i) => x === b[i]);

/** The elements of the top-level blocks `from` to `to` (exclusive), in document order (widgets left out). */
function blockElements(view: EditorView, from: number, to: number): HTMLElement[] {
  const children = topLevelBlockViews(view);
  const out: HTMLElement[] = [];
  if (children.length === view.state.doc.childCount) {
    for (let i = from; i < to && i < children.length; i++) {
      const { dom } = children[i];
      if (dom instanceof HTMLElement) out.push(dom);
    }
    return out;
  }
  let index = 0;
  for (const desc of children) {
    if (!desc.node) continue;
    if (index >= from && index < to && desc.dom instanceof HTMLElement) out.push(desc.dom);
    if (++index >= to) break;
  }
  return out;
}

/** The screen range of one editor view and the elements marked for it. */
class ScreenRange {
  from = 0;
  to = 0;
  private marked: HTMLElement[] = [];
  private edges: HTMLElement[] = [];
  private scroller: HTMLElement | null = null;
  private queued = false;
  private paddingQueued = false;
  /** Until then the range stays around the caret it jumped to, whatever scrolling happens meanwhile. */
  private pinnedUntil = 0;
  private destroyed = false;
  private readonly onScroll = () => {
    if (this.queued) return;
    this.queued = true;
    requestAnimationFrame(() => {
      this.queued = false;
      if (!this.destroyed) this.follow();
    });
  };

  constructor(private readonly view: EditorView) {
    view.dom.classList.add(FAR_BLOCKS_CLASS);
    // The first screen: blocks from the start until their estimates fill it and the margin.
    this.to = this.countFrom(0, window.innerHeight + marginPx);
    this.apply();
    this.listen();
  }

  /** Follows the scrolling element around the editor once the editor is in the page. */
  private listen(): void {
    if (this.destroyed) return;
    if (!this.view.dom.isConnected) {
      requestAnimationFrame(() => this.listen());
      return;
    }
    this.scroller = scrollerOf(this.view.dom);
    this.scroller.addEventListener('scroll', this.onScroll, { passive: true });
  }

  /** After each update of the view: the range stays on the document and around a caret scrolled to. */
  update(prev: EditorState): void {
    const { state } = this.view;
    const count = state.doc.childCount;
    const fromBefore = this.from;
    const toBefore = this.to;
    let changed = state.doc !== prev.doc;
    if (this.to > count) {
      this.to = count;
      changed = true;
    }
    if (this.from >= this.to) {
      this.from = Math.max(0, this.to - 1);
      changed = true;
    }
    // A selection end in another block: placed where it belongs.
    if (endsKey.getState(state) !== endsKey.getState(prev)) changed = true;
    if (!state.selection.eq(prev.selection) || state.doc !== prev.doc) {
      const head = Math.min(count - 1, state.selection.$head.index(0));
      const jumped = head < this.from - caretMarginBlocks || head >= this.to + caretMarginBlocks;
      // A caret set far away without scrolling to it (a find match) stays where it is: its block
      // is laid out as a selection end, and the screen stays as it was.
      const scrolled = scrollRequests(state) > scrollRequests(prev);
      if ((head < this.from + caretMarginBlocks || head >= this.to - caretMarginBlocks) && (scrolled || !jumped)) {
        if (jumped) {
          // Far away (Ctrl+End, find, undo): the range around the caret, and the caret on screen
          // (the editor scrolls to it after this; the page's own moves do not).
          this.from = Math.max(0, head - caretMarginBlocks * 2);
          this.to = Math.min(count, head + caretMarginBlocks * 4);
          this.pinnedUntil = performance.now() + pinMs;
          requestAnimationFrame(() => requestAnimationFrame(() => this.showCaret(2)));
        } else {
          this.from = Math.max(0, Math.min(this.from, head - caretMarginBlocks * 2));
          this.to = Math.min(count, Math.max(this.to, head + caretMarginBlocks * 2));
        }
        changed = true;
      }
    }
    if (changed) this.apply(state.doc === prev.doc || this.from !== fromBefore || this.to !== toBefore);
  }

  /**
   * Marks the range's elements and sets the padding that stands for the blocks left out: at once
   * when the range moved, else (an edit, a slice read in) once a frame, as summing the heights
   * walks the whole document.
   */
  private apply(moved = true): void {
    const { view } = this;
    const next = blockElements(view, this.from, this.to);
    const count = view.state.doc.childCount;
    const edges = count ? [...blockElements(view, 0, 1), ...(count > 1 ? blockElements(view, count - 1, count) : [])] : [];
    outsideDomObserver(view, () => {
      const keep = new Set(next);
      for (const el of this.marked) if (!keep.has(el)) el.classList.remove(NEAR_CLASS);
      for (const el of next) if (!el.classList.contains(NEAR_CLASS)) el.classList.add(NEAR_CLASS);
      const edge = new Set(edges);
      for (const el of this.edges) if (!edge.has(el)) el.classList.remove(EDGE_CLASS);
      for (const el of edges) if (!el.classList.contains(EDGE_CLASS)) el.classList.add(EDGE_CLASS);
    });
    this.marked = next;
    this.edges = edges;
    if (moved) this.setPadding();
    else if (!this.paddingQueued) {
      this.paddingQueued = true;
      requestAnimationFrame(() => {
        this.paddingQueued = false;
        if (!this.destroyed) this.setPadding();
      });
    }
  }

  private setPadding(): void {
    const { view } = this;
    const ends = new Set(endsKey.getState(view.state)?.ends ?? []);
    let above = 0;
    let below = 0;
    let y = 0;
    const placed: [number, number][] = [];
    view.state.doc.forEach((node, offset, index) => {
      const h = blockHeight(node);
      if ((index < this.from || index >= this.to) && ends.has(offset)) placed.push([index, y]);
      if (index < this.from) above += h;
      else if (index >= this.to) below += h;
      y += h;
    });
    outsideDomObserver(view, () => {
      // The padding itself, not a custom property: a custom property is inherited, and changing
      // one restyles every block of the document (each slice read in changes the padding).
      view.dom.style.paddingTop = `${Math.round(above)}px`;
      view.dom.style.paddingBottom = `${Math.round(below)}px`;
      for (const [index, top] of placed) blockElements(view, index, index + 1)[0]?.style.setProperty(FAR_TOP_PROPERTY, `${Math.round(top)}px`);
    });
  }

  /** How many blocks from `index` on fill `px` by their heights. */
  private countFrom(index: number, px: number): number {
    const doc = this.view.state.doc;
    let y = 0;
    let i = index;
    while (i < doc.childCount && y < px) y += blockHeight(doc.child(i++));
    return Math.max(i, Math.min(doc.childCount, index + 1));
  }

  /** Records the laid-out heights of the blocks in the range. */
  private measure(): void {
    const doc = this.view.state.doc;
    const els = this.marked;
    for (let k = 0; k < els.length; k++) {
      const index = this.from + k;
      if (index >= doc.childCount) break;
      const top = els[k].getBoundingClientRect().top;
      const next = els[k + 1];
      const height = next ? next.getBoundingClientRect().top - top : els[k].getBoundingClientRect().height + 16;
      if (height > 0) measured.set(doc.child(index), height);
    }
  }

  /** Moves the range to the screen when what is laid out no longer covers it with half the margin. */
  follow(): void {
    const { view } = this;
    const scroller = this.scroller;
    if (!scroller || !view.dom.isConnected) return;
    if (performance.now() < this.pinnedUntil) {
      // The caret just jumped: the scrolling to it is still under way.
      requestAnimationFrame(() => this.onScroll());
      return;
    }
    const doc = view.state.doc;
    const box = view.dom.getBoundingClientRect();
    const frame = scroller.getBoundingClientRect();
    const screenTop = frame.top - box.top;
    const screenBottom = screenTop + frame.height;
    const first = this.marked[0];
    const last = this.marked[this.marked.length - 1];
    const laidTop = first ? first.getBoundingClientRect().top - box.top : 0;
    const laidBottom = last ? last.getBoundingClientRect().bottom - box.top : 0;
    const coversTop = this.from === 0 || laidTop <= screenTop - marginPx / 2;
    const coversBottom = this.to >= doc.childCount || laidBottom >= screenBottom + marginPx / 2;
    if (coversTop && coversBottom) return;
    this.measure();
    // A block on screen that stays: kept where it is on screen.
    const anchorAt = this.marked.findIndex((el) => {
      const r = el.getBoundingClientRect();
      return r.bottom > frame.top && r.top < frame.bottom;
    });
    const anchor = anchorAt >= 0 ? this.marked[anchorAt] : null;
    const before = anchor?.getBoundingClientRect().top ?? 0;
    let y = 0;
    let from = -1;
    let to = doc.childCount;
    for (let i = 0; i < doc.childCount; i++) {
      const h = blockHeight(doc.child(i));
      if (from < 0 && y + h >= screenTop - marginPx) from = i;
      if (y > screenBottom + marginPx) {
        to = i;
        break;
      }
      y += h;
    }
    if (from < 0) from = Math.max(0, doc.childCount - 1);
    if (anchor) {
      from = Math.min(from, this.from + anchorAt);
      to = Math.max(to, this.from + anchorAt + 1);
    }
    this.from = from;
    this.to = Math.max(from + 1, to);
    this.apply();
    if (anchor?.isConnected) {
      const jump = anchor.getBoundingClientRect().top - before;
      if (Math.abs(jump) >= 1 && Math.abs(jump) < frame.height * 3) scroller.scrollTop += jump;
    }
  }

  /** Scrolls the caret onto the screen when it is not there (and looks again, `tries` times, once laid out anew). */
  private showCaret(tries: number): void {
    const { view, scroller } = this;
    if (this.destroyed || !scroller || !view.dom.isConnected) return;
    let caret: { top: number; bottom: number };
    try {
      caret = view.coordsAtPos(view.state.selection.head);
    } catch {
      return;
    }
    const frame = scroller.getBoundingClientRect();
    if (caret.top >= frame.top && caret.bottom <= frame.bottom) return;
    // Only a short way: a caret measured far off is one whose blocks are still being laid out.
    const by = caret.top - frame.top - frame.height / 3;
    if (Math.abs(by) > frame.height * 3) return;
    scroller.scrollTop += by;
    if (tries > 1) requestAnimationFrame(() => requestAnimationFrame(() => this.showCaret(tries - 1)));
  }

  destroy(): void {
    this.destroyed = true;
    this.scroller?.removeEventListener('scroll', this.onScroll);
  }
}

export interface FarBlocksOptions {
  /** Whether far blocks are left out of layout (a long document); off, nothing changes. */
  active: boolean;
}

/** Lays out only the blocks near the screen and the selection's ends (see above). */
export const FarBlocks = Extension.create<FarBlocksOptions>({
  name: 'farBlocks',
  addOptions() {
    return { active: false };
  },
  addKeyboardShortcuts(): Record<string, () => boolean> {
    if (!this.options.active) return {};
    // The page's own moves to the start or end go to the first or last block laid out.
    const to = (end: boolean, extend: boolean) => () => {
      completeLoading(this.editor);
      const { state, view } = this.editor;
      const target = end ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
      const selection = extend ? TextSelection.between(state.selection.$anchor, target.$head) : target;
      view.dispatch(state.tr.setSelection(selection).scrollIntoView());
      return true;
    };
    return { 'Mod-End': to(true, false), 'Mod-Home': to(false, false), 'Shift-Mod-End': to(true, true), 'Shift-Mod-Home': to(false, true) };
  },
  addProseMirrorPlugins() {
    if (!this.options.active) return [];
    return [
      new Plugin({
        key: endsKey,
        state: {
          init: (_config, state) => selectionEnds(state),
          apply(tr, value, _old, state) {
            if (!tr.docChanged && !tr.selectionSet) return value;
            const ends = endBlocks(state);
            if (!tr.docChanged) return sameEnds(ends, value.ends) ? value : selectionEnds(state);
            // The same blocks after an edit inside them: mapped, as building anew walks the whole document.
            const was = value.ends.map((pos) => tr.mapping.map(pos, 1));
            if (sameEnds(ends, was)) {
              const set = value.set.map(tr.mapping, tr.doc);
              const held = set.find();
              const whole =
                held.length === ends.length &&
                held.every((d, i) => {
                  const node = tr.doc.nodeAt(d.from);
                  return d.from === ends[i] && !!node && d.from + node.nodeSize === d.to;
                });
              if (whole) return { ends, set };
            }
            return selectionEnds(state);
          },
        },
        props: {
          decorations: (state) => endsKey.getState(state)?.set ?? DecorationSet.empty,
        },
        view: (view) => {
          // Blocks a slice adds, and decorations changed in a few blocks, cost what they touch.
          redrawChangedBlocksOnly(view);
          const range = new ScreenRange(view);
          return {
            update: (_view, prev) => range.update(prev),
            destroy: () => range.destroy(),
          };
        },
      }),
    ];
  },
});
