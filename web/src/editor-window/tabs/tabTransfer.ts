// Moving a tab out of this window: into a new editor window at a screen point, or into another
// editor window. The tab's document travels as a seed; a send that fails brings it back.

import { errorText } from '../../foundation/errors';
import { moveTabToWindow, openEditorWindow } from '../../foundation/ipc';
import type { TabSeedPayload } from '../../foundation/types';
import { ignoreFailure } from '../../framework/ignored';
import { getCurrentWindow } from '../../framework/window';

export interface TabTransfer {
  /** Opens the tab in a new editor window at (x, y), physical screen pixels. */
  detachToNewWindow: (id: string, x: number, y: number) => Promise<void>;
  /** Hands the tab to the editor window `label`. */
  reattachToWindow: (id: string, label: string) => Promise<void>;
}

export function createTabTransfer(
  detachTab: (id: string) => { seed: TabSeedPayload; wasLastTab: boolean } | null,
  receiveTab: (seed: TabSeedPayload) => void,
  showError: (message: string) => void,
  destroyWindow: () => Promise<void> = () => getCurrentWindow().destroy(),
): TabTransfer {
  async function move(id: string, send: (seed: TabSeedPayload) => Promise<unknown>): Promise<void> {
    const taken = detachTab(id);
    if (!taken) return;
    try {
      // Answered once the receiving window's page has the tab; a window that goes first fails it.
      await send(taken.seed);
    } catch (err) {
      // The only tab never left; any other comes back with its text and unsaved state.
      if (!taken.wasLastTab) receiveTab(taken.seed);
      showError(errorText(err));
      return;
    }
    // The window's last tab went with the seed, unsaved changes included: nothing to ask.
    if (taken.wasLastTab) await destroyWindow().catch(ignoreFailure('closing the emptied window'));
  }
  return {
    detachToNewWindow: (id, x, y) => move(id, (seed) => openEditorWindow(seed, x, y)),
    reattachToWindow: (id, label) => move(id, (seed) => moveTabToWindow(label, seed)),
  };
}
