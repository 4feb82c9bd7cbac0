// The window's sidebar folder bound to React: the listing, its watch and the "folder-changed"
// events. New listings are drawn as a transition, so typing never waits for a large tree.

import { startTransition, useCallback, useEffect, useState } from 'react';
import { listen } from '../../framework/bridge';
import { errorText } from '../../foundation/errors';
import { openFolderDialog } from '../../foundation/ipc';
import { useSubscription } from '../../foundation/useSubscription';
import { SidebarFolder } from './folderModel';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export function useFolder(onError: (message: string) => void) {
  const notify = useLatestCallback((message: string) => onError(message));
  const [folder] = useState(() => new SidebarFolder((message) => notify(message)));
  const [state, setState] = useState(folder.getState);

  useEffect(() => {
    const off = folder.subscribe(() => startTransition(() => setState(folder.getState())));
    const detach = folder.attach();
    setState(folder.getState());
    return () => {
      off();
      detach();
    };
  }, [folder]);

  useSubscription(() => listen<{ path: string }>('folder-changed', (event) => folder.folderChanged(event.payload.path)), [folder]);

  const openFolder = useCallback(async () => {
    try {
      const path = await openFolderDialog();
      if (path) await folder.loadFolder(path);
    } catch (err) {
      onError(errorText(err));
    }
  }, [folder, onError]);

  return { folderEntries: state.folderEntries, folderPath: state.folderPath, openFolder, loadFolder: folder.loadFolder };
}
