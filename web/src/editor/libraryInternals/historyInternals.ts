// The editor keeps its undo history over the document as the writer wrote it, without the syntax
// markers shown around the caret (editor/history). It does so with prosemirror-history's own
// plugin and commands, run on documents other than the editor's: that needs what the package
// keeps to itself, and takes it only here.
//
// - The history plugin's state function, called with transactions of the marker-free document.
//   It reads, of the transaction, its steps, the documents before them (only to invert a step,
//   which for a plain insertion reads nothing of it), its mapping, `time`, `selectionSet` and
//   `getMeta`; of the state, `plugins` and the bookmark of its `selection`.
// - The plugin's key text ("history$"), under which an editor state holds the plugin's state and
//   a transaction made by undo or redo carries the history's state afterwards.
// historyInternals.test.ts fails when a new version of prosemirror-history or prosemirror-state
// changes any of this.

import { EditorState, type Plugin, type Selection, type SelectionBookmark, type Transaction } from '@tiptap/pm/state';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transform } from '@tiptap/pm/transform';

/** The history's state: opaque here. */
export type HistoryValue = unknown;

/** The key text of `plugin` (the property of an editor state holding its state). */
function keyText(plugin: Plugin): string {
  return (plugin as unknown as { key: string }).key;
}

/** What the history plugin's state function reads of a transaction. */
export interface HistoryInput {
  /** The steps and the documents before them, and their mapping. */
  transform: Pick<Transform, 'steps' | 'docs' | 'mapping' | 'docChanged'>;
  /** The transaction it stands for: its time, whether it set the selection, its metas. */
  source: Transaction;
}

/**
 * The history's state after `input`, given `value`, its state before, and `bookmark`, the
 * selection before `input` (in the document `input.transform` starts from). `state` is the
 * editor's state before the transaction.
 */
export function applyToHistory(history: Plugin, input: HistoryInput, value: HistoryValue, state: EditorState, bookmark: SelectionBookmark): HistoryValue {
  const { transform, source } = input;
  const tr = {
    steps: transform.steps,
    docs: transform.docs,
    mapping: transform.mapping,
    docChanged: transform.docChanged,
    time: source.time,
    selectionSet: source.selectionSet,
    getMeta: (key: string | Plugin) => source.getMeta(key as string),
  } as unknown as Transaction;
  const selection = { getBookmark: () => bookmark };
  const before = Object.create(state, { selection: { value: selection } }) as EditorState;
  return history.spec.state!.apply.call(history, tr, value, before, before);
}

/**
 * An editor state over `doc` with `selection`, whose history (made by `history`) is `value`: the
 * library's undo and redo commands run on it as on the editor's own state.
 */
export function stateWithHistory(history: Plugin, doc: PMNode, selection: Selection, value: HistoryValue): EditorState {
  const state = EditorState.create({ doc, selection, plugins: [history] });
  (state as unknown as Record<string, HistoryValue>)[keyText(history)] = value;
  return state;
}

/** What the history's own undo or redo transaction carries: the history's state after it. */
export function historyMetaOf(history: Plugin, tr: Transaction): unknown {
  return tr.getMeta(keyText(history));
}

/** Marks `tr` as an undo or redo carrying `meta` (taken from the library's own transaction). */
export function setHistoryMeta(history: Plugin, tr: Transaction, meta: unknown): Transaction {
  return tr.setMeta(keyText(history), meta);
}
