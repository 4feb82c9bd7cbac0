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
import { Mapping, Transform } from '@tiptap/pm/transform';
import { applyToHistory, historyMetaOf, setHistoryMeta, stateWithHistory, type HistoryValue } from '../libraryInternals/historyInternals';
import { stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';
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
  try {
    tr.replace(start, endA, b.slice(start, endB));
    if (tr.doc.eq(b)) return tr;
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

/** What the history records of `tr`, applied to `oldState`: the same change to the marker-free document. */
function recordMarkerFree(history: Plugin, tr: Transaction, value: HistoryValue, oldState: EditorState): HistoryValue {
  // Undo and redo carry the history's state after them.
  if (historyMetaOf(history, tr)) return applyToHistory(history, { transform: tr, source: tr }, value, oldState, oldState.selection);
  // Markers shown or hidden change nothing of the writer's text.
  if (tr.getMeta(SYNTAX_REVEAL_SYNC_META)) return value;
  const before = syntaxMarkersOf(oldState);
  const after = markersAfter(tr, before);
  if (!before.length && !after.length) return applyToHistory(history, { transform: tr, source: tr }, value, oldState, oldState.selection);
  const strip = stripSyntaxMarkers(oldState.doc, before);
  const from = strip.doc;
  const to = after.length ? stripSyntaxMarkers(tr.doc, after).doc : tr.doc;
  const transform = tr.docChanged ? transformBetween(from, to) : new Transform(from);
  return applyToHistory(history, { transform, source: tr }, value, oldState, oldState.selection.map(from, strip.mapping));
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
