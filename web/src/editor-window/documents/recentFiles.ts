// The recent files as this window last heard them, for the caret and scroll of a file opened again.

import type { RecentEntry } from '../../foundation/types';

export class RecentFiles {
  private entries: RecentEntry[] = [];

  set = (entries: RecentEntry[]): void => {
    this.entries = entries;
  };

  entryFor = (path: string): RecentEntry | null => this.entries.find((e) => e.path === path) ?? null;
}
