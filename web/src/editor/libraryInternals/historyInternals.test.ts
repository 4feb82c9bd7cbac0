import { history, redoDepth, undo, undoDepth } from '@tiptap/pm/history';
import { EditorState, TextSelection, type Transaction } from '@tiptap/pm/state';
import { Transform } from '@tiptap/pm/transform';
import { describe, expect, test } from 'vitest';
import { doc, p, schema } from '../test/builder';
import { applyToHistory, historyMetaOf, setHistoryMeta, stateWithHistory } from './historyInternals';

function start() {
  const plugin = history();
  const state = EditorState.create({ schema, doc: doc(p('abc')), plugins: [plugin] });
  return { plugin, state };
}

describe("prosemirror-history's plugin run on another document", () => {
  test('a change given as a bare transform is recorded as one undo step, and the library undoes it on a state made for it', () => {
    const { plugin, state } = start();
    const source = state.tr.insertText('X', 2);
    // The same change, made to an equal document outside any editor state.
    const transform = new Transform(doc(p('abc'))).insert(2, schema.text('X'));
    const value = applyToHistory(plugin, { transform, source }, plugin.getState(state), state, state.selection.getBookmark());
    const after = stateWithHistory(plugin, transform.doc, TextSelection.create(transform.doc, 3), value);
    expect(undoDepth(after)).toBe(1);
    let made: Transaction | null = null;
    expect(undo(after, (t) => (made = t))).toBe(true);
    expect(made!.doc.eq(doc(p('abc')))).toBe(true);
  });

  test("an undo's meta carries the history's state after it, to a transaction of the editor's own", () => {
    const { plugin, state } = start();
    const edited = state.apply(state.tr.insertText('X', 2));
    let made: Transaction | null = null;
    undo(stateWithHistory(plugin, edited.doc, edited.selection, plugin.getState(edited)), (t) => (made = t));
    const meta = historyMetaOf(plugin, made!);
    expect(meta).toBeTruthy();
    const tr = edited.tr;
    made!.steps.forEach((step) => tr.step(step));
    const undone = edited.apply(setHistoryMeta(plugin, tr, meta));
    expect(undone.doc.eq(doc(p('abc')))).toBe(true);
    expect([undoDepth(undone), redoDepth(undone)]).toEqual([0, 1]);
  });

  test('a transform that stays out of the history, as its source says, is only mapped over', () => {
    const { plugin, state } = start();
    const edited = state.apply(state.tr.insertText('X', 2));
    const source = edited.tr.insertText('Y', 1).setMeta('addToHistory', false);
    const transform = new Transform(edited.doc).insert(1, schema.text('Y'));
    const value = applyToHistory(plugin, { transform, source }, plugin.getState(edited), edited, edited.selection.getBookmark());
    let made: Transaction | null = null;
    undo(stateWithHistory(plugin, transform.doc, edited.selection, value), (t) => (made = t));
    expect(made!.doc.eq(doc(p('Yabc')))).toBe(true);
  });
});
