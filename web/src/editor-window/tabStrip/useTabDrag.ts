// Pressing and dragging a tab chip: a reorder preview inside the strip, the drag ghost outside
// the window, and on release a reorder, a move to another editor window or a new window.
// The drag's state lives outside React and the chips' offsets are written to their style, so
// pointer moves draw nothing through the component.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type PointerEvent, type RefObject } from 'react';
import { listEditorWindowsBounds } from '../../foundation/ipc';
import { availableMonitors, getCurrentWindow } from '../../framework/window';
import {
  classifyTabDrop,
  computeReorder,
  dragStartThresholdPx,
  screenYCorrectionFor,
  settleMs,
  settleTransition,
  toLogicalRect,
  toPhysicalOnMonitor,
  type OtherWindow,
  type Point,
  type Rect,
  type ScreenMonitor,
  type Slot,
  type TabDrop,
} from './dragGeometry';
import { closeGhostIfOpen, followWithGhost, newGhostState, type GhostState } from './dragGhost';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export interface TabDragCallbacks {
  /** What the ghost shows for a tab; null when the tab is gone. */
  tabInfo: (id: string) => { title: string; isDirty: boolean } | null;
  onReorderTab: (movedId: string, targetId: string) => void;
  /** Dropped where no editor window is; (x, y) in physical screen pixels. */
  onDetachTab: (id: string, x: number, y: number) => void;
  onReattachTab: (id: string, label: string) => void;
}

interface ScreenGeometry {
  ownRect: Rect;
  otherWindows: OtherWindow[];
  monitors: ScreenMonitor[];
  screenYCorrection: number;
}

interface TabDragState extends GhostState {
  id: string;
  startClientX: number;
  startClientY: number;
  moved: boolean;
  index: number;
  startScrollLeft: number;
  scrollWidth: number;
  reduce: boolean;
  slots: Slot[];
  chips: HTMLElement[];
  targetIndex: number;
  settleX: number;
  geometry: ScreenGeometry | null;
  crossWindow: TabDrop | null;
}

/** The window, the other editor windows and the monitors in logical pixels; null when any request fails. */
export async function loadScreenGeometry(): Promise<ScreenGeometry | null> {
  const win = getCurrentWindow();
  try {
    const [position, size, bounds, scale, monitors] = await Promise.all([
      win.outerPosition(),
      win.outerSize(),
      listEditorWindowsBounds(),
      win.scaleFactor(),
      availableMonitors(),
    ]);
    const ownRect = toLogicalRect({ x: position.x, y: position.y, width: size.width, height: size.height }, scale);
    const screens = monitors.map((m) => ({
      rect: toLogicalRect({ x: m.position.x, y: m.position.y, width: m.size.width, height: m.size.height }, m.scaleFactor),
      scaleFactor: m.scaleFactor,
    }));
    return {
      ownRect,
      otherWindows: bounds.map((b) => ({ label: b.label, rect: toLogicalRect(b, b.scaleFactor) })),
      monitors: screens,
      screenYCorrection: screenYCorrectionFor(ownRect, screens),
    };
  } catch {
    // Without the geometry the drag can only reorder.
    return null;
  }
}

function prefersReducedMotion(): boolean {
  try {
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  } catch {
    return false;
  }
}

function clearOffsets(chips: Iterable<HTMLElement>): void {
  for (const chip of chips) {
    chip.style.transition = '';
    chip.style.transform = '';
  }
}

const leftWindow = (drop: TabDrop | null): drop is Exclude<TabDrop, { kind: 'reorder' }> =>
  drop !== null && drop.kind !== 'reorder';

