import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

/** Class of the top-level block holding the selection start; focus mode dims every other one. */
export const FOCUS_ACTIVE_CLASS = 'lq-focus-active';

export const focusModeKey = new PluginKey<DecorationSet>('lqFocusMode');

/** The range of the top-level block that holds the selection start, or null. */
function focusBlock(state: EditorState): { from: number; to: number } | null {
  const { doc } = state;
  const from = state.selection.from;
  if (from < 0 || from > doc.content.size) return null;
  const $pos = doc.resolve(from);
  if ($pos.depth >= 1) return { from: $pos.before(1), to: $pos.after(1) };
  const node = doc.maybeChild($pos.index(0));
  return node ? { from, to: from + node.nodeSize } : null;
}

/** The decoration of the top-level block that holds the selection start. */
export function focusDecorations(state: EditorState): DecorationSet {
  const block = focusBlock(state);
  if (!block) return DecorationSet.empty;
  return DecorationSet.create(state.doc, [Decoration.node(block.from, block.to, { class: FOCUS_ACTIVE_CLASS })]);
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
          apply: (tr, set, oldState, newState) => {
            if (!tr.docChanged && oldState.selection.eq(newState.selection)) return set;
            // Building a set visits every top-level block, so the set is kept while the caret stays in its block.
            const mapped = tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
            const block = focusBlock(newState);
            const [current] = mapped.find();
            if (block && current && current.from === block.from && current.to === block.to && mapped.find().length === 1) return mapped;
            return focusDecorations(newState);
          },
        },
        props: { decorations: (state) => focusModeKey.getState(state) },
      }),
    ];
  },
});
