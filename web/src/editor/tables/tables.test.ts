import type { Editor } from '@tiptap/core';
import { describe, expect, test } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { editorsForTests, posAfter, press, select, typeText } from '../test/keys';
import { changedRangesOfAll } from '../base/changedRanges';
import { touchedTableNeedsRepair } from './tableRepairInRanges';
import { getTableContext, runTableCommand, setColumnAlignment, tableActions, tableCommandEnablement, tableCommandIds, type TableCommandId } from './tableCommands';

const open = editorsForTests();
const grid = '| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |';

/** An editor on `markdown` with the caret after `at` (or at the start for "^"). */
function openAt(markdown: string, at: string): Editor {
  const editor = open(markdown);
  select(editor, at === '^' ? 1 : posAfter(editor, at));
  return editor;
}

describe('table context and enablement', () => {
  const all = (on: TableCommandId[]) => Object.fromEntries(tableCommandIds.map((id) => [id, on.includes(id)]));
  test.each([
    ['outside', `x\n\n${grid}`, 'x', { inTable: false, inHeaderRow: false, columnCount: 0, columnIndex: -1, columnAlignment: null }, all([])],
    ['in the header row', grid, 'b', { inTable: true, inHeaderRow: true, columnCount: 2, columnIndex: 1, columnAlignment: null },
      all(['insertRowBelow', 'insertColumnLeft', 'insertColumnRight', 'deleteColumn', 'deleteTable'])],
    ['in a body row', grid, '3', { inTable: true, inHeaderRow: false, columnCount: 2, columnIndex: 0, columnAlignment: null }, all([...tableCommandIds])],
    ['in a centred column', '| a | b |\n| --- | :-: |\n| 1 | 2 |', '2', { inTable: true, inHeaderRow: false, columnCount: 2, columnIndex: 1, columnAlignment: 'center' },
      all([...tableCommandIds])],
    ['in a one-column table', '| a |\n| --- |\n| 1 |', '1', { inTable: true, inHeaderRow: false, columnCount: 1, columnIndex: 0, columnAlignment: null },
      all(['insertRowAbove', 'insertRowBelow', 'deleteRow', 'insertColumnLeft', 'insertColumnRight', 'deleteTable'])],
  ])('%s', (_what, markdown, at, context, enabled) => {
    const editor = openAt(markdown, at);
    expect(getTableContext(editor)).toEqual(context);
    expect(tableCommandEnablement(getTableContext(editor))).toEqual(enabled);
  });
});

describe('table commands', () => {
  test.each<[TableCommandId, string, string]>([
    ['insertRowAbove', '3', '| a | b |\n| --- | --- |\n| 1 | 2 |\n|  |  |\n| 3 | 4 |'],
    ['insertRowAbove', 'a', grid],
    ['insertRowBelow', 'a', '| a | b |\n| --- | --- |\n|  |  |\n| 1 | 2 |\n| 3 | 4 |'],
    ['deleteRow', '1', '| a | b |\n| --- | --- |\n| 3 | 4 |'],
    ['deleteRow', 'b', grid],
    ['insertColumnLeft', '2', '| a |  | b |\n| --- | --- | --- |\n| 1 |  | 2 |\n| 3 |  | 4 |'],
    ['insertColumnRight', 'a', '| a |  | b |\n| --- | --- | --- |\n| 1 |  | 2 |\n| 3 |  | 4 |'],
    ['deleteColumn', '4', '| a |\n| --- |\n| 1 |\n| 3 |'],
    ['deleteTable', '4', ''],
  ])('%s with the caret after %j', (id, at, markdown) => {
    const editor = openAt(grid, at);
    runTableCommand(editor, id);
    expect(editorToMarkdown(editor)).toBe(markdown);
    if (markdown !== grid) {
      editor.commands.undo();
      expect(editorToMarkdown(editor)).toBe(grid);
    }
  });

  test.each([
    ['deleteRow on the only body row leaves the header row', '| a |\n| --- |\n| 1 |', '1', 'deleteRow', '| a |\n| --- |'],
    ['deleteColumn in a one-column table does nothing', '| a |\n| --- |\n| 1 |', '1', 'deleteColumn', '| a |\n| --- |\n| 1 |'],
    ['every command outside a table does nothing', `x\n\n${grid}`, 'x', 'deleteTable', `x\n\n${grid}`],
  ] as const)('%s', (_what, markdown, at, id, result) => {
    const editor = openAt(markdown, at);
    runTableCommand(editor, id);
    expect(editorToMarkdown(editor)).toBe(result);
  });

  test('a row added to a table with a centred column keeps the column centred in the file, its cells without alignment', () => {
    const editor = openAt('| a | b |\n| --- | :-: |\n| 1 | 2 |', '2');
    runTableCommand(editor, 'insertRowBelow');
    expect(editorToMarkdown(editor)).toBe('| a | b |\n| --- | :---: |\n| 1 | 2 |\n|  |  |');
    press(editor, 'Tab');
    press(editor, 'Tab');
    expect(getTableContext(editor)).toMatchObject({ columnIndex: 1, columnAlignment: null });
  });
});

