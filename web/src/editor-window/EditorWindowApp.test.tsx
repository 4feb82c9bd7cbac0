import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../framework/fakeBridge';
import { hostDefaultPreferences } from '../foundation/testing';
import type { Preferences } from '../foundation/types';
import { EditorWindowApp } from './EditorWindowApp';

let bridge: FakeBridge;

type StoredSession = { openPaths: string[]; activePath: string | null };

/** Starts the window; `session` is what the store answers, or 'fails' for a store that cannot be read. */
function start(label: string, session: StoredSession | 'fails' = { openPaths: [], activePath: null }, preferences?: Preferences) {
  bridge = installFakeBridge({ label });
  for (const cmd of ['get_recent_files', 'take_pending_open_file', 'add_recent_file']) bridge.on(cmd, () => []);
  for (const cmd of ['plugin:event|listen', 'plugin:window|set_fullscreen', 'set_native_theme', 'sync_menu_state', 'watch_document', 'unwatch_document', 'save_session_state', 'take_pending_seed_tab', 'refresh_recent_menu', 'watch_folder', 'unwatch_folder'])
    bridge.on(cmd, () => null);
  bridge.on('load_preferences', () => {
    if (preferences) return preferences;
    throw { kind: 'Unknown' };
  });
  bridge.on('merge_preferences', () => null);
  bridge.on('load_session_state', () => {
    if (session === 'fails') throw { kind: 'ReadFailed' };
    return session;
  });
  bridge.on('read_document', (args) => ({ content: `# ${args.path}\n`, modifiedMs: 1, size: 3, encoding: 'utf-8' }));
  return render(<EditorWindowApp />);
}

afterEach(() => {
  cleanup();
  bridge.uninstall();
});

const treeNames = (container: HTMLElement) => [...container.querySelectorAll('.sidebar-tree .sidebar-entry')].map((e) => e.textContent);
const chips = (container: HTMLElement) => [...container.querySelectorAll('.tab-chip-name')].map((e) => e.textContent);

