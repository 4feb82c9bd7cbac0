import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../framework/bridge';
import { ipc } from './ipc';
import { installFakeHost } from './testing';
import type { TabSeedPayload } from './types';

const seed: TabSeedPayload = {
  path: null,
  content: '# a',
  savedContent: '',
  modifiedMs: null,
  size: null,
  eol: '\n',
  finalNewline: true,
  encoding: 'utf-8',
  title: 'Untitled',
};
const opts = { behavior: 'copyToAssets' as const, assetsFolderName: '' };

// [wrapper, arguments, command, sent object]
const cases: [keyof typeof ipc, unknown[], string, Record<string, unknown>][] = [
  ['readDocument', ['/a.md'], 'read_document', { path: '/a.md' }],
  ['writeDocument', ['/a.md', 'x', 'utf-16le', 5, 6], 'write_document',
    { path: '/a.md', content: 'x', encoding: 'utf-16le', expectedModifiedMs: 5, expectedSize: 6 }],
  ['writeDocument', ['/a.md', 'x', 'utf-8', undefined, 120], 'write_document',
    { path: '/a.md', content: 'x', encoding: 'utf-8', expectedSize: 120 }],
  ['writePdfExport', ['<p>', 'a.html'], 'write_pdf_export', { html: '<p>', fileName: 'a.html' }],
  ['watchDocument', ['/a.md'], 'watch_document', { path: '/a.md' }],
  ['unwatchDocument', ['/a.md'], 'unwatch_document', { path: '/a.md' }],
  ['watchFolder', ['/d'], 'watch_folder', { path: '/d' }],
  ['unwatchFolder', ['/d'], 'unwatch_folder', { path: '/d' }],
  ['openMarkdownFileDialog', [], 'open_markdown_file_dialog', {}],
  ['openFolderDialog', [], 'open_folder_dialog', {}],
  ['isDirectory', ['/d'], 'is_directory', { path: '/d' }],
  ['listMarkdownFolder', ['/d'], 'list_markdown_folder', { path: '/d' }],
  ['createMarkdownFile', ['/d', 'n'], 'create_markdown_file', { dir: '/d', name: 'n' }],
  ['createFolder', ['/d', 'n'], 'create_folder', { dir: '/d', name: 'n' }],
  ['renameEntry', ['/d/a.md', 'b'], 'rename_entry', { path: '/d/a.md', newName: 'b' }],
  ['moveToTrash', ['/d/a.md'], 'move_to_trash', { path: '/d/a.md' }],
  ['insertImageFromFile', ['/a.md', '/p.png', opts], 'insert_image_from_file',
    { markdownPath: '/a.md', sourcePath: '/p.png', options: opts }],
  ['insertImageFromBytes', ['/a.md', [0, 255], 'png', opts], 'insert_image_from_bytes',
    { markdownPath: '/a.md', bytes: [0, 255], extension: 'png', options: opts }],
  ['insertImageFromBytes', ['/a.md', new Uint8Array([1, 2]), 'gif', opts], 'insert_image_from_bytes',
    { markdownPath: '/a.md', bytes: [1, 2], extension: 'gif', options: opts }],
  ['allowImageFile', ['/p.png'], 'allow_image_file', { path: '/p.png' }],
  ['openImageFileDialog', [], 'open_image_file_dialog', {}],
  ['revealInFileManager', ['/d'], 'reveal_in_file_manager', { path: '/d' }],
  ['getRecentFiles', [], 'get_recent_files', {}],
  ['addRecentFile', ['/a.md'], 'add_recent_file', { path: '/a.md' }],
  ['removeRecentFile', ['/a.md'], 'remove_recent_file', { path: '/a.md' }],
  ['clearRecentFiles', [], 'clear_recent_files', {}],
  ['updateRecentFileViewState', ['/a.md', 3, null], 'update_recent_file_view_state',
    { path: '/a.md', cursorPos: 3, scrollTop: null }],
  ['loadSessionState', [], 'load_session_state', {}],
  ['takePendingOpenFile', [], 'take_pending_open_file', {}],
  ['saveSessionState', [{ openPaths: ['/a.md'], activePath: '/a.md' }], 'save_session_state',
    { state: { openPaths: ['/a.md'], activePath: '/a.md' } }],
  ['loadPreferences', [], 'load_preferences', {}],
  ['mergePreferences', [{ zoom: 1.5 }], 'merge_preferences', { patch: { zoom: 1.5 } }],
  ['syncMenuState', [{ theme: 'dark' }], 'sync_menu_state', { preferences: { theme: 'dark' } }],
  ['setFullScreenCheck', [true], 'set_full_screen_check', { checked: true }],
  ['refreshRecentMenu', [['/a.md']], 'refresh_recent_menu', { paths: ['/a.md'] }],
  ['setNativeTheme', ['midnight'], 'set_native_theme', { theme: 'midnight' }],
  ['osLocale', [], 'os_locale', {}],
  ['listSystemFonts', [], 'list_system_fonts', {}],
  ['spellCheck', [['teh']], 'spell_check', { words: ['teh'] }],
  ['spellSuggestions', ['teh'], 'spell_suggestions', { word: 'teh' }],
  ['spellAddWord', ['teh'], 'spell_add_word', { word: 'teh' }],
  ['spellIgnoreWord', ['teh'], 'spell_ignore_word', { word: 'teh' }],
  ['spellLanguages', [], 'spell_languages', {}],
  ['setSpellLanguage', ['de_DE'], 'set_spell_language', { tag: 'de_DE' }],
  ['dictionariesFolder', [], 'dictionaries_folder', {}],
  ['installPingInfo', [], 'install_ping_info', {}],
  ['openSettingsWindow', [], 'open_settings_window', {}],
  ['openSettingsWindow', ['Shortcuts'], 'open_settings_window', { section: 'Shortcuts' }],
  ['openEditorWindow', [seed, 10.5, -3], 'open_editor_window', { seed, x: 10.5, y: -3 }],
  ['takePendingSeedTab', [], 'take_pending_seed_tab', {}],
  ['moveTabToWindow', ['editor-1', seed], 'move_tab_to_window', { targetLabel: 'editor-1', seed }],
  ['listEditorWindowsBounds', [], 'list_editor_windows_bounds', {}],
  ['openDragGhost', ['a.md', true, 1, 2], 'open_drag_ghost', { title: 'a.md', isDirty: true, x: 1, y: 2 }],
  ['takePendingGhostContent', [], 'take_pending_ghost_content', {}],
  ['moveDragGhost', [3, 4], 'move_drag_ghost', { x: 3, y: 4 }],
  ['closeDragGhost', [], 'close_drag_ghost', {}],
];

