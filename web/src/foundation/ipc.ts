// The one road from a page to the host: one function per host command.
//
// Each function sends its parameters under the command's argument keys and returns the
// bridge's promise unchanged: it resolves with the host's reply as written and rejects with
// the host's rejection ({kind} or the framework's plain text). Nothing is retried, cached,
// renamed or translated here. A parameter left undefined is not sent, so the host reads it
// as absent.

import { invoke } from '../framework/bridge';
import type {
  DictionaryInfo,
  Encoding,
  FolderListing,
  GhostContent,
  ImageInsertOptions,
  InstallPingInfo,
  LoadedDocument,
  Preferences,
  RecentEntry,
  SavedDocument,
  SessionState,
  TabSeedPayload,
  ThemeMode,
  WindowBounds,
} from './types';

function call<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const sent: Record<string, unknown> = {};
  for (const key of Object.keys(args)) {
    if (args[key] !== undefined) sent[key] = args[key];
  }
  return invoke<T>(cmd, sent);
}

// Documents and the file system.
export const readDocument = (path: string) => call<LoadedDocument>('read_document', { path });
export const writeDocument = (
  path: string,
  content: string,
  encoding: Encoding,
  expectedModifiedMs?: number,
  expectedSize?: number,
) => call<SavedDocument>('write_document', { path, content, encoding, expectedModifiedMs, expectedSize });
export const writePdfExport = (html: string, fileName: string) =>
  call<string>('write_pdf_export', { html, fileName });
export const watchDocument = (path: string) => call<null>('watch_document', { path });
export const unwatchDocument = (path: string) => call<null>('unwatch_document', { path });
export const watchFolder = (path: string) => call<null>('watch_folder', { path });
export const unwatchFolder = (path: string) => call<null>('unwatch_folder', { path });
export const openMarkdownFileDialog = () => call<string | null>('open_markdown_file_dialog');
export const openFolderDialog = () => call<string | null>('open_folder_dialog');
export const isDirectory = (path: string) => call<boolean>('is_directory', { path });
export const listMarkdownFolder = (path: string) => call<FolderListing>('list_markdown_folder', { path });
export const createMarkdownFile = (dir: string, name: string) =>
  call<string>('create_markdown_file', { dir, name });
export const createFolder = (dir: string, name: string) => call<string>('create_folder', { dir, name });
export const renameEntry = (path: string, newName: string) => call<string>('rename_entry', { path, newName });
export const moveToTrash = (path: string) => call<null>('move_to_trash', { path });
export const insertImageFromFile = (markdownPath: string, sourcePath: string, options: ImageInsertOptions) =>
  call<string>('insert_image_from_file', { markdownPath, sourcePath, options });
/** The bytes travel as a plain JSON array of integers 0 to 255. */
export const insertImageFromBytes = (
  markdownPath: string,
  bytes: number[] | Uint8Array,
  extension: string,
  options: ImageInsertOptions,
) =>
  call<string>('insert_image_from_bytes', {
    markdownPath,
    bytes: bytes instanceof Uint8Array ? Array.from(bytes) : bytes,
    extension,
    options,
  });
export const allowImageFile = (path: string) => call<string>('allow_image_file', { path });
export const openImageFileDialog = () => call<string | null>('open_image_file_dialog');
export const revealInFileManager = (path: string) => call<null>('reveal_in_file_manager', { path });

// Recent files and the session.
export const getRecentFiles = () => call<RecentEntry[]>('get_recent_files');
export const addRecentFile = (path: string) => call<RecentEntry[]>('add_recent_file', { path });
export const removeRecentFile = (path: string) => call<RecentEntry[]>('remove_recent_file', { path });
export const clearRecentFiles = () => call<null>('clear_recent_files');
export const updateRecentFileViewState = (path: string, cursorPos: number | null, scrollTop: number | null) =>
  call<null>('update_recent_file_view_state', { path, cursorPos, scrollTop });
