// The undo history, kept over the writer's own text. Syntax markers come and go with every caret
// move; were the history to see them, an undo step recorded on one side of a marker and replayed
// after the marker went away could no longer tell which side of the text beside it it belonged
// on, and undo or redo would give back the letters in another order, or in another place. So the
// history sees each change as it is to the marker-free document, never sees the synchronisations
// at all, and undo and redo are worked out on the marker-free document and then applied, the
// markers taken out first; the next synchronisation puts them back for the new selection.

import { redo as libraryRedo, redoDepth, undo as libraryUndo, undoDepth } from '@tiptap/pm/history';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, type Command, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Mapping, ReplaceStep, type StepMap, Transform } from '@tiptap/pm/transform';
import { applyToHistory, historyMetaOf, setHistoryMeta, stateWithHistory, type HistoryInput, type HistoryValue } from '../libraryInternals/historyInternals';
import type { SyntaxMarkerRecord } from '../syntaxMarkers/findSyntaxMarkers';
import { SYNTAX_MARKER } from '../syntaxMarkers/syntaxMarker';
import { markerFreeCopy, markerFreeMap, stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';
import { markersAfter } from './markerTracking';
import { syntaxMarkersOf } from './syntaxReveal';
import { SYNTAX_REVEAL_SYNC_META } from './syncSyntaxMarkers';

/** The spec field by which the editor's history plugin names the library plugin it runs. */
const LIBRARY_HISTORY = 'lqLibraryHistory';

/** A transform from `a` to `b`: the part between their first and last difference replaced. */
export function transformBetween(a: PMNode, b: PMNode): Transform {
  const tr = new Transform(a);
  const start = a.content.findDiffStart(b.content);
  if (start == null) return tr;
  const ends = a.content.findDiffEnd(b.content)!;
  let endA = ends.a;
  let endB = ends.b;
  // Where the two ends cross (a repeated letter typed), move them back past the start.
  const overlap = start - Math.min(endA, endB);
  if (overlap > 0) {
    endA += overlap;
    endB += overlap;
  }
  const slice = b.slice(start, endB);
  // Most often a plain step does it (text typed or deleted within a block).
  if (!tr.maybeStep(new ReplaceStep(start, endA, slice)).failed && tr.doc.eq(b)) return tr;
  const fitted = new Transform(a);
  try {
    fitted.replace(start, endA, slice);
    if (fitted.doc.eq(b)) return fitted;
  } catch {
    // A slice that does not fit there: replace the whole blocks instead.
  }
  return wholeBlocksBetween(a, b);
}

/** A transform from `a` to `b` that replaces the top-level blocks that differ, whole. */
function wholeBlocksBetween(a: PMNode, b: PMNode): Transform {
  const tr = new Transform(a);
  let first = 0;
  let from = 0;
  while (first < a.childCount && first < b.childCount && a.child(first).eq(b.child(first))) from += a.child(first++).nodeSize;
  let lastA = a.childCount;
  let lastB = b.childCount;
  let toA = a.content.size;
  let toB = b.content.size;
  while (lastA > first && lastB > first && a.child(lastA - 1).eq(b.child(lastB - 1))) {
    toA -= a.child(--lastA).nodeSize;
    toB -= b.child(--lastB).nodeSize;
  }
  tr.replaceWith(from, toA, b.content.cut(from, toB));
  return tr;
}

/** The library's history plugin the editor's history runs. */
function libraryHistoryOf(plugin: Plugin): Plugin {
  return plugin.spec[LIBRARY_HISTORY] as Plugin;
}

/** The editor's history plugin in `state`. */
function historyPluginOf(state: EditorState): Plugin | undefined {
  return state.plugins.find((p) => p.spec[LIBRARY_HISTORY]);
}

/**
 * The insertion of `tr` as it is to the marker-free document, when that is all `tr` does: one
 * step putting in text without markers, outside any marker, the markers left as they were.
 * Typing is that, and costs then no copy of the document.
 */
function plainInsertion(tr: Transaction, before: SyntaxMarkerRecord[], after: SyntaxMarkerRecord[], map: StepMap): HistoryInput['transform'] | null {
  const step = tr.steps.length === 1 ? tr.steps[0] : null;
  if (!(step instanceof ReplaceStep) || step.from !== step.to || (step as unknown as { structure: boolean }).structure) return null;
  if (before.some((m) => m.from < step.from && step.from < m.to)) return null;
  if (after.length !== before.length || after.some((m, i) => m.text !== before[i].text || m.from !== tr.mapping.map(before[i].from, 1))) return null;
  let markerText = false;
  step.slice.content.descendants((node) => {
    if (node.marks.some((m) => m.type.name === SYNTAX_MARKER)) markerText = true;
  });
  if (markerText) return null;
  const at = map.map(step.from);
  const free = new ReplaceStep(at, at, step.slice);
  // Inverting an insertion reads nothing of the document before it.
  return { steps: [free], docs: [tr.before], mapping: new Mapping([free.getMap()]), docChanged: true };
}

/** What the history records of `tr`, applied to `oldState`: the same change to the marker-free document. */
function recordMarkerFree(history: Plugin, tr: Transaction, value: HistoryValue, oldState: EditorState): HistoryValue {
  // Undo and redo carry the history's state after them.
  if (historyMetaOf(history, tr)) return applyToHistory(history, { transform: tr, source: tr }, value, oldState, oldState.selection.getBookmark());
  // Markers shown or hidden change nothing of the writer's text.
  if (tr.getMeta(SYNTAX_REVEAL_SYNC_META)) return value;
  const before = syntaxMarkersOf(oldState);
  const after = markersAfter(tr, before);
  if (!before.length && !after.length) return applyToHistory(history, { transform: tr, source: tr }, value, oldState, oldState.selection.getBookmark());
  const map = markerFreeMap(before);
  const bookmark = oldState.selection.getBookmark().map(map);
  const inserted = plainInsertion(tr, before, after, map);
  if (inserted) return applyToHistory(history, { transform: inserted, source: tr }, value, oldState, bookmark);
  const from = markerFreeCopy(oldState.doc, before);
  const to = markerFreeCopy(tr.doc, after);
  const transform = tr.docChanged ? transformBetween(from, to) : new Transform(from);
  return applyToHistory(history, { transform, source: tr }, value, oldState, bookmark);
}

/** Undo (or redo), worked out on the marker-free document and applied with the markers taken out. */
function markerFreeHistoryCommand(redo: boolean): Command {
  return (state, dispatch) => {
    const plugin = historyPluginOf(state);
    if (!plugin || (redo ? redoDepth(state) : undoDepth(state)) === 0) return false;
    if (!dispatch) return true;
    const history = libraryHistoryOf(plugin);
    const strip = stripSyntaxMarkers(state.doc, syntaxMarkersOf(state));
    const free = stateWithHistory(plugin, strip.doc, state.selection.map(strip.doc, strip.mapping), plugin.getState(state));
    let made: Transaction | null = null;
    (redo ? libraryRedo : libraryUndo)(free, (t) => {
      made = t;
    });
    if (!made) return false;
    const change: Transaction = made;
    const tr = state.tr;
    strip.steps.forEach((step) => tr.step(step));
    change.steps.forEach((step) => tr.step(step));
    tr.setSelection(change.selection.map(tr.doc, new Mapping()));
    dispatch(setHistoryMeta(history, tr, historyMetaOf(history, change)).scrollIntoView());
    return true;
  };
}

export const markerFreeUndo: Command = markerFreeHistoryCommand(false);
export const markerFreeRedo: Command = markerFreeHistoryCommand(true);

/**
 * The editor's history plugin in place of `history` (the library's, as prosemirror-history's
 * `history()` makes it): the same stacks and grouping, over the marker-free document.
 */
export function markerFreeHistory(history: Plugin): Plugin {
  const field = history.spec.state!;
  return new Plugin({
    ...history.spec,
    [LIBRARY_HISTORY]: history,
    state: {
      init: field.init,
      apply: (tr, value, oldState) => recordMarkerFree(history, tr, value, oldState),
    },
    props: {
      handleDOMEvents: {
        beforeinput(view, event) {
          const command = event.inputType === 'historyUndo' ? markerFreeUndo : event.inputType === 'historyRedo' ? markerFreeRedo : null;
          if (!command || !view.editable) return false;
          event.preventDefault();
          return command(view.state, view.dispatch);
        },
      },
    },
  });
}
