// The text edited in source mode going back into the formatted editor. A long text is not read
// again whole: only the top-level blocks around what changed are read and put in place of the
// blocks they were, in one edit the writer can undo, as reading the whole text would have put
// them. Where that cannot be told from the text around the change, the whole text is read.

import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { markdownWithBlockStarts } from '../markdown/blockMarkdown';
import { markdownStorage } from '../markdown/markdownExtension';
import { slicedReadingLength } from '../markdown/slicedLoad';
import { setEditorMarkdown } from '../markdown/setEditorMarkdown';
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

/** A stretch that changed: `fromA`..`toA` of the text before, `fromB`..`toB` of the text now. */
export interface ChangedRange {
  fromA: number;
  toA: number;
  fromB: number;
  toB: number;
}

/** The one stretch between the common start and end of `before` and `now`. */
export function changedRange(before: string, now: string): ChangedRange {
  const prefix = commonPrefix(before, now);
  const suffix = commonSuffix(before, now, Math.min(before.length, now.length) - prefix);
  return { fromA: prefix, toA: before.length - suffix, fromB: prefix, toB: now.length - suffix };
}

/** Whether `ranges` are all that differs between `before` and `now`: the text between them is the same. */
function describes(ranges: readonly ChangedRange[], before: string, now: string): boolean {
  let a = 0;
  let b = 0;
  for (const r of ranges) {
    if (r.fromA < a || r.fromA - a !== r.fromB - b || r.toA < r.fromA || r.toB < r.fromB) return false;
    if (before.slice(a, r.fromA) !== now.slice(b, r.fromB)) return false;
    a = r.toA;
    b = r.toB;
  }
  return before.length - a === now.length - b && before.slice(a) === now.slice(b);
}

/** Blocks `first`..`last` of the text before, read again from `from`..`oldTo` of it; `margin`: `last` is the block after the change, which must read as it was. */
interface Window {
  first: number;
  last: number;
  margin: boolean;
  from: number;
  oldTo: number;
  /** The length change of the ranges in the window. */
  grow: number;
}

/**
 * Puts the blocks read from what changed between `before` (the Markdown the editor writes for its
 * document) and `now` in place of the blocks written in `before`, in one step; false, changing
 * nothing, when a change cannot be read on its own. `given` (in order, apart) say what changed,
 * when they do; else the stretch between the common start and end is taken.
 *
 * The blocks read around a change start at a block whose first line it left alone, so the blocks
 * before end as they did; they end with the first block wholly after it, which must read as it
 * was, or the change reaches into the text after it (an open fence, a list going on). Link
 * references and footnotes are defined for the whole text, so a text that may hold one is read
 * whole.
 */
export function replaceChangedBlocks(editor: Editor, before: string, now: string, given?: readonly ChangedRange[]): boolean {
  const ranges = given && describes(given, before, now) ? given : [changedRange(before, now)];
  const { doc } = editor.state;
  const free = markerFreeDocument(doc);
  const { markdown, starts } = markdownWithBlockStarts(free);
  if (markdown !== before || free.childCount !== doc.childCount || !starts.length || !ranges.length) return false;
  // Blocks written out of their order (footnotes before an HTML block left open) are not mapped.
  for (let i = 1; i < starts.length; i++) if (starts[i] < starts[i - 1]) return false;
  if (DEFINITION.test(now)) return false;
  const firstLineEnd = (i: number) => {
    const end = before.indexOf('\n', starts[i]);
    return end < 0 ? before.length : end;
  };
  const windows: Window[] = [];
  for (const range of ranges) {
    const changed = blockAt(starts, range.fromA);
    let first = changed;
    while (first > 0 && (first === changed || firstLineEnd(first) >= range.fromA)) first--;
    let last = changed;
    while (last < starts.length - 1 && (last === changed || starts[last] <= range.toA)) last++;
    const window: Window = {
      first,
      last,
      margin: starts[last] > range.toA && last > changed,
      from: starts[first],
      oldTo: last + 1 < starts.length ? starts[last + 1] : before.length,
      grow: range.toB - range.fromB - (range.toA - range.fromA),
    };
    const previous = windows[windows.length - 1];
    // Windows that meet are read as one.
    if (previous && window.first <= previous.last) {
      previous.grow += window.grow;
      if (window.last >= previous.last) Object.assign(previous, { last: window.last, margin: window.margin, oldTo: window.oldTo });
    } else windows.push(window);
  }
  const reader = markdownStorage(editor).parser;
  const replaced: { first: number; end: number; nodes: PMNode[] }[] = [];
  let shift = 0;
  for (let k = 0; k < windows.length; k++) {
    const w = windows[k];
    let read: PMNode;
    // A change that reaches past the block after it takes in more blocks, more each time, and
    // the windows it meets on the way, up to the end of the text.
    for (let more = 8; ; more *= 4) {
      const newTo = w.oldTo + shift + w.grow;
      if (newTo < w.from + shift) return false;
      read = reader.read(now.slice(w.from + shift, newTo));
      if (!w.margin || (read.childCount >= 2 && read.lastChild!.eq(free.child(w.last)))) break;
      w.last = Math.min(starts.length - 1, w.last + more);
      while (windows[k + 1] && windows[k + 1].first <= w.last) {
        const next = windows.splice(k + 1, 1)[0];
        w.grow += next.grow;
        w.last = Math.max(w.last, next.last);
      }
      w.margin = w.last < starts.length - 1;
      w.oldTo = w.margin ? starts[w.last + 1] : before.length;
    }
    if (DEFINITION.test(before.slice(w.from, w.oldTo))) return false;
    shift += w.grow;
    const nodes: PMNode[] = [];
    read.forEach((node, _offset, index) => {
      if (!w.margin || index < read.childCount - 1) nodes.push(node);
    });
    // Nothing left of the whole document: read whole, as an emptied text reads.
    if (!nodes.length && !w.margin && w.first === 0) return false;
    replaced.push({ first: w.first, end: w.margin ? w.last : w.last + 1, nodes });
  }
  // Positions of the blocks in the live document; the last window first, so the others stay put.
  const at: number[] = [0];
  for (let i = 0; i < doc.childCount; i++) at.push(at[i] + doc.child(i).nodeSize);
  const tr = editor.state.tr;
  for (let k = replaced.length - 1; k >= 0; k--) tr.replaceWith(at[replaced[k].first], at[replaced[k].end], replaced[k].nodes);
  editor.view.dispatch(tr);
  return true;
}

/**
 * Loads `now`, the text edited in source mode, into the editor, which showed `before` when source
 * mode began: a long text by the blocks that changed (`ranges`, when the source view knows them),
 * else (or when that cannot be done) whole.
 */
export function takeBackMarkdown(editor: Editor, before: string, now: string, ranges?: readonly ChangedRange[]): void {
  if (!editor.isEditable || editor.view.composing) return;
  if (now.length >= slicedReadingLength && replaceChangedBlocks(editor, before, now, ranges)) return;
  setEditorMarkdown(editor, now);
}
