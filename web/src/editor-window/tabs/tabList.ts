// The ordered tab list of an editor window with its per-tab registries. Plain state with
// subscribers so that every operation sees the list as it is now; `useTabs` binds it to React.

import type { Editor } from '@tiptap/core';
import { confirmDialog, unsavedChangesMessage } from '../../foundation/dialogs';
import { openMarkdownFileDialog } from '../../foundation/ipc';
import { rebasePath } from '../../foundation/paths';
import type { TabSeedPayload } from '../../foundation/types';
import { emptyCounts, type TextCounts } from '../documents/countText';
import type { TabActions } from '../documents/DocumentTab';
import {
  createBootstrapTab,
  createSeededTab,
  createTab,
  removeTabs,
  reorderTabs,
  restoreSessionTabs,
  tabPath,
  type TabListState,
  type TabRecord,
} from './tabRecords';

export class TabList {
  private state: TabListState;
  private readonly listeners = new Set<() => void>();
  readonly editors = new Map<string, Editor>();
  readonly actions = new Map<string, TabActions>();
  readonly counts = new Map<string, TextCounts>();
  readonly snapshots = new Map<string, () => TabSeedPayload>();
  sessionLoaded = false;

  constructor(bootstrapText: string) {
    const tab = createBootstrapTab(bootstrapText);
    this.state = { tabs: [tab], activeId: tab.id };
  }

  getState = (): TabListState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Tells subscribers that a registry changed. */
  notify(): void {
    this.state = { ...this.state };
    for (const l of [...this.listeners]) l();
  }

  private set(state: TabListState): void {
    this.state = state;
    for (const l of [...this.listeners]) l();
  }

  get tabs(): TabRecord[] {
    return this.state.tabs;
  }

  get activeTab(): TabRecord {
    return this.state.tabs.find((t) => t.id === this.state.activeId) ?? this.state.tabs[0];
  }

  get anyDirty(): boolean {
    return this.state.tabs.some((t) => t.isDirty);
  }

  activeCounts(): TextCounts {
    return this.counts.get(this.activeTab.id) ?? emptyCounts;
  }

  setActiveTab = (id: string): void => {
    if (id !== this.state.activeId && this.state.tabs.some((t) => t.id === id)) this.set({ ...this.state, activeId: id });
  };

  openNewTab = (): void => {
    const tab = createTab();
    this.set({ tabs: [...this.state.tabs, tab], activeId: tab.id });
  };

  /** Opens a file (asking for one without a path); a tab that holds it already is only activated. */
  openFileInNewTab = async (path?: string): Promise<void> => {
    let chosen = path ?? null;
    if (chosen === null) chosen = await openMarkdownFileDialog();
    if (chosen === null) return;
    const open = this.state.tabs.find((t) => tabPath(t) === chosen);
    if (open) {
      this.setActiveTab(open.id);
      return;
    }
    const tab = createTab(chosen);
    this.set({ tabs: [...this.state.tabs, tab], activeId: tab.id });
  };

  closeTab = (id: string): Promise<boolean> => {
    if (!this.state.tabs.some((t) => t.id === id)) return Promise.resolve(false);
    return this.close([id]);
  };

  closeOthers = (id: string): Promise<boolean> => {
    const ids = this.state.tabs.filter((t) => t.id !== id).map((t) => t.id);
    if (ids.length === 0) return Promise.resolve(false);
    return this.close(ids);
  };

  closeAll = (): Promise<boolean> => this.close(this.state.tabs.map((t) => t.id));

  private async close(ids: string[]): Promise<boolean> {
    const set = new Set(ids);
    const dirty = this.state.tabs.filter((t) => set.has(t.id) && t.isDirty).map((t) => t.title);
    if (dirty.length > 0) {
      const ok = await confirmDialog({
        title: 'Unsaved changes',
        message: unsavedChangesMessage(dirty),
        confirmLabel: 'Discard',
        cancelLabel: 'Cancel',
      });
      if (!ok) return false;
    }
    this.remove(set);
    return true;
  }

  private remove(ids: ReadonlySet<string>): void {
    for (const id of ids) {
      this.editors.delete(id);
      this.actions.delete(id);
      this.counts.delete(id);
      this.snapshots.delete(id);
    }
    this.set(removeTabs(this.state, ids));
  }

  reorderTab = (movedId: string, targetId: string): void => {
    const tabs = reorderTabs(this.state.tabs, movedId, targetId);
    if (tabs !== this.state.tabs) this.set({ ...this.state, tabs });
  };

  updateTabMeta = (id: string, meta: Partial<TabRecord>): void => {
    const at = this.state.tabs.findIndex((t) => t.id === id);
    if (at < 0) return;
    const old = this.state.tabs[at];
    const changed = (Object.keys(meta) as (keyof TabRecord)[]).some((k) => old[k] !== meta[k]);
    if (!changed) return;
    const tabs = [...this.state.tabs];
    tabs[at] = { ...old, ...meta };
    this.set({ ...this.state, tabs });
  };

  registerEditor = (id: string, editor: Editor): void => {
    this.editors.set(id, editor);
    this.notify();
  };

  unregisterEditor = (id: string, editor: Editor): void => {
    if (this.editors.get(id) !== editor) return;
    this.editors.delete(id);
    this.notify();
  };

  registerActions = (id: string, actions: TabActions): void => {
    this.actions.set(id, actions);
  };

  registerSnapshotter = (id: string, snapshot: () => TabSeedPayload): void => {
    this.snapshots.set(id, snapshot);
  };

  reportCounts = (id: string, counts: TextCounts): void => {
    this.counts.set(id, counts);
    if (id === this.state.activeId) this.notify();
  };

  /** Every tab whose file lies at or under `oldPath` follows it to `newPath`. */
  retargetTabPaths = async (oldPath: string, newPath: string): Promise<void> => {
    const work: Promise<void>[] = [];
    for (const tab of this.state.tabs) {
      const moved = rebasePath(tabPath(tab), oldPath, newPath);
      const actions = this.actions.get(tab.id);
      if (moved !== null && actions) work.push(actions.retargetPath(moved));
    }
    await Promise.all(work);
  };

  /** The tab's document for moving it away; the tab goes unless it is the only one. */
  detachTab = (id: string): { seed: TabSeedPayload; wasLastTab: boolean } | null => {
    const snapshot = this.snapshots.get(id);
    if (!snapshot) return null;
    const seed = snapshot();
    const wasLastTab = this.state.tabs.length <= 1;
    if (!wasLastTab) this.remove(new Set([id]));
    return { seed, wasLastTab };
  };

  seedInitialTab = (seed: TabSeedPayload): void => {
    const tab = createSeededTab(seed);
    const rest = this.state.tabs.filter((t) => t.id !== 'tab-bootstrap');
    this.set({ tabs: [tab, ...rest], activeId: tab.id });
  };

  receiveTab = (seed: TabSeedPayload): void => {
    const tab = createSeededTab(seed);
    this.set({ tabs: [...this.state.tabs, tab], activeId: tab.id });
  };

  /** The stored session arrived (or failed: call with null); from now on the session is saved. */
  restoreSession = (session: { openPaths: string[]; activePath: string | null } | null): void => {
    if (session) this.set(restoreSessionTabs(this.state, session.openPaths, session.activePath));
    this.sessionLoaded = true;
    this.notify();
  };
}
