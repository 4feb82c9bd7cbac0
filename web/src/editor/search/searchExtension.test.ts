import type { Editor } from '@tiptap/core';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { editorToMarkdown } from '../markdown/conversions';
import { doc, editorWith, p, strong } from '../test/builder';
import { highlightsAtOnce, mostHighlightsInBlock, searchKey, searchStorage } from './searchExtension';

let editor: Editor;
afterEach(() => editor?.destroy());

const state = () => {
  const s = searchStorage(editor)!;
  return { count: s.matches.length, active: s.activeIndex };
};
const selected = () => editor.state.doc.textBetween(editor.state.selection.from, editor.state.selection.to);
const highlighted = () =>
  searchKey
    .getState(editor.state)!
    .set.find()
    .map((d) => `${editor.state.doc.textBetween(d.from, d.to)}${(d as unknown as { type: { attrs: { class: string } } }).type.attrs.class.includes('active') ? '*' : ''}`);

describe('search commands', () => {
  test('a query selects and highlights its first match', () => {
    editor = editorWith('one two one two one');
    expect(editor.commands.setSearchQuery('one')).toBe(true);
    expect(state()).toEqual({ count: 3, active: 0 });
    expect(selected()).toBe('one');
    expect(editor.state.selection.from).toBe(1);
    expect(highlighted()).toEqual(['one*', 'one', 'one']);
  });

  test('a query without a match applies and leaves nothing active', () => {
    editor = editorWith('abc');
    expect(editor.commands.setSearchQuery('zz')).toBe(true);
    expect(state()).toEqual({ count: 0, active: -1 });
    expect(editor.commands.findNext()).toBe(false);
    expect(editor.commands.findPrevious()).toBe(false);
    expect(editor.commands.replaceActiveMatch('x')).toBe(false);
    expect(editor.commands.replaceAllMatches('x')).toBe(false);
  });

  test('next and previous go round', () => {
    editor = editorWith('a b a b a');
    editor.commands.setSearchQuery('a');
    editor.commands.findPrevious();
    expect(state().active).toBe(2);
    editor.commands.findNext();
    expect(state().active).toBe(0);
    editor.commands.findNext();
    expect(state().active).toBe(1);
    expect(editor.state.selection.from).toBe(5);
  });

  test.each([
    ['the active match of three: the following one becomes active', 0, 'x', 'x b a b a', { count: 2, active: 0 }, 5],
    ['the last match: the new last is active', 2, 'x', 'a b a b x', { count: 2, active: 1 }, 5],
    ['a replacement holding the query becomes the active match', 1, 'aa', 'a b aa b a', { count: 4, active: 1 }, 5],
    ['an empty replacement deletes the match', 1, '', 'a b  b a', { count: 2, active: 1 }, 8],
  ])('replacing %s', (_name, index, text, markdown, after, selectedFrom) => {
    editor = editorWith('a b a b a');
    editor.commands.setSearchQuery('a');
    for (let i = 0; i < index; i++) editor.commands.findNext();
    expect(editor.commands.replaceActiveMatch(text)).toBe(true);
    expect(editorToMarkdown(editor)).toBe(markdown);
    expect(state()).toEqual(after);
    expect(editor.state.selection.from).toBe(selectedFrom);
  });

  test('a replacement takes the formatting that runs across the match', () => {
    editor = editorWith(doc(p('x ', strong('bold'), ' y')));
    editor.commands.setSearchQuery('bold');
    editor.commands.replaceActiveMatch('BRAVE');
    expect(editorToMarkdown(editor)).toBe('x **BRAVE** y');
  });

  test('replace all in one change; no results until the query or the text changes', () => {
    editor = editorWith('cat Cat CAT dog');
    editor.commands.setSearchQuery('cat');
    expect(editor.commands.replaceAllMatches('')).toBe(true);
    expect(editor.state.doc.textContent).toBe('   dog');
    expect(state()).toEqual({ count: 0, active: -1 });
    expect(searchStorage(editor)!.query).toBe('cat');
    editor.commands.undo();
    expect(editorToMarkdown(editor)).toBe('cat Cat CAT dog');
    // The undo is an edit: matches come back by themselves.
    expect(state().count).toBe(3);
  });

  test.each([
    ['a replacement holding the query', 'fox', 'foxes', 'The foxes and foxes.', 2],
    ['a replacement differing only in case', 'fox', 'FOX', 'The FOX and FOX.', 2],
    ['a replacement holding it in case-sensitive search', 'Fox', 'Foxes', 'The Foxes and fox.', 1],
  ])('replace all with %s counts what the query finds afterwards', (_what, query, replacement, text, count) => {
    editor = editorWith(query === 'Fox' ? 'The Fox and fox.' : 'The fox and fox.');
    editor.commands.setSearchQuery(query, query === 'Fox');
    editor.commands.replaceAllMatches(replacement);
    expect(editor.state.doc.textContent).toBe(text);
    expect(state()).toEqual({ count, active: 0 });
    expect(highlighted()).toHaveLength(count);
  });

  test('replace all with a text whose lower case is longer keeps every position right', () => {
    editor = editorWith('İstanbul, İSTANBUL and istanbul');
    editor.commands.setSearchQuery('i̇stanbul');
    expect(state().count).toBe(2);
    editor.commands.replaceAllMatches('Ankara');
    expect(editorToMarkdown(editor)).toBe('Ankara, Ankara and istanbul');
  });

  test('matches follow edits without moving the selection', () => {
    editor = editorWith('ab ab');
    editor.commands.setSearchQuery('ab');
    editor.commands.setTextSelection(6);
    editor.commands.insertContent(' ab');
    expect(state()).toEqual({ count: 3, active: 0 });
    expect(editor.state.selection.from).toBe(9);
    expect(highlighted()).toEqual(['ab*', 'ab', 'ab']);
  });

  test('clearing forgets the query and removes the highlights', () => {
    editor = editorWith('ab ab');
    editor.commands.setSearchQuery('AB', true);
    editor.commands.setSearchQuery('ab', true);
    editor.commands.clearSearch();
    expect(searchStorage(editor)).toEqual({ query: '', caseSensitive: false, matches: [], activeIndex: -1 });
    expect(highlighted()).toEqual([]);
    editor.commands.insertContent('ab');
    expect(state().count).toBe(0);
  });

  test('many matches: those around the active one at once, the rest a slice a frame, each once', async () => {
    vi.useFakeTimers();
    try {
      const total = highlightsAtOnce + 250;
      editor = editorWith(Array.from({ length: total / 5 }, () => 'ab ab ab ab ab').join('\n\n'));
      editor.commands.setSearchQuery('ab');
      expect(state()).toEqual({ count: total, active: 0 });
      expect(highlighted()).toHaveLength(highlightsAtOnce);
      expect(highlighted()[0]).toBe('ab*');
      editor.commands.findNext();
      expect(highlighted().filter((h) => h === 'ab*')).toHaveLength(1);
      await vi.runAllTimersAsync();
      const all = highlighted();
      expect(all).toHaveLength(total);
      expect(all.filter((h) => h === 'ab*')).toHaveLength(1);
      expect(new Set(searchKey.getState(editor.state)!.set.find().map((d) => d.from)).size).toBe(total);
      // Going round to the last match, not drawn when the drawing is still under way, draws around it.
      editor.commands.setSearchQuery('ab');
      editor.commands.findPrevious();
      expect(state().active).toBe(total - 1);
      expect(highlighted().at(-1)).toBe('ab*');
      await vi.runAllTimersAsync();
      expect(highlighted()).toHaveLength(total);
    } finally {
      vi.useRealTimers();
    }
  });

  test('a block of a great many matches draws a bounded number of highlights; the count and the steps reach every match', async () => {
    vi.useFakeTimers();
    try {
      // Before, a letter searched in a word of 100,000 letters laid out 100,000 highlights in one line.
      const total = 100000;
      editor = editorWith(`${'a'.repeat(total)}\n\nand a few more`);
      editor.commands.setSearchQuery('a');
      await vi.runAllTimersAsync();
      expect(state()).toEqual({ count: total + 2, active: 0 });
      const firstBlockEnd = editor.state.doc.child(0).nodeSize;
      const drawn = searchKey.getState(editor.state)!.set.find();
      expect(drawn.filter((d) => d.to <= firstBlockEnd)).toHaveLength(mostHighlightsInBlock);
      expect(drawn.filter((d) => d.from >= firstBlockEnd)).toHaveLength(2);
      editor.commands.findPrevious();
      editor.commands.findPrevious();
      editor.commands.findPrevious();
      expect(state().active).toBe(total - 1);
      expect(highlighted().filter((h) => h === 'a*')).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
