// The sidebar's resize handle: the width follows the pointer while dragging and is stored when
// the drag ends; a cancelled drag stores nothing.

import { useState, type PointerEvent } from 'react';

export const minSidebarWidthPx = 180;
export const maxSidebarWidthPx = 480;

export function clampSidebarWidth(width: number): number {
  return Math.min(maxSidebarWidthPx, Math.max(minSidebarWidthPx, width));
}

interface Drag {
  startX: number;
  startWidth: number;
  width: number;
}

export function useSidebarResize(storedWidth: number, commit: (width: number) => void) {
  const [drag, setDrag] = useState<Drag | null>(null);

  const onPointerDown = (event: PointerEvent<HTMLElement>) => {
    event.preventDefault();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDrag({ startX: event.clientX, startWidth: storedWidth, width: storedWidth });
  };
  const onPointerMove = (event: PointerEvent<HTMLElement>) => {
    if (!drag) return;
    setDrag({ ...drag, width: clampSidebarWidth(drag.startWidth + event.clientX - drag.startX) });
  };
  const end = (event: PointerEvent<HTMLElement>, store: boolean) => {
    if (!drag) return;
    if (store) commit(clampSidebarWidth(drag.startWidth + event.clientX - drag.startX));
    setDrag(null);
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
  };

  return {
    displayWidth: drag ? drag.width : storedWidth,
    isDragging: drag !== null,
    onPointerDown,
    onPointerMove,
    onPointerUp: (event: PointerEvent<HTMLElement>) => end(event, true),
    onPointerCancel: (event: PointerEvent<HTMLElement>) => end(event, false),
  };
}
