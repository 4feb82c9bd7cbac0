// The formatting buttons the selection toolbar and the editor's context menu share, and what they need.

import type { Editor } from '@tiptap/core';
import { menuEnablement, type MenuEnablement } from '../../foundation/contextMenu';
import type { ListKind } from '../lists/toggleListSplittingLines';
import type { ColumnAlignment, TableCommandId } from '../tables/tableCommands';

export type MarkName = 'bold' | 'italic' | 'strike' | 'code';

export interface MarkButton {
  mark: MarkName;
  label: string;
  title: string;
  glyphClass: string;
}

export const markButtons: readonly MarkButton[] = [
  { mark: 'bold', label: 'B', title: 'Bold', glyphClass: 'selection-toolbar-bold' },
  { mark: 'italic', label: 'I', title: 'Italic', glyphClass: 'selection-toolbar-italic' },
  { mark: 'strike', label: 'S', title: 'Strikethrough', glyphClass: 'selection-toolbar-strike' },
  { mark: 'code', label: '</>', title: 'Inline code', glyphClass: 'selection-toolbar-code' },
];

export interface ListButton {
  kind: Exclude<ListKind, 'taskList'>;
  title: string;
}

export const listButtons: readonly ListButton[] = [
  { kind: 'orderedList', title: 'Ordered List' },
  { kind: 'bulletList', title: 'Unordered List' },
];

export const clipboardItems = [
  { label: 'Cut', command: 'cut', needsSelection: true },
  { label: 'Copy', command: 'copy', needsSelection: true },
  { label: 'Paste', command: 'paste', needsSelection: false },
] as const;

export const tableItems: readonly { label: string; command: TableCommandId }[] = [
  { label: 'Insert Row Above', command: 'insertRowAbove' },
  { label: 'Insert Row Below', command: 'insertRowBelow' },
  { label: 'Delete Row', command: 'deleteRow' },
  { label: 'Insert Column Left', command: 'insertColumnLeft' },
  { label: 'Insert Column Right', command: 'insertColumnRight' },
  { label: 'Delete Column', command: 'deleteColumn' },
  { label: 'Delete Table', command: 'deleteTable' },
];

export const alignmentItems: readonly { label: string; alignment: ColumnAlignment }[] = [
  { label: 'Align Left', alignment: 'left' },
  { label: 'Align Center', alignment: 'center' },
  { label: 'Align Right', alignment: 'right' },
  { label: 'Clear Alignment', alignment: null },
];

export const copyItems = [
  { label: 'Copy as Markdown', copy: 'markdown' },
  { label: 'Copy as Formatted Text', copy: 'formatted' },
] as const;

/** Whether the selection is empty, and whether it lies in a code block. */
export function selectionFacts(editor: Editor): { hasSelection: boolean; isCodeBlock: boolean } {
  const { from, to, empty } = editor.state.selection;
  return {
    hasSelection: !empty && from !== to,
    isCodeBlock: editor.isActive('codeBlock'),
  };
}

/** The context menu's enablement at the editor's selection. */
export function editorMenuEnablement(editor: Editor): MenuEnablement {
  return menuEnablement(selectionFacts(editor));
}

/**
 * The toolbar shows over a non-empty text selection outside a code block, while the editor has
 * the focus and can be edited.
 */
export function shouldShowSelectionToolbar(editor: Editor, hasFocus: boolean): boolean {
  if (!hasFocus || !editor.isEditable) return false;
  const { from, to, empty } = editor.state.selection;
  if (empty || editor.state.doc.textBetween(from, to, '') === '') return false;
  return !editor.isActive('codeBlock');
}

/** Focuses the editor and toggles `mark` over the selection. */
export function toggleMark(editor: Editor, mark: MarkName): void {
  editor.chain().focus().toggleMark(mark).run();
}
