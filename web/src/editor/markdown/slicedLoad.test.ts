import { Editor } from '@tiptap/core';
import { redo, undo } from '@tiptap/pm/history';
import type { Node as PMNode } from '@tiptap/pm/model';
import { afterEach, describe, expect, test } from 'vitest';
import { editorToMarkdown } from './conversions';
import { createEditorExtensions } from '../createEditorExtensions';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';
import { completeLoading, isLoading, markdownStorage } from './markdownExtension';
import { leastSliceChars, mostSliceChars, SliceSizer, SlicedMarkdown, sliceBudgetMs } from './slicedLoad';

const editors: Editor[] = [];
afterEach(() => {
  for (const e of editors.splice(0)) e.destroy();
});

function open(content: string | SlicedMarkdown): Editor {
  const editor = new Editor({ element: document.createElement('div'), extensions: createEditorExtensions({ highlight: false }), content });
  editors.push(editor);
  return editor;
}

const loadOf = (editor: Editor) => markdownStorage(editor).load!;

/** Lists, code, a table and a footnote, then link definitions at the very end. */
const text =
  Array.from({ length: 40 }, (_, i) =>
    [
      `## Section ${i}`,
      `Paragraph ${i} with **bold**, a [reference][r${i % 7}] and a note[^n${i % 3}].`,
      `- item ${i}\n- item two\n\n  loose`,
      '```js\nconst a = 1;\n\nconst b = 2;\n```',
      `| a | b |\n|---|--:|\n| ${i} | x |`,
    ].join('\n\n'),
  ).join('\n\n') +
  '\n\n[^n0]: Note zero\n\n[^n1]: Note one\n\n[^n2]: Note two\n\n' +
  Array.from({ length: 7 }, (_, i) => `[r${i}]: https://example.org/${i}`).join('\n');

test('a document ending in a paragraph ends there, as read whole, though its first slice did not', () => {
  const tail = `${Array.from({ length: 200 }, (_, i) => `Paragraph ${i}\n\n| a |\n|---|\n| ${i} |`).join('\n\n')}\n\nThe last paragraph.`;
  const whole = open(tail);
  const sliced = open(new SlicedMarkdown(tail, 1500));
  // The first slice ends with a table: the editor keeps an empty paragraph after it.
  sliced.commands.setTextSelection(1);
  completeLoading(sliced);
  expect(sliced.state.doc.lastChild?.textContent).toBe('The last paragraph.');
  expect(json(nodesOf(markerFreeDocument(sliced.state.doc)))).toEqual(json(nodesOf(whole.state.doc)));
});

function nodesOf(doc: PMNode): PMNode[] {
  const nodes: PMNode[] = [];
  doc.forEach((n) => nodes.push(n));
  return nodes;
}

/** The editor's document without the paragraph the editor keeps at its end. */
function withoutTrailing(doc: PMNode): PMNode[] {
  const nodes: PMNode[] = [];
  doc.forEach((n) => nodes.push(n));
  const last = nodes[nodes.length - 1];
  if (last?.type.name === 'paragraph' && last.content.size === 0) nodes.pop();
  return nodes;
}

function firstParagraph(doc: PMNode): number {
  let found = -1;
  doc.forEach((node, offset) => {
    if (found < 0 && node.type.name === 'paragraph') found = offset;
  });
  return found;
}

const json = (nodes: PMNode[]) => nodes.map((n) => JSON.stringify(n.toJSON()));

