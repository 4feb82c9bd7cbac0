import type { Editor } from '@tiptap/core';
import { act, cleanup, renderHook } from '@testing-library/react';
import MarkdownIt from 'markdown-it';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { editorToMarkdown } from '../../editor/markdown/conversions';
import { doc, editorWith, p } from '../../editor/test/builder';
import { typeText } from '../../editor/test/keys';
import { installFakeBridge, type FakeBridge } from '../../framework/fakeBridge';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import type { Preferences } from '../../foundation/types';
import { actionIds, headingLevel, openRecentPath } from './actionIds';
import { dispatchAction, type DispatchContext, type WindowActions } from './dispatchAction';
import { shortcutKey, shortcutTable, shortcutToAction } from './shortcuts';
import { useCommands } from './useCommands';

type Calls = string[];


function fakeContext(overrides: Partial<DispatchContext> = {}, preferences: Preferences | null = defaultPreferences) {
  const calls: Calls = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      void calls.push(args.length && args[0] !== undefined ? `${name}(${JSON.stringify(args[0])})` : name);
  const actions: Required<WindowActions> = {
    newDocument: record('newDocument'),
    openDocument: record('openDocument'),
    save: record('save'),
    saveAs: record('saveAs'),
    openSettings: record('openSettings'),
    closeActiveTab: record('closeActiveTab'),
    closeWindow: record('closeWindow'),
    toggleFullScreen: record('toggleFullScreen'),
    openFolder: record('openFolder'),
    clearRecent: record('clearRecent'),
    exportHtml: record('exportHtml'),
    exportPdf: record('exportPdf'),
    openFind: record('openFind'),
    openReplace: record('openReplace'),
    pickImage: record('pickImage'),
    checkForUpdates: record('checkForUpdates'),
  };
  const context: DispatchContext = {
    editor: null,
    preferences,
    updatePreferences: record('updatePreferences'),
    actions,
    copyAsMarkdown: record('copyAsMarkdown'),
    copyAsFormatted: record('copyAsFormatted'),
    runHistoryCommand: record('runHistoryCommand'),
    promptLinkUrl: () => Promise.resolve(null),
    ...overrides,
  };
  return { context, calls };
}

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  warn.mockRestore();
  cleanup();
});

describe('action ids', () => {
  it('has the 58 fixed ids, each dotted and hyphenated, once', () => {
    expect(actionIds).toHaveLength(58);
    expect(new Set(actionIds).size).toBe(58);
    for (const id of actionIds) expect(id).toMatch(/^[a-z]+(\.[a-z]+(-[a-z]+)*)+$/);
  });

  it.each([
    ['format.heading.1', 1],
    ['format.heading.6', 6],
    ['format.heading.0', null],
    ['format.heading.7', null],
    ['format.heading.', null],
    ['format.heading.12', null],
    ['format.heading.x', null],
    ['format.bold', null],
  ])('heading level of %s is %s', (id, level) => expect(headingLevel(id)).toBe(level));

  it.each([
    ['file.open-recent::/d/a.md', '/d/a.md'],
    ['file.open-recent::C:\\notes\\a b.md', 'C:\\notes\\a b.md'],
    ['file.open-recent::', null],
    ['file.open', null],
  ])('the path of %s is %s', (id, path) => expect(openRecentPath(id)).toBe(path));
});