describe('the editor window', () => {
  it('asks for the preferences, recent files, session and held files in that order in "main"', async () => {
    const { container } = start('main');
    await waitFor(() => expect(bridge.callsTo('take_pending_open_file')).toHaveLength(1));
    const order = bridge.calls.map((c) => c.cmd).filter((c) => ['load_preferences', 'get_recent_files', 'load_session_state', 'take_pending_seed_tab', 'take_pending_open_file'].includes(c));
    expect(order).toEqual(['load_preferences', 'get_recent_files', 'load_session_state', 'take_pending_open_file']);
    expect(container.querySelector('.document-tab h1')?.textContent).toBe('Welcome to LumenQuill');
    expect(chips(container)).toEqual(['Untitled']);
  });

  it('other windows take the pending seed and never touch the session', async () => {
    start('editor-1');
    await waitFor(() => expect(bridge.callsTo('take_pending_open_file')).toHaveLength(1));
    expect(bridge.callsTo('take_pending_seed_tab')).toHaveLength(1);
    expect(bridge.callsTo('load_session_state')).toHaveLength(0);
    await new Promise((r) => setTimeout(r, 600));
    expect(bridge.callsTo('save_session_state')).toHaveLength(0);
  });

  it('restores the session of "main", reads its files and writes the session once', async () => {
    const { container } = start('main', { openPaths: ['/d/a.md', '/d/b.md'], activePath: '/d/a.md' });
    await waitFor(() => expect(chips(container)).toEqual(['a.md', 'b.md']));
    expect(container.querySelector('.tab-chip--active .tab-chip-name')?.textContent).toBe('a.md');
    await waitFor(() => expect(bridge.callsTo('save_session_state')).toHaveLength(1), { timeout: 2000 });
    expect(bridge.callsTo('save_session_state')[0]).toEqual({ state: { openPaths: ['/d/a.md', '/d/b.md'], activePath: '/d/a.md' } });
  });

  it('a session that cannot be loaded is still saved afterwards', { timeout: 60000 }, async () => {
    start('main', 'fails');
    // However long a loaded machine takes, the save comes.
    const saved = new Promise((resolve) => bridge.on('save_session_state', (args) => (resolve(args), null)));
    expect(await saved).toEqual({ state: { openPaths: [], activePath: null } });
    expect(bridge.callsTo('save_session_state')).toHaveLength(1);
  });

  describe('after its page stopped again and again', () => {
    afterEach(() => window.history.replaceState(null, '', '/'));
    const stoppedSession = { openPaths: ['/d/crashes.md'], activePath: '/d/crashes.md' };
    const dialog = (container: HTMLElement) => ({
      title: container.querySelector('.confirm-title')?.textContent,
      message: container.querySelector('.confirm-message')?.textContent,
      buttons: [...container.querySelectorAll('.confirm-btn')].map((b) => b.textContent),
    });

    it.each([
      ['going on without the documents leaves them closed and saves that', 'Open without them', [], ['Untitled']],
      ['restoring them on request opens them', 'Restore them', ['/d/crashes.md'], ['crashes.md']],
    ])('"main" asks before it restores the session: %s', async (_what, answer, openPaths, shownChips) => {
      window.history.replaceState(null, '', '/index.html?pageStopped=3');
      const { container } = start('main', stoppedSession);
      await waitFor(() => expect(container.querySelector('.confirm-dialog')).not.toBeNull());
      expect(dialog(container)).toEqual({
        title: 'The window stopped unexpectedly',
        message:
          'The page of this window stopped 3 times in a row. A document that was open may be the cause. Restore the documents that were open?',
        buttons: ['Open without them', 'Restore them'],
      });
      expect(bridge.callsTo('load_session_state')).toHaveLength(0);
      expect(bridge.callsTo('read_document')).toHaveLength(0);
      const saved = new Promise((resolve) => bridge.on('save_session_state', (args) => (resolve(args), null)));
      fireEvent.click([...container.querySelectorAll('.confirm-btn')].find((b) => b.textContent === answer)!);
      expect(await saved).toEqual({ state: { openPaths, activePath: openPaths[0] ?? null } });
      expect(chips(container)).toEqual(shownChips);
      expect(bridge.callsTo('read_document').map((c) => c.path)).toEqual(openPaths);
    });

    it('a window with no session to restore says so in its banner', async () => {
      window.history.replaceState(null, '', '/index.html?pageStopped=4');
      const { container } = start('editor-1');
      await waitFor(() =>
        expect(container.querySelector('.error-banner-text')?.textContent).toBe(
          'The page of this window stopped 4 times in a row and was loaded again.',
        ),
      );
      expect(container.querySelector('.confirm-dialog')).toBeNull();
    });
  });

  it('a dropped folder shows in the sidebar and a file made there by another program appears', async () => {
    const { container } = start('main');
    const files = ['/n/a.md'];
    bridge.on('is_directory', () => true);
    bridge.on('list_markdown_folder', () => ({ entries: files.map((path) => ({ name: path.slice(3), path, isDir: false })), truncated: false }));
    await waitFor(() => expect(bridge.listenerCount('lq://drag-drop')).toBe(1));
    await act(async () => bridge.emit('lq://drag-drop', { type: 'drop', paths: ['/n'], position: { x: 1, y: 1 } }));
    await waitFor(() => expect(treeNames(container)).toEqual(['a.md']));
    expect(bridge.callsTo('watch_folder')).toEqual([{ path: '/n' }]);
    files.push('/n/b.md');
    await act(async () => bridge.emit('folder-changed', { path: '/n' }));
    await waitFor(() => expect(treeNames(container)).toEqual(['a.md', 'b.md']));
  });

  it('the sidebar command of the menu hides and shows the sidebar', async () => {
    const { container } = start('main', undefined, { ...hostDefaultPreferences });
    await waitFor(() => expect(bridge.callsTo('sync_menu_state').length).toBeGreaterThan(0));
    await waitFor(() => expect(bridge.listenerCount('menu')).toBe(1));
    expect(container.querySelector('nav.sidebar')).not.toBeNull();
    await act(async () => bridge.emit('menu', 'view.toggle-sidebar'));
    expect(container.querySelector('nav.sidebar')).toBeNull();
    expect(container.querySelector('.sidebar-resize-handle')).toBeNull();
    await act(async () => bridge.emit('menu', 'view.toggle-sidebar'));
    expect(container.querySelector('nav.sidebar')).not.toBeNull();
  });

  it('closing with no unsaved changes lets the window go at once', async () => {
    start('main');
    bridge.on('plugin:window|destroy', () => null);
    await waitFor(() => expect(bridge.listenerCount('lq://close-requested')).toBe(1));
    await act(async () => bridge.emit('lq://close-requested'));
    await waitFor(() => expect(bridge.callsTo('plugin:window|destroy')).toHaveLength(1));
  });
});

/**
 * Exactly one surface of the page takes input, the one on screen, and it holds the keyboard;
 * every other editor (hidden tabs', and the formatted one behind the source view) is switched off
 * and inert, so the webview cannot type into it whatever its selection.
 */
