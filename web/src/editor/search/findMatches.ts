import type { Node as PMNode } from '@tiptap/pm/model';
import type { Mappable } from '@tiptap/pm/transform';
import { findSyntaxMarkers } from '../syntaxMarkers/findSyntaxMarkers';
import { stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';

/** One match, as positions of the document searched. */
export interface MatchRange {
  from: number;
  to: number;
}

export interface FindOptions {
  caseSensitive?: boolean;
}

/**
 * The marker-free document of `doc` and the mapping that takes its positions back to `doc`
 * (null when `doc` holds no syntax markers).
 */
export function markerFreeView(doc: PMNode): { doc: PMNode; back: Mappable | null } {
  const markers = findSyntaxMarkers(doc);
  if (!markers.length) return { doc, back: null };
  const tr = stripSyntaxMarkers(doc, markers);
  return { doc: tr.doc, back: tr.mapping.invert() };
}

/**
 * The text of a textblock with one character per document position of its content: text
 * nodes give their text, every other inline node gives `mask` once per position it takes.
 * `keep` may refuse text nodes, which are then masked too.
 */
export function blockText(block: PMNode, mask = '\u0000', keep?: (text: PMNode) => boolean): string {
  let text = '';
  block.forEach((child) => {
    if (child.isText && (!keep || keep(child))) text += child.text!;
    else text += mask.repeat(child.nodeSize);
  });
  return text;
}

/** Hits of `needle` in `text` (already lower-cased when matching is case-blind), leftmost first, never overlapping. */
function plainHits(text: string, needle: string, out: [number, number][]): void {
  let at = text.indexOf(needle);
  while (at >= 0) {
    out.push([at, at + needle.length]);
    at = text.indexOf(needle, at + needle.length);
  }
}

/** Case-blind hits in a text whose lower-cased form has another length: compared code point by code point. */
function foldedHits(text: string, needle: string, out: [number, number][]): void {
  const starts: number[] = [];
  const lowers: string[] = [];
  for (let i = 0; i < text.length; ) {
    const cp = text.codePointAt(i)!;
    const ch = String.fromCodePoint(cp);
    starts.push(i);
    lowers.push(ch.toLowerCase());
    i += ch.length;
  }
  let i = 0;
  while (i < starts.length) {
    let joined = '';
    let j = i;
    while (j < starts.length && joined.length < needle.length) joined += lowers[j++];
    if (joined === needle) {
      out.push([starts[i], j < starts.length ? starts[j] : text.length]);
      i = j;
    } else {
      i += 1;
    }
  }
}

/**
 * Every match of `query` in the text the user sees of `doc`: never in syntax-marker text, never
 * across a block boundary or an inline atom. Without `caseSensitive` both sides are compared in
 * their (language-independent) lower-case forms, also where lower-casing changes a text's length.
 */
export function findMatches(doc: PMNode, query: string, options: FindOptions = {}): MatchRange[] {
  if (!query) return [];
  const caseSensitive = options.caseSensitive ?? false;
  const needle = caseSensitive ? query : query.toLowerCase();
  const view = markerFreeView(doc);
  const found: MatchRange[] = [];
  const hits: [number, number][] = [];
  view.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    const text = blockText(node);
    hits.length = 0;
    if (caseSensitive) plainHits(text, needle, hits);
    else {
      const lower = text.toLowerCase();
      if (lower.length === text.length) plainHits(lower, needle, hits);
      else foldedHits(text, needle, hits);
    }
    const start = pos + 1;
    for (const [from, to] of hits) {
      if (!view.back) found.push({ from: start + from, to: start + to });
      else found.push({ from: view.back.map(start + from, 1), to: view.back.map(start + to, -1) });
    }
    return false;
  });
  return found;
}
