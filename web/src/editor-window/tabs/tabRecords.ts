// The tab records of an editor window and the pure rules for changing the list.

import type { Editor } from '@tiptap/core';
import { displayTitle } from '../../foundation/paths';
import { hasUnsavedChanges, saveStatusOf, type DocumentModel, type SaveStatus } from '../documents/documentModel';

/** What the strip and the close questions show of a tab; follows its document. */
export interface TabMeta {
  path: string | null;
  title: string;
  isDirty: boolean;
  saveStatus: SaveStatus;
}

/** One tab of an editor window: its document, the editor showing it, and what the strip shows. */
export interface TabRecord extends TabMeta {
  id: string;
  model: DocumentModel;
  /** The editor of the tab's document once it is up; null before and after. */
  editor: Editor | null;
  /** The file the tab was made to open; it stands for the tab until the document holds a path. */
  initialPath: string | null;
}

export const bootstrapTabId = 'tab-bootstrap';

let nextTabNumber = 0;

/** The path a tab stands for: its document's, else the file it was made to open. */
export function tabPath(tab: TabRecord): string | null {
  return tab.path ?? tab.initialPath;
}

export function tabMetaOf(model: DocumentModel): TabMeta {
  const state = model.getState();
  return {
    path: state.doc.path,
    title: displayTitle(state.doc.path),
    isDirty: hasUnsavedChanges(state),
    saveStatus: saveStatusOf(state),
  };
}

export function sameMeta(a: TabMeta, b: TabMeta): boolean {
  return a.path === b.path && a.title === b.title && a.isDirty === b.isDirty && a.saveStatus === b.saveStatus;
}

export function createTab(model: DocumentModel, initialPath: string | null = null, id = `tab-${nextTabNumber++}`): TabRecord {
  return { id, model, editor: null, initialPath, ...tabMetaOf(model) };
}

/** Makes a new tab for a file to open, or an empty one for null. */
export type TabMaker = (initialPath: string | null) => TabRecord;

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
export function removeTabs(state: TabListState, ids: ReadonlySet<string>, makeTab: TabMaker): TabListState {
  let tabs = state.tabs.filter((t) => !ids.has(t.id));
  if (tabs.length === 0) tabs = [makeTab(null)];
  const activeId = ids.has(state.activeId) || !tabs.some((t) => t.id === state.activeId) ? tabs[tabs.length - 1].id : state.activeId;
  return { tabs, activeId };
}

/**
 * The list after the stored session arrived: one new tab per stored path not open yet, before
 * the tabs already present. The bootstrap tab goes, unless the user has typed into it. The restored
 * tab for the stored active path (else the last restored) becomes active only while the
 * bootstrap tab still is.
 */
export function restoreSessionTabs(
  state: TabListState,
  openPaths: string[],
  activePath: string | null,
  makeTab: TabMaker,
): TabListState {
  if (openPaths.length === 0) return state;
  const kept = state.tabs.filter((t) => t.id !== bootstrapTabId || t.isDirty);
  // A file already open (say, given on the command line before the session arrived) keeps its one
  // tab: two tabs of one file would each save over the other's text.
  const held = new Set(kept.map(tabPath));
  const restored = [...new Set(openPaths)].filter((p) => !held.has(p)).map((p) => makeTab(p));
  const tabs = [...restored, ...kept];
  let activeId = state.activeId;
  if (activeId === bootstrapTabId && !kept.some((t) => t.id === bootstrapTabId)) {
    activeId = (restored.find((t) => t.initialPath === activePath) ?? restored[restored.length - 1] ?? tabs[0]).id;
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
