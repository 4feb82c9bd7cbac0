import type { Editor } from '@tiptap/core';
import { describe, expect, test } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { block, br, doc, li, ol, p, ul, type Tagged } from '../test/builder';
import { editorsForTests, press, select } from '../test/keys';
import { listItemBackspace } from './listItemBackspace';

const open = editorsForTests();
const taskList = block('taskList');
const task = block('taskItem', { checked: false });

/** The caret's textblock text with the caret drawn as "|". */
function caretLine(editor: Editor): string {
  const { $from } = editor.state.selection;
  const text = $from.parent.textContent;
  return text.slice(0, $from.parentOffset) + '|' + text.slice($from.parentOffset);
}

describe('Backspace at the start of a list item', () => {
  test.each<[string, Tagged, string, string]>([
    ['an empty middle item goes; the caret starts the next', doc(ul(li(p('a')), li(p('b')), li(p('<c>')), li(p('d')))), '- a\n- b\n- d', '|d'],
    ['an empty last item goes; the caret moves past the list', doc(ul(li(p('a')), li(p('<c>'))), p('after')), '- a\n\nafter', '|after'],
    ['an empty last item at the end: the caret goes to the paragraph that always ends the document', doc(ul(li(p('a')), li(p('<c>')))), '- a', '|'],
    ['an empty item before goes; the caret stays', doc(ul(li(p()), li(p('<c>b')))), '- b', '|b'],
    ['an empty task item goes', doc(taskList(task(p('a')), task(p('<c>')), task(p('c')))), '- [ ] a\n- [ ] c', '|c'],
    ['an item joins the one before as a further paragraph', doc(ol()(li(p('a')), li(p('<c>b')))), '1. a\n\n   b', '|b'],
  ])('%s', (_what, start, markdown, caret) => {
    const editor = open(start);
    select(editor, start.tag.c);
    expect(press(editor, 'Backspace')).toBe(true);
    expect(editorToMarkdown(editor)).toBe(markdown);
    expect(caretLine(editor)).toBe(caret);
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe(editorToMarkdown(open(start)));
  });

  test.each<[string, Tagged]>([
    ['the first item', doc(ul(li(p('<c>a')), li(p('b'))))],
    ['the middle of an item', doc(ul(li(p('a')), li(p('b<c>c'))))],
    ['a second paragraph of an item', doc(ul(li(p('a')), li(p('b'), p('<c>c'))))],
    ['the first item of a nested list', doc(ul(li(p('a')), li(p('b'), ul(li(p('<c>n'))))))],
    ['a paragraph outside lists', doc(p('a'), p('<c>b'))],
  ])('%s is left to the other bindings', (_what, start) => {
    const editor = open(start);
    select(editor, start.tag.c);
    expect(listItemBackspace(editor)).toBe(false);
  });

  test('Mod-Backspace does the same', () => {
    const start = doc(ul(li(p('a')), li(p('<c>'))));
    const editor = open(start);
    select(editor, start.tag.c);
    press(editor, 'Mod-Backspace');
    expect(editorToMarkdown(editor)).toBe('- a');
  });
});

describe('lists from lines', () => {
  const lines = () => doc(p('one<a>', br(), 'two', br(), 'three'));
  test.each<[string, Tagged, string, string]>([
    ['hard-broken lines become bullet items', lines(), 'Mod-Shift-8', '- one\n- two\n- three'],
    ['ordered items', lines(), 'Mod-Shift-7', '1. one\n2. two\n3. three'],
    ['task items', lines(), 'Mod-Shift-9', '- [ ] one\n- [ ] two\n- [ ] three'],
    ['a bullet list back to paragraphs', doc(ul(li(p('o<a>ne')), li(p('tw<b>o')))), 'Mod-Shift-8', 'one\n\ntwo'],
    ['an ordered list into a bullet list, lines split', doc(ol()(li(p('a<a>', br(), 'b')))), 'Mod-Shift-8', '- a\n- b'],
    ['two breaks in a row give an empty item between', doc(p('a<a>', br(), br(), 'b')), 'Mod-Shift-8', '- a\n- \n- b'],
    ['several selected paragraphs, each split', doc(p('<a>a', br(), 'b'), p('c', br(), 'd<b>')), 'Mod-Shift-8', '- a\n- b\n- c\n- d'],
  ])('%s (%s)', (_what, start, key, markdown) => {
    const editor = open(start);
    select(editor, start.tag.a, start.tag.b ?? start.tag.a);
    expect(press(editor, key)).toBe(true);
    expect(editorToMarkdown(editor)).toBe(markdown);
  });

  test('a break first or last in its line makes no empty item', () => {
    const start = doc(p('<a>', br(), 'a', br(), 'b', br()));
    const editor = open(start);
    select(editor, start.tag.a);
    press(editor, 'Mod-Shift-8');
    const list = editor.state.doc.firstChild!;
    expect(list.type.name).toBe('bulletList');
    expect(list.childCount).toBe(2);
    expect(list.child(0).textContent).toBe('a');
  });

  test('the selection covers every new item, and one undo restores the lines', () => {
    const editor = open(lines());
    select(editor, lines().tag.a);
    press(editor, 'Mod-Shift-8');
    const { from, to } = editor.state.selection;
    expect(editor.state.doc.textBetween(from, to, '|')).toBe('one|two|three');
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe('one\\\ntwo\\\nthree');
  });

  test('the keys count as handled where nothing changes', () => {
    const start = doc(block('codeBlock')('co<a>de'));
    const editor = open(start);
    select(editor, start.tag.a);
    expect(press(editor, 'Mod-Shift-8')).toBe(true);
  });
});

describe('task check boxes', () => {
  test('the box beside each task is drawn (no screen-reader-only style or text) and ticking it ticks the task', () => {
    const editor = open(doc(taskList(task(p('Buy milk')))));
    const item = () => editor.view.dom.querySelector('li[data-type=taskItem], ul[data-type=taskList] > li') as HTMLElement;
    const box = () => item().querySelector(':scope > label > span') as HTMLElement;
    expect(box().getAttribute('style')).toBeNull();
    expect(box().textContent).toBe('');
    expect(item().querySelector('input')?.getAttribute('aria-label')).toContain('Buy milk');

    const input = item().querySelector('input') as HTMLInputElement;
    input.checked = true;
    input.dispatchEvent(new Event('change', { bubbles: true }));
    expect(editor.state.doc.firstChild?.firstChild?.attrs.checked).toBe(true);
    // After the view updated the item, the box is still drawn.
    expect(box().getAttribute('style')).toBeNull();
    expect(box().textContent).toBe('');
    expect(editorToMarkdown(editor)).toContain('- [x] Buy milk');
  });
});
