// The drag ghost during a tab drag: opened when the pointer leaves the own window, moved with
// at most one move on its way (the last position always follows), closed when the pointer
// comes back or the drag ends. Calls are not waited for; their failures are logged and ignored.

import { closeDragGhost, moveDragGhost, openDragGhost } from '../../foundation/ipc';
import { ignoreFailure } from '../../framework/ignored';
import { toPhysicalOnMonitor, type Point, type ScreenMonitor } from './dragGeometry';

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
    openDragGhost(tab?.title ?? '', tab?.isDirty ?? false, p.x, p.y).catch(ignoreFailure('opening the drag ghost'));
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
  moveDragGhost(position.x, position.y)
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
  closeDragGhost().catch(ignoreFailure('closing the drag ghost'));
}
