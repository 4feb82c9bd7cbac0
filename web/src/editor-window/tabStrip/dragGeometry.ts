// The arithmetic of dragging a tab chip: where it lands in the strip, which window the pointer
// is over, and the conversions between logical and physical screen pixels.

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A chip measured when a drag starts: its tab, its offset from the strip's left edge and its width (CSS pixels). */
export interface Slot {
  id: string;
  left: number;
  width: number;
}

export interface ScreenMonitor {
  rect: Rect;
  scaleFactor: number;
}

export interface OtherWindow {
  label: string;
  rect: Rect;
}

/** The drag starts once the pointer has moved more than this from the press. */
export const dragStartThresholdPx = 5;
/** How long a dropped chip takes to settle into its place. */
export const settleMs = 180;
export const settleTransition = `transform ${settleMs}ms ease`;
/** Two middle clicks on one chip within this time close it. */
export const doubleMiddleClickMs = 400;

export interface Reorder {
  targetIndex: number;
  /** Every slot's horizontal offset in CSS pixels. */
  transforms: Map<string, number>;
  /** Where the dragged chip comes to rest, relative to where it started. */
  settleX: number;
}

/** The reorder preview for the chip at `index` moved by `dx`: a chip is passed when the dragged edge goes beyond its centre. */
export function computeReorder(slots: Slot[], index: number, dx: number): Reorder {
  const transforms = new Map<string, number>(slots.map((s) => [s.id, 0]));
  transforms.set(slots[index].id, dx);
  if (slots.length < 2) return { targetIndex: index, transforms, settleX: 0 };
  const centre = (h: number) => slots[h].left + slots[h].width / 2;
  const left = slots[index].left + dx;
  const right = left + slots[index].width;
  let t = index;
  if (dx > 0) while (t < slots.length - 1 && right > centre(t + 1)) t++;
  if (dx < 0) while (t > 0 && left < centre(t - 1)) t--;
  const gap = slots[1].left - slots[0].left - slots[0].width;
  const step = slots[index].width + gap;
  let settleX = 0;
  if (t > index) {
    for (let h = index + 1; h <= t; h++) transforms.set(slots[h].id, -step);
    settleX = slots[t].left + slots[t].width - slots[index].width - slots[index].left;
  } else if (t < index) {
    for (let h = t; h < index; h++) transforms.set(slots[h].id, step);
    settleX = slots[t].left - slots[index].left;
  }
  return { targetIndex: t, transforms, settleX };
}

/** Edges included. */
export function rectContains(rect: Rect, point: Point): boolean {
  return rect.x <= point.x && point.x <= rect.x + rect.width && rect.y <= point.y && point.y <= rect.y + rect.height;
}

export type TabDrop = { kind: 'reorder' } | { kind: 'reattach'; targetLabel: string } | { kind: 'detach' };

/** Over the own window (also where another lies in front of it) reorders; over another editor window moves there; elsewhere detaches. */
export function classifyTabDrop(point: Point, ownRect: Rect, otherWindows: OtherWindow[]): TabDrop {
  if (rectContains(ownRect, point)) return { kind: 'reorder' };
  const target = otherWindows.find((w) => rectContains(w.rect, point));
  return target ? { kind: 'reattach', targetLabel: target.label } : { kind: 'detach' };
}

export function toLogicalRect(rect: Rect, scale: number): Rect {
  return { x: rect.x / scale, y: rect.y / scale, width: rect.width / scale, height: rect.height / scale };
}

export function toPhysicalPoint(point: Point, scale: number): Point {
  return { x: point.x * scale, y: point.y * scale };
}

/** The first monitor holding the point, else the first monitor, else none. */
export function monitorAt(point: Point, monitors: ScreenMonitor[]): ScreenMonitor | null {
  return monitors.find((m) => rectContains(m.rect, point)) ?? monitors[0] ?? null;
}

/** The top of the monitor that holds the rectangle's top-left corner: added to a pointer's vertical screen coordinate. */
export function screenYCorrectionFor(rect: Rect, monitors: ScreenMonitor[]): number {
  return monitorAt({ x: rect.x, y: rect.y }, monitors)?.rect.y ?? 0;
}

export function toPhysicalOnMonitor(point: Point, monitors: ScreenMonitor[]): Point {
  const monitor = monitorAt(point, monitors);
  return monitor ? toPhysicalPoint(point, monitor.scaleFactor) : point;
}

export interface MiddleClick {
  id: string;
  atMs: number;
}

/** A second middle click on the same chip within the limit is a double; the record to keep follows. */
export function detectDoubleMiddleClick(last: MiddleClick | null, click: MiddleClick): { isDouble: boolean; next: MiddleClick | null } {
  const isDouble = last !== null && last.id === click.id && click.atMs - last.atMs <= doubleMiddleClickMs;
  return isDouble ? { isDouble, next: null } : { isDouble, next: click };
}
