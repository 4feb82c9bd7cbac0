// Redrawing a long document at the cost of what changed.
//
// prosemirror-view redraws a document by walking every top-level block after each change,
// matching each against the drawn one (several microseconds a block): for a long document that
// comes in a slice at a time, every slice then costs the whole document (a third of a second a
// slice at 10 MB), and so does every change of decorations (code colours arriving). In a view
// given to `redrawChangedBlocksOnly`, the document's redraw takes a shorter road when all that
// changed since the last one is blocks inserted between unchanged ones, or the decorations of a
// few blocks: it draws the new blocks, puts them in place, and updates only the unchanged blocks
// whose decorations changed (found from the decoration sets' parts, which keep a block's subset
// when a change did not touch it). Anything else (a block changed or removed, a composition,
// widgets or inline decorations at the top level, a change the view found in the page, many
// blocks with changed decorations) takes the library's walk.
//
// This reaches into prosemirror-view's view descriptions (`docView`, `children`, `node`, `dom`,
// `damage`, `innerDeco`, `update`, `matchesNode`, the node description's `create`) and the
// decoration sets' parts (see decorationSetParts.ts); insertedBlocks.test.ts fails when a new
// version changes them.

import type { Node as PMNode } from '@tiptap/pm/model';
import { type Decoration, DecorationSet, type DecorationSource, type EditorView } from '@tiptap/pm/view';
import { partsOf } from './decorationSetParts';

interface Desc {
  node?: PMNode;
  dom: Node;
  contentDOM: HTMLElement | null;
  parent: Desc | null;
  children: Desc[];
  damage: number;
  innerDeco: DecorationSource;
  matchesNode(node: PMNode, outer: readonly Decoration[], inner: DecorationSource): boolean;
  update(node: PMNode, outer: readonly Decoration[], inner: DecorationSource, view: EditorView): boolean;
  updateChildren(view: EditorView, pos: number): void;
  destroy(): void;
}

interface DescClass {
  create(parent: Desc, node: PMNode, outer: readonly Decoration[], inner: DecorationSource, view: EditorView, pos: number): Desc;
}

/** How many unchanged blocks with changed decorations the short road redraws before it takes the walk instead. */
const mostRedrawn = 64;

/** The views that take the short road. */
const enabled = new WeakSet<EditorView>();
const patched = new WeakSet<object>();
/** Per document description: the document and decorations it last drew, and where its blocks start (once asked). */
const drawnAs = new WeakMap<Desc, { doc: PMNode; decorations: DecorationSource; starts: number[] | null }>();

const docViewOf = (view: EditorView) => (view as unknown as { docView: Desc }).docView;

/** From now on `view` redraws its document by the short road where it can (see above). */
export function redrawChangedBlocksOnly(view: EditorView): void {
  enabled.add(view);
  const docView = docViewOf(view);
  if (!drawnAs.has(docView)) drawnAs.set(docView, { doc: docView.node!, decorations: docView.innerDeco, starts: null });
  const proto = Object.getPrototypeOf(docView) as Desc;
  if (patched.has(proto)) return;
  patched.add(proto);
  const walk = proto.updateChildren;
  proto.updateChildren = function (this: Desc, v: EditorView, pos: number) {
    if (this.parent || !enabled.has(v)) {
      walk.call(this, v, pos);
      return;
    }
    const was = drawnAs.get(this);
    const starts = was ? drawShort(this, v, was) : undefined;
    if (starts === undefined) walk.call(this, v, pos);
    drawnAs.set(this, { doc: this.node!, decorations: this.innerDeco, starts: starts ?? null });
  };
}

/** The sets of a document's decorations. */
function membersOf(source: DecorationSource): DecorationSet[] {
  const group = source as unknown as { members?: DecorationSet[] };
  if (group.members) return group.members;
  return source === DecorationSet.empty ? [] : [source as DecorationSet];
}

/** The index of the block at `pos` (a block start) in `starts`, or -1. */
function indexAt(starts: number[], pos: number): number {
  let low = 0;
  let high = starts.length - 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (starts[mid] === pos) return mid;
    if (starts[mid] < pos) low = mid + 1;
    else high = mid - 1;
  }
  return -1;
}

/** Where each block of `doc` starts. */
function blockStarts(doc: PMNode): number[] {
  const starts: number[] = new Array(doc.childCount);
  let pos = 0;
  for (let i = 0; i < starts.length; i++) {
    starts[i] = pos;
    pos += doc.child(i).nodeSize;
  }
  return starts;
}

/**
 * Draws `desc`'s document by the short road, when all that changed since it drew `was` is blocks
 * inserted between unchanged ones, or the decorations of a few blocks; answers where the blocks
 * start (null when not needed), or undefined (nothing changed yet) for the library's walk.
 */
