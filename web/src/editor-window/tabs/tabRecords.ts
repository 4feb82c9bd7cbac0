// The tab records of an editor window and the pure rules for changing the list.

import type { TabSeedPayload } from '../../foundation/types';
import type { SaveStatus } from '../documents/documentModel';

/** One tab of an editor window. */
export interface TabRecord {
  id: string;
  path: string | null;
  title: string;
  isDirty: boolean;
  saveStatus: SaveStatus;
  initialMarkdown: string;
  initialPath: string | null;
  seed?: TabSeedPayload;
}

export const bootstrapTabId = 'tab-bootstrap';

let nextTabNumber = 0;

/** The path a tab stands for: its document's, else the file it was made to open. */
export function tabPath(tab: TabRecord): string | null {
  return tab.path ?? tab.initialPath;
}

export function createTab(initialPath: string | null = null): TabRecord {
  return {
    id: `tab-${nextTabNumber++}`,
    path: null,
    title: 'Untitled',
    isDirty: false,
    saveStatus: 'saved',
    initialMarkdown: '',
    initialPath,
  };
}

export function createBootstrapTab(text: string): TabRecord {
  return {
    id: bootstrapTabId,
    path: null,
    title: 'Untitled',
    isDirty: false,
    saveStatus: 'saved',
    initialMarkdown: text,
    initialPath: null,
  };
}

export function createSeededTab(seed: TabSeedPayload): TabRecord {
  const dirty = seed.content !== seed.savedContent;
  return {
    id: `tab-${nextTabNumber++}`,
    path: seed.path,
    title: seed.title,
    isDirty: dirty,
    saveStatus: dirty ? 'unsaved' : 'saved',
    initialMarkdown: '',
    initialPath: null,
    seed,
  };
}

export interface TabListState {
  tabs: TabRecord[];
  activeId: string;
}

/** The moved tab takes the index the target had. */
export function reorderTabs(tabs: TabRecord[], movedId: string, targetId: string): TabRecord[] {
  const from = tabs.findIndex((t) => t.id === movedId);
  const to = tabs.findIndex((t) => t.id === targetId);
  if (from < 0 || to < 0 || from === to) return tabs;
  const next = [...tabs];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

/**
 * The list without the given tabs. An emptied list gets one new empty tab; when the active
 * tab went, the last remaining tab becomes active.
 */
export function removeTabs(state: TabListState, ids: ReadonlySet<string>): TabListState {
  let tabs = state.tabs.filter((t) => !ids.has(t.id));
  if (tabs.length === 0) tabs = [createTab()];
  const activeId = ids.has(state.activeId) || !tabs.some((t) => t.id === state.activeId) ? tabs[tabs.length - 1].id : state.activeId;
  return { tabs, activeId };
}

/**
 * The list after the stored session arrived: one new tab per stored path, before the tabs
 * already present. The bootstrap tab goes, unless the user has typed into it. The restored
 * tab for the stored active path (else the last restored) becomes active only while the
 * bootstrap tab still is.
 */
export function restoreSessionTabs(state: TabListState, openPaths: string[], activePath: string | null): TabListState {
  if (openPaths.length === 0) return state;
  const restored = openPaths.map((p) => createTab(p));
  const kept = state.tabs.filter((t) => t.id !== bootstrapTabId || t.isDirty);
  const tabs = [...restored, ...kept];
  let activeId = state.activeId;
  if (activeId === bootstrapTabId && !kept.some((t) => t.id === bootstrapTabId)) {
    activeId = (restored.find((t) => t.initialPath === activePath) ?? restored[restored.length - 1]).id;
  }
  return { tabs, activeId };
}

/** What the session stores for this list. */
export function sessionValue(state: TabListState): { openPaths: string[]; activePath: string | null } {
  const openPaths = state.tabs.map(tabPath).filter((p): p is string => p !== null);
  const active = state.tabs.find((t) => t.id === state.activeId) ?? state.tabs[0];
  return { openPaths, activePath: active ? tabPath(active) : null };
}

/** Changes whenever the stored session would change. */
export function sessionKey(value: { openPaths: string[]; activePath: string | null }): string {
  return `${value.openPaths.join(',')},${value.activePath ?? ''}`;
}