describe('dispatchAction without an editor', () => {
  // What each id does when there is no editor; the editor's own actions do nothing then.
  const expected: Record<string, Calls> = {
    'file.new': ['newDocument'],
    'file.open': ['openDocument'],
    'file.open-folder': ['openFolder'],
    'file.clear-recent': ['clearRecent'],
    'file.save': ['save'],
    'file.save-as': ['saveAs'],
    'file.export-html': ['exportHtml'],
    'file.export-pdf': ['exportPdf'],
    'file.settings': ['openSettings'],
    'file.close': ['closeActiveTab'],
    'file.exit': ['closeWindow'],
    'edit.undo': ['runHistoryCommand("undo")'],
    'edit.redo': ['runHistoryCommand("redo")'],
    'edit.copy-markdown': ['copyAsMarkdown'],
    'edit.copy-formatted': ['copyAsFormatted'],
    'edit.find': ['openFind'],
    'edit.replace': ['openReplace'],
    'format.image': ['pickImage'],
    'view.toggle-sidebar': ['updatePreferences({"sidebarVisible":false})'],
    'view.toggle-status-bar': ['updatePreferences({"statusBarVisible":false})'],
    'view.focus-mode': ['updatePreferences({"focusMode":true})'],
    'view.typewriter-mode': ['updatePreferences({"typewriterMode":true})'],
    'view.source-mode': ['updatePreferences({"sourceMode":true})'],
    'view.full-screen': ['toggleFullScreen'],
    'view.theme.light': ['updatePreferences({"theme":"light"})'],
    'view.theme.dark': ['updatePreferences({"theme":"dark"})'],
    'view.theme.midnight': ['updatePreferences({"theme":"midnight"})'],
    'view.theme.system': ['updatePreferences({"theme":"system"})'],
    'view.zoom-in': ['updatePreferences({"zoom":1.1})'],
    'view.zoom-out': ['updatePreferences({"zoom":0.9})'],
    'view.zoom-reset': ['updatePreferences({"zoom":1})'],
    'help.shortcuts': ['openSettings("Shortcuts")'],
    'help.check-updates': ['checkForUpdates'],
    'help.about': ['openSettings("About")'],
  };

  it.each(actionIds.map((id) => [id, expected[id] ?? []]))('%s runs %j exactly once', (id, calls) => {
    const { context, calls: seen } = fakeContext();
    dispatchAction(id, context);
    expect(seen).toEqual(calls);
    // Every action of the table has a run: none is taken for unknown or fails for want of one.
    expect(warn).not.toHaveBeenCalled();
  });

  it('opens an Open Recent item by its whole path', () => {
    const { context, calls } = fakeContext();
    dispatchAction('file.open-recent::/d/x::y.md', context);
    expect(calls).toEqual(['openDocument("/d/x::y.md")']);
  });

  it('counts unknown preference values as their defaults', () => {
    const { context, calls } = fakeContext({}, null);
    for (const id of ['view.toggle-sidebar', 'view.toggle-status-bar', 'view.focus-mode', 'view.zoom-in']) dispatchAction(id, context);
    expect(calls).toEqual([
      'updatePreferences({"sidebarVisible":false})',
      'updatePreferences({"statusBarVisible":false})',
      'updatePreferences({"focusMode":true})',
      'updatePreferences({"zoom":1.1})',
    ]);
  });

  it.each([
    [2, 'view.zoom-in', 2],
    [0.5, 'view.zoom-out', 0.5],
    [1.95, 'view.zoom-in', 2],
    [1.25, 'view.zoom-out', 1.15],
  ])('zoom %s with %s gives %s, not rounded', (zoom, id, next) => {
    let sent: unknown = null;
    const { context } = fakeContext({ updatePreferences: (patch) => (sent = patch.zoom) }, { ...defaultPreferences, zoom });
    dispatchAction(id, context);
    expect(sent).toBeCloseTo(next, 10);
  });

  it.each([['no.such.action'], ['format.heading.9'], ['format.heading.'], ['file.open-recent::'], [''], [42], [null]])(
    'ignores %j and says so once',
    (id) => {
      const { context, calls } = fakeContext();
      dispatchAction(id, context);
      dispatchAction(id, context);
      expect(calls).toEqual([]);
      expect(warn.mock.calls.length).toBeLessThanOrEqual(1);
    },
  );

  it('says once that an action the window lacks is not available', () => {
    const { context } = fakeContext();
    const { openFind: _, ...without } = context.actions;
    const bare = { ...context, actions: without };
    dispatchAction('edit.find', bare);
    dispatchAction('edit.find', bare);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(String(warn.mock.calls[0][0])).toContain('edit.find');
  });
});

