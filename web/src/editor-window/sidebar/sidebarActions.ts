// The file operations of the sidebar's menu: new file, new folder, rename, move to trash and
// reveal. Each asks first where it needs to, and a refusal of the host only shows its message.

import { confirmDialog, promptDialog } from '../../foundation/dialogs';
import { errorText } from '../../foundation/errors';
import { createFolder, createMarkdownFile, getRecentFiles, moveToTrash, renameEntry, revealInFileManager } from '../../foundation/ipc';
import { basename, dirname } from '../../foundation/paths';
import type { RecentEntry } from '../../foundation/types';
import { ignoreFailure } from '../../framework/ignored';

/** What a right-click in the sidebar was on. */
export interface MenuTarget {
  path: string;
  isDir?: boolean;
  /** The folder heading. */
  isRoot?: boolean;
  /** An entry of the recent list. */
  fromRecent?: boolean;
}

export interface SidebarActionDeps {
  openPath: (path: string) => void;
  retargetTabPaths: (oldPath: string, newPath: string) => Promise<void>;
  onRecentFilesChanged: (entries: RecentEntry[]) => void;
  onError: (message: string) => void;
}

export interface SidebarActions {
  newFile: (target: MenuTarget) => Promise<void>;
  newFolder: (target: MenuTarget) => Promise<void>;
  rename: (target: MenuTarget) => Promise<void>;
  moveToTrash: (target: MenuTarget) => Promise<void>;
  reveal: (target: MenuTarget) => Promise<void>;
}

/** The folder an action on the target works in: a folder itself, or the folder holding a file. */
export function entryFolder(target: MenuTarget): string | null {
  return target.isDir ? target.path : dirname(target.path);
}

export function trashQuestion(target: MenuTarget): string {
  const name = `"${basename(target.path)}"`;
  return target.isDir ? `Move the folder ${name} and everything in it to the Trash?` : `Move ${name} to the Trash?`;
}

export function createSidebarActions(deps: SidebarActionDeps): SidebarActions {
  /** Runs a host operation; its failure shows in the banner and nothing else happens. */
  const attempt = async <T>(work: () => Promise<T>): Promise<T | undefined> => {
    try {
      return await work();
    } catch (err) {
      deps.onError(errorText(err));
      return undefined;
    }
  };
  const refreshRecent = () => getRecentFiles().then(deps.onRecentFilesChanged, ignoreFailure('reading the recent files'));

  return {
    async newFile(target) {
      const folder = entryFolder(target);
      if (folder === null) return;
      const name = await promptDialog({ title: 'New File', message: 'File name', placeholder: 'Untitled.md', confirmLabel: 'Create' });
      if (name === null) return;
      const path = await attempt(() => createMarkdownFile(folder, name));
      if (path !== undefined) deps.openPath(path);
    },

    async newFolder(target) {
      const folder = entryFolder(target);
      if (folder === null) return;
      const name = await promptDialog({ title: 'New Folder', message: 'Folder name', confirmLabel: 'Create' });
      if (name === null) return;
      await attempt(() => createFolder(folder, name));
    },

    async rename(target) {
      const current = basename(target.path);
      const name = await promptDialog({ title: 'Rename', message: 'New name', initialValue: current, confirmLabel: 'Rename' });
      if (name === null || name === current) return;
      const newPath = await attempt(() => renameEntry(target.path, name));
      if (newPath === undefined || newPath === target.path) return;
      await deps.retargetTabPaths(target.path, newPath);
      await refreshRecent();
    },

    async moveToTrash(target) {
      const ok = await confirmDialog({
        title: 'Move to Trash',
        message: trashQuestion(target),
        confirmLabel: 'Move to Trash',
        cancelLabel: 'Cancel',
      });
      if (!ok) return;
      const done = await attempt(async () => {
        await moveToTrash(target.path);
        return true;
      });
      if (done) await refreshRecent();
    },

    async reveal(target) {
      await attempt(() => revealInFileManager(target.path));
    },
  };
}
