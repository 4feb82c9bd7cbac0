// The strip scrolls to show the active tab whenever another tab becomes active or the tabs come
// and go, and the new-tab button with it when the active tab is the last.

import { useLayoutEffect, type RefObject } from 'react';

/**
 * The scroll offset nearest to `current` that shows the span from `left` to `right` in a view
 * `width` wide; a span wider than the view shows its start.
 */
export function scrollToShow(current: number, width: number, left: number, right: number): number {
  if (left < current || right - left > width) return left;
  if (right > current + width) return right - width;
  return current;
}

export function useActiveTabInView(strip: RefObject<HTMLElement | null>, activeTabId: string, tabCount: number): void {
  useLayoutEffect(() => {
    const view = strip.current;
    if (!view) return;
    const chips = [...view.querySelectorAll<HTMLElement>('[data-tab-id]')];
    const at = chips.findIndex((chip) => chip.dataset.tabId === activeTabId);
    if (at < 0) return;
    const chip = chips[at];
    const last = at === chips.length - 1 ? (view.querySelector<HTMLElement>('.tab-strip-new') ?? chip) : chip;
    const left = scrollToShow(view.scrollLeft, view.clientWidth, chip.offsetLeft, last.offsetLeft + last.offsetWidth);
    if (left !== view.scrollLeft) view.scrollLeft = left;
  }, [strip, activeTabId, tabCount]);
}
