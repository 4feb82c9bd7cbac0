// A long document coming into a living editor a slice at a time, after its first screen.

import type { Editor } from '@tiptap/core';
import { Fragment, type Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import type { SlicedReading } from './slicedReading';

/** The meta of the transactions that bring in the rest of a document: not the user's edits. */
export const SLICED_LOAD_META = 'lqSlicedLoad';

/** From this length a text is read a slice at a time. */
export const slicedReadingLength = 256 * 1024;

/** About how much of the text the first slice reads: a few screens. */
export const firstSliceChars = 24 * 1024;

/**
 * Markdown to open an editor with, read a slice at a time (as the `content` of the editor). The
 * editor takes the text once: whatever keeps this object afterwards (the editor's options) does
 * not keep a copy of a long text with it.
 */
export class SlicedMarkdown {
  #text: string;

  constructor(
    text: string,
    /** About how much the first slice reads. */
    readonly firstChars = firstSliceChars,
  ) {
    this.#text = text;
  }

  /** The text, handed over once (the empty text afterwards). */
  take(): string {
    const text = this.#text;
    this.#text = '';
    return text;
  }
}

/**
 * The rest of a document after its first slice. The slices go in, outside the undo history,
 * where the text read so far ends, mapped through every change the user makes meanwhile: what
 * they typed, their caret and what they can undo stay theirs. Until every slice is in, nothing
 * must take the editor's document for the whole: `complete` reads the rest at once.
 */
export class SlicedLoad {
  /** Where the next slice goes. */
  private end: number;
  /** Where the end is once the slice being put in has gone in. */
  private insertedEnd: number | null = null;
  /** Every top-level node read, in order (let go once the load is done). */
  private read: PMNode[];
  /** The text being read; let go once the load is done. */
  private reading: SlicedReading | null;
  private readonly waiting = new Set<() => void>();
  private finished = false;
  private readonly follow = ({ transaction, appendedTransactions }: { transaction: Transaction; appendedTransactions: Transaction[] }) => {
    if (this.insertedEnd !== null && transaction.getMeta(SLICED_LOAD_META)) {
      this.end = this.insertedEnd;
      this.insertedEnd = null;
    } else {
      this.end = transaction.mapping.map(this.end, -1);
    }
    for (const tr of appendedTransactions) this.end = tr.mapping.map(this.end, -1);
  };

  constructor(
    private readonly editor: Editor,
    reading: SlicedReading,
    first: PMNode,
  ) {
    this.reading = reading;
    this.end = first.content.size;
    this.read = [];
    first.forEach((node) => this.read.push(node));
    editor.on('transaction', this.follow);
  }

  /** Whether some of the text is still to come. */
  get loading(): boolean {
    return !this.finished;
  }

  /** Share of the text read, 0 to 1. */
  get progress(): number {
    return this.reading?.progress ?? 1;
  }

  /** Reads the next slice of about `chars` characters into the editor; true once all is in. */
  step(chars: number): boolean {
    if (!this.reading || this.editor.isDestroyed) return true;
    const nodes = this.reading.next(chars);
    if (nodes.length) this.insert(nodes);
    if (this.reading.done) this.finish(this.reading);
    return this.finished;
  }

  /** Reads everything left into the editor now. */
  complete(): void {
    if (!this.reading || this.editor.isDestroyed) return;
    const nodes = this.reading.rest();
    if (nodes.length) this.insert(nodes);
    this.finish(this.reading);
  }

  /** Runs `fn` once every slice is in (at once when it is). */
  whenDone(fn: () => void): () => void {
    if (this.finished) {
      fn();
      return () => {};
    }
    this.waiting.add(fn);
    return () => this.waiting.delete(fn);
  }

  /**
   * The document as read from the text, once every slice is in (for those waiting for it, see
   * `whenDone`; afterwards the load keeps neither it nor the text); null before.
   */
  documentAsRead(): PMNode | null {
    if (!this.finished || !this.read.length) return null;
    return this.editor.schema.topNodeType.create(null, Fragment.from(this.read));
  }

  /** Stops following the editor (it is going). */
  dispose(): void {
    this.editor.off('transaction', this.follow);
    this.waiting.clear();
    this.release();
  }

  /** Lets go of the text and the blocks as read: the document holds what it shows. */
  private release(): void {
    this.reading = null;
    this.read = [];
  }

  /** A transaction of the load: outside the undo history, and not typed (no links made from addresses in it). */
  private loadTransaction(): Transaction {
    return this.editor.state.tr.setMeta('addToHistory', false).setMeta(SLICED_LOAD_META, true).setMeta('preventAutolink', true);
  }

  /** Characters read so far. */
  get charsRead(): number {
    return this.reading?.charsRead ?? 0;
  }

  private insert(nodes: PMNode[]): void {
    const fragment = Fragment.from(nodes);
    const tr = this.loadTransaction().insert(this.end, fragment);
    this.insertedEnd = this.end + fragment.size;
    for (const node of nodes) this.read.push(node);
    this.editor.view.dispatch(tr);
    this.insertedEnd = null;
  }

  private finish(reading: SlicedReading): void {
    const end = reading.end();
    if (end.tail.length) this.insert(end.tail);
    if (!end.exact) this.mend(end.reread());
    this.dropTrailingParagraph();
    this.finished = true;
    this.editor.off('transaction', this.follow);
    const waiting = [...this.waiting];
    this.waiting.clear();
    for (const fn of waiting) fn();
    this.release();
  }

  /**
   * The empty paragraph the editor keeps at the end of a document that ends otherwise, added
   * after the first slice, goes when the text read ends with a paragraph, as the whole text read
   * at once has none.
   */
  private dropTrailingParagraph(): void {
    const { doc } = this.editor.state;
    const last = doc.lastChild;
    const before = doc.childCount > 1 ? doc.child(doc.childCount - 2) : null;
    const at = doc.content.size - (last?.nodeSize ?? 0);
    if (!last || last.type.name !== 'paragraph' || last.content.size > 0 || at < this.end || before?.type.name !== 'paragraph') return;
    this.editor.view.dispatch(this.loadTransaction().delete(at, doc.content.size));
  }

  /**
   * The slices were read with definitions the text only seemed to hold: every block read
   * otherwise than the whole text reads it is put right, where the user has not changed it.
   */
  private mend(whole: PMNode[]): void {
    const wrong = new Map<PMNode, PMNode | null>();
    // The whole read may lack a top-level definition the slices kept, as a later link used it.
    for (let i = 0, j = 0; i < this.read.length; i++) {
      const node = this.read[i];
      const right = whole[j];
      if (node.type.name === 'linkDefinition' && (!right || (!node.eq(right) && whole.length - j < this.read.length - i))) {
        wrong.set(node, null);
        continue;
      }
      if (right && !node.eq(right)) wrong.set(node, right);
      j++;
    }
    this.read.length = 0;
    for (const node of whole) this.read.push(node);
    if (!wrong.size) return;
    const { state } = this.editor;
    const tr = this.loadTransaction();
    state.doc.forEach((node, offset) => {
      const right = wrong.get(node);
      if (right === undefined) return;
      const from = tr.mapping.map(offset);
      const to = tr.mapping.map(offset + node.nodeSize);
      if (right) tr.replaceWith(from, to, right);
      else tr.delete(from, to);
    });
    if (tr.docChanged) this.editor.view.dispatch(tr);
  }
}

/**
 * The next frame, or a tenth of a second when none comes (a window out of sight draws no frames,
 * and a save waiting for the whole text must not wait for the window to show).
 */
function frame(cb: () => void): void {
  let called = false;
  const once = () => {
    if (called) return;
    called = true;
    cb();
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(once);
  setTimeout(once, 100);
}

/**
 * How long the slices put in one after the other may hold the page before a frame is drawn and the
 * writer's keys are handled (ms): a key pressed meanwhile waits at most about this long.
 */
export const sliceBudgetMs = 40;
/** The fewest and most characters one slice reads. */
export const leastSliceChars = 4 * 1024;
export const mostSliceChars = 256 * 1024;
/**
 * Besides what it reads, each slice costs in proportion to the document already in (the new
 * document and its decorations are made anew, the drawn blocks matched); a slice reads at least
 * this share of what is in, so that this part stays a small part of it.
 */
const leastShareOfRead = 1 / 24;
/** What the first slice reads, before any slice was timed. */
const firstFedSliceChars = 16 * 1024;

/**
 * The size of the next slice, from what the slices before it cost: each about the budget, however
 * fast the machine is at the moment. A slice's cost (reading and drawing what it adds) grows with
 * its size; what a single character costs is followed as the slices go.
 */
export class SliceSizer {
  private msPerChar = NaN;

  constructor(private readonly budgetMs = sliceBudgetMs) {}

  /** Characters for the next slice, `charsRead` being read so far. */
  next(charsRead = 0): number {
    const least = Math.max(leastSliceChars, charsRead * leastShareOfRead);
    if (!Number.isFinite(this.msPerChar)) return Math.round(Math.min(mostSliceChars, Math.max(least, firstFedSliceChars)));
    const chars = this.msPerChar > 0 ? this.budgetMs / this.msPerChar : mostSliceChars;
    return Math.round(Math.min(mostSliceChars, Math.max(least, chars)));
  }

  /** About how long a slice of `chars` characters takes (ms). */
  expectedMs(chars: number): number {
    return Number.isFinite(this.msPerChar) ? chars * this.msPerChar : this.budgetMs;
  }

  /** A slice of `chars` characters took `ms`. */
  took(chars: number, ms: number): void {
    if (chars <= 0) return;
    const now = Math.max(ms, 0) / chars;
    // Weighted towards the latest: the machine's load changes while a long text comes in.
    this.msPerChar = Number.isFinite(this.msPerChar) ? 0.5 * this.msPerChar + 0.5 * now : now;
  }
}

/** While keys come this soon after each other, no slice goes in: the writer's keys go first. */
const typingPauseMs = 400;

/**
 * Puts the slices in while the page is idle, holding back while keys are typed; answers a cancel.
 * Between frames the slices hold the page for about `sliceBudgetMs` together, so that a key
 * pressed while the rest comes in shows at once, and the frames keep coming. `onDone` runs once
 * all is in.
 */
export function feedSlices(load: SlicedLoad, onDone: () => void): () => void {
  let cancelled = false;
  let lastKey = -Infinity;
  const sizer = new SliceSizer();
  const onKey = () => {
    lastKey = performance.now();
  };
  const target = typeof document === 'undefined' ? null : document;
  target?.addEventListener('keydown', onKey, true);
  target?.addEventListener('beforeinput', onKey, true);
  const stop = () => {
    cancelled = true;
    target?.removeEventListener('keydown', onKey, true);
    target?.removeEventListener('beforeinput', onKey, true);
  };
  const stopWaiting = load.whenDone(() => {
    stop();
    onDone();
  });
  const run = () => {
    const started = performance.now();
    for (;;) {
      if (cancelled) return;
      const chars = sizer.next(load.charsRead);
      const t0 = performance.now();
      if (load.step(chars)) return;
      const t1 = performance.now();
      sizer.took(chars, t1 - t0);
      if (t1 - started + sizer.expectedMs(sizer.next(load.charsRead)) > sliceBudgetMs) break;
    }
    frame(tick);
  };
  const tick = () => {
    if (cancelled) return;
    if (performance.now() - lastKey < typingPauseMs) {
      frame(tick);
      return;
    }
    // A task of its own after the frame: keys that came meanwhile are handled before it.
    setTimeout(run, 0);
  };
  frame(tick);
  return () => {
    stop();
    stopWaiting();
  };
}
