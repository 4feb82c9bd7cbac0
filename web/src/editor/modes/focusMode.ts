import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

/** Class of the top-level block holding the selection start; focus mode dims every other one. */
export const FOCUS_ACTIVE_CLASS = 'lq-focus-active';

export const focusModeKey = new PluginKey<DecorationSet>('lqFocusMode');

/** The decoration of the top-level block that holds the selection start. */
export function focusDecorations(state: EditorState): DecorationSet {
  const { doc } = state;
  const from = state.selection.from;
  if (from < 0 || from > doc.content.size) return DecorationSet.empty;
  const $pos = doc.resolve(from);
  let start: number;
  let node;
  if ($pos.depth >= 1) {
    start = $pos.before(1);
    node = $pos.node(1);
  } else {
    start = from;
    node = doc.maybeChild($pos.index(0));
  }
  if (!node) return DecorationSet.empty;
  return DecorationSet.create(doc, [Decoration.node(start, start + node.nodeSize, { class: FOCUS_ACTIVE_CLASS })]);
}

/** Marks the focus block; the style sheet dims the others while focus mode is on. */
export const FocusMode = Extension.create({
  name: 'focusMode',
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: focusModeKey,
        state: {
          init: (_config, state) => focusDecorations(state),
          apply: (tr, set, oldState, newState) =>
            tr.docChanged || !oldState.selection.eq(newState.selection) ? focusDecorations(newState) : set,
        },
        props: { decorations: (state) => focusModeKey.getState(state) },
      }),
    ];
  },
});
