// Where the writer is reading, kept across the switch between the formatted view and the source
// view: the caret's line, and a line of the Markdown with how far below the top of the view it
// shows (the caret's own when the caret is in view, else the first line in view). The formatted
// view maps lines to the top-level blocks that hold them.

import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { markdownWithBlockStarts } from '../markdown/blockMarkdown';
import { markdownStorage } from '../markdown/markdownExtension';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';

export interface ReadingPlace {
  /** The caret's line of the Markdown, counted from 0. */
  caretLine: number;
  /** The line the view is held at, counted from 0. */
  line: number;
  /** Pixels between the top of the view and the top of that line or block. */
  offset: number;
}

/** Texts longer than this are not read again for their block lines; the view opens at its start. */
const MAX_MAPPED_LENGTH = 4 * 1024 * 1024;

/** The line (counted from 0) of each offset of `starts` (ascending) in `text`. */
export function linesAt(text: string, starts: readonly number[]): number[] {
  const lines: number[] = [];
  let line = 0;
  let at = 0;
  for (const start of starts) {
    for (let nl = text.indexOf('\n', at); nl >= 0 && nl < start; nl = text.indexOf('\n', nl + 1)) {
      line++;
      at = nl + 1;
    }
    lines.push(line);
  }
  return lines;
}

/**
 * The first line of each top-level block of the editor's document in `markdown`: where the
 * editor writes each block, when `markdown` is what it writes (given or not), else the blocks of
 * `markdown` read again.
 */
function blockStartLines(editor: Editor, markdown?: string): number[] | null {
  const written = markdownWithBlockStarts(markerFreeDocument(editor.state.doc));
  if (markdown === undefined || written.markdown === markdown) return linesAt(written.markdown, written.starts);
  if (markdown.length > MAX_MAPPED_LENGTH) return null;
  return markdownStorage(editor)?.parser?.blockStartLines(markdown) ?? null;
}

function scrollRegionOf(editor: Editor): HTMLElement | null {
  return editor.view.dom.closest('.editor-scroll-region');
}

/** The position before each top-level block of the editor's document, in order. */
function blockStarts(editor: Editor): number[] {
  const { doc } = editor.state;
  const starts: number[] = [];
  let pos = 0;
  for (let i = 0; i < doc.childCount; i++) {
    starts.push(pos);
    pos += doc.child(i).nodeSize;
  }
  return starts;
}

function blockRect(editor: Editor, start: number): DOMRect | null {
  const el = editor.view.nodeDOM(start);
  return el instanceof HTMLElement ? el.getBoundingClientRect() : null;
}

/** The index of the first top-level block whose bottom lies below `top` (the last when none does). */
function firstBlockBelow(editor: Editor, starts: number[], top: number): number {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const rect = blockRect(editor, starts[mid]);
    if (rect && rect.bottom > top) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/** The index of the top-level block holding `line` of a text whose blocks start at `lines`. */
function blockOfLine(lines: number[], line: number): number {
  let index = 0;
  while (index + 1 < lines.length && lines[index + 1] <= line) index++;
  return index;
}

/**
 * Where the writer is in the formatted view on screen, as a place in `markdown` (by default the
 * Markdown the editor writes for its document).
 */
export function formattedPlace(editor: Editor, markdown?: string): ReadingPlace | null {
  if (editor.isDestroyed) return null;
  const lines = blockStartLines(editor, markdown);
  if (!lines?.length) return null;
  const starts = blockStarts(editor);
  if (!starts.length) return null;
  const lineOf = (index: number) => lines[Math.min(index, lines.length - 1)];
  const caret = Math.min(editor.state.selection.$from.index(0), starts.length - 1);
  const region = scrollRegionOf(editor)?.getBoundingClientRect();
  if (!region?.height) return { caretLine: lineOf(caret), line: lineOf(caret), offset: 0 };
  const caretRect = blockRect(editor, starts[caret]);
  const caretShows = caretRect !== null && caretRect.bottom > region.top && caretRect.top < region.bottom;
  const anchor = caretShows ? caret : firstBlockBelow(editor, starts, region.top);
  const anchorTop = (caretShows ? caretRect : blockRect(editor, starts[anchor]))?.top ?? region.top;
  return { caretLine: lineOf(caret), line: lineOf(anchor), offset: anchorTop - region.top };
}

/**
 * Puts the caret at the start of the top-level block of `markdown` that holds `place.caretLine`
 * and scrolls the formatted view so that the block holding `place.line` shows `place.offset`
 * below its top.
 */
export function restoreFormattedPlace(editor: Editor, markdown: string, place: ReadingPlace): void {
  if (editor.isDestroyed) return;
  const lines = blockStartLines(editor, markdown);
  if (!lines?.length) return;
  const starts = blockStarts(editor);
  if (!starts.length) return;
  const startOf = (line: number) => starts[Math.min(blockOfLine(lines, line), starts.length - 1)];
  const { doc } = editor.state;
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.near(doc.resolve(startOf(place.caretLine)))));
  const block = blockRect(editor, startOf(place.line));
  const region = scrollRegionOf(editor);
  if (block && region) {
    const top = region.scrollTop + block.top - region.getBoundingClientRect().top - place.offset;
    if (typeof region.scrollTo === 'function') region.scrollTo({ top, behavior: 'instant' });
    else region.scrollTop = top;
  }
}