export const loadSessionState = () => call<SessionState>('load_session_state');
export const takePendingOpenFile = () => call<string[]>('take_pending_open_file');
export const saveSessionState = (state: SessionState) => call<null>('save_session_state', { state });

// Preferences, the native menu and the window frame.
export const loadPreferences = () => call<Preferences>('load_preferences');
export const mergePreferences = (patch: Partial<Preferences>) => call<null>('merge_preferences', { patch });
export const syncMenuState = (preferences: Preferences) => call<null>('sync_menu_state', { preferences });
export const setFullScreenCheck = (checked: boolean) => call<null>('set_full_screen_check', { checked });
export const refreshRecentMenu = (paths: string[]) => call<null>('refresh_recent_menu', { paths });
export const setNativeTheme = (theme: ThemeMode) => call<null>('set_native_theme', { theme });
export const osLocale = () => call<string>('os_locale');
export const listSystemFonts = () => call<string[]>('list_system_fonts');

// Spelling.
export const spellCheck = (words: string[]) => call<string[]>('spell_check', { words });
export const spellSuggestions = (word: string) => call<string[]>('spell_suggestions', { word });
export const spellAddWord = (word: string) => call<null>('spell_add_word', { word });
export const spellIgnoreWord = (word: string) => call<null>('spell_ignore_word', { word });
export const spellLanguages = () => call<DictionaryInfo[]>('spell_languages');
export const setSpellLanguage = (tag: string) => call<string>('set_spell_language', { tag });
export const dictionariesFolder = () => call<string>('dictionaries_folder');
export const installPingInfo = () => call<InstallPingInfo>('install_ping_info');

// Windows, tabs in transit and the drag ghost.
export const openSettingsWindow = (section?: string) => call<null>('open_settings_window', { section });
export const openEditorWindow = (seed: TabSeedPayload, x: number, y: number) =>
  call<string>('open_editor_window', { seed, x, y });
export const takePendingSeedTab = () => call<TabSeedPayload | null>('take_pending_seed_tab');
export const moveTabToWindow = (targetLabel: string, seed: TabSeedPayload) =>
  call<null>('move_tab_to_window', { targetLabel, seed });
export const listEditorWindowsBounds = () => call<WindowBounds[]>('list_editor_windows_bounds');
export const openDragGhost = (title: string, isDirty: boolean, x: number, y: number) =>
  call<null>('open_drag_ghost', { title, isDirty, x, y });
export const takePendingGhostContent = () => call<GhostContent | null>('take_pending_ghost_content');
export const moveDragGhost = (x: number, y: number) => call<null>('move_drag_ghost', { x, y });
export const closeDragGhost = () => call<null>('close_drag_ghost');

/** Every host command wrapper by name; each may also be taken out and called alone. */
export const ipc = {
  readDocument,
  writeDocument,
  writePdfExport,
  watchDocument,
  unwatchDocument,
  watchFolder,
  unwatchFolder,
  openMarkdownFileDialog,
  openFolderDialog,
  isDirectory,
  listMarkdownFolder,
  createMarkdownFile,
  createFolder,
  renameEntry,
  moveToTrash,
  insertImageFromFile,
  insertImageFromBytes,
  allowImageFile,
  openImageFileDialog,
  revealInFileManager,
  getRecentFiles,
  addRecentFile,
  removeRecentFile,
  clearRecentFiles,
  updateRecentFileViewState,
  loadSessionState,
  takePendingOpenFile,
  saveSessionState,
  loadPreferences,
  mergePreferences,
  syncMenuState,
  setFullScreenCheck,
  refreshRecentMenu,
  setNativeTheme,
  osLocale,
  listSystemFonts,
  spellCheck,
  spellSuggestions,
  spellAddWord,
  spellIgnoreWord,
  spellLanguages,
  setSpellLanguage,
  dictionariesFolder,
  installPingInfo,
  openSettingsWindow,
  openEditorWindow,
  takePendingSeedTab,
  moveTabToWindow,
  listEditorWindowsBounds,
  openDragGhost,
  takePendingGhostContent,
  moveDragGhost,
  closeDragGhost,
} as const;
