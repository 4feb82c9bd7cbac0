// The editor library's keymap turns a document whose whole content was selected and deleted back
// into one empty paragraph. Its check compares the old and the new document on every change
// before it looks at the selection: a walk over every top-level block at each key of a long
// document. This makes the check look at the selection first, the only case it acts on, and
// leaves everything else it does as it is.
import { Extension } from '@tiptap/core';
import { Plugin, Selection, type EditorState } from '@tiptap/pm/state';
import { libraryPluginNames, pluginWithKeyName } from '../libraryInternals/pluginKeyNames';

/** Whether the selection of `state` spans all of its document (as the keymap's own check tells it). */
export function wholeDocumentSelected(state: EditorState): boolean {
  const { empty, from, to } = state.selection;
  return !empty && from === Selection.atStart(state.doc).from && to === Selection.atEnd(state.doc).to;
}

const narrowed = new WeakSet<Plugin>();

/** Makes the keymap's clear-document plugin among `plugins` look at the selection before the documents. */
export function narrowClearDocumentCheck(plugins: readonly Plugin[]): void {
  const plugin = pluginWithKeyName(plugins, libraryPluginNames.clearDocument);
  const check = plugin?.spec.appendTransaction;
  if (!plugin || !check || narrowed.has(plugin)) return;
  narrowed.add(plugin);
  plugin.spec.appendTransaction = (transactions, oldState, newState) =>
    wholeDocumentSelected(oldState) ? check.call(plugin, transactions, oldState, newState) : undefined;
}

export const ClearDocumentCheck = Extension.create({
  name: 'clearDocumentCheck',
  addProseMirrorPlugins() {
    return [
      new Plugin({
        view(view) {
          narrowClearDocumentCheck(view.state.plugins);
          return {};
        },
      }),
    ];
  },
});
