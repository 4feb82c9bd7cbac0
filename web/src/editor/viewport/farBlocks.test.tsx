import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { act, render } from '@testing-library/react';
import { beforeAll, describe, expect, test, vi } from 'vitest';
import { completeLoading, isLoading } from '../markdown/markdownExtension';
import { slicedReadingLength } from '../markdown/slicedLoad';
import { MarkdownEditor } from '../MarkdownEditor';
import { testDocument } from '../test/testDocument';
import { blockHeight, FAR_BLOCKS_CLASS, FAR_TOP_PROPERTY, NEAR_CLASS, SELECTION_END_CLASS } from './farBlocks';

const filler = ' Words to read along the line of a long document.'.repeat(4);
const paragraphs = (count: number) => Array.from({ length: count }, (_, i) => `Paragraph ${i} of the text.${filler}`).join('\n\n');
const long = paragraphs(Math.ceil(slicedReadingLength / filler.length));

/**
 * Checks that the editor's padding stands for exactly the blocks left out of layout: above the
 * screen range the heights of the blocks before it, below it those of the blocks after it.
 */
function expectPaddingForFarBlocks(editor: Editor, near: number[]) {
  const dom = editor.view.dom as HTMLElement;
  let above = 0;
  let below = 0;
  editor.state.doc.forEach((node, _offset, index) => {
    if (index < near[0]) above += blockHeight(node);
    else if (index > near[near.length - 1]) below += blockHeight(node);
  });
  expect(near.length).toBeGreaterThan(0);
  expect(near).toEqual(Array.from({ length: near.length }, (_, i) => near[0] + i));
  expect(dom.style.paddingTop).toBe(`${Math.round(above)}px`);
  expect(dom.style.paddingBottom).toBe(`${Math.round(below)}px`);
  return { above, below };
}

function mount(markdown: string) {
  let editor: Editor | null = null;
  const view = render(<MarkdownEditor document={testDocument(markdown)} onReady={(e) => (editor = e)} />);
  const ed = () => editor!;
  const blocks = () => [...(ed().view.dom as HTMLElement).children] as HTMLElement[];
  const marked = (cls: string) => blocks().flatMap((el, i) => (el.classList.contains(cls) ? [i] : []));
  return { view, editor: ed, blocks, marked };
}

// The editor scrolls the caret into view through the rectangles of text, which this test page lacks.
beforeAll(() => {
  const none = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
  Range.prototype.getClientRects ??= none;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  (Text.prototype as unknown as { getClientRects: () => DOMRectList }).getClientRects ??= none;
});

describe('a long document lays out only the blocks near the screen and the selection', () => {
  test.each([
    ['a long document', long, true],
    ['a short one', paragraphs(50), false],
  ])('%s: far blocks left out only when long', (_what, markdown, far) => {
    const { view, editor, marked, blocks } = mount(markdown);
    const dom = editor().view.dom as HTMLElement;
    expect(dom.classList.contains(FAR_BLOCKS_CLASS)).toBe(far);
    if (far) {
      const near = marked(NEAR_CLASS);
      expect(near[0]).toBe(0);
      expect(near.length).toBeGreaterThan(5);
      expect(near.length).toBeLessThan(blocks().length);
      expect(parseInt(dom.style.paddingBottom, 10)).toBeGreaterThan(0);
    } else {
      expect(marked(NEAR_CLASS)).toEqual([]);
    }
    view.unmount();
  });

  test('the blocks of both selection ends are laid out, through typing, Select All and a jump to the end', async () => {
    const { view, editor, marked, blocks } = mount(long);
    act(() => completeLoading(editor()));
    expect(isLoading(editor())).toBe(false);
    // The first screen: nothing above, every later block below.
    await act(() => new Promise((r) => requestAnimationFrame(r)));
    expect(expectPaddingForFarBlocks(editor(), marked(NEAR_CLASS)).above).toBe(0);
    const doc = () => editor().state.doc;
    const last = doc().childCount - 1;
    // A selection from the third block to the last.
    act(() => {
      const lastStart = doc().content.size - doc().lastChild!.nodeSize;
      const third = doc().child(0).nodeSize + doc().child(1).nodeSize;
      editor().view.dispatch(editor().state.tr.setSelection(TextSelection.create(doc(), third + 3, lastStart + 3)));
    });
    expect(marked(SELECTION_END_CLASS)).toEqual([2, last]);
    // Typing over it leaves one caret block, marked and near.
    act(() => {
      editor().commands.insertContent('x');
    });
    expect(marked(SELECTION_END_CLASS)).toEqual([2]);
    expect(doc().childCount).toBe(3);
    act(() => editor().commands.undo());
    expect(doc().childCount).toBe(last + 1);
    // Select All: the first and the last block.
    act(() => {
      editor().commands.selectAll();
    });
    expect(marked(SELECTION_END_CLASS)).toEqual([0, last]);
    // Ctrl+End: the caret and the blocks before it are near; the first screen no longer.
    act(() => {
      editor().view.dispatch(editor().state.tr.setSelection(TextSelection.atEnd(doc())).scrollIntoView());
    });
    const near = marked(NEAR_CLASS);
    expect(near).toContain(last);
    expect(near).toContain(last - 5);
    expect(near).not.toContain(0);
    expect(parseInt((editor().view.dom as HTMLElement).style.paddingTop, 10)).toBeGreaterThan(0);
    // The padding above is the height of every block before the range, none below.
    expect(expectPaddingForFarBlocks(editor(), near)).toEqual({ above: expect.any(Number), below: 0 });
    // Typing there keeps the marks on the live elements.
    act(() => {
      editor().commands.insertContent('y');
    });
    expect(blocks()[last].classList.contains(NEAR_CLASS)).toBe(true);
    expect(blocks()[last].textContent).toMatch(/y$/);
    view.unmount();
  }, 240_000);

  test('a caret set far away without scrolling to it (a find match) leaves the screen as it was, its block placed where it belongs', () => {
    const { view, editor, marked, blocks } = mount(long);
    act(() => completeLoading(editor()));
    const near = marked(NEAR_CLASS);
    const doc = editor().state.doc;
    const topOf = (index: number) => {
      let y = 0;
      doc.forEach((node, _offset, i) => void (i < index && (y += blockHeight(node))));
      return Math.round(y);
    };
    // The last block, then one in the middle: each a selection end out of the flow at its own height.
    for (const index of [doc.childCount - 1, Math.floor(doc.childCount / 2)]) {
      act(() => {
        editor().view.dispatch(editor().state.tr.setSelection(TextSelection.create(doc, doc.resolve(doc.content.size).posAtIndex(index, 0) + 2)));
      });
      expect(marked(NEAR_CLASS)).toEqual(near);
      expect(marked(SELECTION_END_CLASS)).toEqual([index]);
      expect(parseInt(blocks()[index].style.getPropertyValue(FAR_TOP_PROPERTY), 10)).toBe(topOf(index));
    }
    view.unmount();
  });

  test('blocks appended while the rest comes in stay out of layout', async () => {
    const { view, editor, marked, blocks } = mount(long);
    const first = marked(NEAR_CLASS);
    await act(() => vi.waitUntil(() => !isLoading(editor()), { timeout: 60000, interval: 50 }));
    expect(blocks().length).toBeGreaterThan(first.length * 5);
    // The first screen and a margin around the caret, nothing of what came in later.
    expect(Math.max(...marked(NEAR_CLASS))).toBeLessThan(Math.max(first.length, 24) + 4);
    view.unmount();
  }, 90_000);
});
