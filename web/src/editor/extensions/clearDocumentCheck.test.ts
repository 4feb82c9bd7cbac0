import { Editor } from '@tiptap/core';
import { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { createEditorExtensions } from '../createEditorExtensions';
import { libraryPluginNames, pluginWithKeyName } from '../libraryInternals/pluginKeyNames';

let editor: Editor | null = null;
afterEach(() => {
  vi.restoreAllMocks();
  editor?.destroy();
  editor = null;
});

const open = (content: string) =>
  (editor = new Editor({ element: document.createElement('div'), extensions: createEditorExtensions({ highlight: false }), content }));

describe('the clear-document check', () => {
  test.each([
    ['a heading first', '# Title\n\ntext'],
    ['a list first', '- one\n- two\n\ntext'],
    ['a quote alone', '> quoted'],
  ])('deleting all of a document with %s leaves one empty paragraph', (_name, markdown) => {
    const ed = open(markdown);
    ed.commands.selectAll();
    ed.commands.deleteSelection();
    expect(ed.state.doc.toJSON()).toEqual({ type: 'doc', content: [{ type: 'paragraph' }] });
  });

  test('deleting part of a document keeps its blocks', () => {
    const ed = open('# Title\n\ntext');
    ed.commands.setTextSelection({ from: 2, to: 4 });
    ed.commands.deleteSelection();
    expect(ed.state.doc.firstChild?.type.name).toBe('heading');
  });

  test('a key elsewhere leaves the documents uncompared', () => {
    const ed = open(Array.from({ length: 2000 }, (_, i) => `Paragraph ${i}.`).join('\n\n'));
    ed.commands.setTextSelection(5);
    const oldState = ed.state;
    const tr = oldState.tr.insertText('x');
    const newState = oldState.apply(tr);
    const clear = pluginWithKeyName(oldState.plugins, libraryPluginNames.clearDocument)!;
    const eq = vi.spyOn(ProseMirrorNode.prototype, 'eq');
    expect(clear.spec.appendTransaction!.call(clear, [tr], oldState, newState)).toBeUndefined();
    expect(eq).not.toHaveBeenCalled();
  });
});
