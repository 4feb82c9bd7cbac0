import { Extension, type Editor } from '@tiptap/core';
import { TextSelection, type Transaction } from '@tiptap/pm/state';
import { canSplit } from '@tiptap/pm/transform';
import { listItemTypes } from './listItemBackspace';

export type ListKind = 'bulletList' | 'orderedList' | 'taskList';

const toggles: Record<ListKind, (editor: Editor) => ReturnType<Editor['chain']>> = {
  bulletList: (editor) => editor.chain().focus().toggleBulletList(),
  orderedList: (editor) => editor.chain().focus().toggleOrderedList(),
  taskList: (editor) => editor.chain().focus().toggleTaskList(),
};

/**
 * Splits the selected textblocks of `tr` at their inner hard breaks: in a list item each line
 * becomes an item of its own, elsewhere a paragraph. The selection then covers every line.
 */
export function splitSelectedLines(tr: Transaction): void {
  const { from, to } = tr.selection;
  const breaks: { pos: number; depth: number }[] = [];
  let start = -1;
  let end = -1;
  tr.doc.nodesBetween(from, to, (node, pos, parent) => {
    if (!node.isTextblock) return true;
    if (start < 0) start = pos + 1;
    end = pos + node.nodeSize - 1;
    const depth = parent && listItemTypes.has(parent.type.name) ? 2 : 1;
    node.forEach((child, offset, index) => {
      if (child.type.name === 'hardBreak' && index > 0 && index < node.childCount - 1) breaks.push({ pos: pos + 1 + offset, depth });
    });
    return false;
  });
  if (start < 0) {
    start = from;
    end = to;
  }
  if (!breaks.length) return;
  const firstStep = tr.steps.length;
  for (let i = breaks.length - 1; i >= 0; i--) {
    const { pos, depth } = breaks[i];
    if (!canSplit(tr.doc, pos, depth)) continue;
    tr.delete(pos, pos + 1).split(pos, depth);
  }
  const mapping = tr.mapping.slice(firstStep);
  tr.setSelection(TextSelection.create(tr.doc, mapping.map(start, -1), mapping.map(end)));
}

/**
 * Turns the selected lines into a list of `kind`, one item per line (lines split by hard breaks
 * included), or turns a list of that kind back into paragraphs.
 */
export function toggleListSplittingLines(editor: Editor, kind: ListKind): void {
  if (editor.isActive(kind)) {
    toggles[kind](editor).run();
    return;
  }
  toggles[kind](editor)
    .command(({ tr }) => {
      splitSelectedLines(tr);
      return true;
    })
    .run();
}

/** Mod-Shift-7, 8 and 9: ordered, bullet and task lists, one item per line. */
export const ListShortcuts = Extension.create({
  name: 'listShortcuts',
  priority: 1000,
  addKeyboardShortcuts() {
    const toggle = (kind: ListKind) => () => {
      toggleListSplittingLines(this.editor, kind);
      return true;
    };
    return { 'Mod-Shift-7': toggle('orderedList'), 'Mod-Shift-8': toggle('bulletList'), 'Mod-Shift-9': toggle('taskList') };
  },
});
