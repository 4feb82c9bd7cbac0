// Redrawing a long document at the cost of what changed.
//
// prosemirror-view redraws a document by walking every top-level block after each change,
// matching each against the drawn one (several microseconds a block): for a long document that
// comes in a slice at a time, every slice then costs the whole document (a third of a second a
// slice at 10 MB), and so does every key typed into it (most of a key's cost at 10 MB) and every
// change of decorations (code colours arriving). In a view given to `redrawChangedBlocksOnly`,
// the document's redraw takes a shorter road when all that changed since the last one is a few
// blocks replaced (typing into a block, Enter splitting it, Backspace joining two), blocks
// inserted between unchanged ones, or the decorations of a few blocks: it brings the drawn blocks
// of the changed stretch up to their new nodes through the library's own per-block update (or
// draws them anew where that refuses), draws inserted blocks and puts them in place, takes removed
// ones away, and updates only the unchanged blocks whose decorations changed (found from the
// decoration sets' parts, which keep a block's subset when a change did not touch it) or whose
// text the page changed. Anything else (top-level blocks added or removed in the page, a
// composition, widgets or inline decorations at the top level, many blocks changed or with
// changed decorations) takes the library's walk.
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
  update(node: PMNode, outer: readonly Decoration[], inner: DecorationSource, view: EditorView, pos: number): boolean;
  updateChildren(view: EditorView, pos: number): void;
  destroy(): void;
}

interface DescClass {
  create(parent: Desc, node: PMNode, outer: readonly Decoration[], inner: DecorationSource, view: EditorView, pos: number): Desc;
}

/** How many changed blocks, or unchanged blocks with changed decorations, the short road redraws before it takes the walk instead. */
const mostRedrawn = 64;

/** The views that take the short road. */
const enabled = new WeakSet<EditorView>();
const patched = new WeakSet<object>();

/**
 * What a document description last drew: the document, the decoration sets by source, where its
 * blocks start (once asked), and whether its drawn blocks are the document's blocks one for one
 * (the library's walk may leave widgets between them).
 */
interface Drawn {
  doc: PMNode;
  sets: DecorationSet[];
  starts: number[] | null;
  synced: boolean;
}
const drawnAs = new WeakMap<Desc, Drawn>();

const docViewOf = (view: EditorView) => (view as unknown as { docView: Desc }).docView;

/** From now on `view` redraws its document by the short road where it can (see above). */
export function redrawChangedBlocksOnly(view: EditorView): void {
  enabled.add(view);
  const docView = docViewOf(view);
  if (!drawnAs.has(docView)) drawnAs.set(docView, { doc: docView.node!, sets: decorationSets(view), starts: null, synced: inSync(docView) });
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
    const sets = decorationSets(v);
    const starts = was?.synced ? drawShort(this, v, was, sets) : undefined;
    if (starts === undefined) {
      walk.call(this, v, pos);
      drawnAs.set(this, { doc: this.node!, sets, starts: null, synced: inSync(this) });
    } else drawnAs.set(this, { doc: this.node!, sets, starts, synced: true });
  };
}

/** Whether `desc` draws each block of its document by one description, in order, and nothing else. */
function inSync(desc: Desc): boolean {
  const doc = desc.node!;
  if (desc.children.length !== doc.childCount) return false;
  for (let i = 0; i < doc.childCount; i++) if (desc.children[i].node !== doc.child(i)) return false;
  return true;
}

/** A fragment's own array of children (prosemirror-model's `content`), read without a call per child. */
const blocksOf = (doc: PMNode) => (doc.content as unknown as { content: readonly PMNode[] }).content;

/**
 * The view's decoration sets, one per source in the order the view asks them (an empty set for a
 * source that has none), as the view gathers them into the document's decorations. Kept per
 * source, so that a source whose set becomes empty or stops being empty is still compared with
 * its own set from before.
 */
