import type { Transaction } from '@tiptap/pm/state';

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
