// Where the syntax markers of a document are, kept up to date per transaction without walking the
// whole document: a marker of the new document is either a marker of the old one carried over by
// the mapping, or lies in a range the transaction touched.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { AddMarkStep, RemoveMarkStep } from '@tiptap/pm/transform';
import type { SyntaxMarkerRecord } from '../syntaxMarkers/findSyntaxMarkers';
import { SYNTAX_MARKER } from '../syntaxMarkers/syntaxMarker';
import { nodesBetweenNear } from '../base/changedRanges';

/** The ranges of `tr`'s document its steps replaced or re-marked. */
export function touchedRanges(tr: Transaction): [number, number][] {
  const ranges: [number, number][] = [];
  const size = tr.doc.content.size;
  const clamp = (pos: number) => Math.max(0, Math.min(pos, size));
  tr.steps.forEach((step, index) => {
    const rest = tr.mapping.slice(index + 1);
    const add = (from: number, to: number) => {
      const a = clamp(rest.map(from, -1));
      ranges.push([a, Math.max(a, clamp(rest.map(to, 1)))]);
    };
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) add(step.from, step.to);
    else step.getMap().forEach((_oldStart, _oldEnd, newStart, newEnd) => add(newStart, newEnd));
  });
  return ranges;
}

/** The marker text nodes of `doc` overlapping any of `ranges` (each widened to its textblock), in document order. */
export function markersIn(doc: PMNode, ranges: [number, number][]): SyntaxMarkerRecord[] {
  const type = doc.type.schema.marks[SYNTAX_MARKER];
  const byStart = new Map<number, SyntaxMarkerRecord>();
  if (!type) return [];
  const size = doc.content.size;
  for (const [from, to] of ranges) {
    const a = Math.max(0, from - 1);
    const b = Math.min(size, to + 1);
    if (a >= b) continue;
    nodesBetweenNear(doc, a, b, (node, pos) => {
      if (node.isTextblock) {
        node.forEach((child, offset) => {
          const mark = child.isText ? type.isInSet(child.marks) : undefined;
          const start = pos + 1 + offset;
          if (mark && !byStart.has(start)) {
            byStart.set(start, { from: start, to: start + child.nodeSize, text: child.text!, for: mark.attrs.for == null ? '' : String(mark.attrs.for) });
          }
        });
        return false;
      }
      return !node.isLeaf;
    });
  }
  return [...byStart.values()].sort((x, y) => x.from - y.from);
}

/** The markers of `tr.doc`, given `markers`, those of the document `tr` started from. */
export function markersAfter(tr: Transaction, markers: SyntaxMarkerRecord[]): SyntaxMarkerRecord[] {
  if (!tr.docChanged) return markers;
  const ranges = touchedRanges(tr);
  for (const m of markers) {
    const from = tr.mapping.map(m.from, -1);
    ranges.push([from, Math.max(from, tr.mapping.map(m.to, 1))]);
  }
  return markersIn(tr.doc, ranges);
}
