import type { Editor } from '@tiptap/core';
import { describe, expect, test } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { editorsForTests, posAfter, press, select, shownText, typeText } from '../test/keys';
import { spellcheckKey } from '../spelling/spellcheckExtension';
import { decideMarkerKey, decidePairedInsertion } from './decisions';

const open = editorsForTests();

/** The shown text with the selection drawn as "|" (caret) or "[" … "]" (selected). */
function withSelection(editor: Editor): string {
  const { from, to } = editor.state.selection;
  const doc = editor.state.doc;
  const text = (a: number, b: number) => doc.textBetween(a, b, '\n', '');
  const start = 1;
  const end = doc.content.size - 1;
  const shown = from === to ? text(start, from) + '|' + text(from, end) : text(start, from) + '[' + text(from, to) + ']' + text(to, end);
  // Without the empty paragraph the document always ends with.
  return shown.replace(/\n$/, '');
}

describe('pair decisions', () => {
  const base = { hasSelection: false, selectedText: '', charAfterCursor: '', charBeforeCursor: '' };
  test.each([
    [{ char: ')', charAfterCursor: ')' }, { type: 'skip-over' }],
    [{ char: ')', charAfterCursor: 'x' }, { type: 'none' }],
    [{ char: ']', hasSelection: true, selectedText: 'a', charAfterCursor: '' }, { type: 'none' }],
    [{ char: '(', hasSelection: true, selectedText: 'word' }, { type: 'insert', text: '(word)', innerFrom: 1, innerTo: 5 }],
    [{ char: '"', hasSelection: true, selectedText: 'w' }, { type: 'insert', text: '"w"', innerFrom: 1, innerTo: 2 }],
    [{ char: '"', charAfterCursor: '"' }, { type: 'skip-over' }],
    [{ char: "'", charBeforeCursor: 'n' }, { type: 'none' }],
    [{ char: "'", charBeforeCursor: '٣' }, { type: 'none' }],
    [{ char: "'", charBeforeCursor: 'é' }, { type: 'none' }],
    [{ char: "'", charBeforeCursor: ' ' }, { type: 'insert', text: "''", innerFrom: 1, innerTo: 1 }],
    [{ char: '{', charBeforeCursor: 'a', charAfterCursor: 'b' }, { type: 'insert', text: '{}', innerFrom: 1, innerTo: 1 }],
    [{ char: 'x' }, { type: 'none' }],
  ])('%j gives %j', (input, decision) => {
    expect(decidePairedInsertion({ ...base, ...input })).toEqual(decision);
  });

  test.each([
    ['*', false, { type: 'set-mark', mark: 'italic' }],
    ['*', true, { type: 'set-mark', mark: 'bold' }],
    ['_', true, { type: 'set-mark', mark: 'bold' }],
    ['`', false, { type: 'toggle-mark', mark: 'code' }],
    ['`', true, { type: 'toggle-mark', mark: 'code' }],
    ['x', false, { type: 'none' }],
  ])('marker key %j, repeat %j: %j', (char, repeat, decision) => {
    expect(decideMarkerKey(char, repeat)).toEqual(decision);
  });
});

