// A press in the editor's area outside its text (the margins around the column, the empty space
// below a short document) puts the caret in the document, as a press on the text would.

import type { Editor } from '@tiptap/core';
import { Selection, TextSelection } from '@tiptap/pm/state';

/** Where a press at (x, y) outside the text lands: a text edge or a line's nearest place. */
export type MarginTarget = 'start' | 'end' | { x: number; y: number };

/**
 * Where a press at (x, y) lands in text laid out in `box`: above it the start, below it the end,
 * beside it the same height within the text's column (one pixel inside its edges).
 */
export function marginTarget(box: { left: number; right: number; top: number; bottom: number }, x: number, y: number): MarginTarget {
  if (y >= box.bottom) return 'end';
  if (y < box.top) return 'start';
  return { x: Math.min(Math.max(x, box.left + 1), box.right - 1), y };
}

/** Whether a press at `clientX` falls on the vertical scroll bar of `region`. */
export function onScrollBar(region: HTMLElement, clientX: number): boolean {
  return clientX >= region.getBoundingClientRect().left + region.clientLeft + region.clientWidth;
}

/** Puts the editor's caret where a press at (x, y) outside its text lands, and gives it the keyboard. */
export function placeCaretFromMargin(editor: Editor, x: number, y: number): void {
  if (editor.isDestroyed) return;
  const { view } = editor;
  const target = marginTarget(view.dom.getBoundingClientRect(), x, y);
  const { doc } = view.state;
  let selection: Selection;
  if (target === 'end') selection = Selection.atEnd(doc);
  else if (target === 'start') selection = Selection.atStart(doc);
  else {
    const found = view.posAtCoords({ left: target.x, top: target.y });
    selection = found ? TextSelection.near(doc.resolve(found.pos)) : Selection.atEnd(doc);
  }
  view.focus();
  view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
}
