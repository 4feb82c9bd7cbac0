import { Extension } from '@tiptap/core';
import { Mark, type MarkType, type Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { SYNTAX_MARKER } from '../syntaxMarkers/syntaxMarker';
import { SYNTAX_REVEAL_SYNC_META } from '../syntaxReveal/syncSyntaxMarkers';
import { decideMarkerKey, decidePairedInsertion, isEmptyPair, isPairCharacter, markerKeys, type MarkerKeyDecision } from './decisions';

/** The last marker key pressed over a selection, and that selection. */
export interface MarkerPress {
  char: string;
  from: number;
  to: number;
}

export const markerPressKey = new PluginKey<MarkerPress | null>('lqMarkerPress');

/** The character at the one position after (or before) `pos`, or "" where that is no character. */
function charBeside(doc: PMNode, pos: number, after: boolean): string {
  if (after ? pos >= doc.content.size : pos <= 0) return '';
  const $pos = doc.resolve(pos);
  const node = after ? $pos.nodeAfter : $pos.nodeBefore;
  if (!node?.isText) return '';
  const text = node.text!;
  return after ? text[0] : text[text.length - 1];
}

/** Plain text of a selection within one textblock, with the text forms of inline atoms that have one. */
function selectedTextOf(doc: PMNode, from: number, to: number): string {
  let text = '';
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.isText) text += node.text!.slice(Math.max(0, from - pos), to - pos);
    else if (node.isInline && node.isLeaf) text += node.type.spec.leafText?.(node) ?? '';
    return true;
  });
  return text;
}

/**
 * The marks every piece of ordinary (non-marker) text between `from` and `to` carries; none when
 * there is no such text.
 */
function marksShared(doc: PMNode, from: number, to: number): readonly Mark[] {
  let shared: readonly Mark[] | null = null;
  doc.nodesBetween(from, to, (node) => {
    if (!node.isText || node.marks.some((m) => m.type.name === SYNTAX_MARKER)) return true;
    shared = shared === null ? node.marks : shared.filter((m) => m.isInSet(node.marks));
    return true;
  });
  return shared ?? Mark.none;
}

/** Whether every piece of ordinary (non-marker) text between `from` and `to` carries `type`. */
function markActiveOver(doc: PMNode, from: number, to: number, type: MarkType): boolean {
  let any = false;
  let all = true;
  doc.nodesBetween(from, to, (node) => {
    if (!node.isText || node.marks.some((m) => m.type.name === SYNTAX_MARKER)) return true;
    any = true;
    if (!type.isInSet(node.marks)) all = false;
    return true;
  });
  return any && all;
}

/** Formats `from`..`to` as the marker-key decision says, keeps it selected and records the press. */
export function applyMarkerKey(state: EditorState, decision: MarkerKeyDecision, char: string, from: number, to: number): Transaction | null {
  if (decision.type === 'none') return null;
  const type = state.schema.marks[decision.mark];
  const tr = state.tr;
  if (decision.type === 'toggle-mark' && markActiveOver(state.doc, from, to, type)) tr.removeMark(from, to, type);
  else tr.addMark(from, to, type.create());
  tr.setSelection(TextSelection.create(tr.doc, from, to));
  return tr.setMeta(markerPressKey, { char, from, to });
}

/** The text-input hook: marker keys over a selection, then the pair characters. */
export function handlePairedTextInput(view: EditorView, from: number, to: number, text: string): boolean {
  // What an input method composes is its own until the composition ends.
  if (text.length !== 1 || view.composing) return false;
  const { state } = view;
  const $from = state.doc.resolve(from);
  const $to = state.doc.resolve(to);
  if (!$from.sameParent($to)) return false;

  if (markerKeys.some((k) => k.char === text)) {
    if (from === to) return false;
    const press = markerPressKey.getState(state);
    const repeat = !!press && press.char === text && press.from === from && press.to === to;
    const decision = decideMarkerKey(text, repeat);
    if (decision.type === 'none') return false;
    const type = state.schema.marks[decision.mark];
    if (!type || !$from.parent.type.allowsMarkType(type)) return false;
    const tr = applyMarkerKey(state, decision, text, from, to);
    if (!tr) return false;
    view.dispatch(tr);
    return true;
  }

  if (!isPairCharacter(text)) return false;
  const hasSelection = from !== to;
  const decision = decidePairedInsertion({
    char: text,
    hasSelection,
    selectedText: hasSelection ? selectedTextOf(state.doc, from, to) : '',
    charAfterCursor: hasSelection ? '' : charBeside(state.doc, from, true),
    charBeforeCursor: charBeside(state.doc, from, false),
  });
  if (decision.type === 'none') return false;
  if (decision.type === 'skip-over') {
    view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, from + 1)));
    return true;
  }
  let tr: Transaction;
  if (hasSelection) {
    // Wrapped, not retyped: the selection keeps its formatting, its breaks and images, and any
    // marker text in it stays marker text instead of entering the document as asterisks. Both
    // halves take the formatting the whole selection shares, so they stand on the same side of
    // it: a bold word becomes bold "(word)", not "(" and bold "word)".
    const open = decision.text.slice(0, decision.innerFrom);
    const close = decision.text.slice(decision.innerTo);
    const marks = marksShared(state.doc, from, to);
    tr = state.tr.insert(to, state.schema.text(close, marks)).insert(from, state.schema.text(open, marks));
    tr.setSelection(TextSelection.create(tr.doc, from + open.length, to + open.length));
  } else {
    tr = state.tr.insertText(decision.text, from, to);
    tr.setSelection(TextSelection.create(tr.doc, from + decision.innerFrom, from + decision.innerTo));
  }
  view.dispatch(tr);
  return true;
}

/** Backspace between the two characters of an empty pair deletes both. */
export function deleteEmptyPair(view: EditorView): boolean {
  const { state } = view;
  const { selection, doc } = state;
  if (!selection.empty) return false;
  const pos = selection.from;
  if (pos <= 0 || pos >= doc.content.size) return false;
  if (!isEmptyPair(charBeside(doc, pos, false), charBeside(doc, pos, true))) return false;
  view.dispatch(state.tr.delete(pos - 1, pos + 1));
  return true;
}

/** Closes brackets and quotes as they are typed; "*", "_" and the backtick format a selection. */
export const PairedAutoInsertion = Extension.create({
  name: 'pairedAutoInsertion',
  addKeyboardShortcuts() {
    return { Backspace: ({ editor }) => deleteEmptyPair(editor.view) };
  },
  addProseMirrorPlugins() {
    return [
      new Plugin<MarkerPress | null>({
        key: markerPressKey,
        state: {
          init: () => null,
          apply(tr, press, before, after) {
            const recorded = tr.getMeta(markerPressKey) as MarkerPress | undefined;
            if (recorded) return recorded;
            if (!press) return null;
            // The markers put in around the formatted text move the press with the selection.
            if (tr.getMeta(SYNTAX_REVEAL_SYNC_META)) {
              return { char: press.char, from: tr.mapping.map(press.from, 1), to: tr.mapping.map(press.to, -1) };
            }
            // Only the writer's own edits and selection moves end a press; a transaction that
            // just redraws (the spelling marks arriving, say) leaves it.
            if (!tr.docChanged && after.selection.eq(before.selection)) return press;
            return null;
          },
        },
        props: { handleTextInput: (view, from, to, text) => handlePairedTextInput(view, from, to, text) },
      }),
    ];
  },
});