afterEach(() => setTransport(null));

describe('ipc', () => {
  it('has one wrapper per host command, each covered here', () => {
    expect(Object.keys(ipc)).toHaveLength(53);
    expect(new Set(cases.map((c) => c[0]))).toEqual(new Set(Object.keys(ipc)));
    expect(new Set(cases.map((c) => c[2])).size).toBe(53);
  });

  it.each(cases)('%s sends its arguments under the command keys', async (name, args, cmd, sent) => {
    const host = installFakeHost();
    // Called on its own, detached from the table.
    const fn = ipc[name] as (...a: unknown[]) => Promise<unknown>;
    await fn(...args);
    expect(host.calls).toEqual([{ cmd, args: sent }]);
    expect(Object.keys(host.calls[0].args)).toEqual(Object.keys(sent));
  });

  it('resolves with the reply object itself and rejects with the host value unchanged', async () => {
    const host = installFakeHost();
    const record = { theme: 'midnight', zoom: 1 };
    host.on('load_preferences', () => record);
    await expect(ipc.loadPreferences()).resolves.toBe(record);
    const failure = { kind: 'NotFound' };
    host.on('read_document', () => {
      throw failure;
    });
    await expect(ipc.readDocument('/x')).rejects.toBe(failure);
    host.on('os_locale', () => {
      throw 'Command os_locale not found';
    });
    await expect(ipc.osLocale()).rejects.toBe('Command os_locale not found');
  });
});
