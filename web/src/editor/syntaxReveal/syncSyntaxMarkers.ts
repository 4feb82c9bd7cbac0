import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { Transform } from '@tiptap/pm/transform';
import type { SyntaxMarkerRecord } from '../syntaxMarkers/findSyntaxMarkers';
import { stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';
import { SYNTAX_MARKER } from '../syntaxMarkers/syntaxMarker';
import { desiredMarkers, markerTextFor } from './desiredMarkers';

/** Meta of the transactions that only keep syntax markers in step. */
export const SYNTAX_REVEAL_SYNC_META = 'lqSyntaxRevealSync';

/**
 * The range of the mark `name` around `pos` of the marker-free document `doc`: the text right
 * after `pos` when it carries the mark, else the text right before, extended over adjacent text
 * with the mark. Null without such text.
 */
function markRangeAround(doc: PMNode, pos: number, name: string): [number, number] | null {
  const type = doc.type.schema.marks[name];
  if (!type) return null;
  const $pos = doc.resolve(pos);
  const parent = $pos.parent;
  const has = (i: number) => {
    const child = i >= 0 && i < parent.childCount ? parent.child(i) : null;
    return !!child && child.isText && !!type.isInSet(child.marks);
  };
  const after = $pos.index();
  // Inside a text node, the same node is before and after.
  const before = $pos.textOffset > 0 ? after : after - 1;
  const index = has(after) ? after : has(before) ? before : -1;
  if (index < 0) return null;
  let first = index;
  while (has(first - 1)) first--;
  let last = index;
  while (has(last + 1)) last++;
  let start = $pos.start();
  for (let i = 0; i < first; i++) start += parent.child(i).nodeSize;
  let end = start;
  for (let i = first; i <= last; i++) end += parent.child(i).nodeSize;
  return [start, end];
}

/**
 * Adds to `tr` the removal of the formatting `marker` stands for, over the whole run it belongs
 * to. `strip` removes the markers of `tr.doc` (at least those of the marker's textblock).
 */
export function removeMarkerFormatting(tr: Transaction, marker: SyntaxMarkerRecord, strip: Transform): boolean {
  const type = tr.doc.type.schema.marks[marker.for];
  if (!type) return false;
  const range = markRangeAround(strip.doc, strip.mapping.map(marker.from, 1), marker.for);
  if (!range) return false;
  const back = strip.mapping.invert();
  tr.removeMark(back.map(range[0], 1), back.map(range[1], -1), type);
  return true;
}

/**
 * Whether `text` is whole delimiters `delimiter`, one or more: the opening and closing markers of
 * a run whose text is all gone run together into one marker text, which is not broken (nothing
 * was typed into it and none of it deleted); the next synchronisation simply takes it out.
 */
function wholeDelimiters(text: string, delimiter: string | null): boolean {
  return !!delimiter && text.length > 0 && text.length % delimiter.length === 0 && text === delimiter.repeat(text.length / delimiter.length);
}

/** The markers whose text is no longer their delimiter: typed into, or partly deleted. */
export function brokenMarkers(markers: SyntaxMarkerRecord[]): SyntaxMarkerRecord[] {
  return markers.filter((m) => !wholeDelimiters(m.text, markerTextFor(m.for)));
}

/**
 * The transaction that turns broken markers into ordinary text and removes the formatting they
 * stood for, as an ordinary edit; null when no marker is broken.
 */
export function dissolveBrokenMarkers(state: EditorState, markers: SyntaxMarkerRecord[]): Transaction | null {
  const broken = brokenMarkers(markers);
  if (!broken.length) return null;
  const strip = stripSyntaxMarkers(state.doc, markers);
  const tr = state.tr;
  const markerType = state.schema.marks[SYNTAX_MARKER];
  for (const m of broken) {
    tr.removeMark(m.from, m.to, markerType);
    removeMarkerFormatting(tr, m, strip);
  }
  return tr;
}

/**
 * A selected range keeps covering the same text: a marker put in at its end stays outside it,
 * as one at its start does (a caret still ends up behind a marker put in where it stands).
 */
function keepSelectedText(tr: Transaction, state: EditorState): void {
  const selection = state.selection;
  if (!(selection instanceof TextSelection) || selection.empty) return;
  const from = tr.mapping.map(selection.from, 1);
  const to = tr.mapping.map(selection.to, -1);
  if (from >= to) return;
  const forward = selection.anchor <= selection.head;
  tr.setSelection(TextSelection.create(tr.doc, forward ? from : to, forward ? to : from));
}

/** How the synchronisation treats the selection. */
export interface SyncOptions {
  /**
   * The character before the caret was just typed: a closing marker put in where the caret stands
   * goes after it, so that what is typed next keeps the formatting of what was typed before (a
   * format switched on with nothing selected lasts until it is switched off). Otherwise the caret
   * ends up behind such a marker, and text typed there carries no formatting.
   */
  typedBeforeCaret?: boolean;
}

/**
 * The transaction that brings the markers of `state` (given as `markers`, none of them broken)
 * in line with its selection, or null when they already are. It stays out of the undo history.
 */
export function syncSyntaxMarkers(state: EditorState, markers: SyntaxMarkerRecord[], options: SyncOptions = {}): Transaction | null {
  const doc = state.doc;
  const strip = stripSyntaxMarkers(doc, markers);
  const { from, to, empty } = state.selection;
  const caret = strip.mapping.map(from);
  const desired = desiredMarkers(strip.doc, caret, strip.mapping.map(to));
  const same =
    desired.length === markers.length &&
    desired.every((d, i) => strip.mapping.map(markers[i].from, 1) === d.pos && markers[i].text === d.text && markers[i].for === d.for);
  if (same) return null;
  const tr = state.tr;
  strip.steps.forEach((step) => tr.step(step));
  const markerType = doc.type.schema.marks[SYNTAX_MARKER];
  let inserted = 0;
  // Where the first closing marker at the caret went, when one did. A mark's markers alternate,
  // opening and closing, since its runs never overlap.
  let closingAtCaret = -1;
  const seen = new Map<string, number>();
  desired.forEach((d) => {
    const count = seen.get(d.for) ?? 0;
    seen.set(d.for, count + 1);
    if (closingAtCaret < 0 && d.pos === caret && count % 2 === 1) closingAtCaret = d.pos + inserted;
    tr.insert(d.pos + inserted, doc.type.schema.text(d.text, [markerType.create({ for: d.for })]));
    inserted += d.text.length;
  });
  if (empty && options.typedBeforeCaret && closingAtCaret >= 0) tr.setSelection(TextSelection.create(tr.doc, closingAtCaret));
  else keepSelectedText(tr, state);
  return tr.setMeta('addToHistory', false).setMeta(SYNTAX_REVEAL_SYNC_META, true);
}
