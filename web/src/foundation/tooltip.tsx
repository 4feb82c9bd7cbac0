// Hover tooltips drawn in the page, shown 500 ms after the pointer or focus arrives.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode, type SyntheticEvent } from 'react';
import type { Point, Size } from './contextMenu';

export const tooltipDelayMs = 500;
const gap = 6;
const margin = 4;

export interface Anchor {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** Under the anchor, left edges aligned; above it only when it would come within 4 px of the bottom. */
export function placeTooltip(anchor: Anchor, tooltip: Size, viewport: Size): Point {
  const x = Math.max(margin, Math.min(anchor.left, viewport.width - tooltip.width - margin));
  const below = anchor.bottom + gap;
  const above = anchor.top - tooltip.height - gap;
  const y = below + tooltip.height + margin <= viewport.height ? below : Math.max(margin, above);
  return { x, y };
}

export interface HoverProps {
  onPointerEnter: (event: SyntheticEvent<Element>) => void;
  onPointerLeave: () => void;
  onFocus: (event: SyntheticEvent<Element>) => void;
  onBlur: () => void;
}

export interface TooltipHook {
  hoverProps: (text: string) => HoverProps;
  hide: () => void;
  tooltip: ReactNode;
}

interface Shown {
  text: string;
  anchor: Anchor;
}

export function useTooltip(): TooltipHook {
  const [shown, setShown] = useState<Shown | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  /** The element the tooltip is scheduled for or shown at. */
  const anchorElement = useRef<Element | null>(null);

  const cancel = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const hide = useCallback(() => {
    cancel();
    setShown(null);
  }, [cancel]);

  const hoverProps = useCallback(
    (text: string): HoverProps => {
      const schedule = (event: SyntheticEvent<Element>) => {
        cancel();
        if (!text) return;
        const element = event.currentTarget;
        anchorElement.current = element;
        timer.current = setTimeout(() => {
          timer.current = null;
          if (!element.isConnected) return;
          const r = element.getBoundingClientRect();
          setShown({ text, anchor: { left: r.left, right: r.right, top: r.top, bottom: r.bottom } });
        }, tooltipDelayMs);
      };
      return { onPointerEnter: schedule, onFocus: schedule, onPointerLeave: hide, onBlur: hide };
    },
    [cancel, hide],
  );

  useEffect(() => {
    if (!shown) return;
    window.addEventListener('scroll', hide, true);
    window.addEventListener('resize', hide);
    // An element that leaves the page (a closed tab, a removed entry) gets no pointer leave: its
    // tooltip goes with it.
    const element = anchorElement.current;
    const gone = new MutationObserver(() => {
      if (element && !element.isConnected) hide();
    });
    gone.observe(document.body, { childList: true, subtree: true });
    return () => {
      window.removeEventListener('scroll', hide, true);
      window.removeEventListener('resize', hide);
      gone.disconnect();
    };
  }, [shown, hide]);

  useEffect(() => cancel, [cancel]);

  const tooltip = shown ? <TooltipLayer key={`${shown.text}|${shown.anchor.left}|${shown.anchor.top}`} {...shown} /> : null;
  return { hoverProps, hide, tooltip };
}

function TooltipLayer({ text, anchor }: Shown) {
  const ref = useRef<HTMLDivElement>(null);
  const [placed, setPlaced] = useState<Point | null>(null);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const r = el.getBoundingClientRect();
    setPlaced(placeTooltip(anchor, { width: r.width, height: r.height }, { width: window.innerWidth, height: window.innerHeight }));
  }, [anchor]);

  return (
    <div
      ref={ref}
      className="tooltip floating-panel"
      role="tooltip"
      style={{
        left: placed?.x ?? anchor.left,
        top: placed?.y ?? anchor.bottom,
        visibility: placed ? 'visible' : 'hidden',
      }}
    >
      {text}
    </div>
  );
}
