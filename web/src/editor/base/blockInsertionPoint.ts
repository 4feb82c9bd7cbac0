// Where a block inserted at the caret (a rule, a table) goes when the caret sits inside a word.

import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';

const wordCharacter = /[\p{L}\p{N}\p{M}_']/u;

/**
 * The position a block should be inserted at instead of the caret, or null to insert at the
 * caret. With an empty selection between two characters of one word, the block goes to the
 * nearer edge of the caret's textblock, so the word is not split in two; a caret between words,
 * at an edge or a selection keeps the usual place.
 */
export function blockInsertionPoint(state: EditorState): number | null {
  const { selection } = state;
  if (!selection.empty) return null;
  const $pos = selection.$from;
  const block = $pos.parent;
  if (!block.isTextblock || block.type.spec.code) return null;
  const offset = $pos.parentOffset;
  if (offset === 0 || offset === block.content.size) return null;
  const before = block.textBetween(offset - 1, offset, '\ufffc', '\ufffc');
  const after = block.textBetween(offset, offset + 1, '\ufffc', '\ufffc');
  if (!wordCharacter.test(before) || !wordCharacter.test(after)) return null;
  return offset * 2 <= block.content.size ? $pos.start() : $pos.end();
}

/** Runs `insert` (a command that puts a block in place of the selection) outside the caret's word. */
export function insertBlockAtCaret(editor: Editor, insert: (chain: ReturnType<Editor['chain']>) => ReturnType<Editor['chain']>): void {
  const point = blockInsertionPoint(editor.state);
  let chain = editor.chain().focus();
  if (point !== null) chain = chain.setTextSelection(point);
  insert(chain).run();
}
