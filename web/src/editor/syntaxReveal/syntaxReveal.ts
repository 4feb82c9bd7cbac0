import { Extension, type Editor } from '@tiptap/core';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { findSyntaxMarkers, type SyntaxMarkerRecord } from '../syntaxMarkers/findSyntaxMarkers';
import { stripSyntaxMarkers } from '../syntaxMarkers/stripSyntaxMarkers';
import { markersAfter } from './markerTracking';
import { brokenMarkers, dissolveBrokenMarkers, removeMarkerFormatting, syncSyntaxMarkers } from './syncSyntaxMarkers';

/** The markers of the state's document, in document order. */
export const syntaxRevealKey = new PluginKey<SyntaxMarkerRecord[]>('lqSyntaxReveal');

const syncKey = new PluginKey('lqSyntaxRevealSync');

/** Meta of the transaction that asks for a synchronisation once an input-method composition is over. */
const RESYNC_META = 'lqSyntaxRevealResync';

/**
 * How long a click's selection waits before the markers follow it: a second click of a double
 * or triple click comes within this time, and must land on the text the first click saw.
 */
export const POINTER_SETTLE_MS = 500;

/** Whether the batch only moves the selection by the pointer (a click or a drag). */
function pointerSelectionOnly(transactions: readonly Transaction[]): boolean {
  return transactions.every((tr) => !tr.docChanged && !tr.getMeta(RESYNC_META)) && transactions.some((tr) => tr.getMeta('pointer'));
}

/** Whether the character before `pos` of the batch's last document was put in by one of `transactions`. */
function insertedBefore(transactions: readonly Transaction[], pos: number): boolean {
  if (pos <= 0) return false;
  return transactions.some((tr, k) => {
    const later = transactions.slice(k + 1);
    return tr.steps.some((_step, i) => {
      let hit = false;
      tr.mapping.maps[i].forEach((_oldStart, _oldEnd, newStart, newEnd) => {
        if (hit || newEnd <= newStart) return;
        let start = tr.mapping.slice(i + 1).map(newStart, 1);
        let end = tr.mapping.slice(i + 1).map(newEnd, -1);
        for (const next of later) {
          start = next.mapping.map(start, 1);
          end = next.mapping.map(end, -1);
        }
        hit = start < pos && pos <= end;
      });
      return hit;
    });
  });
}

/** Editable, and no input-method composition in progress. */
export function isEditableAndNotComposing(editor: Editor): boolean {
  return editor.isEditable && !editor.view.composing;
}

/** The markers of `state`'s document as the plugin tracks them. */
export function syntaxMarkersOf(state: EditorState): SyntaxMarkerRecord[] {
  return syntaxRevealKey.getState(state) ?? findSyntaxMarkers(state.doc);
}

/**
 * Backspace (`before` true) or Delete beside a marker: removes the formatting the marker stands
 * for, deleting nothing. False when there is no such marker or formatting.
 */
export function removeFormattingBesideCaret(view: EditorView, before: boolean): boolean {
  const { state } = view;
  const { selection } = state;
  if (!selection.empty) return false;
  const caret = selection.from;
  const markers = syntaxMarkersOf(state);
  const marker = markers.find((m) => (before ? m.from < caret && caret <= m.to : m.from <= caret && caret < m.to));
  if (!marker) return false;
  const tr = state.tr;
  if (!removeMarkerFormatting(tr, marker, stripSyntaxMarkers(state.doc, markers))) return false;
  view.dispatch(tr);
  return true;
}

/** Shows the syntax markers of the formatting the selection touches, and only those. */
export const SyntaxReveal = Extension.create({
  name: 'syntaxReveal',
  addKeyboardShortcuts() {
    return {
      Backspace: ({ editor }) => removeFormattingBesideCaret(editor.view, true),
      Delete: ({ editor }) => removeFormattingBesideCaret(editor.view, false),
    };
  },
  addProseMirrorPlugins() {
    const editor = this.editor;
    // Whether a batch of transactions calls for a look at the markers.
    const due = (transactions: readonly Transaction[], oldState: EditorState, newState: EditorState) =>
      isEditableAndNotComposing(editor) &&
      (transactions.some((tr) => tr.docChanged || tr.getMeta(RESYNC_META)) || !newState.selection.eq(oldState.selection));
    // A selection made by the pointer shows or hides markers only once the pointer has settled:
    // showing or hiding them moves the text, and a double click's second press would then land
    // on another word.
    let settleTimer: ReturnType<typeof setTimeout> | undefined;
    let syncView: EditorView | null = null;
    const settleLater = () => {
      clearTimeout(settleTimer);
      settleTimer = setTimeout(() => {
        settleTimer = undefined;
        if (syncView && !syncView.isDestroyed) syncView.dispatch(syncView.state.tr.setMeta(RESYNC_META, true));
      }, POINTER_SETTLE_MS);
    };
    return [
      // Tracks the markers, and dissolves broken ones as an ordinary edit. The library shows a
      // plugin's own appended transaction only to the plugins after it, so the synchronisation
      // below sees the dissolved markers in the same round.
      new Plugin<SyntaxMarkerRecord[]>({
        key: syntaxRevealKey,
        state: {
          init: (_config, state) => findSyntaxMarkers(state.doc),
          apply: (tr, markers) => markersAfter(tr, markers),
        },
        appendTransaction: (transactions, oldState, newState) =>
          due(transactions, oldState, newState) ? dissolveBrokenMarkers(newState, syntaxMarkersOf(newState)) : null,
        props: {
          handleDOMEvents: {
            // Nothing is synchronised while composing; once the composition is over (the view
            // has read its text by then), catch up for the selection it left.
            compositionend: (view) => {
              setTimeout(() => {
                if (!view.isDestroyed && !view.composing) view.dispatch(view.state.tr.setMeta(RESYNC_META, true));
              });
              return false;
            },
          },
        },
      }),
      new Plugin({
        key: syncKey,
        view: (view) => {
          syncView = view;
          return {
            destroy: () => {
              clearTimeout(settleTimer);
              syncView = null;
            },
          };
        },
        appendTransaction: (transactions, oldState, newState) => {
          if (!due(transactions, oldState, newState)) return null;
          if (pointerSelectionOnly(transactions)) {
            settleLater();
            return null;
          }
          const markers = syntaxMarkersOf(newState);
          if (brokenMarkers(markers).length) return null;
          const { selection } = newState;
          return syncSyntaxMarkers(newState, markers, { typedBeforeCaret: selection.empty && insertedBefore(transactions, selection.from) });
        },
      }),
    ];
  },
});