function expectKeysOnlyForShownSurface(container: HTMLElement, shownText: string) {
  const shown = container.querySelector('.document-tab:not(.document-tab--hidden)')!;
  const surface = shown.querySelector('.source-view .cm-content') ?? shown.querySelector('.ProseMirror');
  expect(surface?.textContent).toContain(shownText);
  expect([...container.querySelectorAll('[contenteditable="true"]')]).toEqual([surface]);
  expect(document.activeElement).toBe(surface);
  const others = [...container.querySelectorAll('.ProseMirror, .cm-content')].filter((e) => e !== surface);
  for (const other of others) expect(other.closest('[inert]')).not.toBeNull();
}

const seed = (path: string, text: string) => ({
  path,
  content: text,
  savedContent: text,
  modifiedMs: 1,
  size: text.length,
  eol: '\n',
  finalNewline: true,
  encoding: 'utf-8',
  title: path.split('/').pop(),
});

describe('keys reach only the document on screen', () => {
  /** A window showing /d/a.md with the keyboard in its text, and the welcome tab hidden. */
  async function showingA() {
    const rendered = start('main', undefined, { ...hostDefaultPreferences });
    const { container } = rendered;
    await waitFor(() => expect(bridge.listenerCount('menu')).toBe(1));
    await waitFor(() => expect(bridge.listenerCount('tab-incoming')).toBe(1));
    await act(async () => bridge.emit('menu', 'file.open-recent::/d/a.md'));
    await waitFor(() => expectKeysOnlyForShownSurface(container, '/d/a.md'));
    return rendered;
  }

  it.each<[string, (container: HTMLElement) => Promise<void>, string]>([
    ['a new tab', async () => bridge.emit('menu', 'file.new'), ''],
    ['a file opened', async () => bridge.emit('menu', 'file.open-recent::/d/b.md'), '/d/b.md'],
    ['a click on another tab', async (c) => void fireEvent.click(c.querySelectorAll('.tab-chip')[0]), 'Welcome to LumenQuill'],
    ['the tab closed', async () => bridge.emit('menu', 'file.close'), 'Welcome to LumenQuill'],
    ['a tab arriving from another window', async () => bridge.emit('tab-incoming', seed('/e/c.md', 'Arrived text')), 'Arrived text'],
    ['source mode on', async () => bridge.emit('menu', 'view.source-mode'), '# /d/a.md'],
  ])('after %s', async (_route, route, shownText) => {
    const { container } = await showingA();
    await act(async () => route(container));
    // The source view's code loads when source mode is first on.
    await waitFor(() => expectKeysOnlyForShownSurface(container, shownText), { timeout: 5000 });
  });

  it('source mode off and on again, and a switch of tab within it', async () => {
    const { container } = await showingA();
    await act(async () => bridge.emit('menu', 'view.source-mode'));
    await waitFor(() => expectKeysOnlyForShownSurface(container, '# /d/a.md'), { timeout: 5000 });
    await act(async () => void fireEvent.click(container.querySelectorAll('.tab-chip')[0]));
    await waitFor(() => expectKeysOnlyForShownSurface(container, '# Welcome to LumenQuill'));
    await act(async () => bridge.emit('menu', 'view.source-mode'));
    await waitFor(() => expectKeysOnlyForShownSurface(container, 'Welcome to LumenQuill'));
  });

  it('the active tab of a restored session takes the keyboard once its file is read', async () => {
    const { container } = start('main', { openPaths: ['/d/a.md', '/d/b.md'], activePath: '/d/b.md' });
    await waitFor(() => expectKeysOnlyForShownSurface(container, '/d/b.md'));
  });

  it('text typed in source mode reaches the formatted view of a tab left while in source mode', async () => {
    const { container } = await showingA();
    await act(async () => bridge.emit('menu', 'view.source-mode'));
    await waitFor(() => expectKeysOnlyForShownSurface(container, '# /d/a.md'), { timeout: 5000 });
    const source = container.querySelector('.document-tab:not(.document-tab--hidden) .cm-content') as HTMLElement;
    const view = (await import('@codemirror/view')).EditorView.findFromDOM(source)!;
    act(() => view.dispatch({ changes: { from: view.state.doc.length, insert: 'Added in source' } }));
    await act(async () => void fireEvent.click(container.querySelectorAll('.tab-chip')[0]));
    await act(async () => bridge.emit('menu', 'view.source-mode'));
    await act(async () => void fireEvent.click(container.querySelectorAll('.tab-chip')[1]));
    await waitFor(() => expectKeysOnlyForShownSurface(container, 'Added in source'));
  });
});
