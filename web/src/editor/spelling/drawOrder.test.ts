import type { EditorView } from '@tiptap/pm/view';
import { describe, expect, test } from 'vitest';
import { doc, p } from '../test/builder';
import { blocksInDrawOrder, blocksOnScreen } from './drawOrder';
import { spellBlocks } from './spellWords';

describe('blocksInDrawOrder', () => {
  // Twelve one-line blocks: "b0" … "b11", each taking 4 positions.
  const d = doc(...Array.from({ length: 12 }, (_, i) => p(`b${i}`)));
  const blocks = spellBlocks(d);
  const names = (list: { block: { textContent: string } }[]) => list.map((b) => b.block.textContent);
  const startOf = (i: number) => blocks[i].start;
  /** A view showing blocks `first` to `last` on screen, with the caret in block `caret`. */
  const view = (first: number | null, last: number, caret = 0) =>
    ({
      dom: { getBoundingClientRect: () => ({ top: 0, bottom: 400, left: 0, width: 600 }) },
      posAtCoords: ({ top }: { top: number }) => (first === null ? null : { pos: startOf(top < 200 ? first : last), inside: -1 }),
      state: { doc: d, selection: { head: startOf(caret) } },
    }) as unknown as EditorView;

  test('the blocks on screen come first, then a screen below and above, then the rest below and above', () => {
    const { ordered, onScreen } = blocksInDrawOrder(view(5, 6), blocks, null);
    expect(onScreen).toBe(2);
    expect(names(ordered)).toEqual(['b5', 'b6', 'b7', 'b8', 'b4', 'b3', 'b9', 'b10', 'b11', 'b2', 'b1', 'b0']);
  });
  test('where the screen cannot be told, the block at the caret comes first', () => {
    const { ordered, onScreen } = blocksInDrawOrder(view(null, 0, 11), blocks, null);
    expect(onScreen).toBe(1);
    expect(names(ordered)).toEqual(['b11', 'b10', ...Array.from({ length: 10 }, (_, i) => `b${9 - i}`)]);
  });
  test('the blocks on screen now; none when the screen cannot be told', () => {
    expect(names(blocksOnScreen(view(3, 5), blocks, null))).toEqual(['b3', 'b4', 'b5']);
    expect(blocksOnScreen(view(null, 0), blocks, null)).toEqual([]);
  });
  test('every block is drawn once, also for a few blocks', () => {
    expect(names(blocksInDrawOrder(view(0, 11), blocks, null).ordered).sort()).toEqual(names(blocks).sort());
    expect(blocksInDrawOrder(view(0, 0), [], null)).toEqual({ ordered: [], onScreen: 0 });
  });
});
