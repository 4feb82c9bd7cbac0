// Where the writer is reading, kept across the switch between the formatted view and the source
// view: the caret's top-level block, as a line of the Markdown, and how far below the top of the
// view it shows.

import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import type { MarkdownReader } from '../markdown/markdownReader';

export interface ReadingPlace {
  /** A line of the Markdown, counted from 0. */
  line: number;
  /** Pixels between the top of the view and the top of that line or block. */
  offset: number;
}

/** Texts longer than this are not read for their block lines; the view opens at its start. */
const MAX_MAPPED_LENGTH = 4 * 1024 * 1024;

function blockStartLines(editor: Editor, markdown: string): number[] | null {
  if (markdown.length > MAX_MAPPED_LENGTH) return null;
  const reader = (editor.storage as unknown as { markdown?: { parser?: MarkdownReader } }).markdown?.parser;
  return reader?.blockStartLines(markdown) ?? null;
}

function scrollRegionOf(editor: Editor): HTMLElement | null {
  return editor.view.dom.closest('.editor-scroll-region');
}

/** The caret's top-level block in the shown formatted view, as a place in `markdown`. */
export function formattedPlace(editor: Editor, markdown: string): ReadingPlace | null {
  if (editor.isDestroyed) return null;
  const lines = blockStartLines(editor, markdown);
  if (!lines?.length) return null;
  const { doc, selection } = editor.state;
  const index = Math.min(selection.$from.index(0), doc.childCount - 1);
  let start = 0;
  for (let i = 0; i < index; i++) start += doc.child(i).nodeSize;
  const block = editor.view.nodeDOM(start);
  const region = scrollRegionOf(editor);
  const offset =
    block instanceof HTMLElement && region ? block.getBoundingClientRect().top - region.getBoundingClientRect().top : 0;
  return { line: lines[Math.min(index, lines.length - 1)], offset };
}

/**
 * Puts the caret at the start of the top-level block of `markdown` that holds `place.line` and
 * scrolls the formatted view so that block shows `place.offset` below its top.
 */
export function restoreFormattedPlace(editor: Editor, markdown: string, place: ReadingPlace): void {
  if (editor.isDestroyed) return;
  const lines = blockStartLines(editor, markdown);
  if (!lines?.length) return;
  let index = 0;
  while (index + 1 < lines.length && lines[index + 1] <= place.line) index++;
  const { doc } = editor.state;
  index = Math.min(index, doc.childCount - 1);
  let start = 0;
  for (let i = 0; i < index; i++) start += doc.child(i).nodeSize;
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.near(doc.resolve(start))));
  const block = editor.view.nodeDOM(start);
  const region = scrollRegionOf(editor);
  if (block instanceof HTMLElement && region) {
    const top = region.scrollTop + block.getBoundingClientRect().top - region.getBoundingClientRect().top - place.offset;
    if (typeof region.scrollTo === 'function') region.scrollTo({ top, behavior: 'instant' });
    else region.scrollTop = top;
  }
}
