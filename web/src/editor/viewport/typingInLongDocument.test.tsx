import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { act, render } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { editorToMarkdown } from '../markdown/conversions';
import { completeLoading } from '../markdown/markdownExtension';
import { slicedReadingLength } from '../markdown/slicedLoad';
import { MarkdownEditor } from '../MarkdownEditor';
import { spellcheckKey, spellStatusCache } from '../spelling/spellcheckExtension';
import { searchKey, searchStorage } from '../search/searchExtension';
import { testDocument } from '../test/testDocument';

// Typing into a long document redraws only the blocks it changed (insertedBlocks.ts). These tests
// type as a writer does, with every plugin of the editor in place, and check that the short road
// was taken and that nothing the editor shows or keeps goes wrong across it.

const sections = (count: number) =>
  Array.from({ length: count }, (_, i) =>
    [
      `## Section ${i}`,
      `Paragraph ${i} with **strong ${i}** words and a [link](https://example.org/${i}) to follow along the line.`,
      `- item ${i} one\n- item ${i} two`,
      '```js\nlet x = ' + i + ';\n```',
    ].join('\n\n'),
  ).join('\n\n');
const long = sections(Math.ceil(slicedReadingLength / 150));

let host: FakeHost;
beforeAll(() => {
  // The editor scrolls the caret into view through the rectangles of text, which this test page lacks.
  const none = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
  Range.prototype.getClientRects ??= none;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  (Text.prototype as unknown as { getClientRects: () => DOMRectList }).getClientRects ??= none;
});
beforeEach(() => {
  host = installFakeHost();
  spellStatusCache.clear();
  host.on('spell_check', (args) => (args.words as string[]).filter((w) => /^(Teh|wrod)$/.test(w)));
});
afterEach(() => vi.useRealTimers());

function mount() {
  let editor: Editor | null = null;
  const changes: string[] = [];
  const view = render(
    <MarkdownEditor document={testDocument(long, { changed: (md) => changes.push(md) })} options={{ spellCheck: true }} onReady={(e) => (editor = e)} />,
  );
  act(() => completeLoading(editor!));
  return { view, editor: () => editor!, changes };
}

const pmView = (editor: Editor) => editor.view as EditorView;

/** The start of the paragraph "Paragraph `n` …", and its index among the top-level blocks. */
function paragraph(editor: Editor, n: number): { pos: number; index: number } {
  let found = { pos: -1, index: -1 };
  editor.state.doc.forEach((node, offset, index) => {
    if (found.index < 0 && node.type.name === 'paragraph' && node.textContent.startsWith(`Paragraph ${n} `)) found = { pos: offset, index };
  });
  return found;
}

/** Types `text` at the caret as the page hands typed text to the editor: through its text-input handlers, else inserted. */
function type(editor: Editor, text: string) {
  const view = pmView(editor);
  for (const ch of text) {
    act(() => {
      const { from, to } = view.state.selection;
      if (!view.someProp('handleTextInput', (f) => f(view, from, to, ch, () => view.state.tr.insertText(ch, from, to)))) view.dispatch(view.state.tr.insertText(ch, from, to));
    });
  }
}

