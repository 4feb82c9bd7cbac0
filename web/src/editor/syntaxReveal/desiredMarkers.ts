import type { MarkType, Node as PMNode } from '@tiptap/pm/model';

/** The marks whose delimiters are shown around the caret; a mark's index is its depth. */
export const revealedMarks: readonly { mark: string; text: string }[] = [
  { mark: 'bold', text: '**' },
  { mark: 'italic', text: '*' },
  { mark: 'strike', text: '~~' },
  { mark: 'code', text: '`' },
];

/** The marker text of a revealed mark, or null for any other name. */
export function markerTextFor(mark: string): string | null {
  return revealedMarks.find((m) => m.mark === mark)?.text ?? null;
}

/** A marker that should be showing: at `pos` of the marker-free document. */
export interface DesiredMarker {
  pos: number;
  text: string;
  for: string;
}

/**
 * The runs of `type` between `from` and `to`: maximal sequences of adjacent text nodes that carry
 * it, walked over the textblocks holding the two positions and whatever lies between them. A run
 * that merely touches either position counts. (A position between blocks touches no text, so the
 * walk starts or ends there: a selected rule or image does not walk the whole document.)
 */
export function findMarkRuns(doc: PMNode, type: MarkType, from: number, to: number): [number, number][] {
  const $from = doc.resolve(from);
  const $to = doc.resolve(to);
  const start = $from.parent.inlineContent ? $from.start() : from;
  const end = $to.parent.inlineContent ? $to.end() : to;
  const runs: [number, number][] = [];
  let run: [number, number] | null = null;
  const close = () => {
    if (run && run[0] <= to && run[1] >= from) runs.push(run);
    run = null;
  };
  const visit = (node: PMNode, pos: number) => {
    if (node.isText && type.isInSet(node.marks)) {
      if (run && run[1] === pos) run[1] = pos + node.nodeSize;
      else {
        close();
        run = [pos, pos + node.nodeSize];
      }
      return false;
    }
    close();
    return true;
  };
  if ($from.parent.inlineContent && $from.sameParent($to)) {
    // One textblock: its own children, without a walk down from the top of the document.
    $from.parent.forEach((child, offset) => visit(child, start + offset));
  } else doc.nodesBetween(start, end, visit);
  close();
  return runs;
}

/**
 * The markers that belong around the formatted runs touching `from`..`to` of a marker-free
 * document, in the order they are inserted: by position; at one position closing markers first
 * (innermost first), then opening ones (outermost first).
 */
export function desiredMarkers(doc: PMNode, from: number, to: number): DesiredMarker[] {
  const found: (DesiredMarker & { closing: boolean; depth: number })[] = [];
  revealedMarks.forEach(({ mark, text }, depth) => {
    const type = doc.type.schema.marks[mark];
    if (!type) return;
    for (const [start, end] of findMarkRuns(doc, type, from, to)) {
      found.push({ pos: start, text, for: mark, closing: false, depth });
      found.push({ pos: end, text, for: mark, closing: true, depth });
    }
  });
  found.sort((a, b) => {
    if (a.pos !== b.pos) return a.pos - b.pos;
    if (a.closing !== b.closing) return a.closing ? -1 : 1;
    return a.closing ? b.depth - a.depth : a.depth - b.depth;
  });
  return found.map(({ pos, text, for: f }) => ({ pos, text, for: f }));
}
