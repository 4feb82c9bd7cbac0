import type { Transaction } from '@tiptap/pm/state';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';

/** The ranges a transaction changed, as positions in its resulting document, clamped to it. */
export function changedRanges(tr: Transaction): [number, number][] {
  const ranges: [number, number][] = [];
  const size = tr.doc.content.size;
  tr.mapping.maps.forEach((map, index) => {
    const rest = tr.mapping.slice(index + 1);
    map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      const from = Math.max(0, Math.min(rest.map(newStart, -1), size));
      ranges.push([from, Math.max(from, Math.min(rest.map(newEnd, 1), size))]);
    });
  });
  return ranges;
}

/** The ranges a run of transactions changed, as positions in the last one's resulting document. */
export function changedRangesOfAll(trs: readonly Transaction[]): [number, number][] {
  const ranges: [number, number][] = [];
  trs.forEach((tr, index) => {
    if (!tr.docChanged) return;
    const later = trs.slice(index + 1);
    for (const [from, to] of changedRanges(tr)) {
      let start = from;
      let end = to;
      for (const next of later) {
        start = next.mapping.map(start, -1);
        end = Math.max(start, next.mapping.map(end, 1));
      }
      ranges.push([start, end]);
    }
  });
  return ranges;
}

/**
 * Calls `fn` with each top-level block of `doc` that `doc.nodesBetween(from, to)` would visit, and
 * its position; answers where the last one ends (`from` when there is none). Looking a position up
 * in a document walks its top-level blocks from the start, once per document and position (the
 * library keeps the last few); `nodesBetween` walks them from the start at every call. This looks
 * `from` up once and walks on from its block only.
 */
export function forTopLevelBlocksBetween(doc: ProseMirrorNode, from: number, to: number, fn: (node: ProseMirrorNode, pos: number) => void): number {
  const $from = doc.resolve(from);
  let pos = $from.depth > 0 ? $from.before(1) : from;
  for (let index = $from.index(0); index < doc.childCount && pos < to; index++) {
    const child = doc.child(index);
    fn(child, pos);
    pos += child.nodeSize;
  }
  return pos;
}

/** `doc.nodesBetween(from, to, f)`, without walking the top-level blocks before `from`. */
export function nodesBetweenNear(doc: ProseMirrorNode, from: number, to: number, f: (node: ProseMirrorNode, pos: number) => boolean | void): void {
  forTopLevelBlocksBetween(doc, from, to, (node, pos) => {
    if (f(node, pos) !== false && node.content.size) node.nodesBetween(Math.max(0, from - pos - 1), Math.min(node.content.size, to - pos - 1), f, pos + 1);
  });
}
