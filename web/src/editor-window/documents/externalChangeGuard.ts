// What a document does when another program changes or removes its file.

import { listen } from '../../framework/bridge';
import { confirmDialog } from '../../foundation/dialogs';
import { basename } from '../../foundation/paths';
import { useSubscription } from '../../foundation/useSubscription';
import { useLatestCallback } from '../../foundation/useLatestCallback';

/** The payload of "file-external-change". */
export interface ExternalChange {
  path: string;
  removed: boolean;
  modifiedMs: number;
}

export interface ExternalChangeTarget {
  /** The document's path and last known time, read when an event arrives. */
  current: () => { path: string | null; modifiedMs: number | null };
  reloadFromDisk: () => Promise<void>;
  acknowledgeExternalChange: (modifiedMs: number) => void;
  onNotice: (message: string) => void;
}

export const removedNotice = (path: string) =>
  `"${basename(path)}" is no longer on disk. Saving will recreate it.`;

export const changedPrompt = (path: string) => ({
  title: 'File changed externally',
  message: `"${basename(path)}" changed outside LumenQuill. Reload it? Your unsaved changes will be lost if you reload.`,
  confirmLabel: 'Reload',
  cancelLabel: 'Keep my changes',
});

/**
 * The handler of outside-change events for one document. At most one reload question is open
 * at a time; events that arrive while it is open only move its time forward.
 */
export function createExternalChangeHandler(target: ExternalChangeTarget): (change: ExternalChange) => void {
  let pending: { latestModifiedMs: number } | null = null;
  return (change) => {
    const { path, modifiedMs } = target.current();
    if (path === null || change.path !== path) return;
    if (change.removed) {
      target.onNotice(removedNotice(path));
      return;
    }
    if (change.modifiedMs === modifiedMs) return;
    if (pending) {
      pending.latestModifiedMs = change.modifiedMs;
      return;
    }
    const prompt = { latestModifiedMs: change.modifiedMs };
    pending = prompt;
    void confirmDialog(changedPrompt(path)).then(async (reload) => {
      try {
        if (reload) await target.reloadFromDisk();
        else target.acknowledgeExternalChange(prompt.latestModifiedMs);
      } finally {
        pending = null;
      }
    });
  };
}

/** Runs the outside-change guard for a document while its tab lives. */
export function useExternalChangeGuard(options: {
  documentPath: string | null;
  documentModifiedMs: number | null;
  reloadFromDisk: () => Promise<void>;
  acknowledgeExternalChange: (modifiedMs: number) => void;
  onNotice: (message: string) => void;
}): void {
  const current = useLatestCallback(() => ({ path: options.documentPath, modifiedMs: options.documentModifiedMs }));
  const reloadFromDisk = useLatestCallback(() => options.reloadFromDisk());
  const acknowledgeExternalChange = useLatestCallback((ms: number) => options.acknowledgeExternalChange(ms));
  const onNotice = useLatestCallback((message: string) => options.onNotice(message));
  const { documentPath } = options;
  useSubscription(() => {
    if (documentPath === null) return Promise.resolve(() => {});
    const handle = createExternalChangeHandler({ current, reloadFromDisk, acknowledgeExternalChange, onNotice });
    return listen<ExternalChange>('file-external-change', (event) => handle(event.payload));
  }, [documentPath]);
}
