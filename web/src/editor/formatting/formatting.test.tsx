import type { Editor } from '@tiptap/core';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { code, doc, editorWith, link, p, pre, strong, table, td, th, tr } from '../test/builder';
import { EditorContextMenu } from './EditorContextMenu';
import { shouldShowSelectionToolbar } from './formattingItems';
import { linkToggleAction, toggleLinkWithPrompt } from './linkToggle';
import { SelectionToolbarButtons } from './SelectionToolbar';

let editor: Editor;
let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  editor?.destroy();
  warn.mockRestore();
});

/** An editor over `content` with the selection between the tags <a> and <b> (or at <a>). */
function at(content: ReturnType<typeof doc>) {
  editor = editorWith(content);
  const { a, b } = content.tag;
  editor.commands.setTextSelection(b === undefined ? a : { from: a, to: b });
  return editor;
}

function openMenu(props: Partial<Parameters<typeof EditorContextMenu>[0]> = {}) {
  const onClose = vi.fn();
  const utils = render(
    <EditorContextMenu
      editor={editor}
      state={{ x: 10, y: 10, docPos: null }}
      onClose={onClose}
      onPromptLinkUrl={() => Promise.resolve(null)}
      onPickImage={() => {}}
      onError={() => {}}
      {...props}
    />,
  );
  const items = () =>
    [...utils.container.querySelectorAll<HTMLElement>('[role=menu] > *')].map((el) =>
      el.getAttribute('role') === 'separator'
        ? '-'
        : `${el.textContent ?? ''}${(el as HTMLButtonElement).disabled ? ' (off)' : ''}${el.getAttribute('aria-checked') === 'true' ? ' ✓' : ''}`,
    );
  const button = (label: string) => [...utils.container.querySelectorAll('button')].find((b) => b.textContent === label)!;
  return { ...utils, items, button, onClose };
}

describe('the editor context menu', () => {
  it('without a selection: no cut, copy or marks; paste, image and lists stay', () => {
    at(doc(p('one<a> two')));
    expect(openMenu().items()).toEqual([
      'Cut (off)', 'Copy (off)', 'Paste', '-',
      'Bold (off)', 'Italic (off)', 'Strikethrough (off)', 'Inline code (off)', 'Link (off)', 'Image…', '-',
      'Ordered List', 'Unordered List', '-',
      'Copy as Markdown', 'Copy as Formatted Text',
    ]);
  });

  it('on a bold selection: everything on, Bold checked', () => {
    at(doc(p('<a>', strong('one'), '<b> two')));
    const { items } = openMenu();
    expect(items().slice(0, 9)).toEqual(['Cut', 'Copy', 'Paste', '-', 'Bold ✓', 'Italic', 'Strikethrough', 'Inline code', 'Link']);
  });

  it('in a code block: cut and copy, but no formatting and no lists', () => {
    at(doc(pre()('le<a>t x<b> = 1')));
    const got = openMenu().items();
    expect(got.slice(0, 3)).toEqual(['Cut', 'Copy', 'Paste']);
    expect(got.filter((i) => i.endsWith('(off)'))).toEqual([
      'Bold (off)', 'Italic (off)', 'Strikethrough (off)', 'Inline code (off)', 'Link (off)', 'Ordered List (off)', 'Unordered List (off)',
    ]);
  });

  it('on a link it offers to remove it, and does so without asking', () => {
    at(doc(p('<a>', link('https://a.example/')('site'), '<b>')));
    const prompt = vi.fn(() => Promise.resolve('https://b.example/'));
    const menu = openMenu({ onPromptLinkUrl: prompt });
    expect(menu.items()).toContain('Remove Link ✓');
    fireEvent.click(menu.button('Remove Link'));
    expect(prompt).not.toHaveBeenCalled();
    expect(editor.isActive('link')).toBe(false);
    expect(menu.onClose).toHaveBeenCalledTimes(1);
  });

  it('an item runs once and the menu closes', () => {
    at(doc(p('<a>one<b> two')));
    const menu = openMenu();
    fireEvent.click(menu.button('Italic'));
    expect(editor.isActive('italic')).toBe(true);
    expect(menu.onClose).toHaveBeenCalledTimes(1);
  });

  const tableItemsOf = (got: string[]) => got.slice(got.indexOf('Unordered List') + 1, got.indexOf('Copy as Markdown'));

  it.each([
    [
      'the header row',
      doc(table(tr(th()(p('<a>A')), th()(p('B'))), tr(td()(p('1')), td()(p('2'))))),
      ['-', 'Insert Row Above (off)', 'Insert Row Below', 'Delete Row (off)', 'Insert Column Left', 'Insert Column Right', 'Delete Column', 'Delete Table', '-',
        'Align Left', 'Align Center', 'Align Right', 'Clear Alignment ✓', '-'],
    ],
    [
      'a body row of a one-column table aligned right',
      doc(table(tr(th({ align: 'right' })(p('A'))), tr(td({ align: 'right' })(p('<a>1'))))),
      ['-', 'Insert Row Above', 'Insert Row Below', 'Delete Row', 'Insert Column Left', 'Insert Column Right', 'Delete Column (off)', 'Delete Table', '-',
        'Align Left', 'Align Center', 'Align Right ✓', 'Clear Alignment', '-'],
    ],
    ['a paragraph', doc(p('<a>x')), ['-']],
  ])('in %s: the table items by what applies there', (_where, content, items) => {
    at(content);
    expect(tableItemsOf(openMenu().items())).toEqual(items);
  });

  it('a table item runs its command', () => {
    at(doc(table(tr(th()(p('A'))), tr(td()(p('<a>1'))))));
    fireEvent.click(openMenu().button('Insert Row Below'));
    let rows = 0;
    editor.state.doc.descendants((n) => void (n.type.name === 'tableRow' && rows++));
    expect(rows).toBe(3);
  });

  it('draws nothing while closed', () => {
    at(doc(p('<a>x')));
    const { container } = render(
      <EditorContextMenu editor={editor} state={null} onClose={() => {}} onPromptLinkUrl={() => Promise.resolve(null)} onPickImage={() => {}} onError={() => {}} />,
    );
    expect(container.innerHTML).toBe('');
  });

  it('a list item turns the paragraph into that list', () => {
    at(doc(p('<a>x')));
    fireEvent.click(openMenu().button('Ordered List'));
    expect(editor.isActive('orderedList')).toBe(true);
  });
});