function drawShort(desc: Desc, view: EditorView, was: { doc: PMNode; decorations: DecorationSource; starts: number[] | null }): number[] | null | undefined {
  const doc = desc.node!;
  const drawn = desc.children;
  // A block the page changed (typing, before the editor read it) is the walk's to put right.
  if (view.composing || desc.damage || !desc.contentDOM) return undefined;
  const oldCount = drawn.length;
  const count = doc.childCount;
  if (count < oldCount || (count === oldCount && doc !== was.doc) || oldCount !== was.doc.childCount) return undefined;
  let head = oldCount;
  let tail = 0;
  if (doc !== was.doc) {
    head = 0;
    while (head < oldCount && drawn[head].node === doc.child(head)) head++;
    while (tail < oldCount - head && drawn[oldCount - 1 - tail].node === doc.child(count - 1 - tail)) tail++;
    if (head + tail !== oldCount) return undefined;
  }
  const windowEnd = count - tail;
  let starts: number[] | null = null;
  /** Where the blocks start, found once and only when needed: from the last drawing's starts where it has them. */
  const startsNow = (): number[] => {
    if (starts) return starts;
    if (!was.starts) return (starts = blockStarts(doc));
    if (doc === was.doc) return (starts = was.starts);
    const shift = doc.content.size - was.doc.content.size;
    const next = was.starts.slice(0, head);
    let pos = head > 0 ? was.starts[head - 1] + doc.child(head - 1).nodeSize : 0;
    for (let i = head; i < windowEnd; i++) {
      next.push(pos);
      pos += doc.child(i).nodeSize;
    }
    for (let i = head; i < oldCount; i++) next.push(was.starts[i] + shift);
    return (starts = next);
  };
  const insertedFrom = head === count ? doc.content.size : startsNow()[head];
  const insertedSize = doc.content.size - was.doc.content.size;
  const before = was.decorations;

  // The blocks outside the inserted ones whose decorations may have changed.
  const oldSets = membersOf(before);
  const newSets = membersOf(desc.innerDeco);
  if (oldSets.length !== newSets.length) return undefined;
  const redraw = new Set<number>();
  const note = (newPos: number): boolean => {
    if (newPos >= insertedFrom && newPos < insertedFrom + insertedSize) return true;
    const index = indexAt(startsNow(), newPos);
    if (index < 0) return false;
    redraw.add(index);
    return redraw.size <= mostRedrawn;
  };
  const moved = (oldPos: number) => (oldPos < insertedFrom ? oldPos : oldPos + insertedSize);
  for (let k = 0; k < newSets.length; k++) {
    const old = partsOf(oldSets[k]);
    const now = partsOf(newSets[k]);
    for (const deco of [...old.local, ...now.local]) {
      const kind = deco as unknown as { inline: boolean; widget: boolean };
      if (kind.inline || kind.widget) return undefined;
    }
    for (const deco of old.local) if (!note(moved(deco.from))) return undefined;
    for (const deco of now.local) if (!note(deco.from)) return undefined;
    if (!sameChildrenOutside(old.children, now.children, insertedFrom, insertedSize, note)) return undefined;
  }

  const Described = Object.getPrototypeOf(desc).constructor as DescClass;
  const create = (node: PMNode, outer: readonly Decoration[], inner: DecorationSource, at: number): Desc => {
    const made = Described.create(desc, node, outer, inner, view, at);
    if (made.contentDOM) made.updateChildren(view, at + 1);
    return made;
  };
  const locals = (desc.innerDeco as DecorationSource & { locals(node: PMNode): readonly Decoration[] }).locals(doc);
  const next = drawn[head]?.dom ?? null;
  if (next && next.parentNode !== desc.contentDOM) return undefined;
  if (head === windowEnd && !redraw.size) return starts;
  const at = startsNow();
  const outerAt = (index: number) => locals.filter((d) => d.from === at[index] && d.to === at[index] + doc.child(index).nodeSize);

  const added: Desc[] = [];
  const fragment = document.createDocumentFragment();
  for (let i = head; i < windowEnd; i++) {
    const child = create(doc.child(i), outerAt(i), desc.innerDeco.forChild(at[i], doc.child(i)), at[i]);
    added.push(child);
    fragment.appendChild(child.dom);
  }
  if (added.length) {
    desc.contentDOM!.insertBefore(fragment, next);
    drawn.splice(head, 0, ...added);
  }

  for (const index of redraw) {
    const child = doc.child(index);
    const outer = outerAt(index);
    const inner = desc.innerDeco.forChild(at[index], child);
    const shown = drawn[index];
    if (shown.matchesNode(child, outer, inner)) continue;
    const dom = shown.dom;
    if (shown.update(child, outer, inner, view) && shown.dom === dom) continue;
    if (shown.dom === dom) {
      const fresh = create(child, outer, inner, at[index]);
      desc.contentDOM!.replaceChild(fresh.dom, dom);
      shown.destroy();
      drawn[index] = fresh;
    } else {
      desc.contentDOM!.replaceChild(shown.dom, dom);
    }
  }
  return at;
}

/**
 * Whether the per-block subsets of a set before and after the insertion agree outside the
 * inserted blocks; the blocks where they do not are handed to `note` (false when that gives up).
 */
function sameChildrenOutside(
  was: (number | DecorationSet)[],
  now: (number | DecorationSet)[],
  insertedFrom: number,
  insertedSize: number,
  note: (pos: number) => boolean,
): boolean {
  const inserted = (pos: number) => pos >= insertedFrom && pos < insertedFrom + insertedSize;
  let i = 0;
  let j = 0;
  for (;;) {
    while (j < now.length && inserted(now[j] as number)) j += 3;
    if (i >= was.length && j >= now.length) return true;
    const oldStart = i < was.length ? (was[i] as number) : Infinity;
    const oldAt = oldStart < insertedFrom ? oldStart : oldStart + insertedSize;
    const newAt = j < now.length ? (now[j] as number) : Infinity;
    if (oldAt === newAt) {
      const shift = oldStart < insertedFrom ? 0 : insertedSize;
      const same = (was[i + 1] as number) + shift === now[j + 1] && was[i + 2] === now[j + 2];
      if (!same && !note(newAt)) return false;
      i += 3;
      j += 3;
    } else if (oldAt < newAt) {
      if (!note(oldAt)) return false;
      i += 3;
    } else {
      if (!note(newAt)) return false;
      j += 3;
    }
  }
}
