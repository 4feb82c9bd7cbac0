// The reading place (readingPlace.ts) in the source view: lines are the view's own lines.

import type { EditorView } from '@codemirror/view';
import type { ReadingPlace } from './readingPlace';

/** Where the start of `line` (counted from 0) shows, in page coordinates, as drawn or else as estimated. */
function lineTop(view: EditorView, line: number): number {
  const { from } = view.state.doc.line(line + 1);
  let drawn: { top: number } | null = null;
  try {
    drawn = view.coordsAtPos(from);
  } catch {
    // Not drawn: the view's own estimate below.
  }
  return drawn ? drawn.top : view.documentTop + view.lineBlockAt(from).top;
}

/**
 * Where the writer is in the source view shown in `scroller`: the caret's line, held at the
 * caret when it shows and else at the first line in view. Null when the view is not laid out.
 */
export function sourcePlace(view: EditorView, scroller: HTMLElement): ReadingPlace | null {
  const box = scroller.getBoundingClientRect();
  if (!box.height) return null;
  const { doc } = view.state;
  const caretLine = doc.lineAt(view.state.selection.main.head).number - 1;
  const caretTop = lineTop(view, caretLine);
  if (caretTop >= box.top && caretTop < box.bottom) return { caretLine, line: caretLine, offset: caretTop - box.top };
  const first = doc.lineAt(view.lineBlockAtHeight(box.top - view.documentTop).from).number - 1;
  return { caretLine, line: first, offset: lineTop(view, first) - box.top };
}

/**
 * Puts the caret at `place.caretOffset` when that lies on `place.caretLine`, else at the start of
 * that line, and scrolls `scroller` so that `place.line` shows `place.offset` below its top. The heights of the lines above are known only once the
 * view has measured what it drew, so the scroll is set again on the next frames.
 */
export function showSourcePlace(view: EditorView, scroller: HTMLElement, place: ReadingPlace, isCurrent: () => boolean): void {
  const { doc } = view.state;
  const clamp = (line: number) => Math.min(Math.max(line, 0), doc.lines - 1);
  const caretLine = doc.line(clamp(place.caretLine) + 1);
  // The caret to the character when its offset is known and lies on its line of this text.
  const exact = place.caretOffset !== undefined && place.caretOffset >= caretLine.from && place.caretOffset <= caretLine.to;
  view.dispatch({ selection: { anchor: exact ? place.caretOffset! : caretLine.from } });
  const line = clamp(place.line);
  const scroll = (tries: number) => {
    if (!isCurrent()) return;
    const box = scroller.getBoundingClientRect();
    if (!box.height) return; // not laid out: nothing to scroll
    scroller.scrollTop += lineTop(view, line) - box.top - place.offset;
    if (tries > 0) requestAnimationFrame(() => scroll(tries - 1));
  };
  requestAnimationFrame(() => scroll(2));
}
