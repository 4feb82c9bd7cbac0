import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import type { Editor } from '@tiptap/core';
import { useState } from 'react';
import { afterEach, describe, expect, test } from 'vitest';
import { editorWith } from '../test/builder';
import { FindReplacePanel, matchCountText } from './FindReplacePanel';
import { searchStorage } from './searchExtension';
import { useFindReplace } from './useFindReplace';
import { claimKeyboardHome } from '../../foundation/keyboardHome';

let editor: Editor | null = null;
afterEach(() => {
  cleanup();
  editor?.destroy();
  editor = null;
});

describe('the count', () => {
  test.each([
    [0, -1, 'No results'],
    [2, 0, '1 of 2'],
    [5, 4, '5 of 5'],
  ])('%i matches with %i active: "%s"', (count, active, text) => {
    expect(matchCountText(count, active)).toBe(text);
  });
});

/** The panel wired to the hook, as the editor window wires it. */
function Harness({ ed }: { ed: Editor }) {
  const find = useFindReplace(ed);
  const [, setTick] = useState(0);
  return (
    <div>
      <button onClick={() => (find.open(true), setTick((n) => n + 1))}>open</button>
      {find.visible && (
        <FindReplacePanel find={find} />
      )}
    </div>
  );
}

describe('the panel with the hook', () => {
  const find = () => document.querySelector('input[placeholder="Find"]') as HTMLInputElement;
  const replace = () => document.querySelector('input[placeholder="Replace"]') as HTMLInputElement;
  const count = () => document.querySelector('.find-replace-count')!.textContent;
  const button = (title: string) =>
    [...document.querySelectorAll('button')].find((b) => b.title === title || b.textContent === title || b.getAttribute('aria-label') === title)!;

  test('typing counts, Enter moves, Replace and Replace All edit the document', () => {
    editor = editorWith('Red fox, red hen, RED sky');
    render(<Harness ed={editor} />);
    fireEvent.click(button('open'));
    expect(document.activeElement).toBe(find());
    expect(count()).toBe('No results');
    expect(button('Next').disabled).toBe(true);
    expect(button('Replace All').disabled).toBe(true);

    fireEvent.change(find(), { target: { value: 'red' } });
    expect(count()).toBe('1 of 3');
    fireEvent.keyDown(find(), { key: 'Enter' });
    expect(count()).toBe('2 of 3');
    fireEvent.keyDown(find(), { key: 'Enter', shiftKey: true });
    fireEvent.keyDown(find(), { key: 'Enter', shiftKey: true });
    expect(count()).toBe('3 of 3');

    fireEvent.click(button('Match case'));
    expect(button('Match case').className).toBe('find-replace-toggle-active');
    expect(count()).toBe('1 of 1');
    fireEvent.click(button('Match case'));

    fireEvent.change(replace(), { target: { value: 'blue' } });
    fireEvent.keyDown(replace(), { key: 'Enter' });
    expect(editor.getText()).toBe('blue fox, red hen, RED sky');
    expect(count()).toBe('1 of 2');
    fireEvent.click(button('Replace All'));
    expect(editor.getText()).toBe('blue fox, blue hen, blue sky');
    expect(count()).toBe('No results');
  });

  test('the count follows edits; opening again keeps the focus where it is; Escape closes and clears', () => {
    editor = editorWith('ab');
    render(<Harness ed={editor} />);
    fireEvent.click(button('open'));
    fireEvent.change(find(), { target: { value: 'ab' } });
    act(() => {
      editor!.commands.insertContentAt(editor!.state.doc.content.size - 1, ' ab');
    });
    expect(count()).toBe('1 of 2');
    const other = button('Toggle replace');
    other.focus();
    fireEvent.click(button('open'));
    expect(document.activeElement).toBe(other);
    fireEvent.keyDown(find(), { key: 'Escape' });
    expect(find()).toBeNull();
    expect(searchStorage(editor)!.matches).toEqual([]);
  });

  test.each([
    ['the Find field', () => find()],
    ['the Replace field', () => replace()],
    ['a button', () => button('Next')],
    ['the panel itself', () => document.querySelector('.find-replace') as HTMLElement],
  ])('Escape in %s closes the panel and gives the keyboard back to the document', async (_where, target) => {
    editor = editorWith('ab ab');
    const home = document.createElement('div');
    home.tabIndex = 0;
    document.body.append(home);
    const release = claimKeyboardHome({ element: home, focus: () => home.focus() });
    render(<Harness ed={editor} />);
    fireEvent.click(button('open'));
    fireEvent.change(find(), { target: { value: 'ab' } });
    target().focus();
    fireEvent.keyDown(target(), { key: 'Escape' });
    expect(find()).toBeNull();
    expect(searchStorage(editor)!.matches).toEqual([]);
    await new Promise((r) => setTimeout(r, 0));
    expect(document.activeElement).toBe(home);
    release();
    home.remove();
  });

  test('without an editor the hook counts nothing', () => {
    const { result } = renderHook(() => useFindReplace(null));
    act(() => result.current.setQuery('x'));
    expect([result.current.matchCount, result.current.activeIndex]).toEqual([0, -1]);
  });
});