describe('typing pairs and quotes', () => {
  test.each([
    // Markdown, caret after (or "^" for the start; a "[a-b]" pair selects from after a to after b), typed, shown with the selection
    ['say word now', ['say ', 'say word'], '(', 'say ([word]) now'],
    ['', '^', '[', '[|]'],
    ['a', 'a', '"', 'a"|'],
    ['', '^', '"', '"|"'],
    ['', '^', '""', '""|'],
    ['x', 'x', "'", "x'|"],
    ['', '^', "don't", "don't|"],
    ['f(a)', 'f(a', ')', 'f(a)|'],
    ['ab', 'a', ')', 'a)|b'],
    ['', '^', 'f(x)', 'f(x)|'],
    ['', '^', '[ ] ', '|'],
    ['```\ncode\n```', 'code', '{', 'code{|}'],
    ['`a` b', 'a', '(', 'a(|) b'],
  ] as const)('%j at %j, typing %j shows %j', (markdown, at, typed, shown) => {
    const editor = open(markdown);
    if (at === '^') select(editor, 1);
    else if (typeof at === 'string') select(editor, posAfter(editor, at));
    else select(editor, posAfter(editor, at[0]), posAfter(editor, at[1]));
    typeText(editor, typed);
    // Leave the run so that no marker shows.
    expect(withSelection(editor).replace(/`/g, '')).toBe(shown);
  });

  test.each([
    ['formatting', 'a **b** c', '{', '{a **b** c}'],
    ['a hard break', 'a\\\nb', '(', '(a\\\nb)'],
    ['an image', 'a ![i](x.png) b', '"', '"a ![i](x.png) b"'],
  ])('wrapping a selection with %s keeps it', (_what, markdown, typed, result) => {
    const editor = open(markdown);
    select(editor, 1, editor.state.doc.firstChild!.nodeSize - 1);
    typeText(editor, typed);
    expect(editorToMarkdown(editor)).toBe(result);
  });

  test.each([
    // Markdown, the selection from after the first text to after the second, typed, Markdown after
    ['a ***charlie*** b', ['a ***', 'charlie'], '[', 'a ***\\[charlie\\]*** b'],
    ['x *echo* y', ['x *', 'echo'], '("', 'x *("echo")* y'],
    ['a `c` b', ['a `', 'c'], '{', 'a `{c}` b'],
    ['a **b** c', ['a **', 'b'], '"', 'a **"b"** c'],
    ['a **b** c', ['', 'a **b'], '(', '(a **b**) c'],
  ] as const)('wrapping the formatted selection in %j puts both halves on the same side of the formatting', (markdown, [start, end], typed, result) => {
    const editor = open(markdown);
    // Show the markers first, then select between them.
    select(editor, posAfter(editor, end.replace(/[*`]/g, '')));
    select(editor, start ? posAfter(editor, start) : 1, posAfter(editor, end));
    typeText(editor, typed);
    expect(editorToMarkdown(editor)).toBe(result);
  });

  test('wrapping a selection whose markers show keeps them out of the text', () => {
    const editor = open('x **b** y');
    select(editor, posAfter(editor, 'b'));
    select(editor, 1, editor.state.doc.firstChild!.nodeSize - 1);
    expect(shownText(editor)).toBe('x **b** y');
    typeText(editor, '(');
    expect(editorToMarkdown(editor)).toBe('(x **b** y)');
  });

  test('"[ ] " at the start of a line still makes a task item', () => {
    const editor = open('');
    typeText(editor, '[ ] task');
    expect(editorToMarkdown(editor)).toBe('- [ ] task');
  });

  test('"**bold**" typed becomes bold', () => {
    const editor = open('');
    typeText(editor, 'a **bold**');
    expect(editorToMarkdown(editor)).toBe('a **bold**');
  });

  test.each([
    ['()', '(', ''],
    ['(x', '(', 'x'],
    ['a[]', 'a[', 'a'],
    ['""', '"', ''],
    ['(]', '(', ']'],
  ])('Backspace in %j after %j leaves %j', (markdown, after, left) => {
    const editor = open(markdown);
    select(editor, posAfter(editor, after));
    press(editor, 'Backspace');
    expect(shownText(editor)).toBe(left);
  });
});

describe('marker keys over a selection', () => {
  test.each([
    ['*', '*word*'],
    ['**', '***word***'],
    ['***', '***word***'],
    ['*_', '*word*'],
    ['_', '*word*'],
    ['__', '***word***'],
    ['`', '`word`'],
    ['``', 'word'],
  ])('%j over "word" writes %j and keeps it selected', (keys, markdown) => {
    const editor = open('a word b');
    select(editor, posAfter(editor, 'a '), posAfter(editor, 'a word'));
    typeText(editor, keys);
    expect(editorToMarkdown(editor)).toBe(`a ${markdown} b`);
    // The word itself, without the markers shown around it.
    const { from, to } = editor.state.selection;
    expect(editor.state.doc.textBetween(from, to)).toBe('word');
  });

  test.each([
    ['the spelling marks redrawn', (editor: Editor) => editor.view.dispatch(editor.state.tr.setMeta(spellcheckKey, { kind: 'refresh' }))],
    ['a transaction without changes', (editor: Editor) => editor.view.dispatch(editor.state.tr)],
    ['the selection set again where it is', (editor: Editor) => editor.view.dispatch(editor.state.tr.setSelection(editor.state.selection))],
  ])('%s between two presses still makes the second one bold', (_what, between) => {
    const editor = open('a word b');
    select(editor, posAfter(editor, 'a '), posAfter(editor, 'a word'));
    typeText(editor, '*');
    between(editor);
    typeText(editor, '*');
    expect(editorToMarkdown(editor)).toBe('a ***word*** b');
    const { from, to } = editor.state.selection;
    expect(editor.state.doc.textBetween(from, to)).toBe('word');
  });

  test('a selection of formatted text made backwards keeps its direction and covers only the text', () => {
    const editor = open('a **word** b');
    select(editor, posAfter(editor, 'a word'), posAfter(editor, 'a '));
    const { anchor, head } = editor.state.selection;
    expect(anchor).toBeGreaterThan(head);
    expect(editor.state.doc.textBetween(head, anchor)).toBe('word');
  });

  test.each([
    ['in a code block', '```\nsome code\n```', ['some ', 'some code'], '```\nsome *\n```'],
    ['across two paragraphs', 'one\n\ntwo', ['o', 'one\ntw'], 'o\\*o'],
    ['without a selection', 'ab', ['a', 'a'], 'a\\*b'],
  ] as const)('%s "*" is typed as a character', (_what, markdown, [a, b], result) => {
    const editor = open(markdown);
    select(editor, posAfter(editor, a), posAfter(editor, b));
    typeText(editor, '*');
    expect(editorToMarkdown(editor)).toBe(result);
  });

  test('another edit between two presses ends the escalation', () => {
    const editor = open('a word b');
    const from = posAfter(editor, 'a ');
    const to = posAfter(editor, 'a word');
    select(editor, from, to);
    typeText(editor, '*');
    select(editor, 1);
    select(editor, posAfter(editor, 'a '), posAfter(editor, 'a word'));
    typeText(editor, '*');
    expect(editorToMarkdown(editor)).toBe('a *word* b');
  });

  test('the formatting is one undo step', () => {
    const editor = open('a word b');
    select(editor, posAfter(editor, 'a '), posAfter(editor, 'a word'));
    typeText(editor, '**');
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe('a *word* b');
  });
});
