// The recent list of this window: read at start, replaced by every reply that carries it.

import { useCallback, useEffect, useSyncExternalStore } from 'react';
import { errorText } from '../../foundation/errors';
import { clearRecentFiles, getRecentFiles, removeRecentFile } from '../../foundation/ipc';
import type { RecentFiles } from '../documents/recentFiles';

export function useRecentFiles(recent: RecentFiles, onError: (message: string) => void) {
  const recentFiles = useSyncExternalStore(recent.subscribe, recent.getEntries);

  useEffect(() => {
    getRecentFiles().then(recent.set, (err) => onError(errorText(err)));
    // Read once per window.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [recent]);

  const clear = useCallback(async () => {
    try {
      await clearRecentFiles();
      recent.set([]);
    } catch (err) {
      onError(errorText(err));
    }
  }, [recent, onError]);

  const remove = useCallback(
    async (path: string) => {
      try {
        recent.set(await removeRecentFile(path));
      } catch (err) {
        onError(errorText(err));
      }
    },
    [recent, onError],
  );

  return { recentFiles, apply: recent.set, clear, remove };
}