describe('column alignment', () => {
  test.each([
    ['format.table.align-center', '2', '| a | b |\n| --- | :---: |\n| 1 | 2 |\n| 3 | 4 |'],
    ['format.table.align-left', 'a', '| a | b |\n| :--- | --- |\n| 1 | 2 |\n| 3 | 4 |'],
    ['format.table.align-right', '3', '| a | b |\n| ---: | --- |\n| 1 | 2 |\n| 3 | 4 |'],
  ])('%s with the caret after %j', (action, at, markdown) => {
    const editor = openAt(grid, at);
    tableActions[action](editor);
    expect(editorToMarkdown(editor)).toBe(markdown);
    // Every cell of the column carries it.
    const column = getTableContext(editor).columnIndex;
    const aligns: unknown[] = [];
    editor.state.doc.firstChild!.forEach((row) => aligns.push(row.child(column).attrs.align));
    expect(new Set(aligns).size).toBe(1);
    tableActions['format.table.align-default'](editor);
    expect(editorToMarkdown(editor)).toBe(grid);
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe(markdown);
  });

  test('outside a table nothing happens', () => {
    const editor = openAt('x', 'x');
    setColumnAlignment(editor, 'center');
    expect(editorToMarkdown(editor)).toBe('x');
  });
});

describe('typing in tables', () => {
  test('a table inserted on an empty paragraph has a header row and two body rows; Tab and Shift-Tab walk the cells, selecting their text, and Tab in the last cell adds a row', () => {
    const editor = openAt('', '^');
    tableActions['format.table'](editor);
    expect(getTableContext(editor)).toMatchObject({ inTable: true, inHeaderRow: true, columnIndex: 0, columnCount: 3 });
    typeText(editor, 'h1');
    press(editor, 'Tab');
    typeText(editor, 'h2');
    press(editor, 'Shift-Tab');
    typeText(editor, '!');
    for (let i = 0; i < 8; i++) press(editor, 'Tab');
    expect(getTableContext(editor)).toMatchObject({ inTable: true, columnIndex: 2 });
    typeText(editor, 'end');
    press(editor, 'Tab');
    typeText(editor, 'new');
    expect(editorToMarkdown(editor)).toBe('| ! | h2 |  |\n| --- | --- | --- |\n|  |  |  |\n|  |  | end |\n| new |  |  |');
  });

  test('pairs and marker keys work in cells, and a cell keeps its one paragraph', () => {
    const editor = openAt(grid, '1');
    typeText(editor, '(');
    press(editor, 'Backspace');
    typeText(editor, ' **x**');
    expect(editorToMarkdown(editor)).toBe('| a | b |\n| --- | --- |\n| 1 **x** | 2 |\n| 3 | 4 |');
  });
});

describe('table repair after a change', () => {
  test('a change that leaves its table with a short row gets the cell back; one outside tables changes nothing else', () => {
    const editor = open(`x\n\n${grid}\n\ny`);
    const cells: number[] = [];
    editor.state.doc.descendants((node, pos) => {
      if (node.type.name === 'tableCell') cells.push(pos);
      return true;
    });
    const last = cells[cells.length - 1];
    editor.view.dispatch(editor.state.tr.delete(last, last + editor.state.doc.nodeAt(last)!.nodeSize));
    expect(editorToMarkdown(editor)).toBe(`x\n\n${grid.replace('| 3 | 4 |', '| 3 |  |')}\n\ny`);
    const before = editor.state.doc;
    editor.view.dispatch(editor.state.tr.insertText('z', 2));
    expect(editor.state.doc.child(2)).toBe(before.child(2));
  });

  test.each([
    ['a range in a paragraph', () => [[1, 2]], false],
    ['a range in a cell of the short row', (_table: number, end: number) => [[end - 4, end - 4]], true],
    ['a range just before the table', (table: number) => [[table, table]], true],
    ['ranges far from it, then inside it', (table: number) => [[1, 1], [table + 3, table + 3]], true],
    ['a range just after the table', (_table: number, end: number) => [[end, end]], true],
    ['a range inside the paragraph after it', (_table: number, end: number) => [[end + 2, end + 2]], false],
  ] as const)('whether a malformed table is touched: %s', (_what, ranges, found) => {
    const editor = open('x');
    const { schema } = editor;
    const cell = (t: string) => schema.nodes.tableCell.create(null, schema.nodes.paragraph.create(null, schema.text(t)));
    const table = schema.nodes.table.create(null, [schema.nodes.tableRow.create(null, [cell('a'), cell('b')]), schema.nodes.tableRow.create(null, [cell('c')])]);
    const doc = schema.nodes.doc.create(null, [schema.nodes.paragraph.create(null, schema.text('x')), table, schema.nodes.paragraph.create(null, schema.text('y'))]);
    const start = doc.child(0).nodeSize;
    expect(touchedTableNeedsRepair(doc, ranges(start, start + table.nodeSize) as [number, number][])).toBe(found);
    const sound = doc.replace(start, start + table.nodeSize, doc.slice(0, 0));
    expect(touchedTableNeedsRepair(sound, [[0, sound.content.size]])).toBe(false);
  });

  test('the ranges of several transactions are given in the last document', () => {
    const editor = open('abc\n\ndef');
    const first = editor.state.tr.insertText('XY', 2);
    const second = editor.state.apply(first).tr.insertText('Q', 1);
    expect(changedRangesOfAll([first, second])).toEqual([
      [3, 5],
      [1, 2],
    ]);
  });
});
