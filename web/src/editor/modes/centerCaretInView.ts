import type { Editor } from '@tiptap/core';

/**
 * Typewriter centring: scrolls the editor's scroll region so that the caret's vertical middle
 * sits on the region's vertical middle.
 */
export function centerCaretInView(editor: Editor): void {
  const view = editor.view;
  const region = (view.dom as HTMLElement).closest('.editor-scroll-region') as HTMLElement | null;
  if (!region) return;
  let caret: { top: number; bottom: number };
  try {
    caret = view.coordsAtPos(view.state.selection.from);
  } catch {
    return;
  }
  const box = region.getBoundingClientRect();
  region.scrollTop += (caret.top + caret.bottom) / 2 - (box.top + box.bottom) / 2;
}
