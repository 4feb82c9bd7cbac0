// The recent files as this window last heard them: shown in the sidebar, used for the caret and
// scroll of a file opened again, and mirrored in the native Open Recent submenu.

import { refreshRecentMenu } from '../../foundation/ipc';
import type { RecentEntry } from '../../foundation/types';
import { ignoreFailure } from '../../framework/ignored';

export class RecentFiles {
  private entries: RecentEntry[] = [];
  private readonly listeners = new Set<() => void>();

  getEntries = (): RecentEntry[] => this.entries;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The whole list, as a reply carried it; the Open Recent submenu is rebuilt from it. */
  set = (entries: RecentEntry[]): void => {
    this.entries = entries;
    for (const l of [...this.listeners]) l();
    refreshRecentMenu(entries.map((e) => e.path)).catch(ignoreFailure('rebuilding the Open Recent menu'));
  };

  entryFor = (path: string): RecentEntry | null => this.entries.find((e) => e.path === path) ?? null;
}
