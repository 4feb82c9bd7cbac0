import { combineTransactionSteps, getChangedRanges } from '@tiptap/core';
import { Selection, type Transaction } from '@tiptap/pm/state';
import type { Transform } from '@tiptap/pm/transform';
import { describe, expect, test } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { editorsForTests, posAfter, press, select, typeText } from '../test/keys';
import { stepsOf } from './autolinkInRanges';

const open = editorsForTests();

describe('autolinking from the changed ranges', () => {
  test.each([
    ['an address followed by a space becomes a link', 'a', 'a see example.org next', 'a see [example.org](http://example.org) next'],
    ['an address with its scheme', 'a', 'a https://example.org/x ', 'a <https://example.org/x> '],
    ['a word that is no address stays text', 'a', 'a hello world ', 'a hello world '],
    ['an address in a list item', '- a', '- a see example.org next', '- a see [example.org](http://example.org) next'],
    ['an address in a quote', '> a', '> a see example.org next', '> a see [example.org](http://example.org) next'],
    ['an address in brackets', 'a', 'a (example.org) ', 'a ([example.org](http://example.org)) '],
    ['an address in inline code stays code', 'a `x example.org`', 'a `x example.org` ', 'a `x example.org` '],
    ['a space typed after a link is not linked', 'a', 'a example.org  more', 'a [example.org](http://example.org)  more'],
  ])('%s', (_what, start, typed, written) => {
    const editor = open(start);
    select(editor, Selection.atEnd(editor.state.doc).from);
    typeText(editor, typed.slice(start.length));
    expect(editorToMarkdown(editor).trim()).toBe(written.trim());
  });

  // HTML kept as text puts an address right against the rest of its tag.
  test.each([
    ['typed', 'a http://host/p1"><p>para ', 'a <http://host/p1>">\\<p>para'],
    // The library takes an address straight against other text as no address at all.
    ['typed', 'a www.example.org</b> ', 'a www.example.org\\</b>'],
    ['typed', "a https://example.org/it's ", "a <https://example.org/it's>"],
    ['pasted text', '<a href="http://host/p1"><p>para</p></a>', 'a\\<a href="<http://host/p1>">\\<p>para\\</p>\\</a>'],
    ['pasted text', 'see http://host/p1"><p>para', 'asee <http://host/p1>">\\<p>para'],
    ['pasted text', "<img src='https://host/i.png'/>", "a\\<img src='<https://host/i.png>'/>"],
    ['pasted HTML', '<p>&lt;a href="http://host/p1"&gt;&lt;p&gt;para</p>', 'a\\<a href="<http://host/p1>">\\<p>para'],
    ['pasted HTML', '<pre>&lt;a href="http://host/p1"&gt;para&lt;/a&gt;</pre>', 'a\\<a href="<http://host/p1>">para\\</a>'],
    ['pasted text', 'plain https://example.org/x?y=1 end', 'aplain <https://example.org/x?y=1> end'],
  ])('an address %s never runs on into tag text: %j', (how, input, written) => {
    const editor = open('a');
    select(editor, Selection.atEnd(editor.state.doc).from);
    if (how === 'typed') typeText(editor, input.slice(1));
    else if (how === 'pasted text') editor.view.pasteText(input, new Event('paste') as ClipboardEvent);
    else editor.view.pasteHTML(input, new Event('paste') as ClipboardEvent);
    expect(editorToMarkdown(editor).trim()).toBe(written);
  });

  test('an address typed in one block of many, then Enter, links only it', () => {
    const editor = open('first example.com\n\nsecond\n\nthird');
    select(editor, posAfter(editor, 'second'));
    typeText(editor, ' example.net');
    press(editor, 'Enter');
    expect(editorToMarkdown(editor)).toContain('first example.com');
    expect(editorToMarkdown(editor)).toContain('[example.net](http://example.net)');
  });

  test('the steps and maps of several transactions give the ranges the combined transform gives', () => {
    const editor = open('abc\n\ndef\n\nghi');
    const trs: Transaction[] = [];
    let state = editor.state;
    for (const make of [
      (s: typeof state) => s.tr.insertText('XY', 2),
      (s: typeof state) => s.tr.delete(7, 9),
      (s: typeof state) => s.tr.insertText('Q', 1).insertText('R', s.doc.content.size - 1),
      (s: typeof state) => s.tr.split(3),
    ]) {
      const tr = make(state);
      trs.push(tr);
      state = state.apply(tr);
    }
    for (let n = 1; n <= trs.length; n++) {
      const ours = getChangedRanges(stepsOf(trs.slice(0, n)) as Transform);
      expect(ours).toEqual(getChangedRanges(combineTransactionSteps(editor.state.doc, trs.slice(0, n))));
    }
  });
});