describe('a long document opened a slice at a time', () => {
  test('shows its first slice, then the rest as the whole read would give it; then keeps no copy of the text or of the blocks as read', () => {
    const whole = open(text);
    const content = new SlicedMarkdown(text, 1500);
    const sliced = open(content);
    expect(content.take()).toBe('');
    expect(isLoading(sliced)).toBe(true);
    expect(sliced.state.doc.childCount).toBeLessThan(whole.state.doc.childCount / 2);
    const load = loadOf(sliced);
    let asRead: PMNode | null = null;
    load.whenDone(() => (asRead = load.documentAsRead()));
    while (!load.step(300));
    expect(isLoading(sliced)).toBe(false);
    expect(json(withoutTrailing(sliced.state.doc))).toEqual(json(withoutTrailing(whole.state.doc)));
    expect(editorToMarkdown(sliced)).toBe(editorToMarkdown(whole));
    // Those waiting for the end got the document as read; afterwards the load holds neither.
    expect(json(withoutTrailing(asRead!))).toEqual(json(withoutTrailing(whole.state.doc)));
    expect(load.documentAsRead()).toBeNull();
  });

  test('what is typed meanwhile stays, with its caret and its undo, and the slices are not undone', () => {
    const whole = open(text);
    const sliced = open(new SlicedMarkdown(text, 1500));
    const load = loadOf(sliced);
    // Inside the first paragraph's plain text, away from its marks.
    const at = firstParagraph(sliced.state.doc) + 3;
    sliced.commands.setTextSelection(at);
    const typed: string[] = [];
    let n = 0;
    while (!load.step(400)) {
      // Keys typed between slices, each its own undo step.
      const key = String.fromCharCode(97 + (n++ % 26));
      sliced.view.dispatch(sliced.state.tr.insertText(key).setMeta('addToHistory', true).setTime(Date.now() + n * 10000));
      typed.push(key);
      expect(sliced.state.selection.from).toBe(at + typed.length);
    }
    expect(typed.length).toBeGreaterThan(5);
    expect(sliced.state.doc.textBetween(at, at + typed.length)).toBe(typed.join(''));
    // Undoing everything gives the document as read: the slices stay.
    while (undo(sliced.state, sliced.view.dispatch));
    expect(json(withoutTrailing(markerFreeDocument(sliced.state.doc)))).toEqual(json(withoutTrailing(whole.state.doc)));
    expect(redo(sliced.state, sliced.view.dispatch)).toBe(true);
  });

  test('a change at the end of what is in goes before the rest', () => {
    const sliced = open(new SlicedMarkdown(text, 1500));
    const end = sliced.state.doc.content.size;
    sliced.commands.setTextSelection(end - 1);
    sliced.commands.insertContent('TYPED AT THE END');
    completeLoading(sliced);
    const md = editorToMarkdown(sliced);
    expect(md.indexOf('TYPED AT THE END')).toBeGreaterThan(0);
    expect(md.indexOf('TYPED AT THE END')).toBeLessThan(md.indexOf('## Section 39'));
  });

  test('a block put exactly at the end of what is in stays at the end of the document, after the rest', () => {
    // Where the editor itself puts its closing paragraph: blocks added at the end of what is in
    // belong to the end, and the rest goes in before them, not after.
    const whole = open(text);
    const sliced = open(new SlicedMarkdown(text, 1500));
    const loadedEnd = sliced.state.doc.content.size;
    sliced.chain().insertContentAt(loadedEnd, { type: 'paragraph', content: [{ type: 'text', text: 'PUT AT THE END' }] }).run();
    expect(isLoading(sliced)).toBe(true);
    completeLoading(sliced);
    const blocks = withoutTrailing(sliced.state.doc);
    expect(blocks.at(-1)?.textContent).toBe('PUT AT THE END');
    expect(json(blocks.slice(0, -1))).toEqual(json(withoutTrailing(whole.state.doc)));
    const md = editorToMarkdown(sliced);
    expect(md.indexOf('PUT AT THE END')).toBeGreaterThan(md.indexOf('## Section 39'));
  });

  test('the whole-document conversions read the rest in first', () => {
    const whole = open(text);
    const sliced = open(new SlicedMarkdown(text, 1500));
    expect(editorToMarkdown(sliced)).toBe(editorToMarkdown(whole));
    expect(isLoading(sliced)).toBe(false);
  });

  test.each([
    ['definitions the text only seems to hold', '[x] and [y]\n\n```\n[x]: /fake\n```\n\n' + Array.from({ length: 60 }, (_, i) => `Paragraph ${i} [x]`).join('\n\n') + '\n\n[y]: /y'],
    ['definitions kept until a later link used them', '[x]: /x\n\n- [y]: /y\n\n[//]: # (kept)\n\n' + Array.from({ length: 60 }, (_, i) => `Paragraph ${i}`).join('\n\n') + '\n\n[x] [y]'],
  ])('%s are put right once all is in', (_name, tricky) => {
    const whole = open(tricky);
    const sliced = open(new SlicedMarkdown(tricky, 300));
    completeLoading(sliced);
    expect(json(withoutTrailing(sliced.state.doc))).toEqual(json(withoutTrailing(whole.state.doc)));
  });
});

describe('the size of the slices fed in while the page is idle', () => {
  test.each([
    // [what the slices before took (chars, ms)], the next slice's size
    { name: 'before any slice was timed', took: [], next: 16 * 1024 },
    { name: 'a slice as costly as the budget', took: [[32 * 1024, sliceBudgetMs]], next: 32 * 1024 },
    { name: 'a slow slice: the next is smaller', took: [[32 * 1024, 4 * sliceBudgetMs]], next: 8 * 1024 },
    { name: 'never below the least', took: [[32 * 1024, 1000 * sliceBudgetMs]], next: leastSliceChars },
    { name: 'never above the most, even for a slice that took no time', took: [[32 * 1024, 0]], next: mostSliceChars },
    { name: 'the latest slices weigh most when the machine slows', took: [[32 * 1024, sliceBudgetMs], [32 * 1024, 3 * sliceBudgetMs]], next: 16 * 1024 },
  ])('$name', ({ took, next }) => {
    const sizer = new SliceSizer();
    for (const [chars, ms] of took) sizer.took(chars, ms);
    expect(sizer.next()).toBe(next);
  });

  test('a slice reads at least a share of what is already in, whose cost every slice pays again', () => {
    const sizer = new SliceSizer();
    sizer.took(32 * 1024, 1000 * sliceBudgetMs);
    expect(sizer.next(0)).toBe(leastSliceChars);
    expect(sizer.next(2_400_000)).toBe(100_000);
    expect(sizer.next(100_000_000)).toBe(mostSliceChars);
  });

  test('a slice of the size it gives is expected to take about the budget', () => {
    const sizer = new SliceSizer();
    sizer.took(20_000, 3 * sliceBudgetMs);
    expect(sizer.expectedMs(sizer.next())).toBeCloseTo(sliceBudgetMs, 0);
  });
});
