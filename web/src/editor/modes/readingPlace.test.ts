import { describe, expect, it } from 'vitest';
import { editorsForTests, posAfter, select } from '../test/keys';
import { markerFreeDocument, markerFreePosition } from '../syntaxMarkers/stripSyntaxMarkers';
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
    expect(formattedPlace(editor)).toMatchObject({ caretLine: written, line: written, offset: 0 });
  });

  it.each([
    ['Dear **Ann** and Tom', 'An', 'Dear **An'],
    ['Dear **Ann** and Tom', 'Ann', 'Dear **Ann'],
    ['Dear *Ann* and `code` here', 'co', 'Dear *Ann* and `co'],
    ['# Title\n\n- one\n- two', 'tw', '# Title\n\n- one\n- tw'],
    ['a [link](https://x.org) b', 'li', 'a [li'],
    ['```\ncode\n```', 'co', '```\nco'],
  ])('in %j a caret after %j is placed to the character in the Markdown written, and back', (text, after, before) => {
    const editor = open(text);
    select(editor, posAfter(editor, after));
    const place = formattedPlace(editor)!;
    expect(place.caretOffset).toBe(before.length);
    const again = open(text);
    restoreFormattedPlace(again, text, { ...place, caretMoved: true });
    const textBefore = (e: typeof editor) => {
      const free = markerFreeDocument(e.state.doc);
      return free.textBetween(0, markerFreePosition(e.state.doc, e.state.selection.from), '\n');
    };
    expect(textBefore(again)).toBe(textBefore(editor));
    expect(textBefore(again).endsWith(after)).toBe(true);
  });

  it('a caret the writer did not move in the source view stays where the formatted view had it', () => {
    const editor = open('Dear Ann,\n\nThanks for the visit.');
    select(editor, posAfter(editor, 'Thanks'));
    const at = editor.state.selection.from;
    restoreFormattedPlace(editor, 'Dear Ann,\n\nThanks for the visit.', { caretLine: 2, line: 2, offset: 0, caretOffset: 11, caretMoved: false });
    expect(editor.state.selection.from).toBe(at);
  });

  it.each([
    ['a caret inside a marker run', 'a **bold** b', 3, 'a '],
    ['an offset past the text', 'a b', 99, ''],
  ])('%s falls back to the start of its block', (_what, text, caretOffset, before) => {
    const editor = open(text);
    restoreFormattedPlace(editor, text, { caretLine: 0, line: 0, offset: 0, caretOffset, caretMoved: true });
    const { $from } = editor.state.selection;
    expect($from.parent.textBetween(0, $from.parentOffset)).toBe(before === 'a ' ? '' : before);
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