describe('dispatchAction on an editor', () => {
  let editor: Editor;
  beforeEach(() => {
    editor = editorWith(doc(p('one two')));
    editor.commands.setTextSelection({ from: 1, to: 4 });
  });
  afterEach(() => editor.destroy());

  const run = (id: string, overrides: Partial<DispatchContext> = {}) => dispatchAction(id, fakeContext({ editor, ...overrides }).context);

  it('format.bold marks the selection', () => {
    run('format.bold');
    const bold: string[] = [];
    editor.state.doc.descendants((n) => {
      if (n.isText && n.marks.some((m) => m.type.name === 'bold')) bold.push(n.text ?? '');
    });
    expect(bold).toEqual(['one']);
  });

  it('format.heading.2 makes a level-2 heading, and again a paragraph', () => {
    run('format.heading.2');
    expect(editor.state.doc.firstChild?.type.name).toBe('heading');
    expect(editor.state.doc.firstChild?.attrs.level).toBe(2);
    run('format.heading.2');
    expect(editor.state.doc.firstChild?.type.name).toBe('paragraph');
  });

  it.each([
    ['format.bold', 'bold'],
    ['format.italic', 'italic'],
    ['format.strikethrough', 'strike'],
    ['format.code', 'code'],
  ])('%s toggles the mark %s on and off again', (id, mark) => {
    run(id);
    expect(editor.isActive(mark)).toBe(true);
    run(id);
    expect(editor.isActive(mark)).toBe(false);
  });

  it.each([
    ['format.bold', '**'],
    ['format.italic', '*'],
    ['format.strikethrough', '~~'],
    ['format.code', '`'],
  ])('%s with nothing selected formats everything typed until it is chosen again', (id, delimiter) => {
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    typeText(editor, ' ');
    run(id);
    typeText(editor, 'new words');
    run(id);
    typeText(editor, ' end');
    expect(editorToMarkdown(editor)).toBe(`one two ${delimiter}new words${delimiter} end`);
  });

  it.each([
    ['format.blockquote', 'blockquote'],
    ['format.code-block', 'codeBlock'],
    ['format.horizontal-rule', 'horizontalRule'],
    ['format.table', 'table'],
  ])('%s puts a %s in the document', (id, type) => {
    run(id);
    const types: string[] = [];
    editor.state.doc.descendants((n) => void types.push(n.type.name));
    expect(types).toContain(type);
  });

  it('a table has three rows of three cells, the first of headers', () => {
    run('format.table');
    const rows: string[][] = [];
    editor.state.doc.descendants((n) => {
      if (n.type.name === 'tableRow') rows.push(n.content.content.map((c) => c.type.name));
    });
    expect(rows).toEqual([
      ['tableHeader', 'tableHeader', 'tableHeader'],
      ['tableCell', 'tableCell', 'tableCell'],
      ['tableCell', 'tableCell', 'tableCell'],
    ]);
  });

  it('a link asks and sets the answer; an empty or cancelled answer changes nothing', async () => {
    const before = JSON.stringify(editor.getJSON());
    run('format.link', { promptLinkUrl: () => Promise.resolve(null) });
    await Promise.resolve();
    expect(JSON.stringify(editor.getJSON())).toBe(before);
    run('format.link', { promptLinkUrl: () => Promise.resolve('https://example.org/') });
    await new Promise((r) => setTimeout(r, 0));
    expect(editor.getAttributes('link').href).toBe('https://example.org/');
    // Asked again over the link, it sets rather than removes.
    run('format.link', { promptLinkUrl: () => Promise.resolve('https://example.net/') });
    await new Promise((r) => setTimeout(r, 0));
    expect(editor.getAttributes('link').href).toBe('https://example.net/');
  });
});

