import { describe, expect, it } from 'vitest';
import { editorsForTests, posAfter, select } from '../test/keys';
import { formattedPlace, restoreFormattedPlace } from './readingPlace';

const open = editorsForTests();

const markdown = ['---', 'title: x', '---', '', '# Title', '', 'one', 'two', '', '- a', '- b', '', '```', 'code', '```', '', 'last'].join('\n') + '\n';

describe('the reading place across source mode', () => {
  it.each([
    ['Title', 4, 4],
    ['two', 6, 6],
    ['b', 9, 8],
    ['code', 12, 11],
    ['last', 16, 15],
  ])('a caret after %j is the line %i where its top-level block starts (%i in the Markdown the editor writes)', (after, line, written) => {
    const editor = open(markdown);
    select(editor, posAfter(editor, after));
    // Without a layout the view is held at the caret.
    expect(formattedPlace(editor, markdown)).toEqual({ caretLine: line, line, offset: 0 });
    expect(formattedPlace(editor)).toEqual({ caretLine: written, line: written, offset: 0 });
  });

  it.each([
    [0, 'title: x'],
    [5, '# Title'],
    [7, 'one'],
    [10, 'a'],
    [13, 'code'],
    [14, 'code'],
    [99, 'last'],
  ])('line %i puts the caret at the start of the block holding it (%j)', (line, text) => {
    const editor = open(markdown);
    restoreFormattedPlace(editor, markdown, { caretLine: line, line: 0, offset: 0 });
    const { $from } = editor.state.selection;
    const block = editor.state.doc.child($from.index(0));
    expect(block.textContent.startsWith(text.replace('# ', ''))).toBe(true);
    expect($from.parentOffset).toBe(0);
  });
});
