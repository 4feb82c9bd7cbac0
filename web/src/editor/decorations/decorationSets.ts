// Decoration sets built block by block. The library's own builder compares every decoration with
// every top-level block, which grows quadratic in a large document with many decorations (the
// matches of a common word, the code blocks of a long manual); these build the same sets in one pass.

import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { type Decoration, DecorationSet } from '@tiptap/pm/view';
import { setFromChildren, type SetChildren } from '../libraryInternals/decorationSetParts';

/**
 * The set of one decoration per range of `ranges` (in document order, each inside one top-level
 * block; any other is left out). `decorate` makes the decoration of a range at the positions given,
 * which count from the start of its top-level block's content.
 */
export function rangeDecorations<R extends { from: number; to: number }>(
  doc: ProseMirrorNode,
  ranges: readonly R[],
  decorate: (range: R, from: number, to: number, index: number) => Decoration,
): DecorationSet {
  const children: SetChildren = [];
  let i = 0;
  doc.forEach((child, offset) => {
    const end = offset + child.nodeSize;
    const inside: Decoration[] = [];
    for (; i < ranges.length && ranges[i].from < end; i++) {
      const r = ranges[i];
      if (r.from > offset && r.to < end) inside.push(decorate(r, r.from - offset - 1, r.to - offset - 1, i));
    }
    if (!inside.length || child.isLeaf) return;
    const subset = DecorationSet.create(child, inside);
    if (subset !== DecorationSet.empty) children.push(offset, end, subset);
  });
  return setFromChildren(children);
}