/** Presses `key` in the editor. */
function press(editor: Editor, key: string) {
  act(() => {
    pmView(editor).dom.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
}

/** Counts how often the document's blocks are compared with the drawn ones while `run` runs (the library's walk compares every block). */
function comparisons(editor: Editor, run: () => void): number {
  const proto = Object.getPrototypeOf((pmView(editor) as unknown as { docView: object }).docView);
  const spy = vi.spyOn(proto, 'matchesNode');
  try {
    run();
    return spy.mock.calls.length;
  } finally {
    spy.mockRestore();
  }
}

/**
 * The page holds one element per top-level block, and those around `index` and at the ends show
 * their block's text (an element the short road missed, or put in the wrong place, would not).
 */
function expectDrawnAsDocument(editor: Editor, index: number) {
  const { doc } = editor.state;
  const elements = pmView(editor).dom.children;
  expect(elements.length).toBe(doc.childCount);
  const wrong: number[] = [];
  const looked = [0, 1, doc.childCount - 2, doc.childCount - 1];
  for (let i = Math.max(0, index - 20); i < Math.min(doc.childCount, index + 20); i++) looked.push(i);
  for (const i of looked) if (elements[i].textContent !== doc.child(i).textContent) wrong.push(i);
  expect(wrong).toEqual([]);
}

describe('typing into a long document', () => {
  test('keys, Enter and Backspace redraw the blocks they change; selection, Markdown, undo and redo stay whole', async () => {
    const { view, editor, changes } = mount();
    const blocks = editor().state.doc.childCount;
    const { pos, index } = paragraph(editor(), 200);
    const near = pmView(editor()).dom.children[index + 5];
    act(() => {
      editor().view.dispatch(editor().state.tr.setSelection(TextSelection.create(editor().state.doc, pos + 1 + 'Paragraph 200'.length)));
    });
    const keys = comparisons(editor(), () => {
      type(editor(), ' typed');
      press(editor(), 'Enter');
      type(editor(), 'new line');
      // Two letters taken back, as the page reads a Backspace inside the text.
      act(() => {
        const { from } = editor().state.selection;
        pmView(editor()).dispatch(editor().state.tr.delete(from - 2, from));
      });
    });
    // A few blocks compared per key, not every block of the document.
    expect(keys).toBeLessThan(blocks / 4);
    expect(pmView(editor()).dom.children[index + 6]).toBe(near);
    expect(editor().state.doc.child(index).textContent).toBe('Paragraph 200 typed');
    expect(editor().state.doc.child(index + 1).textContent).toMatch(/^new li with strong 200 words/);
    // The caret is where the keys left it, in the editor and in the page.
    const caret = editor().state.selection.from;
    expect(editor().state.doc.textBetween(caret - 6, caret)).toBe('new li');
    const domSelection = document.getSelection()!;
    expect(pmView(editor()).dom.children[index + 1].contains(domSelection.anchorNode)).toBe(true);
    expectDrawnAsDocument(editor(), index);
    // Backspace at the start of the new line joins it back.
    act(() => {
      editor().view.dispatch(editor().state.tr.setSelection(TextSelection.create(editor().state.doc, caret - 6)));
    });
    expect(comparisons(editor(), () => press(editor(), 'Backspace'))).toBeLessThan(blocks / 4);
    expect(editor().state.doc.child(index).textContent).toMatch(/^Paragraph 200 typednew li with strong 200 words/);
    expect(editor().state.doc.childCount).toBe(blocks);
    expectDrawnAsDocument(editor(), index);

    // The Markdown handed out is the text with the keys in it.
    await act(() => vi.waitUntil(() => changes.at(-1)?.includes('Paragraph 200 typednew li'), { timeout: 10000, interval: 20 }));
    const markdown = editorToMarkdown(editor());
    expect(changes.at(-1)).toBe(markdown);
    expect(markdown.replace('Paragraph 200 typednew li', 'Paragraph 200')).toBe(editorToMarkdownOf(long));

    // Undo takes it all back, redo brings it again; each redraw by the short road.
    const undone = comparisons(editor(), () => {
      for (let i = 0; i < 10; i++) act(() => void editor().commands.undo());
    });
    expect(undone).toBeLessThan(blocks / 4);
    expect(editor().state.doc.child(index).textContent).toMatch(/^Paragraph 200 with strong 200/);
    expect(editor().state.doc.childCount).toBe(blocks);
    expectDrawnAsDocument(editor(), index);
    act(() => {
      for (let i = 0; i < 10; i++) editor().commands.redo();
    });
    expect(editor().state.doc.child(index).textContent).toMatch(/^Paragraph 200 typednew li with/);
    expectDrawnAsDocument(editor(), index);
    view.unmount();
  }, 240_000);

  test('find matches and spelling marks follow the keys, drawn on the blocks typed into', async () => {
    const { view, editor } = mount();
    const { pos, index } = paragraph(editor(), 300);
    act(() => void editor().commands.setSearchQuery('strong 30'));
    const before = searchStorage(editor())!.matches.length;
    act(() => {
      editor().view.dispatch(editor().state.tr.setSelection(TextSelection.create(editor().state.doc, pos + 1 + 'Paragraph 300'.length)));
    });
    const compared = comparisons(editor(), () => type(editor(), ' Teh strong 30 wrod'));
    expect(compared).toBeLessThan(editor().state.doc.childCount / 4);
    // Find runs again over the changed text and draws the new match where it was typed.
    act(() => void editor().commands.setSearchQuery('strong 30'));
    expect(searchStorage(editor())!.matches.length).toBe(before + 1);
    const element = pmView(editor()).dom.children[index];
    const highlights = searchKey.getState(editor().state)!.set.find(pos, pos + editor().state.doc.child(index).nodeSize);
    expect(highlights.length).toBe(2);
    expect(element.querySelectorAll('[class*="search"]').length).toBeGreaterThanOrEqual(2);
    // Spelling marks the wrong words typed, in the editor's state and on the page.
    await act(() => vi.waitUntil(() => spellcheckKey.getState(editor().state)!.decorations.find(pos, pos + 60).length === 2, { timeout: 10000, interval: 20 }));
    const marked = spellcheckKey
      .getState(editor().state)!
      .decorations.find(pos, pos + 60)
      .map((d) => editor().state.doc.textBetween(d.from, d.to));
    expect(marked).toEqual(['Teh', 'wrod']);
    await act(() => vi.waitUntil(() => element.querySelectorAll('.lq-misspelled').length === 2, { timeout: 10000, interval: 20 }));
    expectDrawnAsDocument(editor(), index);
    view.unmount();
  }, 240_000);
});

/** The Markdown the editor writes for `markdown` as opened (no edit), from a fresh editor. */
function editorToMarkdownOf(markdown: string): string {
  let fresh: Editor | null = null;
  const view = render(<MarkdownEditor document={testDocument(markdown)} onReady={(e) => (fresh = e)} />);
  act(() => completeLoading(fresh!));
  const written = editorToMarkdown(fresh!);
  view.unmount();
  return written;
}