describe('a link address typed in the prompt', () => {
  // Whatever the writer types is kept: written so that it reads back as the same address, in the
  // editor and in stock markdown-it.
  const reader = new MarkdownIt();
  const linkTarget = (markdown: string) =>
    reader.parseInline(markdown, {})[0].children?.find((t) => t.type === 'link_open')?.attrGet('href') ?? null;
  it.each(['<https://example.org/>', '<x', 'a>b', '<', 'https://example.org/a<b', '<a b>'])('%j', async (href) => {
    const editor = editorWith(doc(p('one two')));
    try {
      editor.commands.setTextSelection({ from: 1, to: 4 });
      dispatchAction('format.link', fakeContext({ editor, promptLinkUrl: () => Promise.resolve(href) }).context);
      await new Promise((r) => setTimeout(r, 0));
      expect(editor.getAttributes('link').href).toBe(href);
      const saved = editorToMarkdown(editor);
      expect(linkTarget(saved)).toBe(reader.normalizeLink(href));
      const reopened = editorWith(saved);
      try {
        reopened.commands.setTextSelection(2);
        // Read back as markdown-it reads it (percent-encoded), and saved again unchanged in meaning.
        expect(reopened.getAttributes('link').href).toBe(reader.normalizeLink(href));
        expect(linkTarget(editorToMarkdown(reopened))).toBe(reader.normalizeLink(href));
      } finally {
        reopened.destroy();
      }
    } finally {
      editor.destroy();
    }
  });
});

describe('blocks inserted at the caret', () => {
  // The top-level blocks after the action: a paragraph by its text, other blocks by their type.
  const blocks = (editor: Editor) => {
    const out: string[] = [];
    editor.state.doc.forEach((n) => void out.push(n.type.name === 'paragraph' ? `p:${n.textContent}` : n.type.name));
    return out;
  };

  it.each([
    ['Ka<c>ppa rest of it', 'format.horizontal-rule', ['horizontalRule', 'p:Kappa rest of it']],
    ['start of it Ka<c>ppa', 'format.horizontal-rule', ['p:start of it Kappa', 'horizontalRule', 'p:']],
    ['Ka<c>ppa rest of it', 'format.table', ['table', 'p:Kappa rest of it']],
    // Between words the caret keeps its place, as the library does.
    ['one <c>two', 'format.horizontal-rule', ['p:one ', 'horizontalRule', 'p:two']],
  ])('%s, %s', (text, id, expected) => {
    const built = doc(p(text));
    const editor = editorWith(built);
    editor.commands.setTextSelection(built.tag.c);
    dispatchAction(id, fakeContext({ editor }).context);
    expect(blocks(editor)).toEqual(expected);
    editor.destroy();
  });
});

describe('the keyboard table', () => {
  const press = (code: string, mods: Partial<{ ctrl: boolean; meta: boolean; shift: boolean; alt: boolean }> = {}) =>
    shortcutToAction({ code, ctrlKey: !!mods.ctrl, metaKey: !!mods.meta, shiftKey: !!mods.shift, altKey: !!mods.alt });

  it('names only fixed action ids, each combination once', () => {
    const keys = shortcutTable.map((r) => shortcutKey(r.code, r.mod ?? true, r.shift ?? false, r.alt ?? false));
    expect(new Set(keys).size).toBe(keys.length);
    for (const row of shortcutTable) expect(actionIds).toContain(row.action);
  });

  it('builds key texts from the flags', () => {
    expect(shortcutKey('KeyS', true, true, false)).toBe('KeyS:M:S:');
    expect(shortcutKey('F11', false, false, false)).toBe('F11:::');
  });

  it.each([
    ['Digit1', { ctrl: true }, 'format.heading.1'],
    ['Digit6', { meta: true }, 'format.heading.6'],
    ['Digit1', { ctrl: true, shift: true }, null],
    ['Digit1', { ctrl: true, alt: true }, null],
    ['Digit7', { ctrl: true }, null],
    ['Digit0', { ctrl: true }, 'view.zoom-reset'],
    ['Digit0', { ctrl: true, alt: true }, 'format.paragraph'],
    ['F11', {}, 'view.full-screen'],
    ['F11', { ctrl: true }, null],
    ['KeyS', { ctrl: true }, 'file.save'],
    ['KeyS', { ctrl: true, shift: true }, 'file.save-as'],
    ['KeyS', { meta: true, shift: true }, 'file.save-as'],
    ['KeyS', {}, null],
    ['KeyS', { ctrl: true, alt: true }, null],
    ['KeyB', { ctrl: true }, 'format.bold'],
    ['KeyB', { ctrl: true, shift: true }, null],
    ['Backslash', { ctrl: true, shift: true }, 'view.toggle-status-bar'],
    ['Equal', { ctrl: true }, 'view.zoom-in'],
    ['Minus', { ctrl: true }, 'view.zoom-out'],
    ['Equal', { ctrl: true, shift: true }, 'view.zoom-in'],
    ['NumpadAdd', { ctrl: true }, 'view.zoom-in'],
    ['NumpadSubtract', { ctrl: true }, 'view.zoom-out'],
    ['Numpad0', { ctrl: true }, 'view.zoom-reset'],
    ['NumpadAdd', {}, null],
    ['Numpad0', { ctrl: true, alt: true }, null],
    ['KeyR', { ctrl: true }, null],
    ['F5', {}, null],
  ])('%s with %j gives %s', (code, mods, action) => expect(press(code, mods)).toBe(action));
});

