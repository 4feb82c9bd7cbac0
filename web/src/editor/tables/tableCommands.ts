import type { Editor } from '@tiptap/core';
import { insertBlockAtCaret } from '../base/blockInsertionPoint';

export type ColumnAlignment = 'left' | 'center' | 'right' | null;

/** Where the selection start sits in a table. */
export interface TableContext {
  inTable: boolean;
  /** The caret's row is the table's first row. */
  inHeaderRow: boolean;
  /** Cells in the table's first row. */
  columnCount: number;
  /** The caret cell's index in its row, -1 outside tables. */
  columnIndex: number;
  columnAlignment: ColumnAlignment;
}

export const tableCommandIds = [
  'insertRowAbove',
  'insertRowBelow',
  'deleteRow',
  'insertColumnLeft',
  'insertColumnRight',
  'deleteColumn',
  'deleteTable',
] as const;
export type TableCommandId = (typeof tableCommandIds)[number];

const cellTypes = new Set(['tableCell', 'tableHeader']);
const alignments = new Set(['left', 'center', 'right']);

const outside: TableContext = { inTable: false, inHeaderRow: false, columnCount: 0, columnIndex: -1, columnAlignment: null };

/** The enclosing cell of the selection start: its depth in the resolved position, or -1. */
function cellDepth(editor: Editor): number {
  const { $from } = editor.state.selection;
  for (let d = $from.depth; d > 0; d--) if (cellTypes.has($from.node(d).type.name)) return d;
  return -1;
}

export function getTableContext(editor: Editor): TableContext {
  const depth = cellDepth(editor);
  if (depth < 2) return outside;
  const { $from } = editor.state.selection;
  const cell = $from.node(depth);
  const table = $from.node(depth - 2);
  const align = cell.attrs.align;
  return {
    inTable: true,
    inHeaderRow: $from.index(depth - 2) === 0,
    columnCount: table.firstChild?.childCount ?? 0,
    columnIndex: $from.index(depth - 1),
    columnAlignment: alignments.has(align) ? align : null,
  };
}

/** Which table commands apply in `context`. */
export function tableCommandEnablement(context: TableContext): Record<TableCommandId, boolean> {
  const { inTable, inHeaderRow, columnCount } = context;
  return {
    insertRowAbove: inTable && !inHeaderRow,
    insertRowBelow: inTable,
    deleteRow: inTable && !inHeaderRow,
    insertColumnLeft: inTable,
    insertColumnRight: inTable,
    deleteColumn: inTable && columnCount > 1,
    deleteTable: inTable,
  };
}

const libraryCommands: Record<TableCommandId, (chain: ReturnType<Editor['chain']>) => ReturnType<Editor['chain']>> = {
  insertRowAbove: (c) => c.addRowBefore(),
  insertRowBelow: (c) => c.addRowAfter(),
  deleteRow: (c) => c.deleteRow(),
  insertColumnLeft: (c) => c.addColumnBefore(),
  insertColumnRight: (c) => c.addColumnAfter(),
  deleteColumn: (c) => c.deleteColumn(),
  deleteTable: (c) => c.deleteTable(),
};

/** Runs a table command where it is enabled, as one undo step. */
export function runTableCommand(editor: Editor, id: TableCommandId): void {
  if (!tableCommandEnablement(getTableContext(editor))[id]) return;
  libraryCommands[id](editor.chain().focus()).run();
}

/** Gives every cell of the caret's column the alignment `align` (null: none), as one undo step. */
export function setColumnAlignment(editor: Editor, align: ColumnAlignment): void {
  const depth = cellDepth(editor);
  if (depth < 2) return;
  const { state } = editor;
  const { $from } = state.selection;
  const column = $from.index(depth - 1);
  const table = $from.node(depth - 2);
  const tr = state.tr;
  let rowPos = $from.start(depth - 2);
  table.forEach((row) => {
    let cellPos = rowPos + 1;
    row.forEach((cell, _offset, index) => {
      if (index === column) tr.setNodeMarkup(cellPos, undefined, { ...cell.attrs, align });
      cellPos += cell.nodeSize;
    });
    rowPos += row.nodeSize;
  });
  editor.view.dispatch(tr);
}

/**
 * Puts a table of three rows and three columns, the first a header row, in place of the selection
 * (beside the caret's word when the caret is inside one).
 */
export function insertTable(editor: Editor): void {
  insertBlockAtCaret(editor, (chain) => chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }));
}

/** The table actions by action id, each acting on the given editor. */
export const tableActions: Record<string, (editor: Editor) => void> = {
  'format.table': insertTable,
  'format.table.insert-row-above': (e) => runTableCommand(e, 'insertRowAbove'),
  'format.table.insert-row-below': (e) => runTableCommand(e, 'insertRowBelow'),
  'format.table.delete-row': (e) => runTableCommand(e, 'deleteRow'),
  'format.table.insert-column-left': (e) => runTableCommand(e, 'insertColumnLeft'),
  'format.table.insert-column-right': (e) => runTableCommand(e, 'insertColumnRight'),
  'format.table.delete-column': (e) => runTableCommand(e, 'deleteColumn'),
  'format.table.delete': (e) => runTableCommand(e, 'deleteTable'),
  'format.table.align-left': (e) => setColumnAlignment(e, 'left'),
  'format.table.align-center': (e) => setColumnAlignment(e, 'center'),
  'format.table.align-right': (e) => setColumnAlignment(e, 'right'),
  'format.table.align-default': (e) => setColumnAlignment(e, null),
};
