import { Fragment, type Node as PMNode } from '@tiptap/pm/model';
import { StepMap, Transform } from '@tiptap/pm/transform';
import { SYNTAX_MARKER } from './syntaxMarker';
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

/** `node` without its marker text (the same node when it holds none). */
function withoutMarkerText(node: PMNode): PMNode {
  if (node.isLeaf || node.childCount === 0) return node;
  let changed = false;
  const children: PMNode[] = [];
  node.forEach((child) => {
    if (child.isText && child.marks.some((m) => m.type.name === SYNTAX_MARKER)) {
      changed = true;
      return;
    }
    const kept = withoutMarkerText(child);
    if (kept !== child) changed = true;
    children.push(kept);
  });
  // Text on both sides of a marker that carries the same marks joins again.
  return changed ? node.copy(Fragment.fromArray(children)) : node;
}

/** The map from positions of a document whose markers are `markers` to its marker-free document. */
export function markerFreeMap(markers: SyntaxMarkerRecord[]): StepMap {
  return markers.length ? new StepMap(markers.flatMap((m) => [m.from, m.to - m.from, 0])) : StepMap.empty;
}

/**
 * The marker-free document of `doc`, whose markers are `markers`: the same as the stripping
 * transform gives, made without a step per marker. Only the top-level blocks holding markers are
 * rebuilt, so it costs little in a long document.
 */
export function markerFreeCopy(doc: PMNode, markers: SyntaxMarkerRecord[]): PMNode {
  let content = doc.content;
  // The top-level block each marker lies in, walked to once: markers come in document order.
  let index = 0;
  let end = doc.firstChild ? doc.firstChild.nodeSize : 0;
  let last = -1;
  for (const m of markers) {
    while (end <= m.from && index + 1 < doc.childCount) end += doc.child(++index).nodeSize;
    if (index === last) continue;
    last = index;
    const block = doc.child(index);
    const kept = withoutMarkerText(block);
    if (kept !== block) content = content.replaceChild(index, kept);
  }
  return content === doc.content ? doc : doc.copy(content);
}
