// The drag ghost during a tab drag: opened when the pointer leaves the own window, moved with
// at most one move on its way (the last position always follows), closed when the pointer
// comes back or the drag ends. The drag never waits for these calls; their failures are logged
// and ignored.

import { closeDragGhost, moveDragGhost, openDragGhost } from '../../foundation/ipc';
import { ignoreFailure } from '../../framework/ignored';
import { toPhysicalOnMonitor, type Point, type ScreenMonitor } from './dragGeometry';

/**
 * Opens and closes run one after the other, each after the answer to the one before: a close
 * sent while the host is still building the ghost could otherwise reach it before the ghost
 * exists and leave it on screen.
 */
let openClose: Promise<unknown> = Promise.resolve();

function afterOpenClose(call: () => Promise<unknown>, what: string): void {
  openClose = openClose.then(() => call().catch(ignoreFailure(what)));
}

/** The ghost only moves once the pointer is this far from the last position used. */
export const ghostMoveThresholdPx = 4;

export interface GhostState {
  ghostOpen: boolean;
  /** The screen point (logical pixels) last used for the ghost. */
  ghostLastSentPos: Point | null;
  ghostMoveInFlight: boolean;
  /** The latest position waiting to be sent (physical pixels). */
  ghostPendingPhysicalPos: Point | null;
}

export function newGhostState(): GhostState {
  return { ghostOpen: false, ghostLastSentPos: null, ghostMoveInFlight: false, ghostPendingPhysicalPos: null };
}

/** The pointer at `point` (logical screen pixels) is outside the own window: the ghost opens there or follows. */
export function followWithGhost(
  state: GhostState,
  point: Point,
  monitors: ScreenMonitor[],
  tab: { title: string; isDirty: boolean } | null,
): void {
  const physical = () => toPhysicalOnMonitor(point, monitors);
  if (!state.ghostOpen) {
    state.ghostOpen = true;
    state.ghostLastSentPos = point;
    const p = physical();
    afterOpenClose(() => openDragGhost(tab?.title ?? '', tab?.isDirty ?? false, p.x, p.y), 'opening the drag ghost');
    return;
  }
  const last = state.ghostLastSentPos;
  if (last && Math.abs(point.x - last.x) < ghostMoveThresholdPx && Math.abs(point.y - last.y) < ghostMoveThresholdPx) return;
  state.ghostLastSentPos = point;
  queueGhostMove(state, physical());
}

export function queueGhostMove(state: GhostState, position: Point): void {
  if (state.ghostMoveInFlight) {
    state.ghostPendingPhysicalPos = position;
    return;
  }
  state.ghostMoveInFlight = true;
  // A move waits for the open or close before it, so that it lands on the ghost being built.
  openClose
    .then(() => moveDragGhost(position.x, position.y))
    .catch(ignoreFailure('moving the drag ghost'))
    .finally(() => {
      state.ghostMoveInFlight = false;
      const next = state.ghostPendingPhysicalPos;
      state.ghostPendingPhysicalPos = null;
      if (next) queueGhostMove(state, next);
    });
}

export function closeGhostIfOpen(state: GhostState): void {
  if (!state.ghostOpen) return;
  state.ghostOpen = false;
  afterOpenClose(closeDragGhost, 'closing the drag ghost');
}
