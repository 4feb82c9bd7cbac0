// Where the writer is reading, kept across the switch between the formatted view and the source
// view: the caret's line, and a line of the Markdown with how far below the top of the view it
// shows (the caret's own when the caret is in view, else the first line in view). The formatted
// view maps lines to the top-level blocks that hold them.

import type { Editor } from '@tiptap/core';
import { Fragment, Slice } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { markdownWithBlockStarts } from '../markdown/blockMarkdown';
import { markdownStorage } from '../markdown/markdownExtension';
import { markerFreeDocument, markerFreePosition, stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';

export interface ReadingPlace {
  /** The caret's line of the Markdown, counted from 0. */
  caretLine: number;
  /** The line the view is held at, counted from 0. */
  line: number;
  /** Pixels between the top of the view and the top of that line or block. */
  offset: number;
  /** From the source view: false when the writer left the caret where the view put it. */
  caretMoved?: boolean;
  /** The caret's offset in the Markdown, when known to the character. */
  caretOffset?: number;
}

/** A character no document holds, written at the caret to find where the caret's Markdown is. */
const CARET_MARK = '\uE000';

/** Documents up to this length have their caret placed to the character in the source view. */
const MAX_EXACT_CARET_LENGTH = 512 * 1024;

/**
 * The caret's offset in `markdown` (what the editor writes for its document), found by writing the
 * document again with a mark at the caret; null when that is not possible or does not hold.
 */
function caretOffsetIn(editor: Editor, markdown: string): number | null {
  if (markdown.length > MAX_EXACT_CARET_LENGTH) return null;
  const { doc, selection } = editor.state;
  const free = markerFreeDocument(doc);
  const at = markerFreePosition(doc, selection.head);
  const $at = free.resolve(Math.min(at, free.content.size));
  if (!$at.parent.inlineContent) return null;
  try {
    const marked = free.replace(at, at, new Slice(Fragment.from(free.type.schema.text(CARET_MARK, $at.marks())), 0, 0));
    const written = markdownWithBlockStarts(marked).markdown;
    const offset = written.indexOf(CARET_MARK);
    if (offset < 0 || written.slice(0, offset) + written.slice(offset + 1) !== markdown) return null;
    return offset;
  } catch {
    return null;
  }
}

/**
 * The position of the editor's document that offset `offset` of `markdown` (the text the document
 * was read from) reads into, found by reading the text again with a mark at the offset; null when
 * that is not possible or does not hold.
 */
function positionOfMarkdownOffset(editor: Editor, markdown: string, offset: number): number | null {
  const reader = markdownStorage(editor)?.parser;
  if (!reader || markdown.length > MAX_EXACT_CARET_LENGTH || offset < 0 || offset > markdown.length) return null;
  try {
    const marked = reader.read(markdown.slice(0, offset) + CARET_MARK + markdown.slice(offset));
    let at = -1;
    marked.descendants((node, pos) => {
      if (at >= 0) return false;
      const i = node.isText ? node.text!.indexOf(CARET_MARK) : -1;
      if (i >= 0) at = pos + i;
      return at < 0;
    });
    if (at < 0) return null;
    // The document shown holds the same text, with the syntax markers at its selection besides.
    const { doc } = editor.state;
    const strip = stripSyntaxMarkers(doc);
    if (!marked.replace(at, at + 1, Slice.empty).eq(strip.doc)) return null;
    const pos = strip.mapping.invert().map(at, -1);
    return doc.resolve(pos).parent.inlineContent ? pos : null;
  } catch {
    return null;
  }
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
  const written = markdown === undefined ? markdownWithBlockStarts(markerFreeDocument(editor.state.doc)).markdown : markdown;
  const caretOffset = caretOffsetIn(editor, written) ?? undefined;
  if (!region?.height) return { caretLine: lineOf(caret), line: lineOf(caret), offset: 0, caretOffset };
  const caretRect = blockRect(editor, starts[caret]);
  const caretShows = caretRect !== null && caretRect.bottom > region.top && caretRect.top < region.bottom;
  const anchor = caretShows ? caret : firstBlockBelow(editor, starts, region.top);
  const anchorTop = (caretShows ? caretRect : blockRect(editor, starts[anchor]))?.top ?? region.top;
  return { caretLine: lineOf(caret), line: lineOf(anchor), offset: anchorTop - region.top, caretOffset };
}

/**
 * Puts the caret where `place.caretOffset` of `markdown` reads into, else at the start of the
 * top-level block of `markdown` that holds `place.caretLine`, and scrolls the formatted view so
 * that the block holding `place.line` shows `place.offset` below its top. A caret the writer did
 * not move in the source view stays where the formatted view had it.
 */
export function restoreFormattedPlace(editor: Editor, markdown: string, place: ReadingPlace): void {
  if (editor.isDestroyed) return;
  const lines = blockStartLines(editor, markdown);
  if (!lines?.length) return;
  const starts = blockStarts(editor);
  if (!starts.length) return;
  const startOf = (line: number) => starts[Math.min(blockOfLine(lines, line), starts.length - 1)];
  const { doc } = editor.state;
  if (place.caretMoved !== false) {
    const exact = place.caretOffset === undefined ? null : positionOfMarkdownOffset(editor, markdown, place.caretOffset);
    const at = exact === null ? TextSelection.near(doc.resolve(startOf(place.caretLine))) : TextSelection.create(doc, exact);
    editor.view.dispatch(editor.state.tr.setSelection(at));
  }
  const block = blockRect(editor, startOf(place.line));
  const region = scrollRegionOf(editor);
  if (block && region) {
    const top = region.scrollTop + block.top - region.getBoundingClientRect().top - place.offset;
    if (typeof region.scrollTo === 'function') region.scrollTo({ top, behavior: 'instant' });
    else region.scrollTop = top;
  }
}
