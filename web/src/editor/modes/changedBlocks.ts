// The text edited in source mode going back into the formatted editor. A long text is not read
// again whole: only the top-level blocks around what changed are read and put in place of the
// blocks they were, in one edit the writer can undo, as reading the whole text would have put
// them. Where that cannot be told from the text around the change, the whole text is read.

import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { markdownWithBlockStarts } from '../markdown/blockMarkdown';
import { markdownStorage } from '../markdown/markdownExtension';
import { slicedReadingLength } from '../markdown/slicedLoad';
import { setEditorMarkdown } from '../setEditorMarkdown';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';

/** A line that may define a link reference or a footnote: these reach blocks anywhere in the text. */
const DEFINITION = /^ {0,3}\[[^\]\n]*\]:/m;

const CHUNK = 1024;

/** The length of the longest common start of `a` and `b`. */
export function commonPrefix(a: string, b: string): number {
  const max = Math.min(a.length, b.length);
  let n = 0;
  while (n + CHUNK <= max && a.slice(n, n + CHUNK) === b.slice(n, n + CHUNK)) n += CHUNK;
  while (n < max && a.charCodeAt(n) === b.charCodeAt(n)) n++;
  return n;
}

/** The length of the longest common end of `a` and `b`, at most `max`. */
export function commonSuffix(a: string, b: string, max: number): number {
  let n = 0;
  while (n + CHUNK <= max && a.slice(a.length - n - CHUNK, a.length - n) === b.slice(b.length - n - CHUNK, b.length - n)) n += CHUNK;
  while (n < max && a.charCodeAt(a.length - 1 - n) === b.charCodeAt(b.length - 1 - n)) n++;
  return n;
}

/** The index of the last of the ascending `starts` at or before `at` (0 when none is). */
function blockAt(starts: readonly number[], at: number): number {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid] <= at) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/**
 * Puts the blocks read from what changed between `before` (the Markdown the editor writes for its
 * document) and `now` in place of the blocks written in `before`; false, changing nothing, when
 * the change cannot be read on its own.
 *
 * The blocks read start at a block whose first line the change left alone, so the blocks before
 * end as they did; they end with the first block wholly after the change, which must read as it
 * was, or the change reaches into the text after it (an open fence, a list going on). Link
 * references and footnotes are defined for the whole text, so a text that may hold one is read
 * whole.
 */
export function replaceChangedBlocks(editor: Editor, before: string, now: string): boolean {
  const { doc } = editor.state;
  const free = markerFreeDocument(doc);
  const { markdown, starts } = markdownWithBlockStarts(free);
  if (markdown !== before || free.childCount !== doc.childCount || !starts.length) return false;
  const prefix = commonPrefix(before, now);
  const suffix = commonSuffix(before, now, Math.min(before.length, now.length) - prefix);
  const changeEnd = before.length - suffix;
  const changed = blockAt(starts, prefix);
  let first = changed;
  const firstLineEnd = (i: number) => {
    const end = before.indexOf('\n', starts[i]);
    return end < 0 ? before.length : end;
  };
  while (first > 0 && (first === changed || firstLineEnd(first) >= prefix)) first--;
  let last = changed;
  while (last < starts.length - 1 && (last === changed || starts[last] <= changeEnd)) last++;
  const margin = starts[last] > changeEnd && last > changed;
  const from = starts[first];
  const oldTo = last + 1 < starts.length ? starts[last + 1] : before.length;
  const newTo = oldTo + now.length - before.length;
  if (newTo < from) return false;
  if (DEFINITION.test(now) || DEFINITION.test(before.slice(from, oldTo))) return false;
  const read = markdownStorage(editor).parser.read(now.slice(from, newTo));
  if (margin && (read.childCount < 2 || !read.lastChild!.eq(free.child(last)))) return false;
  const nodes: PMNode[] = [];
  read.forEach((node, _offset, index) => {
    if (!margin || index < read.childCount - 1) nodes.push(node);
  });
  // Nothing left of the whole document: read whole, as an emptied text reads.
  if (!nodes.length && !margin && first === 0) return false;
  // Positions of the blocks in the live document.
  let fromPos = 0;
  for (let i = 0; i < first; i++) fromPos += doc.child(i).nodeSize;
  let toPos = fromPos;
  const end = margin ? last : last + 1;
  for (let i = first; i < end; i++) toPos += doc.child(i).nodeSize;
  editor.view.dispatch(editor.state.tr.replaceWith(fromPos, toPos, nodes));
  return true;
}

/**
 * Loads `now`, the text edited in source mode, into the editor, which showed `before` when source
 * mode began: a long text by the blocks that changed, else (or when that cannot be done) whole.
 */
export function takeBackMarkdown(editor: Editor, before: string, now: string): void {
  if (!editor.isEditable || editor.view.composing) return;
  if (now.length >= slicedReadingLength && replaceChangedBlocks(editor, before, now)) return;
  setEditorMarkdown(editor, now);
}