function decorationSets(view: EditorView): DecorationSet[] {
  const sets: DecorationSet[] = [];
  view.someProp('decorations', (f) => {
    const found = f.call(view, view.state);
    const members = found ? membersOf(found) : [];
    if (members.length === 1) sets.push(members[0]);
    else sets.push(DecorationSet.empty, ...members);
  });
  // The caret's wrapper, which the view adds last (typing after a mark was turned on).
  if ((view as unknown as { cursorWrapper: unknown }).cursorWrapper) sets.push(membersOf(docViewOf(view).innerDeco).at(-1) ?? DecorationSet.empty);
  return sets;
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

/** Damage a description carries (prosemirror-view's own flags): a descendant changed in the page. */
const DAMAGE_CHILD = 1;

/**
 * The stretch of top-level blocks a change replaced: from `from` (the same place before and after)
 * `oldSize` positions were `newSize`; blocks before it are where they were, blocks after it moved
 * by `newSize - oldSize`.
 */
interface Changed {
  from: number;
  oldSize: number;
  newSize: number;
}

/**
 * Draws `desc`'s document by the short road, when all that changed since it drew `was` is a few
 * blocks replaced (typing into a block, Enter splitting one, Backspace joining two), blocks
 * inserted between unchanged ones, or the decorations of a few blocks; answers where the blocks
 * start (null when not needed), or undefined (nothing changed yet) for the library's walk.
 */
function drawShort(desc: Desc, view: EditorView, was: Drawn, sets: DecorationSet[]): number[] | null | undefined {
  const doc = desc.node!;
  const drawn = desc.children;
  // Top-level blocks the page added or removed, and compositions, are the walk's to put right.
  if (view.composing || desc.damage & ~DAMAGE_CHILD || !desc.contentDOM) return undefined;
  const oldCount = drawn.length;
  const count = doc.childCount;
  if (oldCount !== was.doc.childCount) return undefined;
  // The blocks unchanged at the start (`head`) and at the end (`tail`); drawn[head, oldEnd) become
  // doc's [head, newEnd). The drawn blocks are the last document's, so the two documents' arrays
  // of blocks are compared rather than every drawn block looked up.
  let head = oldCount;
  let tail = 0;
  if (doc !== was.doc) {
    const now = blocksOf(doc);
    const before = blocksOf(was.doc);
    head = 0;
    const most = Math.min(oldCount, count);
    while (head < most && before[head] === now[head]) head++;
    while (tail < most - head && before[oldCount - 1 - tail] === now[count - 1 - tail]) tail++;
  }
  const oldEnd = oldCount - tail;
  const newEnd = count - tail;
  if (oldEnd - head > mostRedrawn) return undefined;
  // Blocks the page changed (typed into before the editor read the text) are drawn again from their nodes.
  const damaged: number[] = [];
  if (desc.damage) {
    for (let i = 0; i < oldCount; i++) {
      if (!drawn[i].damage || (i >= head && i < oldEnd)) continue;
      damaged.push(i < head ? i : i + newEnd - oldEnd);
      if (damaged.length > mostRedrawn) return undefined;
    }
  }
  let starts: number[] | null = doc === was.doc ? was.starts : null;
  /**
   * Where the blocks start, found once and only when needed: from the last drawing's starts where
   * it has them (taken over and changed in place: the last drawing lets go of them).
   */
  const startsNow = (): number[] => {
    if (starts) return starts;
    if (!was.starts) return (starts = blockStarts(doc));
    const shift = doc.content.size - was.doc.content.size;
    const next = was.starts;
    if (newEnd !== oldEnd) next.splice(head, oldEnd - head, ...new Array<number>(newEnd - head));
    let pos = head > 0 ? next[head - 1] + doc.child(head - 1).nodeSize : 0;
    for (let i = head; i < newEnd; i++) {
      next[i] = pos;
      pos += doc.child(i).nodeSize;
    }
    if (shift) for (let i = newEnd; i < count; i++) next[i] += shift;
    was.starts = null;
    return (starts = next);
  };
  const changed: Changed = { from: doc.content.size, oldSize: 0, newSize: 0 };
  if (head < Math.max(oldEnd, newEnd)) {
    changed.from = head < count ? startsNow()[head] : doc.content.size;
    for (let i = head; i < oldEnd; i++) changed.oldSize += drawn[i].node!.nodeSize;
    changed.newSize = changed.oldSize + doc.content.size - was.doc.content.size;
  }

  // The blocks outside the changed ones whose decorations may have changed.
  const oldSets = was.sets;
  const newSets = sets;
  if (oldSets.length !== newSets.length) return undefined;
  const redraw = new Set<number>(damaged);
  const note = (newPos: number): boolean => {
    if (newPos >= changed.from && newPos < changed.from + changed.newSize) return true;
    const index = indexAt(startsNow(), newPos);
    if (index < 0) return false;
    redraw.add(index);
    return redraw.size <= mostRedrawn;
  };
  for (let k = 0; k < newSets.length; k++) {
    const old = partsOf(oldSets[k]);
    const now = partsOf(newSets[k]);
    if (old === now) continue;
    for (const deco of [...old.local, ...now.local]) {
      const kind = deco as unknown as { inline: boolean; widget: boolean };
      if (kind.inline || kind.widget) return undefined;
    }
    for (const deco of old.local) {
      const at = movedTo(deco.from, changed);
      if (at !== null && !note(at)) return undefined;
    }
    for (const deco of now.local) if (!note(deco.from)) return undefined;
    if (!sameChildrenOutside(old.children, now.children, changed, note)) return undefined;
  }

  // Everything the page is to change is where the drawing says it is, before anything changes.
  for (let i = head; i < oldEnd; i++) if (!drawn[i].node || drawn[i].dom.parentNode !== desc.contentDOM) return undefined;
  for (const index of redraw) {
    const shown = drawn[index < head ? index : index - newEnd + oldEnd];
    if (!shown?.node || shown.dom.parentNode !== desc.contentDOM) return undefined;
  }
  const next = drawn[oldEnd]?.dom ?? null;
  if (next && next.parentNode !== desc.contentDOM) return undefined;
  if (head === oldEnd && head === newEnd && !redraw.size) return starts;

  const Described = Object.getPrototypeOf(desc).constructor as DescClass;
  const create = (node: PMNode, outer: readonly Decoration[], inner: DecorationSource, at: number): Desc => {
    const made = Described.create(desc, node, outer, inner, view, at);
    if (made.contentDOM) made.updateChildren(view, at + 1);
    return made;
  };
  const locals = (desc.innerDeco as DecorationSource & { locals(node: PMNode): readonly Decoration[] }).locals(doc);
  const at = startsNow();
  const outerAt = (index: number) => locals.filter((d) => d.from === at[index] && d.to === at[index] + doc.child(index).nodeSize);
  /** Brings the drawn block `shown` up to the block at `index`; answers the description now drawing it. */
  const bringUp = (shown: Desc, index: number): Desc => {
    const child = doc.child(index);
    const outer = outerAt(index);
    const inner = desc.innerDeco.forChild(at[index], child);
    if (shown.matchesNode(child, outer, inner)) return shown;
    const dom = shown.dom;
    if (shown.update(child, outer, inner, view, at[index])) {
      if (shown.dom !== dom) desc.contentDOM!.replaceChild(shown.dom, dom);
      return shown;
    }
    const fresh = create(child, outer, inner, at[index]);
    desc.contentDOM!.replaceChild(fresh.dom, dom);
    shown.destroy();
    return fresh;
  };

  // The changed blocks: each drawn one brought up to the block now in its place, the rest drawn
  // anew or taken away.
  const paired = Math.min(oldEnd, newEnd) - head;
  const replaced: Desc[] = [];
  for (let k = 0; k < paired; k++) replaced.push(bringUp(drawn[head + k], head + k));
  const fragment = document.createDocumentFragment();
  for (let i = head + paired; i < newEnd; i++) {
    const child = create(doc.child(i), outerAt(i), desc.innerDeco.forChild(at[i], doc.child(i)), at[i]);
    replaced.push(child);
    fragment.appendChild(child.dom);
  }
  if (fragment.firstChild) desc.contentDOM!.insertBefore(fragment, next);
  for (let i = head + paired; i < oldEnd; i++) {
    desc.contentDOM!.removeChild(drawn[i].dom);
    drawn[i].destroy();
  }
  if (oldEnd > head || newEnd > head) drawn.splice(head, oldEnd - head, ...replaced);

  for (const index of redraw) {
    if (index >= head && index < newEnd) continue;
    drawn[index] = bringUp(drawn[index], index);
  }
  return at;
}

/** Where a decoration starting at `oldPos` before the change starts after it; null inside the changed blocks. */
function movedTo(oldPos: number, changed: Changed): number | null {
  if (oldPos < changed.from) return oldPos;
  if (oldPos >= changed.from + changed.oldSize) return oldPos + changed.newSize - changed.oldSize;
  return null;
}

/**
 * Whether the per-block subsets of a set before and after the change agree outside the changed
 * blocks; the blocks where they do not are handed to `note` (false when that gives up).
 */
function sameChildrenOutside(was: (number | DecorationSet)[], now: (number | DecorationSet)[], changed: Changed, note: (pos: number) => boolean): boolean {
  const inChanged = (pos: number, size: number) => pos >= changed.from && pos < changed.from + size;
  let i = 0;
  let j = 0;
  for (;;) {
    while (i < was.length && inChanged(was[i] as number, changed.oldSize)) i += 3;
    while (j < now.length && inChanged(now[j] as number, changed.newSize)) j += 3;
    if (i >= was.length && j >= now.length) return true;
    const oldAt = i < was.length ? movedTo(was[i] as number, changed)! : Infinity;
    const newAt = j < now.length ? (now[j] as number) : Infinity;
    if (oldAt === newAt) {
      const same = (was[i + 1] as number) + oldAt - (was[i] as number) === now[j + 1] && was[i + 2] === now[j + 2];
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