describe('the selection toolbar', () => {
  it.each([
    ['a text selection', doc(p('<a>one<b> two')), true, true],
    ['no focus', doc(p('<a>one<b> two')), false, false],
    ['an empty selection', doc(p('one<a> two')), true, false],
    ['a code block', doc(pre()('<a>let<b> x')), true, false],
  ])('shows over %s: %s', (_what, content, focus, shown) => {
    at(content);
    expect(shouldShowSelectionToolbar(editor, focus)).toBe(shown);
  });

  it('has the marks, link and lists in order, pressed as the selection is', () => {
    at(doc(p('<a>', code('x'), '<b>')));
    const { container } = render(<SelectionToolbarButtons editor={editor} onPromptLinkUrl={() => Promise.resolve(null)} />);
    const buttons = [...container.querySelectorAll('button')];
    expect(buttons.map((b) => `${b.title}:${b.getAttribute('aria-pressed') ?? ''}`)).toEqual([
      'Bold:false', 'Italic:false', 'Strikethrough:false', 'Inline code:true', 'Link:false', 'Ordered List:false', 'Unordered List:false',
    ]);
    expect(buttons.slice(0, 4).map((b) => b.className)).toEqual([
      'icon-button selection-toolbar-bold', 'icon-button selection-toolbar-italic', 'icon-button selection-toolbar-strike', 'icon-button selection-toolbar-code',
    ]);
    fireEvent.click(buttons[3]);
    expect(editor.isActive('code')).toBe(false);
  });

  it('follows a selection as it changes, and renders nothing again while only a caret types', () => {
    at(doc(p('one<a> two')));
    let renders = 0;
    const { container } = render(
      <Profiler id="toolbar" onRender={() => renders++}>
        <SelectionToolbarButtons editor={editor} onPromptLinkUrl={() => Promise.resolve(null)} />
      </Profiler>,
    );
    const bold = () => container.querySelector('button[title="Bold"]')!.getAttribute('aria-pressed');
    act(() => editor.commands.setTextSelection({ from: 1, to: 4 }));
    act(() => editor.commands.toggleBold());
    expect(bold()).toBe('true');
    act(() => editor.commands.setTextSelection(editor.state.doc.content.size - 1));
    expect(bold()).toBe('false');
    const before = renders;
    for (let i = 0; i < 20; i++) act(() => editor.commands.insertContent('x'));
    expect(renders).toBe(before);
    act(() => editor.commands.setTextSelection({ from: 1, to: 3 }));
    expect(bold()).toBe('true');
  });
});

describe('toggleLinkWithPrompt', () => {
  it.each([
    [null, false],
    ['https://example.org/', true],
  ])('an answer of %j sets a link: %s', async (answer, linked) => {
    at(doc(p('<a>word<b>')));
    expect(linkToggleAction(editor)).toBe('prompt-then-set');
    await toggleLinkWithPrompt(editor, () => Promise.resolve(answer));
    expect(editor.isActive('link')).toBe(linked);
  });

  it('removes the whole link around a caret', async () => {
    at(doc(p('see ', link('https://a.example/')('the s'), '<a>', link('https://a.example/')('ite'), ' now')));
    await toggleLinkWithPrompt(editor, () => Promise.reject(new Error('not asked')));
    let linked = false;
    editor.state.doc.descendants((n) => {
      if (n.marks.some((m) => m.type.name === 'link')) linked = true;
    });
    expect(linked).toBe(false);
  });
});
