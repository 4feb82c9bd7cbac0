import type { Editor } from '@tiptap/core';
import { redoDepth, undoDepth } from '@tiptap/pm/history';
import { TextSelection } from '@tiptap/pm/state';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { editorsForTests, posAfter, press, select, shownText, typeText } from '../test/keys';
import { POINTER_SETTLE_MS } from './syntaxReveal';
import { transformBetween } from './markerFreeHistory';
import { doc, em, p, strong } from '../test/builder';

const open = editorsForTests();

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** A writer's pause: what comes after it is an undo step of its own. */
const pause = () => vi.advanceTimersByTime(1000);

/** Places the caret as a click does, and lets the markers follow it. */
function click(editor: Editor, pos: number): void {
  const { state } = editor.view;
  editor.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, pos)).setMeta('pointer', true));
  vi.advanceTimersByTime(POINTER_SETTLE_MS);
}

/** The Markdown after each of `count` presses of `key`. */
function pressing(editor: Editor, key: string, count: number): string[] {
  const seen: string[] = [];
  for (let i = 0; i < count; i++) {
    press(editor, key);
    seen.push(editorToMarkdown(editor));
  }
  return seen;
}

describe('undo and redo while markers come and go', () => {
  test.each([
    {
      what: 'a selection made bold after typing elsewhere',
      markdown: 'y z tail text',
      write: (e: Editor) => {
        select(e, posAfter(e, 'y z'));
        typeText(e, 'QQ');
        pause();
        select(e, 1, 2);
        press(e, 'Mod-b');
      },
      undone: ['y zQQ tail text', 'y z tail text'],
    },
    {
      what: 'typing in two places, then a click into bold text',
      markdown: '**bold** tail text',
      write: (e: Editor) => {
        select(e, posAfter(e, 'tail'));
        typeText(e, 'QQ');
        pause();
        select(e, e.state.doc.content.size - 1);
        typeText(e, 'RR');
        pause();
        click(e, posAfter(e, 'bo'));
      },
      undone: ['**bold** tailQQ text', '**bold** tail text'],
    },
    {
      what: 'a word made bold italic with two asterisks',
      markdown: 'a word b',
      write: (e: Editor) => {
        select(e, posAfter(e, 'a '), posAfter(e, 'word'));
        typeText(e, '*');
        typeText(e, '*');
      },
      undone: ['a *word* b', 'a word b'],
    },
    {
      what: 'a pair typed in italics and a letter typed in front of it',
      markdown: 'a item',
      write: (e: Editor) => {
        select(e, posAfter(e, 'a '));
        press(e, 'Mod-i');
        typeText(e, '[');
        click(e, posAfter(e, 'a *'));
        typeText(e, 'Z');
      },
      undone: ['a item'],
    },
  ])('$what: each undo gives back the text before its step, redo the text after', ({ markdown, write, undone }) => {
    const editor = open(markdown);
    write(editor);
    const written = editorToMarkdown(editor);
    expect(pressing(editor, 'Mod-z', undone.length)).toEqual(undone);
    expect(undoDepth(editor.state)).toBe(0);
    const redone = pressing(editor, 'Mod-Shift-z', undone.length);
    expect(redone).toEqual([...undone.slice(0, -1).reverse(), written]);
    expect(redoDepth(editor.state)).toBe(0);
  });

  test.each([
    ['a **t** b', 'bold'],
    ['a ***t*** b', 'bold italic'],
    ['a `t` b', 'code'],
  ])('deleting the only letter of %j leaves no %s markers behind as text, and undo brings it back', (markdown) => {
    const editor = open(markdown);
    select(editor, posAfter(editor, 't'));
    select(editor, posAfter(editor, 't'));
    press(editor, 'Backspace');
    expect(shownText(editor)).toBe('a  b');
    expect(editorToMarkdown(editor)).toBe('a  b');
    press(editor, 'Mod-z');
    expect(editorToMarkdown(editor)).toBe(markdown);
  });

  test('the history holds no trace of markers: moving the caret about between edits records nothing', () => {
    const editor = open('**a** b *c*');
    for (const at of ['a', 'b', 'c', 'a']) select(editor, posAfter(editor, at));
    expect(undoDepth(editor.state)).toBe(0);
    typeText(editor, 'x');
    expect(undoDepth(editor.state)).toBe(1);
  });
});

describe('the change between two documents', () => {
  test.each([
    ['a letter typed', doc(p('ab')), doc(p('aXb'))],
    ['a repeated letter typed', doc(p('aa')), doc(p('aaa'))],
    ['a mark added', doc(p('a b c')), doc(p('a ', strong('b'), ' c'))],
    ['a paragraph split', doc(p('abc')), doc(p('ab'), p('c'))],
    ['paragraphs joined', doc(p('ab'), p('c'), p('d')), doc(p('abc'), p('d'))],
    ['everything replaced', doc(p(em('x'))), doc(p('y'), p('z'))],
    ['nothing', doc(p('same')), doc(p('same'))],
  ])('%s', (_what, a, b) => {
    const tr = transformBetween(a, b);
    expect(tr.doc.eq(b)).toBe(true);
    expect(tr.docChanged).toBe(!a.eq(b));
  });
});
