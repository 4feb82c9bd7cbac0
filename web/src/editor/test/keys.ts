// Driving a real editor as a user does, through the same view hooks the browser's events reach.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Selection, TextSelection } from '@tiptap/pm/state';
import { afterEach } from 'vitest';
import { editorWith } from './builder';

/** A function that opens an editor on a document or Markdown; each is destroyed after its test. */
export function editorsForTests(): (content: PMNode | string, options?: { editable?: boolean }) => Editor {
  const open: Editor[] = [];
  afterEach(() => {
    while (open.length) open.pop()!.destroy();
  });
  return (content, options = {}) => {
    const editor = editorWith(content);
    if (options.editable === false) editor.setEditable(false);
    open.push(editor);
    return editor;
  };
}

/** Types `text` one character at a time; what no hook takes is inserted as the browser would. */
export function typeText(editor: Editor, text: string): void {
  const view = editor.view;
  for (const ch of text) {
    const { from, to } = view.state.selection;
    const insert = () => view.state.tr.insertText(ch, from, to);
    const handled = view.someProp('handleTextInput', (f) => f(view, from, to, ch, insert));
    if (!handled) view.dispatch(insert());
  }
}

const keyCodes: Record<string, number> = { Backspace: 8, Tab: 9, Enter: 13, Delete: 46, ArrowLeft: 37, ArrowRight: 39 };

/**
 * Presses a key such as "Backspace", "Shift-Tab" or "Mod-Shift-8" (Mod is Ctrl here). Keys no
 * binding takes get the browser's own effect where it matters: deleting a character, moving the
 * caret one position.
 */
export function press(editor: Editor, combo: string): boolean {
  const view = editor.view;
  const parts = combo.split('-');
  const key = parts.pop()!;
  const mods = new Set(parts);
  const event = new KeyboardEvent('keydown', {
    key,
    keyCode: keyCodes[key] ?? key.toUpperCase().charCodeAt(0),
    ctrlKey: mods.has('Mod') || mods.has('Ctrl'),
    shiftKey: mods.has('Shift'),
    altKey: mods.has('Alt'),
    bubbles: true,
    cancelable: true,
  });
  if (view.someProp('handleKeyDown', (f) => f(view, event))) return true;
  const { state } = view;
  const { from, to, empty } = state.selection;
  if (mods.size) return false;
  if (key === 'Backspace' || key === 'Delete') {
    if (!empty) view.dispatch(state.tr.deleteSelection());
    else if (key === 'Backspace' && from > 1) view.dispatch(state.tr.delete(from - 1, from));
    else if (key === 'Delete' && from < state.doc.content.size - 1) view.dispatch(state.tr.delete(from, from + 1));
  } else if (key === 'ArrowLeft' || key === 'ArrowRight') {
    const dir = key === 'ArrowLeft' ? -1 : 1;
    const pos = empty ? from + dir : dir < 0 ? from : to;
    view.dispatch(state.tr.setSelection(Selection.near(state.doc.resolve(Math.max(0, Math.min(pos, state.doc.content.size))), dir)));
  }
  return false;
}

/** Puts the caret (or a selection) where a click (or a drag) would. */
export function select(editor: Editor, from: number, to = from): void {
  const { state } = editor.view;
  editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, from, to)));
}

/**
 * The position right after the first `text` in the document's shown text (textblocks joined by
 * "\n", markers included), moved by `offset` positions.
 */
export function posAfter(editor: Editor, text: string, offset = 0): number {
  const before: number[] = [];
  let flat = '';
  editor.state.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    if (flat || before.length) {
      flat += '\n';
      before.push(-1);
    }
    node.forEach((child, off) => {
      if (!child.isText) return;
      for (let i = 0; i < child.text!.length; i++) before.push(pos + 1 + off + i);
      flat += child.text;
    });
    return false;
  });
  const i = flat.indexOf(text);
  if (i < 0 || !text) throw new Error(`no "${text}" in the document`);
  return before[i + text.length - 1] + 1 + offset;
}

/** The document's text, one line per textblock, markers showing as typed. */
export function shownText(editor: Editor): string {
  const lines: string[] = [];
  editor.state.doc.descendants((node) => {
    if (node.isTextblock) {
      lines.push(node.textContent);
      return false;
    }
    return true;
  });
  return lines.join('\n');
}
