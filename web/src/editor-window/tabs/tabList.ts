// The ordered tab list of an editor window. Each tab owns its document model; the list makes
// the models, keeps what the strip shows in step with them and closes them when their tabs go.
// A store of plain state (zustand's) so that every operation sees the list as it is now; `useTabs`
// binds it to React.

import type { Editor } from '@tiptap/core';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { confirmUnsavedChanges } from '../../foundation/dialogs';
import { openMarkdownFileDialog } from '../../foundation/ipc';
import { displayTitle, rebasePath } from '../../foundation/paths';
import type { TabSeedPayload } from '../../foundation/types';
import { DocumentModel, type DocumentEnvironment } from '../documents/documentModel';
import {
  bootstrapTabId,
  createTab,
  removeTabs,
  reorderTabs,
  restoreSessionTabs,
  sameMeta,
  tabMetaOf,
  tabPath,
  type TabListState,
  type TabRecord,
} from './tabRecords';

export class TabList {
  private readonly store: StoreApi<TabListState>;
  /** Lets go of each tab's model subscription when the tab goes. */
  private readonly unsubscribe = new Map<string, () => void>();
  sessionLoaded = false;

  constructor(
    bootstrapText: string,
    readonly env: DocumentEnvironment,
    /** Shows a failure that outlives its tab (a file that could not be opened). */
    private readonly showError: (message: string) => void = () => {},
  ) {
    const tab = this.adopt(createTab(new DocumentModel(bootstrapText, env), null, bootstrapTabId));
    this.store = createStore<TabListState>()(() => ({ tabs: [tab], activeId: tab.id }));
  }

  getState = (): TabListState => this.store.getState();

  subscribe = (listener: () => void): (() => void) => this.store.subscribe(listener);

  private get state(): TabListState {
    return this.store.getState();
  }

  private set(state: TabListState): void {
    this.store.setState(state, true);
  }

  get tabs(): TabRecord[] {
    return this.state.tabs;
  }

  get activeTab(): TabRecord {
    return this.state.tabs.find((t) => t.id === this.state.activeId) ?? this.state.tabs[0];
  }

  /** The active tab's document. */
  get activeModel(): DocumentModel {
    return this.activeTab.model;
  }

  /** The active tab's editor, once it is up. */
  get activeEditor(): Editor | null {
    return this.activeTab.editor;
  }

  get anyDirty(): boolean {
    return this.state.tabs.some((t) => t.isDirty);
  }

  /** Follows the tab's model from now on: the strip shows what the document is. */
  private adopt(tab: TabRecord): TabRecord {
    this.unsubscribe.set(
      tab.id,
      tab.model.subscribe(() => this.syncMeta(tab.id)),
    );
    return tab;
  }

  private syncMeta(id: string): void {
    const at = this.state.tabs.findIndex((t) => t.id === id);
    if (at < 0) return;
    const old = this.state.tabs[at];
    const meta = tabMetaOf(old.model);
    if (sameMeta(old, meta)) return;
    const tabs = [...this.state.tabs];
    tabs[at] = { ...old, ...meta };
    this.set({ ...this.state, tabs });
  }

  /** A new tab with its own document; with a path, the file is read into it. */
  private makeTab = (initialPath: string | null): TabRecord => this.adopt(createTab(new DocumentModel('', this.env), initialPath));

  private makeSeededTab(seed: TabSeedPayload): TabRecord {
    const model = new DocumentModel('', this.env, seed);
    model.watchArrivedFile();
    return this.adopt(createTab(model));
  }

  /** Starts reading the files of tabs made to open one. */
  private startOpening(tabs: TabRecord[]): void {
    for (const tab of tabs) {
      if (tab.initialPath !== null) void this.open(tab, tab.initialPath);
    }
  }

  /**
   * Reads the file into the tab. A file that could not be read leaves no tab bound to its path,
   * so nothing typed later can be saved over it: the tab goes, or, when the user typed into it
   * meanwhile, stays as an untitled document.
   */
  private async open(tab: TabRecord, path: string): Promise<void> {
    if (await tab.model.openDocument(path)) return;
    const message = tab.model.getState().errorMessage;
    tab.model.dismissError();
    const at = this.state.tabs.findIndex((t) => t.id === tab.id);
    if (at >= 0) {
      const now = this.state.tabs[at];
      if (now.isDirty) {
        const tabs = [...this.state.tabs];
        tabs[at] = { ...now, initialPath: null };
        this.set({ ...this.state, tabs });
      } else {
        this.remove(new Set([tab.id]));
      }
    }
    if (message !== null) this.showError(message);
  }