describe('useCommands', () => {
  let bridge: FakeBridge;
  beforeEach(() => {
    bridge = installFakeBridge();
    bridge.on('plugin:event|listen', () => null).on('plugin:event|unlisten', () => null);
  });
  afterEach(() => bridge.uninstall());

  function mount() {
    const { context, calls } = fakeContext();
    renderHook(() => useCommands({ editor: null, preferences: defaultPreferences, updatePreferences: context.updatePreferences, actions: context.actions, onError: () => {} }));
    return calls;
  }

  const key = (init: KeyboardEventInit, prevent = false) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    if (prevent) event.preventDefault();
    act(() => void document.body.dispatchEvent(event));
    return event;
  };

  it('runs a shortcut once and keeps it from the native menu', () => {
    const calls = mount();
    const event = key({ code: 'KeyN', ctrlKey: true });
    expect(calls).toEqual(['newDocument']);
    expect(event.defaultPrevented).toBe(true);
  });

  it('leaves a key the editor already handled, and keys of no action', () => {
    const calls = mount();
    key({ code: 'KeyN', ctrlKey: true }, true);
    const plain = key({ code: 'KeyN' });
    const reload = key({ code: 'KeyR', ctrlKey: true });
    expect(calls).toEqual([]);
    expect(plain.defaultPrevented).toBe(false);
    expect(reload.defaultPrevented).toBe(false);
  });

  it('runs a menu event of its window once, and ignores bad ones', async () => {
    const calls = mount();
    await vi.waitFor(() => expect(bridge.listenerCount('menu')).toBe(1));
    act(() => bridge.emit('menu', 'view.full-screen'));
    act(() => bridge.emit('menu', 'nonsense'));
    act(() => bridge.emit('menu', { id: 'file.new' }));
    expect(calls).toEqual(['toggleFullScreen']);
  });
});

describe("the editor's own keys", () => {
  // Keys the editor handles itself never reach the window's table, so they must not mean something else there.
  it.each([
    [{ key: 'S', code: 'KeyS', ctrlKey: true, shiftKey: true }, 'Save As'],
    [{ key: '1', code: 'Digit1', ctrlKey: true, altKey: true }, 'nothing'],
  ] as [KeyboardEventInit, string][])('leaves %j to the window (%s)', (init) => {
    const editor = editorWith(doc(p('one two')));
    editor.commands.setTextSelection({ from: 1, to: 4 });
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    const handled = editor.view.someProp('handleKeyDown', (f) => f(editor.view, event)) ?? false;
    expect(handled).toBe(false);
    expect(editor.state.doc.firstChild?.toJSON()).toEqual(doc(p('one two')).firstChild?.toJSON());
    editor.destroy();
  });
});
