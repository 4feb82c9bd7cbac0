// Records that cross the bridge between the pages and the host, as the host writes them.

export type ThemeMode = 'light' | 'dark' | 'midnight' | 'system';
export type PaperSize = 'a4' | 'letter';
export type UiLanguage = 'system' | 'en' | 'es' | 'fr' | 'de' | 'it' | 'pt';
export type ImageInsertBehavior = 'copyToAssets' | 'linkInPlace';
export type Encoding = 'utf-8' | 'utf-8-bom' | 'utf-16le' | 'utf-16be';

/** The user's whole configuration; the host owns its defaults and its file. */
export interface Preferences {
  theme: ThemeMode;
  fontFamily: string;
  fontSizePx: number;
  lineHeight: number;
  maxWidthPx: number;
  paragraphSpacingEm: number;
  sidebarVisible: boolean;
  sidebarWidthPx: number;
  statusBarVisible: boolean;
  focusMode: boolean;
  typewriterMode: boolean;
  sourceMode: boolean;
  strikethroughCompletedTasks: boolean;
  spellCheck: boolean;
  spellCheckUnderline: boolean;
  spellCheckLanguage: string;
  imageInsertBehavior: ImageInsertBehavior;
  imageAssetsFolderName: string;
  autoSave: boolean;
  autoSaveDelayMs: number;
  zoom: number;
  exportPaperSize: PaperSize;
  installPingEnabled: boolean;
  autoUpdateCheck: boolean;
  uiLanguage: UiLanguage;
}

/** A document as read from disk. */
export interface LoadedDocument {
  content: string;
  modifiedMs: number;
  size: number;
  encoding: Encoding;
}

/** What a successful save leaves on disk. */
export interface SavedDocument {
  modifiedMs: number;
  size: number;
}

export interface FolderEntry {
  name: string;
  path: string;
  isDir: boolean;
  /** Present for folders only. */
  children?: FolderEntry[];
}

export interface FolderListing {
  entries: FolderEntry[];
  truncated: boolean;
}

export interface ImageInsertOptions {
  behavior?: ImageInsertBehavior;
  assetsFolderName?: string;
}

export interface RecentEntry {
  path: string;
  lastOpenedMs: number;
  cursorPos: number | null;
  scrollTop: number | null;
}

export interface SessionState {
  openPaths: string[];
  activePath: string | null;
}

export interface InstallPingInfo {
  id: string;
  version: string;
  platform: string;
  osVersion: string;
}

export interface DictionaryInfo {
  tag: string;
  bundled: boolean;
}

/** One tab's document on its way from one window to another. */
export interface TabSeedPayload {
  path: string | null;
  content: string;
  savedContent: string;
  modifiedMs: number | null;
  size: number | null;
  eol: string;
  finalNewline: boolean;
  encoding: Encoding;
  title: string;
}

/** What the drag-ghost window shows. */
export interface GhostContent {
  title: string;
  isDirty: boolean;
}

/** The outer rectangle of an editor window, in physical pixels. */
export interface WindowBounds {
  label: string;
  x: number;
  y: number;
  width: number;
  height: number;
  scaleFactor: number;
}
