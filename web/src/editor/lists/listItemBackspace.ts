import { Extension, type Editor } from '@tiptap/core';
import { joinBackward } from '@tiptap/pm/commands';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Selection } from '@tiptap/pm/state';

/** The node types of list items. */
export const listItemTypes = new Set(['listItem', 'taskItem']);

/** One empty paragraph and nothing else (a nested list makes an item non-empty). */
function isEmptyItem(item: PMNode): boolean {
  return item.childCount === 1 && item.firstChild!.isTextblock && item.firstChild!.content.size === 0;
}

/**
 * Backspace at the very start of a list item that is not the first of its list: an empty item
 * goes, an empty item before it goes, or the item joins the one before it.
 */
export function listItemBackspace(editor: Editor): boolean {
  const { state, view } = editor;
  const { selection } = state;
  if (!selection.empty) return false;
  const $pos = selection.$from;
  if ($pos.parentOffset !== 0) return false;
  let depth = $pos.depth;
  while (depth > 0 && !listItemTypes.has($pos.node(depth).type.name)) depth--;
  if (depth <= 0) return false;
  for (let d = depth; d < $pos.depth; d++) if ($pos.index(d) !== 0) return false;
  const index = $pos.index(depth - 1);
  if (index === 0) return false;
  const item = $pos.node(depth);
  const itemPos = $pos.before(depth);
  if (isEmptyItem(item)) {
    const tr = state.tr.delete(itemPos, itemPos + item.nodeSize);
    const $at = tr.doc.resolve(Math.min(itemPos, tr.doc.content.size));
    const target = Selection.findFrom($at, 1, true) ?? Selection.findFrom($at, -1, true);
    if (target) tr.setSelection(target);
    view.dispatch(tr.scrollIntoView());
    return true;
  }
  const previous = $pos.node(depth - 1).child(index - 1);
  if (isEmptyItem(previous)) {
    view.dispatch(state.tr.delete(itemPos - previous.nodeSize, itemPos).scrollIntoView());
    return true;
  }
  return joinBackward(state, view.dispatch);
}

/** Backspace at the start of a list item. */
export const ListItemBackspace = Extension.create({
  name: 'listItemBackspace',
  priority: 1000,
  addKeyboardShortcuts() {
    return {
      Backspace: ({ editor }) => listItemBackspace(editor),
      'Mod-Backspace': ({ editor }) => listItemBackspace(editor),
    };
  },
});
