// Window-wide behaviours of the editor window: the close guard, files dropped on the window,
// the files held from the command line.

import { useEffect } from 'react';
import { getCurrentWindow, type DragDropEvent } from '../framework/window';
import { confirmUnsavedChanges } from '../foundation/dialogs';
import { errorText } from '../foundation/errors';
import { isDirectory, takePendingOpenFile } from '../foundation/ipc';
import { isImagePath, isMarkdownPath } from '../foundation/paths';
import { ignoreFailure } from '../framework/ignored';
import { useSubscription } from '../foundation/useSubscription';
import type { TabList } from './tabs/tabList';
import { useLatestCallback } from '../foundation/useLatestCallback';

/** The close request asks before unsaved documents are thrown away. */
export function useCloseGuard(list: TabList, anyDirty: boolean): void {
  useSubscription(
    () =>
      getCurrentWindow().onCloseRequested(async (event) => {
        const dirty = () => list.tabs.filter((t) => t.isDirty).map((t) => t.title);
        if (dirty().length === 0) return;
        event.preventDefault();
        const discard = await confirmUnsavedChanges(dirty, list.subscribe, 'Discard & quit');
        if (discard) await getCurrentWindow().destroy().catch(ignoreFailure('closing the window'));
      }),
    [list, anyDirty],
  );
}

/** What a drop of `paths` does: open the first Markdown file, or hand over images, or a folder. */
export async function handleDroppedPaths(
  paths: string[],
  actions: {
    openFile: (path: string) => void;
    insertImages?: (paths: string[]) => Promise<void>;
    loadFolder?: (path: string) => Promise<void>;
    onError: (message: string) => void;
  },
): Promise<void> {
  const markdown = paths.find(isMarkdownPath);
  if (markdown !== undefined) {
    actions.openFile(markdown);
    return;
  }
  const images = paths.filter(isImagePath);
  if (images.length > 0) {
    await actions.insertImages?.(images);
    return;
  }
  const first = paths[0];
  if (first === undefined || !actions.loadFolder) return;
  try {
    if (await isDirectory(first)) await actions.loadFolder(first);
  } catch (err) {
    actions.onError(errorText(err));
  }
}

export function useWindowDrop(
  list: TabList,
  onError: (message: string) => void,
  insertImageFromPath?: (path: string) => Promise<void>,
  loadFolder?: (path: string) => Promise<void>,
): void {
  const notify = useLatestCallback((message: string) => onError(message));
  const insertImage = useLatestCallback((path: string) => insertImageFromPath?.(path));
  const showFolder = useLatestCallback((path: string) => loadFolder?.(path));
  useSubscription(
    () =>
      getCurrentWindow().onDragDropEvent(({ payload }: { payload: DragDropEvent }) => {
        if (payload.type !== 'drop') return;
        void handleDroppedPaths(payload.paths, {
          openFile: (path) => void list.openFileInNewTab(path),
          insertImages: async (paths) => {
            for (const path of paths) await insertImage(path);
          },
          loadFolder: async (path) => showFolder(path),
          onError: notify,
        });
      }),
    [list],
  );
}

/** Opens the files named on the command line, once, in the first window that asks. */
export function useOpenRequests(list: TabList, runOnce: () => boolean): void {
  useEffect(() => {
    if (!runOnce()) return;
    takePendingOpenFile().then(
      async (paths) => {
        for (const path of paths ?? []) await list.openFileInNewTab(path);
      },
      ignoreFailure('taking the files named on the command line'),
    );
  }, [list, runOnce]);
}
