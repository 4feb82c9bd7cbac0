// ProseMirror's `DecorationSet` keeps its parts to itself: the decorations of the node itself
// (`local`) and, per child, [start, end, subset] (`children`), and its constructor is private.
// Sets built block by block in one pass need both; this is the one place that reaches in.
// decorationSetParts.test.ts fails when a new version of prosemirror-view changes either.

import { type Decoration, DecorationSet } from '@tiptap/pm/view';

/** The children of a set: [start, end, subset, ...] per child node, in document order. */
export type SetChildren = (number | DecorationSet)[];

/** The parts of a set. */
export interface SetParts {
  local: Decoration[];
  children: SetChildren;
}

const PrivateConstructor = DecorationSet as unknown as new (local: Decoration[], children: SetChildren) => DecorationSet;

/** A set from its parts; the empty set when there are none. */
export const setFromChildren = (children: SetChildren, local: Decoration[] = []): DecorationSet =>
  children.length || local.length ? new PrivateConstructor(local, children) : DecorationSet.empty;

/** The parts of a set (shared with it: do not change them). */
export const partsOf = (set: DecorationSet): SetParts => set as unknown as SetParts;
