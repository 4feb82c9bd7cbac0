import type { MarkType, Node as PMNode } from '@tiptap/pm/model';
import { SYNTAX_MARKER } from './syntaxMarker';

/** One syntax-marker text node. */
export interface SyntaxMarkerRecord {
  /** Position before the marker text. */
  from: number;
  /** Position after it. */
  to: number;
  text: string;
  /** The formatting mark it belongs to ("bold", "italic", "strike", "code"), or "". */
  for: string;
}

const none: SyntaxMarkerRecord[] = [];

/**
 * The markers inside each top-level block, at positions from the block's start. Nodes never
 * change, so a block an edit did not touch keeps its entry and is not walked again.
 */
const blockMarkers = new WeakMap<PMNode, SyntaxMarkerRecord[]>();

/** Adds `text` at `pos` to `found` when it is marker text; answers the list (a new one for the first). */
function addIfMarker(text: PMNode, pos: number, type: MarkType, found: SyntaxMarkerRecord[]): SyntaxMarkerRecord[] {
  const mark = type.isInSet(text.marks);
  if (!mark) return found;
  const out = found === none ? [] : found;
  out.push({ from: pos, to: pos + text.nodeSize, text: text.text!, for: mark.attrs.for == null ? '' : String(mark.attrs.for) });
  return out;
}

/** The marker text nodes of `node` (itself included), at positions from its start (the position before it). */
function markersOf(node: PMNode, type: MarkType): SyntaxMarkerRecord[] {
  if (node.isText) return addIfMarker(node, 0, type, none);
  let found = none;
  node.descendants((child, pos) => {
    if (!child.isText) return !child.isLeaf;
    found = addIfMarker(child, pos + 1, type, found);
    return false;
  });
  return found;
}

/** Every syntax-marker text node of `doc`, in document order. */
export function findSyntaxMarkers(doc: PMNode): SyntaxMarkerRecord[] {
  const markers: SyntaxMarkerRecord[] = [];
  const type = doc.type.schema.marks[SYNTAX_MARKER];
  if (!type) return markers;
  doc.forEach((block, offset) => {
    let inside = blockMarkers.get(block);
    if (!inside) {
      inside = markersOf(block, type);
      blockMarkers.set(block, inside);
    }
    for (const m of inside) markers.push({ ...m, from: m.from + offset, to: m.to + offset });
  });
  return markers;
}
