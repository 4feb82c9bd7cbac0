import type { Node as PMNode } from '@tiptap/pm/model';
import { Transform } from '@tiptap/pm/transform';
import { findSyntaxMarkers, type SyntaxMarkerRecord } from './findSyntaxMarkers';

/**
 * A transform that deletes every syntax marker of `doc`, last to first.
 * Its document is the marker-free document; its mapping takes positions of
 * `doc` there, and its inverted mapping takes them back.
 */
export function stripSyntaxMarkers(doc: PMNode, markers: SyntaxMarkerRecord[] = findSyntaxMarkers(doc)): Transform {
  const tr = new Transform(doc);
  for (let i = markers.length - 1; i >= 0; i--) tr.delete(markers[i].from, markers[i].to);
  return tr;
}

/** The document without its syntax markers. */
export function markerFreeDocument(doc: PMNode): PMNode {
  const markers = findSyntaxMarkers(doc);
  return markers.length ? stripSyntaxMarkers(doc, markers).doc : doc;
}

/** Where position `pos` of `doc` lies in the marker-free document. */
export function markerFreePosition(doc: PMNode, pos: number): number {
  const markers = findSyntaxMarkers(doc);
  if (!markers.length) return pos;
  return stripSyntaxMarkers(doc, markers).mapping.map(pos, 1);
}
