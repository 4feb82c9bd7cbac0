// What the tab strip's menu does with a tab's path: copy it, or show it in the file manager.

import { revealInFileManager } from '../foundation/ipc';

export const copyPathFailedMessage = "Couldn't copy the path.";
export const revealFailedMessage = "Couldn't reveal the file.";

/** Writes `path` to the clipboard as text; a refusal shows the copy message. */
export async function copyPath(path: string, onError: (message: string) => void): Promise<void> {
  try {
    await navigator.clipboard.writeText(path);
  } catch {
    onError(copyPathFailedMessage);
  }
}

/** Shows `path` in the file manager; a failure shows the reveal message. */
export async function revealPath(path: string, onError: (message: string) => void): Promise<void> {
  try {
    await revealInFileManager(path);
  } catch {
    onError(revealFailedMessage);
  }
}
