import type { Node as PMNode } from '@tiptap/pm/model';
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

/** Every syntax-marker text node of `doc`, in document order. */
export function findSyntaxMarkers(doc: PMNode): SyntaxMarkerRecord[] {
  const markers: SyntaxMarkerRecord[] = [];
  const type = doc.type.schema.marks[SYNTAX_MARKER];
  if (!type) return markers;
  doc.descendants((node, pos) => {
    if (!node.isText) return !node.isLeaf;
    const mark = type.isInSet(node.marks);
    if (mark) markers.push({ from: pos, to: pos + node.nodeSize, text: node.text!, for: mark.attrs.for == null ? '' : String(mark.attrs.for) });
    return false;
  });
  return markers;
}
