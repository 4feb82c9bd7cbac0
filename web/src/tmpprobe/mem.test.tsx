import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { act, render } from '@testing-library/react';
import { test, beforeAll, vi } from 'vitest';
import { completeLoading } from '../editor/markdown/markdownExtension';
import { MarkdownEditor } from '../editor/MarkdownEditor';
import { testDocument } from '../editor/test/testDocument';

const sections = (count: number) =>
  Array.from({ length: count }, (_, i) =>
    [`## Section ${i}`, `Paragraph ${i} with **strong ${i}** words and a [link](https://example.org/${i}) to follow.`, `- item ${i} one\n- item ${i} two`, '```js\nlet x = ' + i + ';\n```'].join('\n\n'),
  ).join('\n\n');
beforeAll(() => {
  const none = () => ({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
  Range.prototype.getClientRects ??= none;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  (Text.prototype as unknown as { getClientRects: () => DOMRectList }).getClientRects ??= none;
});
const heap = async () => {
  for (let i = 0; i < 3; i++) { (globalThis as any).gc(); await new Promise((r) => setTimeout(r, 20)); }
  return process.memoryUsage().heapUsed / 1e6;
};
test('mem', async () => {
  let editor: Editor | null = null;
  const changes: string[] = [];
  render(<MarkdownEditor document={testDocument(sections(8000), { changed: (m) => { changes.length = 0; changes.push(m); } })} onReady={(e) => (editor = e)} />);
  act(() => completeLoading(editor!));
  const e = editor!;
  const mid = Math.floor(e.state.doc.childCount / 2) + 1;
  let pos = 0;
  for (let i = 0; i < mid; i++) pos += e.state.doc.child(i).nodeSize;
  act(() => e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, pos + 3))));
  await act(() => new Promise((r) => setTimeout(r, 2000)));
  console.log('blocks', e.state.doc.childCount, 'heap start', (await heap()).toFixed(1));
  const v8 = await import('node:v8');
  console.log('snapshot', v8.writeHeapSnapshot('/tmp/sk-snap-0.heapsnapshot'));
  for (let round = 0; round < 2; round++) {
    for (let k = 0; k < 50; k++) {
      act(() => {
        const { from } = e.state.selection;
        const v = e.view;
        if (!v.someProp('handleTextInput', (f) => f(v, from, from, 'x', () => v.state.tr.insertText('x', from, from)))) v.dispatch(v.state.tr.insertText('x', from, from));
      });
      await act(() => new Promise((r) => setTimeout(r, 5)));
    }
    await act(() => new Promise((r) => setTimeout(r, 1500)));
    console.log('after', (round + 1) * 50, 'keys heap', (await heap()).toFixed(1));
  }
  console.log('snapshot', v8.writeHeapSnapshot('/tmp/sk-snap-1.heapsnapshot'));
}, 600000);
