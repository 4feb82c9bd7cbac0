import { act, cleanup, render, waitFor } from '@testing-library/react';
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

  it('a session that cannot be loaded is still saved afterwards', async () => {
    start('main', 'fails');
    await waitFor(() => expect(bridge.callsTo('save_session_state')).toHaveLength(1), { timeout: 2000 });
    expect(bridge.callsTo('save_session_state')[0]).toEqual({ state: { openPaths: [], activePath: null } });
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
