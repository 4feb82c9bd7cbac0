import type { Editor } from '@tiptap/core';
import { Selection } from '@tiptap/pm/state';
import { act, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import { isLoading } from './markdown/markdownExtension';
import { slicedReadingLength } from './markdown/slicedLoad';
import { deferredReportDelayMs, MarkdownEditor } from './MarkdownEditor';
import { testDocument } from './test/testDocument';

/** A text just long enough to be read a slice at a time. */
const long = Array.from({ length: Math.ceil(slicedReadingLength / 20) }, (_, i) => `Paragraph ${i} of a long text.`).join('\n\n');

afterEach(() => vi.useRealTimers());

// The editor scrolls the caret into view through the rectangles of text, which this test page lacks.
beforeAll(() => {
  const none = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
  Range.prototype.getClientRects ??= none;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  (Text.prototype as unknown as { getClientRects: () => DOMRectList }).getClientRects ??= none;
});

function mount(handlers: Parameters<typeof testDocument>[1] = {}) {
  let editor: Editor | null = null;
  const view = render(<MarkdownEditor document={testDocument(long, handlers)} onReady={(e) => (editor = e)} />);
  return { view, editor: () => editor! };
}

describe('a long document in the editor', () => {
  test('leaves the page while hidden behind the source view, and comes back in its place', () => {
    const document = testDocument(long);
    const { container, rerender, unmount } = render(<MarkdownEditor document={document} />);
    const content = container.querySelector('.editor-content')!;
    const dom = content.querySelector('.ProseMirror');
    expect(dom).not.toBeNull();
    rerender(<MarkdownEditor document={document} hidden />);
    expect(container.querySelector('.ProseMirror')).toBeNull();
    rerender(<MarkdownEditor document={document} />);
    expect(content.querySelector('.ProseMirror')).toBe(dom);
    unmount();
  }, 120_000);

  test('says it is loading, hands out no Markdown of part of it, and the whole once it is in', async () => {
    const loading: boolean[] = [];
    const changes: string[] = [];
    const { view, editor } = mount({ loading: (l) => loading.push(l), changed: (md) => changes.push(md) });
    expect(loading).toEqual([true]);
    expect(isLoading(editor())).toBe(true);
    act(() => {
      editor().commands.setTextSelection(3);
      editor().commands.insertContent('X');
    });
    await act(() => new Promise((r) => setTimeout(r, deferredReportDelayMs * 3)));
    // Still loading (no frames in this page): the change waits.
    if (isLoading(editor())) expect(changes).toEqual([]);
    await act(() => vi.waitUntil(() => !isLoading(editor()), { timeout: 60000, interval: 50 }));
    await act(() => vi.waitUntil(() => changes.length > 0, { timeout: 10000, interval: 50 }));
    expect(loading).toEqual([true, false]);
    expect(changes.at(-1)).toBe(long.replace('Paragraph 0', 'PaXragraph 0'));
    view.unmount();
  }, 120_000);

  test('Select All takes the whole document', () => {
    const { view, editor } = mount();
    expect(isLoading(editor())).toBe(true);
    act(() => {
      editor().view.dom.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', code: 'KeyA', ctrlKey: true, bubbles: true }));
    });
    expect(isLoading(editor())).toBe(false);
    expect(editor().state.selection.to).toBeGreaterThan(editor().state.doc.content.size - 4);
    view.unmount();
  });

  test.each([
    ['Ctrl+End', false],
    ['Shift+Ctrl+End', true],
  ])('%s goes to the end of the whole document, not of what is in so far', (_keys, shift) => {
    const { view, editor } = mount();
    expect(isLoading(editor())).toBe(true);
    act(() => {
      editor().view.dom.dispatchEvent(new KeyboardEvent('keydown', { key: 'End', code: 'End', ctrlKey: true, shiftKey: shift, bubbles: true }));
    });
    expect(isLoading(editor())).toBe(false);
    const { state } = editor();
    expect(state.selection.head).toBe(Selection.atEnd(state.doc).head);
    expect(state.selection.$head.parent.textContent).toBe(long.slice(long.lastIndexOf('\n') + 1));
    expect(state.selection.anchor).toBe(shift ? 1 : state.selection.head);
    view.unmount();
  });

  test('an editor going while its document comes in, or whose document went, writes nothing out', () => {
    const changes: string[] = [];
    const normal: string[] = [];
    const { view, editor } = mount({ changed: (md) => changes.push(md), normalized: (md) => normal.push(md), orphaned: () => true });
    act(() => {
      editor().commands.insertContent('X');
    });
    view.unmount();
    expect(editor().isDestroyed).toBe(true);
    expect(changes).toEqual([]);
    expect(normal).toEqual([]);
  });
});