export function useTabDrag(stripRef: RefObject<HTMLElement | null>, tabsKey: unknown, callbacks: TabDragCallbacks) {
  // The drag reports to the callbacks given last.
  const tabInfo = useLatestCallback((id: string) => callbacks.tabInfo(id));
  const detach = useLatestCallback((id: string, x: number, y: number) => callbacks.onDetachTab(id, x, y));
  const reattach = useLatestCallback((id: string, label: string) => callbacks.onReattachTab(id, label));
  const reorder = useLatestCallback((movedId: string, targetId: string) => callbacks.onReorderTab(movedId, targetId));
  const drag = useRef<TabDragState | null>(null);
  const settle = useRef<{ timer: ReturnType<typeof setTimeout>; finish: () => void } | null>(null);
  const swallowClick = useRef(false);
  const clearAfterChange = useRef(false);
  const [draggingId, setDraggingId] = useState<string | null>(null);

  const screenPoint = (d: TabDragState, e: { screenX: number; screenY: number }): Point => ({
    x: e.screenX,
    y: e.screenY + (d.geometry?.screenYCorrection ?? 0),
  });

  const finishSettleNow = () => {
    const s = settle.current;
    if (!s) return;
    clearTimeout(s.timer);
    s.finish();
  };

  const onPointerDown = useCallback((event: PointerEvent<HTMLElement>, id: string) => {
    if (event.button !== 0) return;
    event.preventDefault();
    finishSettleNow();
    swallowClick.current = false;
    const state: TabDragState = {
      ...newGhostState(),
      id,
      startClientX: event.clientX,
      startClientY: event.clientY,
      moved: false,
      index: -1,
      startScrollLeft: 0,
      scrollWidth: 0,
      reduce: false,
      slots: [],
      chips: [],
      targetIndex: -1,
      settleX: 0,
      geometry: null,
      crossWindow: null,
    };
    drag.current = state;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    void loadScreenGeometry().then((geometry) => {
      const now = drag.current;
      if (now && now.id === id) now.geometry = geometry;
    });
  }, []);

  const onPointerMove = useCallback((event: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    const strip = stripRef.current;
    if (!d || !strip) return;
    if (!d.moved) {
      const dx = event.clientX - d.startClientX;
      const dy = event.clientY - d.startClientY;
      if (Math.abs(dx) <= dragStartThresholdPx && Math.abs(dy) <= dragStartThresholdPx) return;
      d.chips = [...strip.querySelectorAll<HTMLElement>('[data-tab-id]')];
      d.slots = d.chips.map((c) => ({ id: c.dataset.tabId ?? '', left: c.offsetLeft, width: c.offsetWidth }));
      d.index = d.slots.findIndex((s) => s.id === d.id);
      if (d.index < 0) {
        drag.current = null;
        return;
      }
      d.startScrollLeft = strip.scrollLeft;
      d.scrollWidth = strip.scrollWidth;
      d.reduce = prefersReducedMotion();
      d.moved = true;
      setDraggingId(d.id);
    }
    const point = screenPoint(d, event);
    if (d.geometry) d.crossWindow = classifyTabDrop(point, d.geometry.ownRect, d.geometry.otherWindows);
    if (leftWindow(d.crossWindow)) {
      followWithGhost(d, point, d.geometry?.monitors ?? [], tabInfo(d.id));
      return;
    }
    closeGhostIfOpen(d);
    const slot = d.slots[d.index];
    const offset = event.clientX - d.startClientX + (strip.scrollLeft - d.startScrollLeft);
    const newLeft = Math.min(Math.max(slot.left + offset, 0), Math.max(0, d.scrollWidth - slot.width));
    const r = computeReorder(d.slots, d.index, newLeft - slot.left);
    d.targetIndex = r.targetIndex;
    d.settleX = r.settleX;
    d.chips.forEach((chip, h) => {
      const shift = r.transforms.get(d.slots[h].id) ?? 0;
      chip.style.transition = h === d.index || d.reduce ? 'none' : settleTransition;
      chip.style.transform = shift === 0 ? '' : `translateX(${shift}px)`;
    });
  }, [stripRef, tabInfo]);

  const onPointerUp = useCallback((event: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    drag.current = null;
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    if (!d) return;
    if (!d.moved) {
      setDraggingId(null);
      return;
    }
    swallowClick.current = true;
    if (leftWindow(d.crossWindow)) {
      clearOffsets(d.chips);
      setDraggingId(null);
      closeGhostIfOpen(d);
      if (d.crossWindow.kind === 'detach') {
        const p = toPhysicalOnMonitor(screenPoint(d, event), d.geometry?.monitors ?? []);
        detach(d.id, p.x, p.y);
      } else {
        reattach(d.id, d.crossWindow.targetLabel);
      }
      return;
    }
    const target = d.targetIndex < 0 ? d.index : d.targetIndex;
    const finish = () => {
      settle.current = null;
      if (target !== d.index) {
        clearAfterChange.current = true;
        reorder(d.id, d.slots[target].id);
      } else {
        clearOffsets(d.chips);
      }
      setDraggingId(null);
    };
    if (d.reduce) {
      finish();
      return;
    }
    const chip = d.chips[d.index];
    chip.style.transition = settleTransition;
    chip.style.transform = d.settleX === 0 ? '' : `translateX(${d.settleX}px)`;
    settle.current = { timer: setTimeout(finish, settleMs), finish };
  }, [detach, reattach, reorder]);

  const onPointerCancel = useCallback(() => {
    if (settle.current) clearTimeout(settle.current.timer);
    settle.current = null;
    const d = drag.current;
    drag.current = null;
    if (d) {
      closeGhostIfOpen(d);
      clearOffsets(d.chips);
    }
    setDraggingId(null);
  }, []);

  /** True once for the click that ends a drag: it selects nothing. */
  const takeSwallowedClick = useCallback(() => {
    const swallow = swallowClick.current;
    swallowClick.current = false;
    return swallow;
  }, []);

  // A reorder that landed: the chips stand in their new places without moving again.
  useLayoutEffect(() => {
    if (!clearAfterChange.current) return;
    clearAfterChange.current = false;
    const strip = stripRef.current;
    if (strip) clearOffsets(strip.querySelectorAll<HTMLElement>('[data-tab-id]'));
  }, [tabsKey, stripRef]);

  useEffect(
    () => () => {
      if (settle.current) clearTimeout(settle.current.timer);
      if (drag.current) closeGhostIfOpen(drag.current);
    },
    [],
  );

  return { draggingId, onPointerDown, onPointerMove, onPointerUp, onPointerCancel, takeSwallowedClick };
}
