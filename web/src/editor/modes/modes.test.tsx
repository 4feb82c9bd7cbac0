import type { Editor } from '@tiptap/core';
import { act, render } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import { MarkdownEditor } from '../MarkdownEditor';
import { testDocument } from '../test/testDocument';
import { doc, li, p, ul } from '../test/builder';
import { editorsForTests, select, typeText } from '../test/keys';
import { centerCaretInView } from './centerCaretInView';
import { FOCUS_ACTIVE_CLASS, focusModeKey } from './focusMode';

const open = editorsForTests();

describe('focus block', () => {
  const start = doc(p('<a>first'), ul(li(p('one')), li(p('tw<b>o'))), p('last<c>'));
  test.each([
    ['a paragraph', 'a', 0],
    ['a list, whole', 'b', 1],
    ['the last paragraph', 'c', 2],
  ])('the caret in %s marks that top-level block', (_what, tag, index) => {
    const editor = open(start);
    select(editor, start.tag[tag]);
    const [deco] = focusModeKey.getState(editor.state)!.find();
    let pos = 0;
    for (let i = 0; i < index; i++) pos += editor.state.doc.child(i).nodeSize;
    expect([deco.from, deco.to]).toEqual([pos, pos + editor.state.doc.child(index).nodeSize]);
  });

  test('the mark follows typing in its block, a new block above it and the caret leaving it', () => {
    const editor = open(start);
    const marked = () => {
      const [deco] = focusModeKey.getState(editor.state)!.find();
      return editor.state.doc.textBetween(deco.from, deco.to, '|');
    };
    select(editor, start.tag.b);
    const kept = focusModeKey.getState(editor.state);
    select(editor, start.tag.b - 1);
    expect(focusModeKey.getState(editor.state)).toBe(kept);
    typeText(editor, 'Z');
    expect(marked()).toBe('one|tZwo');
    editor.view.dispatch(editor.state.tr.insert(0, editor.schema.nodes.paragraph.create(null, editor.schema.text('new'))));
    expect(marked()).toBe('one|tZwo');
    select(editor, 2);
    expect(marked()).toBe('new');
  });

  test('in the page, only the focus block carries the class, whether or not the mode is on', () => {
    let editor: Editor | null = null;
    const { container } = render(<MarkdownEditor document={testDocument('a\n\n- b\n- c\n\nd')} onReady={(e) => (editor = e)} />);
    act(() => {
      editor!.commands.setTextSelection(6);
    });
    const classes = [...container.querySelector('.ProseMirror')!.children].map((el) => el.classList.contains(FOCUS_ACTIVE_CLASS));
    expect(classes).toEqual([false, true, false]);
  });
});

describe('typewriter centring', () => {
  function regionWith(editor: Editor, box: { top: number; bottom: number }, caret: { top: number; bottom: number }) {
    const region = document.createElement('div');
    region.className = 'editor-scroll-region';
    region.appendChild(editor.view.dom);
    region.getBoundingClientRect = () => ({ ...box, left: 0, right: 0, width: 0, height: box.bottom - box.top, x: 0, y: box.top, toJSON: () => ({}) });
    vi.spyOn(editor.view, 'coordsAtPos').mockReturnValue({ left: 0, right: 0, ...caret });
    return region;
  }

  test.each([
    ['below the middle scrolls down', { top: 100, bottom: 500 }, { top: 600, bottom: 620 }, 300, 610],
    ['above the middle scrolls up', { top: 0, bottom: 400 }, { top: 50, bottom: 70 }, 300, 160],
    ['on the middle stays', { top: 0, bottom: 400 }, { top: 190, bottom: 210 }, 300, 300],
  ])('a caret %s', (_what, box, caret, scrollTop, expected) => {
    const editor = open('a');
    const region = regionWith(editor, box, caret);
    region.scrollTop = scrollTop;
    let set = scrollTop;
    Object.defineProperty(region, 'scrollTop', { get: () => set, set: (v: number) => (set = v) });
    centerCaretInView(editor);
    expect(set).toBe(expected);
  });

  test('typewriter mode centres at once and after each caret move, and only while on', () => {
    const center = vi.fn();
    let editor: Editor | null = null;
    const { rerender } = render(<MarkdownEditor document={testDocument('abc')} options={{ typewriterMode: true, centerCaretInView: center }} onReady={(e) => (editor = e)} />);
    expect(center).toHaveBeenCalledTimes(1);
    act(() => {
      editor!.commands.setTextSelection(2);
    });
    expect(center).toHaveBeenCalledTimes(2);
    rerender(<MarkdownEditor document={testDocument('abc')} options={{ typewriterMode: false, centerCaretInView: center }} onReady={(e) => (editor = e)} />);
    act(() => {
      editor!.commands.setTextSelection(3);
    });
    expect(center).toHaveBeenCalledTimes(2);
  });
});
