// The folder the sidebar shows: its listing, the watch held on it while shown, and the
// re-listing after changes on disk. A store of plain state (zustand's); `useFolder` binds it to React.

import { errorText } from '../../foundation/errors';
import { listMarkdownFolder, unwatchFolder, watchFolder } from '../../foundation/ipc';
import { basename } from '../../foundation/paths';
import type { FolderEntry } from '../../foundation/types';
import { createStore } from 'zustand/vanilla';
import { ignoreFailure } from '../../framework/ignored';

/** Quiet time after the last change reported in the folder before it is listed again. */
export const folderRefreshDelayMs = 150;

export const truncatedFolderNotice = 'This folder has more files than can be shown; some may be missing from the sidebar.';

/** The notice shown when the shown folder can no longer be listed (it was removed or moved away). */
export function folderGoneNotice(path: string): string {
  return `The folder "${basename(path)}" can no longer be read, so the sidebar no longer shows it.`;
}

export interface FolderState {
  folderPath: string | null;
  folderEntries: FolderEntry[] | null;
}

const noFolder: FolderState = { folderPath: null, folderEntries: null };

function sameEntry(a: FolderEntry, b: FolderEntry): boolean {
  return a.name === b.name && a.path === b.path && a.isDir === b.isDir && a.children === b.children;
}

/**
 * The new listing with every part that did not change replaced by the one shown before, so a
 * re-listing redraws only the folders where something changed. Answers `before` itself when
 * nothing changed at all.
 */
export function keepUnchanged(before: readonly FolderEntry[] | null, next: FolderEntry[]): FolderEntry[] {
  if (!before) return next;
  const old = new Map(before.map((e) => [e.path, e]));
  let changed = before.length !== next.length;
  const merged = next.map((entry, i) => {
    const prev = old.get(entry.path);
    let result = entry;
    if (prev && prev.isDir === entry.isDir) {
      const children = entry.children && prev.children ? keepUnchanged(prev.children, entry.children) : entry.children;
      const candidate = children === entry.children ? entry : { ...entry, children };
      result = sameEntry(prev, candidate) ? prev : candidate;
    }
    if (result !== before[i]) changed = true;
    return result;
  });
  return changed ? merged : (before as FolderEntry[]);
}

export class SidebarFolder {
  private readonly store = createStore<FolderState>()(() => noFolder);
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Counts loads and re-listings: a reply for an older request is not shown. */
  private loads = 0;
  private refreshes = 0;
  private watched: string | null = null;
  private disposed = true;

  constructor(private readonly notify: (message: string) => void) {}

  getState = (): FolderState => this.store.getState();

  subscribe = (listener: () => void): (() => void) => this.store.subscribe(listener);

  private get state(): FolderState {
    return this.store.getState();
  }

  private set(state: FolderState): void {
    this.store.setState(state, true);
  }

  /** Lists `path` and shows it; a failure is passed to the caller and changes nothing. */
  loadFolder = async (path: string): Promise<void> => {
    const load = ++this.loads;
    const listing = await listMarkdownFolder(path);
    if (load !== this.loads || this.disposed) return;
    this.cancelRefresh();
    this.set({ folderPath: path, folderEntries: listing.entries });
    this.holdWatch(path);
    if (listing.truncated) this.notify(truncatedFolderNotice);
  };

  /** A "folder-changed" event: the shown folder is listed again once its changes settle. */
  folderChanged = (path: string): void => {
    if (this.disposed || path !== this.state.folderPath) return;
    this.cancelRefresh();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.refresh(path);
    }, folderRefreshDelayMs);
  };

  private async refresh(path: string): Promise<void> {
    const refresh = ++this.refreshes;
    const load = this.loads;
    const current = () => !this.disposed && refresh === this.refreshes && load === this.loads && this.state.folderPath === path;
    try {
      const listing = await listMarkdownFolder(path);
      if (!current()) return;
      const entries = keepUnchanged(this.state.folderEntries, listing.entries);
      if (entries !== this.state.folderEntries) this.set({ folderPath: path, folderEntries: entries });
    } catch {
      if (!current()) return;
      // The folder went away: it is closed once, and its watch with it, so nothing retries.
      this.set(noFolder);
      this.holdWatch(null);
      this.notify(folderGoneNotice(path));
    }
  }

  private cancelRefresh(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  /** Holds the watch of `path` alone (none for null), giving back the one held before. */
  private holdWatch(path: string | null): void {
    if (this.watched === path) return;
    if (this.watched !== null) unwatchFolder(this.watched).catch(ignoreFailure('releasing the folder watch'));
    this.watched = path;
    if (path === null) return;
    watchFolder(path).catch((err) => console.warn(`[lumenquill] not watching ${path}: ${errorText(err)}`));
  }

  /** Binds the folder to its window: the watch is held until the returned function lets go of it. */
  attach = (): (() => void) => {
    this.disposed = false;
    this.holdWatch(this.state.folderPath);
    return () => {
      this.disposed = true;
      this.cancelRefresh();
      this.holdWatch(null);
    };
  };
}
