// The recent files as this window last heard them: shown in the sidebar, used for the caret and
// scroll of a file opened again, and mirrored in the native Open Recent submenu.

import { refreshRecentMenu } from '../../foundation/ipc';
import type { RecentEntry } from '../../foundation/types';
import { createStore } from 'zustand/vanilla';
import { ignoreFailure } from '../../framework/ignored';

export class RecentFiles {
  private readonly store = createStore<RecentEntry[]>()(() => []);

  getEntries = (): RecentEntry[] => this.store.getState();

  subscribe = (listener: () => void): (() => void) => this.store.subscribe(listener);

  /** The whole list, as a reply carried it; the Open Recent submenu is rebuilt from it. */
  set = (entries: RecentEntry[]): void => {
    this.store.setState(entries, true);
    refreshRecentMenu(entries.map((e) => e.path)).catch(ignoreFailure('rebuilding the Open Recent menu'));
  };

  entryFor = (path: string): RecentEntry | null => this.getEntries().find((e) => e.path === path) ?? null;
}
