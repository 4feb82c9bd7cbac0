import type { Mappable } from '@tiptap/pm/transform';
import type { EditorView } from '@tiptap/pm/view';
import { blockRange, type SpellBlock } from './spellWords';

/** The live-document range the editor shows on screen, or null when that cannot be told. */
function rangeOnScreen(view: EditorView): { from: number; to: number } | null {
  try {
    const box = view.dom.getBoundingClientRect();
    const top = Math.max(box.top, 0) + 1;
    const bottom = Math.min(box.bottom, window.innerHeight) - 1;
    if (bottom <= top) return null;
    const left = box.left + box.width / 2;
    const from = view.posAtCoords({ left, top });
    const to = view.posAtCoords({ left, top: bottom });
    return from && to ? { from: from.pos, to: to.pos } : null;
  } catch {
    return null;
  }
}

/** The index of the first block of `blocks` that ends at or after `pos` (blocks.length when none). */
function blockIndexAt(blocks: SpellBlock[], back: Mappable | null, pos: number): number {
  let lo = 0;
  let hi = blocks.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (blockRange(blocks[mid], back).to < pos) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The blocks of `blocks` (in document order) on screen now; none when that cannot be told. */
export function blocksOnScreen(view: EditorView, blocks: SpellBlock[], back: Mappable | null): SpellBlock[] {
  const shown = rangeOnScreen(view);
  if (!shown) return [];
  return blocks.slice(blockIndexAt(blocks, back, shown.from), blockIndexAt(blocks, back, shown.to) + 1);
}

/**
 * `blocks` (in document order) in the order their marks are drawn: those on screen first, as
 * many as `onScreen` answers; then those within a screen below and above; then the rest below and
 * the rest above. Where the screen cannot be told, the blocks around the selection take its place.
 */
export function blocksInDrawOrder(
  view: EditorView,
  blocks: SpellBlock[],
  back: Mappable | null,
): { ordered: SpellBlock[]; onScreen: number } {
  if (!blocks.length) return { ordered: [], onScreen: 0 };
  const shown = rangeOnScreen(view);
  const head = view.state.selection.head;
  const first = Math.min(blocks.length - 1, blockIndexAt(blocks, back, shown ? shown.from : head));
  const last = Math.max(first, Math.min(blocks.length - 1, shown ? blockIndexAt(blocks, back, shown.to) : first));
  const near = last - first + 1;
  const below = Math.min(blocks.length, last + 1 + near);
  const above = Math.max(0, first - near);
  const ordered = [
    ...blocks.slice(first, last + 1),
    ...blocks.slice(last + 1, below),
    ...blocks.slice(above, first).reverse(),
    ...blocks.slice(below),
    ...blocks.slice(0, above).reverse(),
  ];
  return { ordered, onScreen: near };
}