  setActiveTab = (id: string): void => {
    if (id !== this.state.activeId && this.state.tabs.some((t) => t.id === id)) this.set({ ...this.state, activeId: id });
  };

  openNewTab = (): void => {
    const tab = this.makeTab(null);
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
    const tab = this.makeTab(chosen);
    this.set({ tabs: [...this.state.tabs, tab], activeId: tab.id });
    this.startOpening([tab]);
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
    const dirty = () => this.state.tabs.filter((t) => set.has(t.id) && t.isDirty).map((t) => t.title);
    if (!(await confirmUnsavedChanges(dirty, this.subscribe, 'Discard'))) return false;
    this.remove(set);
    return true;
  }

  /** Takes the tabs out of the list and closes their documents. */
  private remove(ids: ReadonlySet<string>): void {
    const gone = this.state.tabs.filter((t) => ids.has(t.id));
    this.set(removeTabs(this.state, ids, this.makeTab));
    for (const tab of gone) this.release(tab);
  }

  private release(tab: TabRecord): void {
    this.unsubscribe.get(tab.id)?.();
    this.unsubscribe.delete(tab.id);
    tab.model.close();
  }

  reorderTab = (movedId: string, targetId: string): void => {
    const tabs = reorderTabs(this.state.tabs, movedId, targetId);
    if (tabs !== this.state.tabs) this.set({ ...this.state, tabs });
  };

  /** The tab's editor is up (an editor), or gone (null); an older editor's going is not heard. */
  setTabEditor = (id: string, editor: Editor | null, previous?: Editor): void => {
    const at = this.state.tabs.findIndex((t) => t.id === id);
    if (at < 0) return;
    const old = this.state.tabs[at];
    if (editor === null && previous !== undefined && old.editor !== previous) return;
    if (old.editor === editor) return;
    const tabs = [...this.state.tabs];
    tabs[at] = { ...old, editor };
    this.set({ ...this.state, tabs });
  };

  /** Every tab whose file lies at or under `oldPath` follows it to `newPath`. */
  retargetTabPaths = async (oldPath: string, newPath: string): Promise<void> => {
    const work: Promise<void>[] = [];
    for (const tab of this.state.tabs) {
      const moved = rebasePath(tabPath(tab), oldPath, newPath);
      if (moved !== null) work.push(tab.model.retargetPath(moved));
    }
    await Promise.all(work);
  };

  /** The tab's document for moving it away; the tab goes unless it is the only one. */
  detachTab = (id: string): { seed: TabSeedPayload; wasLastTab: boolean } | null => {
    const tab = this.state.tabs.find((t) => t.id === id);
    if (!tab) return null;
    const doc = tab.model.snapshot();
    const seed = { ...doc, title: displayTitle(doc.path) };
    const wasLastTab = this.state.tabs.length <= 1;
    if (!wasLastTab) this.remove(new Set([id]));
    return { seed, wasLastTab };
  };

  /** The tab this window was opened with goes first, active, in place of the welcome tab (kept when typed into). */
  seedInitialTab = (seed: TabSeedPayload): void => {
    const tab = this.makeSeededTab(seed);
    const replaced = (t: TabRecord) => t.id === bootstrapTabId && !t.isDirty;
    const gone = this.state.tabs.filter(replaced);
    const rest = this.state.tabs.filter((t) => !replaced(t));
    this.set({ tabs: [tab, ...rest], activeId: tab.id });
    for (const t of gone) this.release(t);
  };

  receiveTab = (seed: TabSeedPayload): void => {
    const tab = this.makeSeededTab(seed);
    this.set({ tabs: [...this.state.tabs, tab], activeId: tab.id });
  };

  /** The stored session arrived (or failed: call with null); from now on the session is saved. */
  restoreSession = (session: { openPaths: string[]; activePath: string | null } | null): void => {
    this.sessionLoaded = true;
    if (!session) {
      this.set({ ...this.state });
      return;
    }
    const before = this.state.tabs;
    const next = restoreSessionTabs(this.state, session.openPaths, session.activePath, this.makeTab);
    this.set({ ...next });
    for (const tab of before) if (!next.tabs.includes(tab)) this.release(tab);
    this.startOpening(next.tabs.filter((t) => !before.includes(t)));
  };
}
